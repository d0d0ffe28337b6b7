#ifndef KEPTREDOSTEPS_H
#define KEPTREDOSTEPS_H

class QUndoStack;

// Opening a step on a QUndoStack drops its redo steps, and the saved state
// with them when it lay among them. A step refused as it closes
// (refuseStepPastPairsLimit) leaves the history as it was, redo steps and
// saved state too: so as a step first reaches a history that has redo
// steps, copies of them are kept until it closes, and put back if it is
// refused. One step is open at a time; keeping again drops older copies.

// Before the step's first command reaches stack.
void keepRedoSteps(QUndoStack* stack);
// After a refused step was taken off stack: its kept redo steps and saved
// state are as before the step.
void restoreKeptRedoSteps(QUndoStack* stack);
// The step closed on stack: the copies kept for it go. (Steps closed on
// other stacks, recorded aside, keep nothing.)
void dropKeptRedoSteps(QUndoStack* stack);

#endif

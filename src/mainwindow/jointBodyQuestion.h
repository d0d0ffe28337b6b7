#ifndef JOINTBODYQUESTION_H
#define JOINTBODYQUESTION_H

// Lets the document ask, in a modal box over the main window, whether to
// switch the two bodies of a joint when the user gives both sides one body.
void installJointBodyQuestion();

#endif

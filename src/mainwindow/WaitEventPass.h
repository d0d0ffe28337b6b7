#ifndef WAITEVENTPASS_H
#define WAITEVENTPASS_H

#include "app/ScopedValue.h"

#include <QObject>

#include <memory>

// One pass of events run while long work waits (for a worker, or inside a
// progress box's own update): the only way events run in the middle of
// work. The user reaches only the waiting box and a modal box the work
// opened; editor views neither close nor redraw (a frame they decline is
// asked for again as the pass ends, and so are the releases of keys and
// buttons the pass dropped), items are not deleted, and
// the commands and panels that would read or change the scene hold off
// (g_insideProcessGUIEvents). Each pass restores what it found, so nested
// passes and exceptions leave the switches as they were. The outermost pass
// tells the window when it ends, so that what it held back happens once the
// work allows. GUI thread only.
class WaitEventPass
{
public:
    WaitEventPass();
    ~WaitEventPass();
    WaitEventPass(const WaitEventPass&) = delete;
    WaitEventPass& operator=(const WaitEventPass&) = delete;

private:
    // Outside every other pass when made.
    bool m_outermost;
    ScopedValue<bool> m_closing;
    ScopedValue<bool> m_redrawing;
    ScopedValue<bool> m_itemDelete;
    ScopedValue<bool> m_inside;
    std::unique_ptr<QObject> m_inputFilter;
};

#endif

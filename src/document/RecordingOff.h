#ifndef RECORDINGOFF_H
#define RECORDINGOFF_H

#include "app/ScopedValue.h"
#include "document/ScriptCommand.h"

// Switches command recording off for its lifetime and puts the earlier value
// back on every way out, exceptions included.
class RecordingOff : public ScopedValue<bool>
{
public:
    RecordingOff() : ScopedValue(g_enableCommandRecording, false) {}
};

#endif

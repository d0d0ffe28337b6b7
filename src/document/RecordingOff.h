#ifndef RECORDINGOFF_H
#define RECORDINGOFF_H

#include "document/ScriptCommand.h"

// Switches command recording off for its lifetime and puts the earlier value
// back on every way out, exceptions included.
class RecordingOff
{
public:
    RecordingOff() : m_saved(g_enableCommandRecording) { g_enableCommandRecording = false; }
    ~RecordingOff() { g_enableCommandRecording = m_saved; }
    RecordingOff(const RecordingOff&) = delete;
    RecordingOff& operator=(const RecordingOff&) = delete;

private:
    bool m_saved;
};

#endif

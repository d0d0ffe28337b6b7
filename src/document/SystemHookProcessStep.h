#ifndef SYSTEMHOOKPROCESSSTEP_H
#define SYSTEMHOOKPROCESSSTEP_H

#include <QString>

// One after-export system command of a scene.
struct SystemHookProcessStep {
    bool enabled = false;
    QString command;
    QString directory;
};

#endif

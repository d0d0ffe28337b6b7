#ifndef DOCUMENTCANVAS_H
#define DOCUMENTCANVAS_H

#include <QGLFormat>

// The GL format every scene canvas is created with.
extern QGLFormat g_glFormat;

// The OpenGL canvas of the scene views.
class DocumentCanvas
{
public:
    // Asks for 4-sample multisampling; where the display offers no such visual
    // the canvases get the nearest format it has, without multisampling.
    static void setupGLFormat();
};

#endif

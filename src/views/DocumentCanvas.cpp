#include "views/DocumentCanvas.h"

QGLFormat g_glFormat;

void DocumentCanvas::setupGLFormat()
{
    g_glFormat.setSampleBuffers(true);
    g_glFormat.setSamples(4);
}

#ifndef GLCALLS_H
#define GLCALLS_H

#include <box2d/box2d.h>

#include <QColor>
#include <qopengl.h>

#include <cstdint>
#include <vector>

// The fixed-function GL calls of the scene drawing. Each goes straight to the
// current GL context, or, while a GLRecorder is installed, to that recorder
// alone (no context needed): tests read what a drawing function drew, and a
// captured call stream can be replayed as it was issued.

// One call with its arguments.
struct GLCall
{
    enum Op : uint8_t {
        Begin, End, Vertex2, Vertex3, TexCoord,
        Color4ub, Color3ub, Color4f, Color3f,
        LineWidth, PointSize, LineStipple, Enable, Disable, Clear, ColorMask,
        PushMatrix, PopMatrix, Translate, Rotate, Scale, MultMatrix,
        BindTexture, TexParameter, DepthRange,
    };
    Op op;
    GLenum e = 0; // mode, capability, mask, pattern or texture name
    // The numbers in the order of the GL call; MultMatrix keeps its 2-D part
    // (x' = v0 x + v2 y + v4, y' = v1 x + v3 y + v5).
    float v[6] = {0, 0, 0, 0, 0, 0};
};

// One vertex as drawn: its position after the model-view matrix, and the
// colour current when it was given.
struct GLVertex
{
    b2Vec2 position;
    QColor color;
};

// Everything between one Begin and its End, with the state it was drawn in.
struct GLPrimitive
{
    GLenum mode = 0;
    std::vector<GLVertex> vertices;
    float lineWidth = 1;
    float pointSize = 1;
    int stipple = 0; // the pattern while line stipple was on, else 0
    bool lineSmooth = false;
    bool depthTest = false;
    bool texture = false;
};

// Records every call while it lives, in place of GL (recorders nest; the
// innermost one records), and follows the state they set: the current
// colour, widths, stipple, capabilities and the 2-D model-view matrix. Only
// the GUI thread draws, so one recorder serves the process.
class GLRecorder
{
public:
    GLRecorder();
    ~GLRecorder();
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    void add(const GLCall& call);

    const std::vector<GLCall>& calls() const { return m_calls; }
    const std::vector<GLPrimitive>& primitives() const { return m_primitives; }
    // Forgets calls and primitives; the state stays.
    void clear();

    QColor color() const { return m_color; }
    float lineWidth() const { return m_lineWidth; }
    float pointSize() const { return m_pointSize; }
    bool isEnabled(GLenum capability) const;
    int matrixDepth() const { return int(m_matrices.size()) - 1; }

private:
    struct Affine
    {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // x' = a x + c y + tx, y' = b x + d y + ty
        Affine then(const Affine& local) const;
        b2Vec2 apply(double x, double y) const;
    };
    void vertex(double x, double y);

    GLRecorder* m_previous;
    std::vector<GLCall> m_calls;
    std::vector<GLPrimitive> m_primitives;
    bool m_inPrimitive = false;
    GLPrimitive m_current;
    QColor m_color = QColor(255, 255, 255, 255);
    float m_lineWidth = 1;
    float m_pointSize = 1;
    int m_stipplePattern = 0xFFFF;
    std::vector<GLenum> m_enabled;
    std::vector<Affine> m_matrices{Affine()};
};

extern GLRecorder* g_glRecorder;

// Issues the calls to the current GL context, as they were recorded.
void replayGLCalls(const std::vector<GLCall>& calls);

namespace gl {

inline void record(GLCall::Op op, GLenum e = 0, float a = 0, float b = 0, float c = 0, float d = 0)
{
    GLCall call;
    call.op = op;
    call.e = e;
    call.v[0] = a;
    call.v[1] = b;
    call.v[2] = c;
    call.v[3] = d;
    g_glRecorder->add(call);
}

inline void begin(GLenum mode)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Begin, mode); else glBegin(mode);
}
inline void end()
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::End); else glEnd();
}
inline void vertex(float x, float y)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Vertex2, 0, x, y); else glVertex2f(x, y);
}
inline void vertex(b2Vec2 p)
{
    vertex(p.x, p.y);
}
inline void vertex(float x, float y, float z)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Vertex3, 0, x, y, z); else glVertex3f(x, y, z);
}
inline void texCoord(float s, float t)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::TexCoord, 0, s, t); else glTexCoord2f(s, t);
}
// All four channels as bytes.
inline void color(const QColor& c)
{
    if (Q_UNLIKELY(g_glRecorder))
        record(GLCall::Color4ub, 0, float(c.red()), float(c.green()), float(c.blue()), float(c.alpha()));
    else
        glColor4ub(GLubyte(c.red()), GLubyte(c.green()), GLubyte(c.blue()), GLubyte(c.alpha()));
}
inline void color3ub(GLubyte r, GLubyte g, GLubyte b)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Color3ub, 0, r, g, b); else glColor3ub(r, g, b);
}
inline void color4f(float r, float g, float b, float a)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Color4f, 0, r, g, b, a); else glColor4f(r, g, b, a);
}
inline void color3f(float r, float g, float b)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Color3f, 0, r, g, b); else glColor3f(r, g, b);
}
inline void lineWidth(float width)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::LineWidth, 0, width); else glLineWidth(width);
}
inline void pointSize(float size)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::PointSize, 0, size); else glPointSize(size);
}
inline void lineStipple(GLushort pattern)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::LineStipple, pattern); else glLineStipple(1, pattern);
}
inline void enable(GLenum capability)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Enable, capability); else glEnable(capability);
}
inline void disable(GLenum capability)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Disable, capability); else glDisable(capability);
}
inline void clear(GLbitfield mask)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Clear, mask); else glClear(mask);
}
inline void colorMask(bool on)
{
    if (Q_UNLIKELY(g_glRecorder))
        record(GLCall::ColorMask, on);
    else
        glColorMask(on, on, on, on);
}
inline void pushMatrix()
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::PushMatrix); else glPushMatrix();
}
inline void popMatrix()
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::PopMatrix); else glPopMatrix();
}
inline void translate(float x, float y)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Translate, 0, x, y); else glTranslatef(x, y, 0);
}
// About the z axis, in degrees.
inline void rotate(float degrees)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Rotate, 0, degrees); else glRotatef(degrees, 0, 0, 1);
}
inline void scale(float x, float y)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::Scale, 0, x, y); else glScalef(x, y, 1);
}
// A column-major 4 x 4 matrix that acts in the x-y plane only.
void multMatrix(const GLfloat* m);
// The window depth that the near and far planes map to.
inline void depthRange(float nearValue, float farValue)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::DepthRange, 0, nearValue, farValue); else glDepthRange(nearValue, farValue);
}
inline void bindTexture(GLuint name)
{
    if (Q_UNLIKELY(g_glRecorder)) record(GLCall::BindTexture, name); else glBindTexture(GL_TEXTURE_2D, name);
}
inline void texParameter(GLenum name, GLint value)
{
    if (Q_UNLIKELY(g_glRecorder))
        record(GLCall::TexParameter, name, float(value));
    else
        glTexParameteri(GL_TEXTURE_2D, name, value);
}

} // namespace gl

#endif

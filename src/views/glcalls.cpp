/*
 * Records GL calls and follows their effect, so that drawing can be examined as finished
 * primitives or replayed later. While g_glRecorder is set, gl::multMatrix passes its call to
 * GLRecorder::add instead of GL. add stores the call and then updates a 2D model of the GL state:
 * colour, widths, enabled capabilities and a matrix stack. Vertices between Begin and End are
 * stored already transformed, and replayGLCalls sends a stored list to GL itself.
 */
#include "views/glcalls.h"

#include <algorithm>
#include <cmath>

GLRecorder* g_glRecorder = nullptr;

namespace {

GLubyte byteOf(float v)
{
    // Clamped before the cast, since converting an out-of-range float to a byte is undefined.
    // Fractions are cut off: 300 gives 255, -5 gives 0 and 127.9 gives 127.
    return GLubyte(std::max(0.0f, std::min(255.0f, v)));
}

// As the bytes GL keeps of them.
QColor colorOfFloats(float r, float g, float b, float a)
{
    // Rounds rather than truncates, unlike byteOf: 0.5 becomes 127.5 and then 128.
    auto byte = [](float v) { return int(std::lround(std::max(0.0f, std::min(1.0f, v)) * 255)); };
    return QColor(byte(r), byte(g), byte(b), byte(a));
}

} // namespace

GLRecorder::Affine GLRecorder::Affine::then(const Affine& local) const
{
    // The product this × local, so local acts on a point first, as GL's matrix calls do. A
    // translation by (10, 0) followed by a local scale of 2 takes (1, 1) to (12, 2).
    Affine r;
    r.a = a * local.a + c * local.b;
    r.b = b * local.a + d * local.b;
    r.c = a * local.c + c * local.d;
    r.d = b * local.c + d * local.d;
    r.tx = a * local.tx + c * local.ty + tx;
    r.ty = b * local.tx + d * local.ty + ty;
    return r;
}

b2Vec2 GLRecorder::Affine::apply(double x, double y) const
{
    return b2Vec2(float(a * x + c * y + tx), float(b * x + d * y + ty));
}

GLRecorder::GLRecorder()
    : m_previous(g_glRecorder)
{
    // Recorders nest: the newest receives the calls and its destructor reinstates the one before,
    // so they must be destroyed in reverse order of creation.
    g_glRecorder = this;
}

GLRecorder::~GLRecorder()
{
    g_glRecorder = m_previous;
}

void GLRecorder::clear()
{
    // Only the recordings go; colour, matrices and enabled capabilities carry on, as they would in
    // GL.
    m_calls.clear();
    m_primitives.clear();
}

bool GLRecorder::isEnabled(GLenum capability) const
{
    return std::find(m_enabled.begin(), m_enabled.end(), capability) != m_enabled.end();
}

void GLRecorder::vertex(double x, double y)
{
    // Position and colour are fixed here, so later matrix or colour changes leave earlier vertices
    // alone. Outside Begin and End the call stays in the list but adds no vertex.
    if (m_inPrimitive)
        m_current.vertices.push_back({m_matrices.back().apply(x, y), m_color});
}

void GLRecorder::add(const GLCall& call)
{
    // Stored before it is interpreted, so a replay also includes calls the model ignores.
    m_calls.push_back(call);
    const float* v = call.v;
    Affine local;
    switch (call.op) {
    case GLCall::Begin:
        m_inPrimitive = true;
        // Line, point and capability state is taken at Begin; a stipple of 0 means stippling was
        // off.
        m_current = GLPrimitive();
        m_current.mode = call.e;
        m_current.lineWidth = m_lineWidth;
        m_current.pointSize = m_pointSize;
        m_current.stipple = isEnabled(GL_LINE_STIPPLE) ? m_stipplePattern : 0;
        m_current.lineSmooth = isEnabled(GL_LINE_SMOOTH);
        m_current.depthTest = isEnabled(GL_DEPTH_TEST);
        m_current.texture = isEnabled(GL_TEXTURE_2D);
        return;
    case GLCall::End:
        // An End without a Begin adds no primitive. The moved-from m_current is reset by the next
        // Begin.
        if (m_inPrimitive)
            m_primitives.push_back(std::move(m_current));
        m_inPrimitive = false;
        return;
    case GLCall::Vertex2:
    case GLCall::Vertex3:
        // The model is flat: z is dropped here but kept in the stored call.
        vertex(v[0], v[1]);
        return;
    case GLCall::Color4ub:
        m_color = QColor(byteOf(v[0]), byteOf(v[1]), byteOf(v[2]), byteOf(v[3]));
        return;
    case GLCall::Color3ub:
        m_color = QColor(byteOf(v[0]), byteOf(v[1]), byteOf(v[2]), 255);
        return;
    case GLCall::Color4f:
        m_color = colorOfFloats(v[0], v[1], v[2], v[3]);
        return;
    case GLCall::Color3f:
        m_color = colorOfFloats(v[0], v[1], v[2], 1);
        return;
    case GLCall::LineWidth:
        m_lineWidth = v[0];
        return;
    case GLCall::PointSize:
        m_pointSize = v[0];
        return;
    case GLCall::LineStipple:
        m_stipplePattern = int(call.e);
        return;
    case GLCall::Enable:
        // Kept free of duplicates, because enabling twice in GL is still undone by one disable.
        if (!isEnabled(call.e))
            m_enabled.push_back(call.e);
        return;
    case GLCall::Disable:
        m_enabled.erase(std::remove(m_enabled.begin(), m_enabled.end(), call.e), m_enabled.end());
        return;
    case GLCall::PushMatrix:
        m_matrices.push_back(m_matrices.back());
        return;
    case GLCall::PopMatrix:
        // The bottom matrix stays, since vertex() and the transforms read back(), which is
        // undefined on an empty stack.
        if (m_matrices.size() > 1)
            m_matrices.pop_back();
        return;
    case GLCall::Translate:
        local.tx = v[0];
        local.ty = v[1];
        break;
    case GLCall::Rotate: {
        // GL angles are degrees, counterclockwise: 90 gives a = d = 0, b = 1 and c = -1 up to
        // rounding, which takes (1, 0) to (0, 1).
        const double radians = double(v[0]) * M_PI / 180;
        local.a = local.d = std::cos(radians);
        local.b = std::sin(radians);
        local.c = -local.b;
        break;
    }
    case GLCall::Scale:
        local.a = v[0];
        local.d = v[1];
        break;
    case GLCall::MultMatrix:
        local.a = v[0];
        local.b = v[1];
        local.c = v[2];
        local.d = v[3];
        local.tx = v[4];
        local.ty = v[5];
        break;
    case GLCall::TexCoord:
    case GLCall::Clear:
    case GLCall::ColorMask:
    case GLCall::BindTexture:
    case GLCall::TexParameter:
    case GLCall::DepthRange:
        // Returning skips the multiplication below, which is meant for the transform cases that
        // break.
        return;
    }
    m_matrices.back() = m_matrices.back().then(local);
}

void gl::multMatrix(const GLfloat* m)
{
    if (Q_UNLIKELY(g_glRecorder)) {
        GLCall call;
        call.op = GLCall::MultMatrix;
        // The 2D part of a column-major 4×4 matrix: two columns of the linear part, then the
        // translation. The z terms are lost when recording, so m should be a flat transform.
        const float parts[6] = {m[0], m[1], m[4], m[5], m[12], m[13]};
        std::copy(parts, parts + 6, call.v);
        g_glRecorder->add(call);
        return;
    }
    glMultMatrixf(m);
}

void replayGLCalls(const std::vector<GLCall>& calls)
{
    // Calls GL directly, so replaying while a recorder is installed adds nothing to it. A GL
    // context must be current.
    for (const GLCall& call : calls) {
        const float* v = call.v;
        switch (call.op) {
        case GLCall::Begin: glBegin(call.e); break;
        case GLCall::End: glEnd(); break;
        case GLCall::Vertex2: glVertex2f(v[0], v[1]); break;
        case GLCall::Vertex3: glVertex3f(v[0], v[1], v[2]); break;
        case GLCall::TexCoord: glTexCoord2f(v[0], v[1]); break;
        case GLCall::Color4ub: glColor4ub(byteOf(v[0]), byteOf(v[1]), byteOf(v[2]), byteOf(v[3])); break;
        case GLCall::Color3ub: glColor3ub(byteOf(v[0]), byteOf(v[1]), byteOf(v[2])); break;
        case GLCall::Color4f: glColor4f(v[0], v[1], v[2], v[3]); break;
        case GLCall::Color3f: glColor3f(v[0], v[1], v[2]); break;
        case GLCall::LineWidth: glLineWidth(v[0]); break;
        case GLCall::PointSize: glPointSize(v[0]); break;
        case GLCall::LineStipple: glLineStipple(1, GLushort(call.e)); break;
        case GLCall::Enable: glEnable(call.e); break;
        case GLCall::Disable: glDisable(call.e); break;
        case GLCall::Clear: glClear(call.e); break;
        case GLCall::ColorMask: glColorMask(call.e, call.e, call.e, call.e); break;
        case GLCall::DepthRange: glDepthRange(v[0], v[1]); break;
        case GLCall::PushMatrix: glPushMatrix(); break;
        case GLCall::PopMatrix: glPopMatrix(); break;
        case GLCall::Translate: glTranslatef(v[0], v[1], 0); break;
        case GLCall::Rotate: glRotatef(v[0], 0, 0, 1); break;
        case GLCall::Scale: glScalef(v[0], v[1], 1); break;
        case GLCall::MultMatrix: {
            // Widens the six parts to 4×4 again with z unchanged; parts 1, 0, 0, 1, 5, 7 move by
            // (5, 7).
            const GLfloat m[16] = {v[0], v[1], 0, 0, v[2], v[3], 0, 0, 0, 0, 1, 0, v[4], v[5], 0, 1};
            glMultMatrixf(m);
            break;
        }
        case GLCall::BindTexture: glBindTexture(GL_TEXTURE_2D, call.e); break;
        case GLCall::TexParameter: glTexParameteri(GL_TEXTURE_2D, call.e, GLint(v[0])); break;
        }
    }
}

/*
 * Draws the image records of the player's world, each with a texture got by file name from the
 * document's texture manager and given back on destruction. A record without a file or texture
 * draws nothing visible. The placement is built from nested GL transforms, of which the last one
 * issued acts on the quad first.
 */
#include "views/SceneCodecImage_OpenGL.h"

#include "document/EditorDocument.h"
#include "items/SmartTexture.h"
#include "items/TextureManager.h"
#include "views/glcalls.h"

b2Vec2 g_playerViewCenter(0, 0);

namespace {
const float s_radToDeg = 57.29578f;
}

SceneCodecImage_OpenGL::SceneCodecImage_OpenGL(const SceneCodecImage* record, EditorDocument* doc)
    : SceneCodecImage(record),
      document(doc)
{
    if (document && !file.empty())
        texture = document->getTextureManager()->getTexture(QString::fromUtf8(file.c_str()));
}

SceneCodecImage_OpenGL::~SceneCodecImage_OpenGL()
{
    if (document && texture)
        document->getTextureManager()->releaseTexture(texture);
}

void SceneCodecImage_OpenGL::renderUsingSmartTexture(float pixelsPerUnit)
{
    if (texture)
        texture->checkBeforeRender();
    gl::enable(GL_TEXTURE_2D);
    gl::color4f(colorTint[0] / 255.0f, colorTint[1] / 255.0f, colorTint[2] / 255.0f,
                colorTint[3] / 255.0f * opacity);
    gl::pushMatrix();
    // buildWorld has already multiplied the centre by the ratio. With ratio 0.25, a centre of 4 is
    // stored as 1; a camera at 8 adds 6 and shows it at 7, a camera at 4 shows it at 4.
    gl::translate((1 - parallaxRatioX) * g_playerViewCenter.x, (1 - parallaxRatioY) * g_playerViewCenter.y);
    if (body) {
        gl::translate(body->GetPosition().x, body->GetPosition().y);
        gl::rotate(body->GetAngle() * s_radToDeg);
    }
    gl::translate(center.x, center.y);
    gl::rotate(angle * s_radToDeg);
    gl::scale(scale * aspectScale, scale);
    // The height is a divisor below. A 200 by 100 texture is shifted by -2 and -1.
    if (texture && texture->m_imageHeight > 0) {
        gl::translate(-float(texture->m_imageWidth) / float(texture->m_imageHeight), -1);
        texture->render(pixelsPerUnit, scale, flip, filter);
    }
    gl::popMatrix();
    gl::disable(GL_TEXTURE_2D);
}

bool SceneCodecImage_renderOrder_ascending(const SceneCodecImage* a, const SceneCodecImage* b)
{
    return a->renderOrder < b->renderOrder;
}

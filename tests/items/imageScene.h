#ifndef IMAGESCENE_H
#define IMAGESCENE_H

#include "fixtureScene.h"

#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "document/ScriptCommand.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

// A document with body 1 at (10, 0) turned by π/2, and a folder of picture
// files made on demand.
struct ImageScene
{
    ImageScene() : m_wasRecording(g_enableCommandRecording)
    {
        g_enableCommandRecording = false;
        b2BodyDef def;
        def.position.Set(10, 0);
        def.angle = float(M_PI / 2);
        body = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(body);
        doc.setIDOfBody(body, 1);
    }
    ~ImageScene() { g_enableCommandRecording = m_wasRecording; }

    // A w × h picture in the given format ("PNG", "BMP"): left half red, right half green.
    QString picture(const QString& name, int w, int h, const char* format = "PNG")
    {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                image.setPixelColor(x, y, x < w / 2 ? QColor(Qt::red) : QColor(Qt::green));
        const QString path = dir.filePath(name);
        image.save(path, format);
        return path;
    }

    // An image registered with the document the way the reader does it.
    MetaImage* image(const QString& file)
    {
        MetaImage* image = new MetaImage(&doc, file);
        doc.addImageToScene(image);
        doc.setIDOfImage(image, doc.generateUniqueImageID(true, true));
        doc.setNameOfImage(image, doc.generateUniqueImageName(QString()));
        return image;
    }

    EditorDocument doc;
    MetaBody* body;
    QTemporaryDir dir;

private:
    bool m_wasRecording;
};

#endif

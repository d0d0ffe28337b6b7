#ifndef TRIANGULATION_H
#define TRIANGULATION_H

#include <box2d/box2d.h>

#include <QString>

#include <vector>

// Constrained Delaunay triangulation of one closed outline (no holes, no
// extra points). Appends only the triangles inside the outline, each
// counter-clockwise, with the outline's own coordinates: none when all its
// points lie on one line. Returns false with the triangulator's text in
// error when it refuses the outline (crossing edges, a coordinate that is
// not finite); triangles is then left unchanged. Logs nothing.
bool triangulateOutline(const std::vector<b2Vec2>& outline,
                        std::vector<std::vector<b2Vec2>>& triangles, QString& error);

#endif

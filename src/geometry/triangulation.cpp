// The translation unit that includes CGAL's triangulation: it is slow to compile.
#include "geometry/triangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <QObject>

#include <cmath>
#include <exception>
#include <list>

namespace {

struct FaceInfo
{
    // -1 until reached: the number of outline crossings from the outside.
    int nestingLevel = -1;
    bool inside() const { return nestingLevel % 2 == 1; }
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_2<Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<
    Kernel, CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing outline edges are refused (an exception), never split at new points.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, Tds, CGAL::No_constraint_intersection_requiring_constructions_tag>;

// CGAL triangulates the convex hull; flood fill from the infinite face,
// counting the outline edges crossed, tells inside faces from outside ones.
void markDomains(Cdt& cdt)
{
    std::list<Cdt::Face_handle> borderSeeds{cdt.infinite_face()};
    for (int level = 0; !borderSeeds.empty(); level++) {
        std::list<Cdt::Face_handle> nextSeeds;
        for (Cdt::Face_handle seed : borderSeeds) {
            if (seed->info().nestingLevel != -1)
                continue;
            std::list<Cdt::Face_handle> queue{seed};
            seed->info().nestingLevel = level;
            while (!queue.empty()) {
                const Cdt::Face_handle face = queue.front();
                queue.pop_front();
                for (int i = 0; i < 3; i++) {
                    const Cdt::Face_handle neighbour = face->neighbor(i);
                    if (neighbour->info().nestingLevel != -1)
                        continue;
                    if (cdt.is_constrained(Cdt::Edge(face, i))) {
                        nextSeeds.push_back(neighbour);
                    } else {
                        neighbour->info().nestingLevel = level;
                        queue.push_back(neighbour);
                    }
                }
            }
        }
        borderSeeds.swap(nextSeeds);
    }
}

} // namespace

bool triangulateOutline(const std::vector<b2Vec2>& outline,
                        std::vector<std::vector<b2Vec2>>& triangles, QString& error)
{
    std::vector<Kernel::Point_2> points;
    points.reserve(outline.size());
    for (const b2Vec2& v : outline) {
        // CGAL's predicates are undefined for NaN and infinity.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            error = QObject::tr("Triangulation refused an outline with a coordinate that is not a finite number");
            return false;
        }
        points.emplace_back(double(v.x), double(v.y));
    }

    // Fewer than three points enclose nothing.
    if (points.size() < 3)
        return true;

    std::vector<std::vector<b2Vec2>> found;
    try {
        Cdt cdt;
        cdt.insert_constraint(points.begin(), points.end(), true);
        // Points on one line (or on one point) triangulate to a lower
        // dimension: there are no faces, and the infinite face's neighbours
        // are not all set. Such an outline encloses nothing.
        if (cdt.dimension() < 2)
            return true;
        markDomains(cdt);
        for (Cdt::Face_handle face : cdt.finite_face_handles()) {
            if (!face->info().inside())
                continue;
            std::vector<b2Vec2> triangle;
            for (int i = 0; i < 3; i++) {
                const Kernel::Point_2& p = face->vertex(i)->point();
                triangle.emplace_back(float(p.x()), float(p.y()));
            }
            found.push_back(std::move(triangle));
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    triangles.insert(triangles.end(), found.begin(), found.end());
    return true;
}

/*
 * Builds a mesh by appending: Vertex returns the index that Triangle takes, so vertices must go in
 * before the triangles that use them.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace eng::render {

int MeshBuilder::Vertex(Vec2 p, SDL_Color c) {
    Rect2& b = mesh_.bounds;
    // The first vertex replaces the inverted starting box; merging with it would leave its 0 and 1
    // in the bounds.
    if (mesh_.positions.empty()) {
        b = {p, p};
    } else {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    mesh_.positions.push_back(p);
    mesh_.colors.push_back(c);
    return static_cast<int>(mesh_.positions.size()) - 1;
}

void MeshBuilder::Triangle(int i0, int i1, int i2) {
    auto& runs = mesh_.runs;
    if (runs.empty() || runs.back().blend != blend_) {
        runs.push_back({blend_, true, static_cast<int>(mesh_.indices.size()), 0});
    }
    MeshRun& run = runs.back();
    for (int i : {i0, i1, i2}) {
        mesh_.indices.push_back(i);
        if (mesh_.colors[i].a != 255) run.opaque = false;
    }
    run.indexCount += 3;
}

}  // namespace eng::render

#pragma once
// Triangles with per-vertex colour, in one space, split into runs that share a blend mode.
// Sprites keep theirs tessellated once; drawing only transforms the vertices.
#include <SDL2/SDL_pixels.h>

#include <vector>

#include "platform/render/color.h"
#include "platform/render/math2d.h"

namespace eng::render {

enum class Blend { Normal, Add };

struct Rect2 {
    Vec2 min{0, 0}, max{0, 0};
    bool Empty() const { return max.x < min.x || max.y < min.y; }
};

struct MeshRun {
    Blend blend = Blend::Normal;
    bool opaque = true;  // every vertex alpha is 255
    int firstIndex = 0;
    int indexCount = 0;
};

struct Mesh {
    std::vector<Vec2> positions;
    std::vector<SDL_Color> colors;
    std::vector<int> indices;
    std::vector<MeshRun> runs;
    Rect2 bounds{{1, 1}, {0, 0}};  // empty until a vertex is added

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool Empty() const { return indices.empty(); }
    void Clear() { *this = Mesh{}; }
};

// Appends vertices and triangles, opening a new run whenever the blend mode changes.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    void SetBlend(Blend blend) { blend_ = blend; }
    int Vertex(Vec2 p, SDL_Color c);
    void Triangle(int i0, int i1, int i2);
    Mesh& Target() { return mesh_; }

private:
    Mesh& mesh_;
    Blend blend_ = Blend::Normal;
};

}  // namespace eng::render

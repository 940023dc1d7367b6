#pragma once
// Turns shapes into triangles: ear-clipped polygons, circles, and bands that follow a path at
// given distances (thick lines, outlines, rings and glow gradients).
#include <span>
#include <vector>

#include "platform/render/mesh.h"

namespace eng::render {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Bevel, Round };

// The shoelace area, > 0 when the points run counter-clockwise (y up).
float SignedArea(std::span<const Vec2> polygon);

// No two edges cross or touch, except neighbours at their shared corner.
bool IsSimplePolygon(std::span<const Vec2> polygon);

// Drops repeated consecutive points (and a last point equal to the first when `closed`).
std::vector<Vec2> WithoutRepeats(std::span<const Vec2> points, bool closed);

// Ear clipping of a simple polygon of either winding. Returns index triples into `polygon`,
// counter-clockwise; empty when the polygon is degenerate or not simple.
std::vector<int> Triangulate(std::span<const Vec2> polygon);

// `segments` points counter-clockwise from angle 0.
std::vector<Vec2> CirclePoints(Vec2 center, float radius, int segments);
// Enough segments for a smooth circle of this radius in pixels, at least `minimum`.
int AutoSegments(float radius, int minimum = 12);

// A path prepared for offsetting: entry i lies at anchor[i] + d * out[i] for d >= 0 and at
// anchor[i] + |d| * in[i] for d < 0. Every offset of one loop has the same entries, so bands
// between two offsets are plain triangle strips.
struct OffsetLoop {
    std::vector<Vec2> anchor, out, in;

    size_t Size() const { return anchor.size(); }
    Vec2 At(size_t i, float d) const { return d >= 0 ? anchor[i] + out[i] * d : anchor[i] + in[i] * (-d); }
};

// A closed path, wound counter-clockwise first: d > 0 is outside, d < 0 inside.
// Round joins and caps turn in steps of at most `roundStep` degrees.
OffsetLoop ClosedOffsetLoop(std::span<const Vec2> path, LineJoin join, float miterLimit = 4.0f,
                            float roundStep = 15.0f);
// Around an open path (both sides and both caps): d >= 0 is the distance from the path.
OffsetLoop OpenOffsetLoop(std::span<const Vec2> path, LineJoin join, LineCap cap, float miterLimit = 4.0f,
                          float roundStep = 15.0f);

struct BandStop {
    float offset;
    SDL_Color color;
};

// Fills between consecutive stops along the loop, colours blended across the band.
void AddBand(MeshBuilder& out, const OffsetLoop& loop, std::span<const BandStop> stops);
// Returns false (adding nothing) when the polygon cannot be triangulated.
bool AddPolygonFill(MeshBuilder& out, std::span<const Vec2> polygon, SDL_Color color);
// Triangles from `center` to each rim edge (closed).
void AddFan(MeshBuilder& out, Vec2 center, std::span<const Vec2> rim, SDL_Color color);
// A line of `width` along `path`; for trails and ad-hoc strokes.
void AddStroke(MeshBuilder& out, std::span<const Vec2> path, bool closed, float width, SDL_Color color,
               LineJoin join = LineJoin::Miter, LineCap cap = LineCap::Butt);

}  // namespace eng::render

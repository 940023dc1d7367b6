#pragma once
// Polygon helpers for building Box2D shapes: cleaning, convexity, decomposition of simple
// (possibly concave) polygons into convex pieces of at most kMaxPieceVertices corners.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace eng::physics_detail {

constexpr int kMaxPieceVertices = 8;  // Box2D's polygon limit

// Twice the signed area; positive for counter-clockwise winding.
float SignedArea2(const std::vector<Vector2>& poly);

// Drops repeated points (closer than `weld`), the closing duplicate and collinear corners.
std::vector<Vector2> CleanPolygon(const std::vector<Vector2>& pts, float weld);

bool IsConvex(const std::vector<Vector2>& ccw);

// Splits a simple polygon into convex pieces, each counter-clockwise with 3 to
// kMaxPieceVertices corners. Returns false with a reason when the outline is unusable
// (too few points, no area, crossing edges).
bool DecomposePolygon(const std::vector<Vector2>& pts, std::vector<std::vector<Vector2>>& pieces,
                      std::string& error);

// Convex hull (counter-clockwise) of points, with points closer than `weld` merged.
std::vector<Vector2> ConvexHull(std::vector<Vector2> pts, float weld);

}  // namespace eng::physics_detail

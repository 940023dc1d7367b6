/*
 * Turns raw outlines into convex, counter-clockwise pieces small enough for a Box2D polygon.
 * DecomposePolygon runs the whole chain: CleanPolygon welds points and drops flat corners, edge
 * pairs are tested for crossings, the winding is made counter-clockwise, then ears are clipped and
 * the triangles merged again. ConvexHull is a separate route that wraps a loose set of points. No
 * state survives a call; the geometric decisions rest on the sign of Cross, against a tolerance
 * from Epsilon everywhere but in ConvexHull.
 */
#include "platform/physics/geometry.h"

#include <algorithm>
#include <cmath>

namespace eng::physics_detail {

namespace {

// Twice the signed area of the triangle o, a, b; positive when b lies to the left of the line from
// o to a. With o (0,0), a (1,0) and b (0,1) it is 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Tolerance for "on the line" tests, scaled by the size of the figure.
float Epsilon(const std::vector<Vector2>& pts) {
    // Extent is the largest absolute coordinate, not the width, so a small figure far from the
    // origin gets a larger tolerance too. It is squared because cross products grow with the
    // square of length: an extent of 10 gives 1e-4, one below 1 stays at 1e-6.
    float extent = 0;
    for (auto& p : pts) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    return 1e-6f * std::max(1.f, extent * extent);
}

// The triangle must be counter-clockwise, or the signs turn round.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float eps) {
    // Points on the border count as inside, so that touching outlines are refused as ears.
    return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

// True only for a proper crossing, where each segment has its ends clearly on both sides of the
// other. Touching at an end or lying on one line gives false.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d, float eps) {
    float d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
           ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

// Starts over after each removal, because dropping a corner changes the angles at its neighbours.
// The result can shrink to two points, so callers must check its size.
std::vector<Vector2> DropCollinear(const std::vector<Vector2>& poly, float eps) {
    std::vector<Vector2> out = poly;
    bool changed = true;
    while (changed && out.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
            Vector2 prev = out[(i + out.size() - 1) % out.size()], next = out[(i + 1) % out.size()];
            if (std::fabs(Cross(prev, out[i], next)) <= eps) {
                out.erase(out.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
    return out;
}

}  // namespace

float SignedArea2(const std::vector<Vector2>& poly) {
    float a = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const Vector2& p = poly[i];
        const Vector2& q = poly[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

std::vector<Vector2> CleanPolygon(const std::vector<Vector2>& pts, float weld) {
    // Each point is compared with the last one kept, so equal points that are not neighbours both
    // stay.
    std::vector<Vector2> out;
    const float w2 = weld * weld;
    for (auto& p : pts)
        if (out.empty() || (p - out.back()).sqrMagnitude() > w2) out.push_back(p);
    while (out.size() > 1 && (out.front() - out.back()).sqrMagnitude() <= w2) out.pop_back();
    if (out.size() < 3) return out;
    return DropCollinear(out, Epsilon(out));
}

// Flat corners pass. Only the turn at each corner is looked at, so the outline must not wind round
// more than once.
bool IsConvex(const std::vector<Vector2>& ccw) {
    if (ccw.size() < 3) return false;
    float eps = Epsilon(ccw);
    for (size_t i = 0, n = ccw.size(); i < n; ++i)
        if (Cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) < -eps) return false;
    return true;
}

bool DecomposePolygon(const std::vector<Vector2>& pts, std::vector<std::vector<Vector2>>& pieces,
                      std::string& error) {
    pieces.clear();
    std::vector<Vector2> poly = CleanPolygon(pts, 1e-4f);
    if (poly.size() < 3) {
        error = "a polygon needs at least 3 distinct points that are not all on one line";
        return false;
    }
    float eps = Epsilon(poly);
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbouring edges share a corner
            if (SegmentsCross(poly[i], poly[(i + 1) % n], poly[j], poly[(j + 1) % n], eps)) {
                error = "the polygon's edges cross each other";
                return false;
            }
        }
    float area2 = SignedArea2(poly);
    if (std::fabs(area2) <= eps) {
        error = "the polygon has no area";
        return false;
    }
    // The ear test takes a positive Cross as a convex corner, which holds only for
    // counter-clockwise winding.
    if (area2 < 0) std::reverse(poly.begin(), poly.end());
    // A convex outline with too many corners, say 10, goes on to be clipped and merged like a
    // concave one.
    if (IsConvex(poly) && n <= static_cast<size_t>(kMaxPieceVertices)) {
        pieces.push_back(poly);
        return true;
    }

    // Ear clipping into triangles (as indices into poly).
    std::vector<std::vector<int>> polys;
    std::vector<int> ring(n);
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(i);
    // Each pass clips one ear, so n corners give n - 2 triangles, the last being what is left of
    // the ring.
    while (ring.size() > 3) {
        bool clipped = false;
        for (size_t k = 0; k < ring.size(); ++k) {
            int ia = ring[(k + ring.size() - 1) % ring.size()], ib = ring[k],
                ic = ring[(k + 1) % ring.size()];
            Vector2 a = poly[ia], b = poly[ib], c = poly[ic];
            if (Cross(a, b, c) <= eps) continue;  // reflex or flat corner
            bool empty = true;
            for (int r : ring) {
                if (r == ia || r == ib || r == ic) continue;
                if (InTriangle(poly[r], a, b, c, eps)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            polys.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(k));
            clipped = true;
            break;
        }
        if (!clipped) {
            error = "the polygon cannot be split into convex pieces (does its outline touch itself?)";
            return false;
        }
    }
    if (Cross(poly[ring[0]], poly[ring[1]], poly[ring[2]]) > eps) polys.push_back(ring);

    // Merge neighbouring pieces across their shared diagonal while they stay convex.
    auto toPoints = [&](const std::vector<int>& idx) {
        std::vector<Vector2> v;
        v.reserve(idx.size());
        for (int i : idx) v.push_back(poly[i]);
        return v;
    };
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t p = 0; p < polys.size() && !merged; ++p) {
            for (size_t q = p + 1; q < polys.size() && !merged; ++q) {
                const auto& P = polys[p];
                const auto& Q = polys[q];
                for (size_t i = 0; i < P.size() && !merged; ++i) {
                    int a = P[i], b = P[(i + 1) % P.size()];
                    for (size_t j = 0; j < Q.size(); ++j) {
                        // Both pieces run counter-clockwise, so the edge that goes from a to b in
                        // P goes from b to a in Q.
                        if (Q[j] != b || Q[(j + 1) % Q.size()] != a) continue;
                        // Q's corners from a round to b, then P's corners between b and a.
                        std::vector<int> m;
                        // For P {0,1,2} and Q {0,2,3} the shared edge has a = 2 and b = 0: Q gives
                        // 2, 3, 0 and P adds 1.
                        for (size_t k = 0; k < Q.size(); ++k) m.push_back(Q[(j + 1 + k) % Q.size()]);
                        for (size_t k = 0; k + 2 < P.size(); ++k) m.push_back(P[(i + 2 + k) % P.size()]);
                        std::vector<Vector2> pts2 = toPoints(m);
                        if (!IsConvex(pts2)) break;
                        // Corners that became flat do not count against the limit.
                        std::vector<int> kept;
                        for (size_t k = 0; k < m.size(); ++k) {
                            Vector2 prev = poly[m[(k + m.size() - 1) % m.size()]],
                                    next = poly[m[(k + 1) % m.size()]];
                            if (std::fabs(Cross(prev, poly[m[k]], next)) > eps) kept.push_back(m[k]);
                        }
                        if (kept.size() > static_cast<size_t>(kMaxPieceVertices) || kept.size() < 3) break;
                        polys[p] = kept;
                        // q is behind p, so P stays valid for the loop conditions still to run; Q
                        // does not, hence the break.
                        polys.erase(polys.begin() + static_cast<long>(q));
                        merged = true;
                        break;
                    }
                }
            }
        }
    }
    for (auto& idx : polys) pieces.push_back(toPoints(idx));
    return !pieces.empty();
}

std::vector<Vector2> ConvexHull(std::vector<Vector2> pts, float weld) {
    std::sort(pts.begin(), pts.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2> uniq;
    const float w2 = weld * weld;
    for (auto& p : pts) {
        bool dup = false;
        for (auto& u : uniq)
            if ((u - p).sqrMagnitude() <= w2) {
                dup = true;
                break;
            }
        if (!dup) uniq.push_back(p);
    }
    if (uniq.size() < 3) return uniq;
    // Monotone chain: the sorted points are walked left to right for the lower side, then back for
    // the upper one. A corner that does not turn left is popped, flat ones included.
    std::vector<Vector2> hull(2 * uniq.size());
    size_t k = 0;
    for (size_t i = 0; i < uniq.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], uniq[i]) <= 0) --k;
        hull[k++] = uniq[i];
    }
    // t keeps the upper side from popping the finished lower side.
    for (size_t i = uniq.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], uniq[i - 1]) <= 0) --k;
        hull[k++] = uniq[i - 1];
    }
    // The walk back ends on the starting point, so the last entry repeats the first.
    hull.resize(k - 1);
    return hull;
}

}  // namespace eng::physics_detail

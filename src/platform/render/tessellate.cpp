/*
 * Turns outlines and paths into triangles appended to a MeshBuilder. Filled polygons go through
 * Triangulate, which returns nothing for shapes that IsSimplePolygon rejects. Lines and rings
 * become an OffsetLoop first: ClosedOffsetLoop or OpenOffsetLoop settles corners and caps as
 * directions per unit of distance, and AddBand then places vertices at the distances it is given.
 * Because width stays out of the loop, one loop can serve several bands. The functions keep no
 * state between calls.
 */
#include "platform/render/tessellate.h"

#include <algorithm>
#include <cmath>

namespace eng::render {

namespace {

constexpr float kEps = 1e-6f;
// Corners flatter than this get one offset point: no visible join to shape.
constexpr float kSmoothCornerRadians = DegToRad(8.0f);

// Segments cross when the ends of each lie on different sides of the other. The four tests after
// that catch an end point lying on the other segment, so mere contact counts as touching.
bool SegmentsTouch(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
    auto orient = [](Vec2 a, Vec2 b, Vec2 c) {
        float v = Cross(b - a, c - a);
        return v > kEps ? 1 : (v < -kEps ? -1 : 0);
    };
    auto onSegment = [](Vec2 a, Vec2 b, Vec2 p) {
        return std::min(a.x, b.x) - kEps <= p.x && p.x <= std::max(a.x, b.x) + kEps &&
               std::min(a.y, b.y) - kEps <= p.y && p.y <= std::max(a.y, b.y) + kEps;
    };
    int o1 = orient(p1, p2, q1), o2 = orient(p1, p2, q2), o3 = orient(q1, q2, p1), o4 = orient(q1, q2, p2);
    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && onSegment(p1, p2, q1)) return true;
    if (o2 == 0 && onSegment(p1, p2, q2)) return true;
    if (o3 == 0 && onSegment(q1, q2, p1)) return true;
    if (o4 == 0 && onSegment(q1, q2, p2)) return true;
    return false;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inclusive: a vertex lying on the ear's edge must block it too.
    return Cross(b - a, p - a) >= -kEps && Cross(c - b, p - b) >= -kEps && Cross(a - c, p - c) >= -kEps;
}

Vec2 ClampLength(Vec2 v, float maxLength) {
    float l = Length(v);
    return l > maxLength ? v * (maxLength / l) : v;
}

// Directions of a join from unit normal n0 to unit normal n1 on the side where the corner opens.
// `forward` is the path direction before the corner, used to pick the way round a hairpin.
void JoinDirections(Vec2 n0, Vec2 n1, Vec2 forward, LineJoin join, float miterLimit, float step,
                    std::vector<Vec2>& dirs) {
    float cosA = std::clamp(Dot(n0, n1), -1.0f, 1.0f);
    float angle = std::acos(cosA);
    if (join == LineJoin::Miter && 1 + cosA > kEps) {
        // Dividing by 1 + cos makes the vector reach the point where the two offset edges meet:
        // normals (0, -1) and (1, 0) give (1, -1), length 1.41. The length is 1 / cos of half the
        // turn, so a limit of 4 admits turns up to about 151 degrees.
        Vec2 miter = (n0 + n1) / (1 + cosA);
        if (Length(miter) <= miterLimit) {
            dirs.push_back(miter);
            return;
        }
    }
    if (join != LineJoin::Round) {
        dirs.push_back(n0);
        dirs.push_back(n1);
        return;
    }
    float sweep = std::atan2(Cross(n0, n1), cosA);
    // In a hairpin the normals are opposite and the sign of their cross product is noise, so the
    // half turn is sent round the side `forward` points to.
    if (1 + cosA <= kEps) sweep = Cross(n0, forward) > 0 ? kPi : -kPi;
    int steps = std::max(1, static_cast<int>(std::ceil(angle / step)));
    for (int j = 0; j <= steps; ++j) dirs.push_back(Rotated(n0, sweep * static_cast<float>(j) / steps));
}

// The miter vector on the side where the corner closes, kept short on sharp corners.
Vec2 InnerMiter(Vec2 n0, Vec2 n1, Vec2 forward, float miterLimit) {
    float cosA = Dot(n0, n1);
    // Opposite normals cancel out and would divide by about zero, so point back along the path
    // instead.
    if (1 + cosA <= kEps) return -forward;
    return ClampLength((n0 + n1) / (1 + cosA), miterLimit);
}

void CapDirections(Vec2 start, Vec2 tangent, LineCap cap, float step, std::vector<Vec2>& dirs) {
    switch (cap) {
        case LineCap::Butt:
            dirs.push_back(start);
            dirs.push_back(-start);
            break;
        case LineCap::Square:
            // `start` and `tangent` are both unit vectors, so once scaled the square cap reaches
            // as far past the end as it does sideways.
            dirs.push_back(start + tangent);
            dirs.push_back(-start + tangent);
            break;
        case LineCap::Round: {
            // Clockwise half turn from `start` through `tangent` to -start.
            int steps = std::max(2, static_cast<int>(std::ceil(kPi / step)));
            for (int j = 0; j <= steps; ++j)
                dirs.push_back(Rotated(start, -kPi * static_cast<float>(j) / steps));
            break;
        }
    }
}

}  // namespace

float SignedArea(std::span<const Vec2> polygon) {
    float twice = 0;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) twice += Cross(polygon[i], polygon[(i + 1) % n]);
    return twice * 0.5f;
}

// Compares edges pair by pair, so the cost grows with the square of the point count. A repeated
// consecutive point fails too: the edges before and after it meet there, or a triangle loses its
// area.
bool IsSimplePolygon(std::span<const Vec2> p) {
    size_t n = p.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) continue;
            if (SegmentsTouch(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    }
    // Neighbouring edges that fold back onto each other overlap along a line.
    for (size_t i = 0; i < n; ++i) {
        // Going (0, 0), (2, 0), (1, 0) gives cross product 0 and dot product -2, a fold. A point
        // on a straight run has a positive dot product and passes.
        Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        if (std::fabs(Cross(b - a, c - b)) <= kEps && Dot(b - a, c - b) < 0) return false;
    }
    return std::fabs(SignedArea(p)) > kEps;
}

std::vector<Vec2> WithoutRepeats(std::span<const Vec2> points, bool closed) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points)
        if (out.empty() || !(out.back() == p)) out.push_back(p);
    if (closed && out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

// `ring` holds the indices still to be covered, counter-clockwise. A corner is cut off as a
// triangle when it turns left and no other ring vertex lies in it. Straight corners vanish without
// a triangle, so there can be fewer than n - 2 triples and some points may appear in none.
std::vector<int> Triangulate(std::span<const Vec2> polygon) {
    std::vector<int> tris;
    size_t n = polygon.size();
    if (n < 3 || !IsSimplePolygon(polygon)) return tris;
    std::vector<int> ring(n);
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(i);
    if (SignedArea(polygon) < 0) std::reverse(ring.begin(), ring.end());
    tris.reserve((n - 2) * 3);

    size_t start = 0;
    while (ring.size() > 3) {
        size_t m = ring.size();
        bool clipped = false;
        for (size_t step = 0; step < m && !clipped; ++step) {
            size_t i = (start + step) % m;
            int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            Vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
            float turn = Cross(b - a, c - b);
            if (turn < -kEps) continue;  // reflex corner
            if (turn <= kEps) {
                // Straight corner: drop the point, no triangle needed.
                ring.erase(ring.begin() + static_cast<long>(i));
                start = i % ring.size();
                clipped = true;
                break;
            }
            bool blocked = false;
            for (int other : ring) {
                if (other == ia || other == ib || other == ic) continue;
                Vec2 p = polygon[other];
                // A vertex at the same position as a corner would count as inside under the
                // inclusive test and block the ear.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(i));
            // The erase moved the next vertex to index i, so the search resumes there; the modulo
            // covers removal of the last entry.
            start = i % ring.size();
            clipped = true;
        }
        if (!clipped) return {};  // numerically hopeless; the caller reports it
    }
    Vec2 a = polygon[ring[0]], b = polygon[ring[1]], c = polygon[ring[2]];
    if (Cross(b - a, c - b) > kEps) tris.insert(tris.end(), {ring[0], ring[1], ring[2]});
    return tris;
}

std::vector<Vec2> CirclePoints(Vec2 center, float radius, int segments) {
    std::vector<Vec2> pts;
    segments = std::max(segments, 3);
    pts.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back({center.x + radius * std::cos(t), center.y + radius * std::sin(t)});
    }
    return pts;
}

// Grows with the square root of the radius: 100 gives 50 segments, while 4 gives 10 and is raised
// to the default minimum of 12. The upper bound follows a `minimum` above 64 because std::clamp
// needs its bounds in order.
int AutoSegments(float radius, int minimum) {
    return std::clamp(static_cast<int>(std::lround(std::sqrt(std::max(radius, 0.0f)) * 5.0f)), minimum,
                      std::max(minimum, 64));
}

// Where a join needs several directions on the open side of a corner, the closed side repeats one
// inner miter as often, so `anchor`, `out` and `in` stay equally long and AddBand can pair them by
// index.
OffsetLoop ClosedOffsetLoop(std::span<const Vec2> path, LineJoin join, float miterLimit, float roundStep) {
    const float step = DegToRad(std::max(roundStep, 1.0f));
    std::vector<Vec2> pts = WithoutRepeats(path, true);
    if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    OffsetLoop loop;
    size_t n = pts.size();
    if (n < 2) return loop;
    std::vector<Vec2> dirs;
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        Vec2 e0 = Normalized(cur - prev), e1 = Normalized(next - cur);
        // Outward normals of a counter-clockwise loop point to the right of travel.
        Vec2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
        float angle = std::acos(std::clamp(Dot(n0, n1), -1.0f, 1.0f));
        if (angle < kSmoothCornerRadians) {
            Vec2 m = InnerMiter(n0, n1, e0, miterLimit);
            loop.anchor.push_back(cur);
            loop.out.push_back(m);
            loop.in.push_back(-m);
            continue;
        }
        // On a counter-clockwise loop a left turn opens outward, so the join goes to `out`; a
        // right turn opens inward, so it goes to `in` with negated normals.
        bool convex = Cross(e0, e1) > 0;
        Vec2 inner = InnerMiter(n0, n1, e0, miterLimit);
        dirs.clear();
        if (convex) {
            JoinDirections(n0, n1, e0, join, miterLimit, step, dirs);
            for (Vec2 d : dirs) {
                loop.anchor.push_back(cur);
                loop.out.push_back(d);
                loop.in.push_back(-inner);
            }
        } else {
            JoinDirections(-n0, -n1, e0, join, miterLimit, step, dirs);
            for (Vec2 d : dirs) {
                loop.anchor.push_back(cur);
                loop.out.push_back(inner);
                loop.in.push_back(d);
            }
        }
    }
    return loop;
}

OffsetLoop OpenOffsetLoop(std::span<const Vec2> path, LineJoin join, LineCap cap, float miterLimit,
                          float roundStep) {
    const float step = DegToRad(std::max(roundStep, 1.0f));
    std::vector<Vec2> pts = WithoutRepeats(path, false);
    OffsetLoop loop;
    if (pts.empty()) return loop;
    if (pts.size() == 1) pts.push_back(pts[0]);  // a dot: caps only
    size_t m = pts.size();
    std::vector<Vec2> e(m - 1);
    for (size_t i = 0; i + 1 < m; ++i) {
        e[i] = Normalized(pts[i + 1] - pts[i]);
        // A dot has no direction, so take +x: round caps then form a full circle and square caps a
        // square.
        if (e[i] == Vec2{}) e[i] = {1, 0};
    }
    std::vector<Vec2> dirs;
    // Stores the collected directions at one anchor and empties `dirs` for the next corner or cap.
    // With `out` and `in` equal, the sign of an offset makes no difference.
    auto push = [&](Vec2 anchor) {
        for (Vec2 d : dirs) {
            loop.anchor.push_back(anchor);
            loop.out.push_back(d);
            loop.in.push_back(d);
        }
        dirs.clear();
    };
    // `outer` tells whether the corner opens on the side being walked: the left side opens at
    // right turns, the right side at left turns.
    auto side = [&](size_t i, Vec2 n0, Vec2 n1, Vec2 forward, bool outer) {
        float angle = std::acos(std::clamp(Dot(n0, n1), -1.0f, 1.0f));
        if (!outer || angle < kSmoothCornerRadians) dirs.push_back(InnerMiter(n0, n1, forward, miterLimit));
        else JoinDirections(n0, n1, forward, join, miterLimit, step, dirs);
        push(pts[i]);
    };
    // Left side forward, end cap, right side back, start cap.
    for (size_t i = 1; i + 1 < m; ++i)
        side(i, Perp(e[i - 1]), Perp(e[i]), e[i - 1], Cross(e[i - 1], e[i]) < 0);
    CapDirections(Perp(e[m - 2]), e[m - 2], cap, step, dirs);
    push(pts[m - 1]);
    for (size_t i = m - 2; i >= 1; --i)
        side(i, -Perp(e[i]), -Perp(e[i - 1]), -e[i], Cross(e[i - 1], e[i]) > 0);
    CapDirections(-Perp(e[0]), -e[0], cap, step, dirs);
    push(pts[0]);
    return loop;
}

void AddBand(MeshBuilder& out, const OffsetLoop& loop, std::span<const BandStop> stops) {
    size_t n = loop.Size();
    if (n < 2 || stops.size() < 2) return;
    size_t k = stops.size();
    int base = static_cast<int>(out.Target().positions.size());
    for (size_t i = 0; i < n; ++i)
        for (const BandStop& s : stops) out.Vertex(loop.At(i, s.offset), s.color);
    // Vertices lie entry by entry, k stops in each, and i % n joins the last entry to the first.
    // With n = 4 and k = 2 that makes 8 vertices and 8 triangles.
    auto at = [&](size_t i, size_t j) { return base + static_cast<int>((i % n) * k + j); };
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j + 1 < k; ++j) {
            out.Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            out.Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
}

bool AddPolygonFill(MeshBuilder& out, std::span<const Vec2> polygon, SDL_Color color) {
    std::vector<int> tris = Triangulate(polygon);
    if (tris.empty()) return false;
    int base = static_cast<int>(out.Target().positions.size());
    // Triangulating first leaves the mesh untouched on failure. Points that no triangle uses are
    // added too, because the indices follow the polygon's own numbering.
    for (Vec2 p : polygon) out.Vertex(p, color);
    for (size_t t = 0; t < tris.size(); t += 3)
        out.Triangle(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
    return true;
}

void AddFan(MeshBuilder& out, Vec2 center, std::span<const Vec2> rim, SDL_Color color) {
    if (rim.size() < 3) return;
    int c = out.Vertex(center, color);
    int first = c + 1;
    for (Vec2 p : rim) out.Vertex(p, color);
    int n = static_cast<int>(rim.size());
    for (int i = 0; i < n; ++i) out.Triangle(c, first + i, first + (i + 1) % n);
}

void AddStroke(MeshBuilder& out, std::span<const Vec2> path, bool closed, float width, SDL_Color color,
               LineJoin join, LineCap cap) {
    float half = width * 0.5f;
    if (closed) {
        BandStop stops[] = {{-half, color}, {half, color}};
        AddBand(out, ClosedOffsetLoop(path, join), stops);
    } else {
        // An open loop already runs down both sides of the path, so the band starts at the path
        // itself; -half would land on the same points as half.
        BandStop stops[] = {{0, color}, {half, color}};
        AddBand(out, OpenOffsetLoop(path, join, cap), stops);
    }
}

}  // namespace eng::render

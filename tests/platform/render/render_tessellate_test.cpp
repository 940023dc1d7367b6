/*
 * Checks generated geometry by measuring it instead of comparing vertex lists: triangle areas are
 * summed and set against the exact area of the polygon, stroke, frame or disc they stand for.
 * Triangulate returns indices into the caller's points, strokes and bands are written through a
 * MeshBuilder into a Mesh, and whole shapes go through BuildSpriteMesh. A sum of areas cannot tell
 * where a triangle lies, so position checks stand beside it, such as centroids inside the polygon
 * and vertex distances from the centre. Everything runs on plain data, without a render device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/render/tessellate.h"

namespace r = eng::render;
using r::Vec2;

namespace {

// Half the cross product of the two edges leaving a, so the sign carries the winding. (0,0),
// (10,0), (10,10) gives +50; swapping the last two gives -50.
float TriArea(Vec2 a, Vec2 b, Vec2 c) { return 0.5f * r::Cross(b - a, c - a); }

// Sum of |area| of every triangle: overlapping or flipped triangles would show as extra area.
float MeshArea(const r::Mesh& m) {
    float s = 0;
    // Indices are read in threes, so their count has to be a multiple of three.
    for (size_t i = 0; i < m.indices.size(); i += 3)
        s += std::fabs(
            TriArea(m.positions[m.indices[i]], m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]]));
    return s;
}

// Even-odd test: counts the edges that a ray from p towards +x crosses, and an odd count means
// inside. It works for either winding. j trails i and starts at the last point, so the closing
// edge is tested too.
bool InsidePolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // One end must lie strictly above p.y and the other not. That counts a corner at exactly
        // p.y once when the outline passes through it, and it drops horizontal edges, which would
        // divide by zero below.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

// Alternates outer and inner points counter-clockwise from (outer, 0). Star(5, 10, 4) gives 10
// points 36 degrees apart, with every inner point a concave corner.
std::vector<Vec2> Star(int tips, float outer, float inner) {
    std::vector<Vec2> p;
    for (int i = 0; i < tips * 2; ++i) {
        // kPi comes first so the whole expression is floating point; i / tips alone would truncate
        // to 0 for the first half of the points.
        float a = r::kPi * i / tips;
        float rad = i % 2 ? inner : outer;
        p.push_back({rad * std::cos(a), rad * std::sin(a)});
    }
    return p;
}

// The name becomes the suffix of the generated test's name, so it must be unique in the suite and
// free of spaces and punctuation.
struct PolygonCase {
    const char* name;
    std::vector<Vec2> points;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw contents.
void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

class TriangulateTest : public ::testing::TestWithParam<PolygonCase> {};

// The checks work together: positive areas rule out flipped triangles, centroids catch triangles
// outside, and with the right total no room is left for gaps or overlaps.
TEST_P(TriangulateTest, CoversThePolygonExactlyOnce) {
    const auto& poly = GetParam().points;
    std::vector<int> tris = r::Triangulate(poly);
    // n corners give n - 2 triangles: 6 indices for the square, 30 for the 12-point comb. It is an
    // ASSERT because the loop below reads three indices at a time.
    ASSERT_EQ(tris.size(), (poly.size() - 2) * 3);
    float sum = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
        Vec2 a = poly[tris[t]], b = poly[tris[t + 1]], c = poly[tris[t + 2]];
        float area = TriArea(a, b, c);
        // This holds for ClockwiseSquare too, so the output winding must not depend on the order
        // of the input points.
        EXPECT_GT(area, 0) << "triangle " << t / 3 << " is not counter-clockwise";
        // A wrong ear on a concave polygon puts a triangle outside the shape.
        Vec2 centroid = (a + b + c) / 3.0f;
        EXPECT_TRUE(InsidePolygon(centroid, poly)) << "triangle " << t / 3 << " lies outside";
        sum += area;
    }
    // SignedArea is negative for clockwise input, hence the absolute value. The tolerance is 0.1%
    // of the area, so it scales with the shape.
    EXPECT_NEAR(sum, std::fabs(r::SignedArea(poly)), 1e-3f * std::fabs(r::SignedArea(poly)));
}

// The set covers both windings, convex outlines, a single concave corner (LShape) and several in a
// row (Star, Comb). The comb's three notches reach down to y = 1, so an ear cut across one of them
// fails the centroid check.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriangulateTest,
    ::testing::Values(
        PolygonCase{"Square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        PolygonCase{"ClockwiseSquare", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        PolygonCase{"ConvexHexagon", {{4, 0}, {2, 3.5f}, {-2, 3.5f}, {-4, 0}, {-2, -3.5f}, {2, -3.5f}}},
        PolygonCase{"LShape", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}},
        PolygonCase{"Star", Star(5, 10, 4)},
        PolygonCase{
            "Comb",
            {{0, 0}, {9, 0}, {9, 5}, {8, 5}, {7, 1}, {6, 5}, {5, 5}, {4, 1}, {3, 5}, {2, 5}, {1, 1}, {0, 5}}},
        PolygonCase{"Arrow", {{0, 0}, {4, -3}, {3, -1}, {8, -1}, {8, 1}, {3, 1}, {4, 3}}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// In the bow tie the edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5,5). Refusal shows as an
// empty index list, not as a partial result.
TEST(Triangulate, RefusesCrossingEdgesAndSkipsStraightCorners) {
    EXPECT_TRUE(r::Triangulate(std::vector<Vec2>{{0, 0}, {10, 10}, {10, 0}, {0, 10}}).empty());  // bow tie
    EXPECT_FALSE(r::IsSimplePolygon(std::vector<Vec2>{{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
    // A point in the middle of an edge needs no triangle of its own.
    std::vector<Vec2> square = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Five points with one straight corner need not give n - 2 triangles, so only the area is
    // checked. It is summed with its sign, so a flipped triangle would lower the total.
    std::vector<int> tris = r::Triangulate(square);
    float sum = 0;
    for (size_t t = 0; t < tris.size(); t += 3)
        sum += TriArea(square[tris[t]], square[tris[t + 1]], square[tris[t + 2]]);
    EXPECT_NEAR(sum, 100, 1e-3);
}

// Band areas against the exact areas of the shapes they stand for.
struct StrokeCase {
    const char* name;
    std::vector<Vec2> path;
    r::LineJoin join;
    r::LineCap cap;
    // Full width: 2 means 1 on each side of the path.
    float width;
    float area;
};

void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.name; }

class StrokeTest : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeTest, AreaMatchesTheStrokedShape) {
    const auto& c = GetParam();
    r::Mesh m;
    r::MeshBuilder b(m);
    // The path is open, so both ends receive the cap.
    r::AddStroke(b, c.path, false, c.width, SDL_Color{255, 255, 255, 255}, c.join, c.cap);
    // MeshArea adds absolute areas, so pieces that overlap at a join count twice and fail. The 1%
    // leaves room for arcs built from straight segments, yet keeps a miter (40) apart from a bevel
    // (39.5).
    EXPECT_NEAR(MeshArea(m), c.area, 0.01f * c.area);
}

// A 10 by 2 strip is 20; square caps add 1 by 2 at each end, round caps two half discs of radius
// 1. At the right angle the miter fills a 1 by 1 outer corner, the bevel keeps half of it (39.5),
// and the round join keeps a quarter disc (39 + pi/4).
INSTANTIATE_TEST_SUITE_P(
    Lines, StrokeTest,
    ::testing::Values(
        StrokeCase{"ButtCaps", {{0, 0}, {10, 0}}, r::LineJoin::Miter, r::LineCap::Butt, 2, 20},
        StrokeCase{"SquareCaps", {{0, 0}, {10, 0}}, r::LineJoin::Miter, r::LineCap::Square, 2, 24},
        StrokeCase{"RoundCaps", {{0, 0}, {10, 0}}, r::LineJoin::Miter, r::LineCap::Round, 2, 20 + r::kPi},
        // Right angle, width 2: a 11x2 strip and a 2x9 strip.
        StrokeCase{"MiterJoin", {{0, 0}, {10, 0}, {10, 10}}, r::LineJoin::Miter, r::LineCap::Butt, 2, 40},
        StrokeCase{"BevelJoin", {{0, 0}, {10, 0}, {10, 10}}, r::LineJoin::Bevel, r::LineCap::Butt, 2, 39.5f},
        StrokeCase{"RoundJoin",
                   {{0, 0}, {10, 0}, {10, 10}},
                   r::LineJoin::Round,
                   r::LineCap::Butt,
                   2,
                   39 + r::kPi / 4},
        StrokeCase{
            "RightTurnMiter", {{0, 0}, {10, 0}, {10, -10}}, r::LineJoin::Miter, r::LineCap::Butt, 2, 40}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(OffsetLoop, ClosedOutlineOfASquareIsItsFrame) {
    std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The second pass runs the same corners in reverse order and must give the same result.
    for (auto pts : {square, std::vector<Vec2>(square.rbegin(), square.rend())}) {
        r::OffsetLoop loop = r::ClosedOffsetLoop(pts, r::LineJoin::Miter);
        // Outward is outside whichever way the points run.
        for (size_t i = 0; i < loop.Size(); ++i) {
            Vec2 p = loop.At(i, 1);
            EXPECT_TRUE(p.x < 0 || p.x > 10 || p.y < 0 || p.y > 10) << i;
        }
        r::Mesh m;
        r::MeshBuilder b(m);
        // Stops are signed distances from the outline, negative inward. From -1 to 1 the band lies
        // between an 8 by 8 and a 12 by 12 square, an area of 80.
        r::BandStop stops[] = {{-1, {255, 255, 255, 255}}, {1, {255, 255, 255, 255}}};
        r::AddBand(b, loop, stops);
        EXPECT_NEAR(MeshArea(m), 12 * 12 - 8 * 8, 1e-2);
    }
}

TEST(SpriteMesh, CircleRingAndPolygonTriangleCounts) {
    r::Shape circle;
    circle.kind = r::ShapeKind::Circle;
    circle.radius = 50;
    circle.segments = 32;
    circle.fill = r::Color::White();
    r::Mesh m = r::BuildSpriteMesh({circle});
    EXPECT_EQ(m.TriangleCount(), 32);
    // The expected value is the area of the 32-sided polygon, about 7804, not of the disc, about
    // 7854; the tolerance of 1 tells them apart.
    EXPECT_NEAR(MeshArea(m), 0.5f * 32 * 50 * 50 * std::sin(2 * r::kPi / 32), 1);

    r::Shape ring = circle;
    ring.kind = r::ShapeKind::Ring;
    ring.inner = 30;
    ring.outer = 40;
    m = r::BuildSpriteMesh({ring});
    // Two triangles for each of the 32 segments copied from the circle.
    EXPECT_EQ(m.TriangleCount(), 64);
    EXPECT_NEAR(MeshArea(m), r::kPi * (40 * 40 - 30 * 30), 0.01f * r::kPi * 700);

    r::Shape star;
    star.points = Star(5, 10, 4);
    star.fill = r::Color::White();
    m = r::BuildSpriteMesh({star});
    // The star's 10 points give 10 - 2 triangles, as in the Triangulate tests.
    EXPECT_EQ(m.TriangleCount(), 8);
    EXPECT_NEAR(MeshArea(m), std::fabs(r::SignedArea(star.points)), 1e-3);
}

TEST(SpriteMesh, GlowIsAnAdditiveHaloFadingOutward) {
    r::Shape s;
    s.kind = r::ShapeKind::Circle;
    s.radius = 20;
    s.fill = r::Color::Bytes(0, 0, 255);
    s.outline = r::Color::White();
    s.outlineWidth = 2;
    s.glow = r::Glow{r::Color::Bytes(255, 0, 0), 10, 1};
    r::Mesh m = r::BuildSpriteMesh({s});
    // Glow first (under the body), then fill and outline in one normal run.
    ASSERT_EQ(m.runs.size(), 2u);
    EXPECT_EQ(m.runs[0].blend, r::Blend::Add);
    EXPECT_EQ(m.runs[1].blend, r::Blend::Normal);
    EXPECT_TRUE(m.runs[1].opaque);
    // The halo's alpha falls with distance from the circle and is zero at its reach.
    std::vector<std::pair<float, int>> samples;  // distance from the centre, alpha
    // Vertices are reached through the run's indices, so only those the halo draws are sampled.
    // Shared ones appear several times, which does no harm to the comparisons.
    for (int i = m.runs[0].firstIndex; i < m.runs[0].firstIndex + m.runs[0].indexCount; ++i) {
        int v = m.indices[i];
        samples.push_back({r::Length(m.positions[v]), m.colors[v].a});
    }
    for (auto [d, a] : samples) {
        EXPECT_GE(d, 20.9f) << "the halo starts outside the outline";
        EXPECT_LE(d, 31.5f);
        // The outline of width 2 straddles the radius of 20 and ends at 21, so a glow of 10 ends
        // at 31. The bounds leave about half a unit around these values.
        if (d >= 30.5f) {
            EXPECT_EQ(a, 0);
        }
        // Compares every pair of samples. The 0.5 margin keeps vertices of the same ring, whose
        // distances differ by rounding, from being ranked against each other.
        for (auto [d2, a2] : samples)
            if (d2 > d + 0.5f) {
                EXPECT_LE(a2, a);
            }
    }
    // Without a bright peak, a halo that is transparent throughout would pass the checks above.
    EXPECT_GT(
        std::max_element(samples.begin(), samples.end(), [](auto x, auto y) { return x.second < y.second; })
            ->second,
        200);
}

TEST(SpriteMesh, CoarserDetailKeepsTheShapeWithFewerTriangles) {
    r::Shape c;
    c.kind = r::ShapeKind::Circle;
    c.radius = 100;
    c.fill = r::Color::White();
    c.glow = r::Glow{r::Color::White(), 20, 1};
    int previous = 1 << 30;
    for (r::Detail d : {r::Detail::Full, r::Detail::Medium, r::Detail::Low}) {
        r::Mesh m = r::BuildSpriteMesh({c}, d);
        EXPECT_LT(m.TriangleCount(), previous);
        previous = m.TriangleCount();
        // Run 0 is the glow, as in the halo test, so the body is run 1.
        const r::MeshRun& body = m.runs[1];
        float area = 0;
        for (int i = body.firstIndex; i < body.firstIndex + body.indexCount; i += 3)
            area += TriArea(m.positions[m.indices[i]], m.positions[m.indices[i + 1]],
                            m.positions[m.indices[i + 2]]);
        // The 3% bounds how coarse a circle may become: a regular 16-gon loses about 2.6% of the
        // disc and passes, a 12-gon loses 4.5% and fails.
        EXPECT_NEAR(area, r::kPi * 100 * 100, 0.03f * r::kPi * 100 * 100) << int(d);
        float reach = 0;
        for (Vec2 p : m.positions) reach = std::max(reach, r::Length(p));
        // Radius 100 plus a glow of 20; coarser detail must not shrink the halo.
        EXPECT_NEAR(reach, 120, 1.5f) << int(d);
    }
    // An authored segment count is part of the shape: a hexagon stays a hexagon.
    c.segments = 6;
    // With the glow gone, the triangle count is that of the body alone.
    c.glow.reset();
    for (r::Detail d : {r::Detail::Full, r::Detail::Low})
        EXPECT_EQ(r::BuildSpriteMesh({c}, d).TriangleCount(), 6);
}

TEST(SpriteMesh, HalosRoundSharpCornersInsteadOfSpiking) {
    r::Shape spike;
    // 39-degree corners: sharp, yet inside the miter limit, so a mitred halo would reach 3 times out.
    spike.points = {{0, 0}, {100, 0}, {50, 40}};
    spike.fill = r::Color::White();
    spike.glow = r::Glow{r::Color::White(), 10, 1};
    r::Mesh m = r::BuildSpriteMesh({spike});
    for (Vec2 p : m.positions) {
        float nearest =
            std::min({r::Length(p - Vec2{0, 0}), r::Length(p - Vec2{100, 0}), r::Length(p - Vec2{50, 40})});
        // The triangle's bounding box grown by the glow's reach of 10 and half a unit of slack. A
        // mitred tip at (0,0) would land near x = -28 and fall outside it.
        bool nearEdge = p.x >= -10.5f && p.x <= 110.5f && p.y >= -10.5f && p.y <= 50.5f;
        EXPECT_TRUE(nearEdge || nearest <= 10.5f) << p.x << "," << p.y;
    }
}

}  // namespace

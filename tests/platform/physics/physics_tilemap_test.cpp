// Floor geometry from ASCII grids, and colliders loaded from templates.
#include "platform/physics/physics_test_util.h"

using namespace eng;
using physics_test::CountOf;
using physics_test::PhysicsTest;

namespace {

// Checks how TileMap turns rows of characters into merged boxes, how bodies then collide with
// those boxes, and how physics components load from YAML. The fixture holds the world: tests build
// objects with Make, Box and Probe, advance the simulation with Step, and read contacts back by
// counting log lines with CountOf. Box lists can be read straight after SetRows, while shape
// counts and overlap queries are checked after a Step. The template tests go through Parse, which
// fills a ContentErrors list that the bad-input cases compare with expected text.
struct MergeCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<TileBox> boxes;
};
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeTest : public PhysicsTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTest, RunsMergeIntoBoxes) {
    const MergeCase& k = GetParam();
    GameObject* g = Make("Floor", {0, 0});
    auto* map = g->AddComponent<TileMap>();
    // Just the decoration character needs an entry here; '#', '=' and '.' have built-in meanings
    // that setting a legend leaves in place.
    map->SetLegend({{"*", TileKind::Decoration, {}, Color::White()}});
    map->SetRows(k.rows);
    // The comparison is between whole lists, so the order of the boxes matters as well as their
    // extents.
    EXPECT_EQ(map->boxes(), k.boxes);
    Step();
    EXPECT_EQ(map->shapeCount(), static_cast<int>(k.boxes.size()));  // one collider shape per box
}

// Short names keep the box tables below readable.
const TileKind S = TileKind::Solid;
const TileKind O = TileKind::OneWay;

// A box is column, row, width, height and kind, with row 0 the first string. Runs form along a
// row, then identical runs in consecutive rows join downwards. In Walls, the columns at 0 and 3
// each merge over two rows, but the full bottom row is a different run and stays separate. Solid
// boxes come before one-way ones, so OneWayAfterSolid lists the "==" of row 0 last.
INSTANTIATE_TEST_SUITE_P(
    Grids, MergeTest,
    ::testing::Values(
        MergeCase{"OneRun", {"####"}, {{0, 0, 4, 1, S}}},
        MergeCase{"TwoEqualRows", {"####", "####"}, {{0, 0, 4, 2, S}}},
        MergeCase{"Gap", {"##.##"}, {{0, 0, 2, 1, S}, {3, 0, 2, 1, S}}},
        MergeCase{"UnequalRuns", {"###", "##."}, {{0, 0, 3, 1, S}, {0, 1, 2, 1, S}}},
        MergeCase{"Walls", {"#..#", "#..#", "####"}, {{0, 0, 1, 2, S}, {3, 0, 1, 2, S}, {0, 2, 4, 1, S}}},
        MergeCase{"Interrupted", {"##", "..", "##"}, {{0, 0, 2, 1, S}, {0, 2, 2, 1, S}}},
        MergeCase{
            "OneWayAfterSolid", {"==..##", "######"}, {{4, 0, 2, 1, S}, {0, 1, 6, 1, S}, {0, 0, 2, 1, O}}},
        MergeCase{"DecorationHasNoCollider", {"*#*", "..."}, {{1, 0, 1, 1, S}}},
        MergeCase{"RaggedRows", {"#", "###"}, {{0, 0, 1, 1, S}, {0, 1, 3, 1, S}}}, MergeCase{"Empty", {}, {}},
        MergeCase{"FullTenByTen", std::vector<std::string>(10, "##########"), {{0, 0, 10, 10, S}}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(PhysicsTest, TileGeometryFollowsTileSizeOriginAndPlacement) {
    GameObject* g = Make("Floor", {10, 0});
    auto* map = g->AddComponent<TileMap>();
    map->SetTileSize(2);
    map->SetOrigin({1, 1});
    map->SetRows({"#.", "##"});
    // Cell rectangles are in the object's own space, with row 0 at the top. With two rows of size
    // 2 and origin (1, 1), the top row starts one tile above the origin, at y = 1 + 2 = 3, and
    // ends at 5. The object's x of 10 plays no part.
    TileRect top = map->CellRect(0, 0);
    EXPECT_EQ(top.min, Vector2(1, 3));
    EXPECT_EQ(top.max, Vector2(3, 5));
    int c = -1, r = -1;
    // CellAt reverses that mapping: x gives (4 - 1) / 2, so column 1, and y gives (2 - 1) / 2, so
    // the lowest row, which is row 1.
    ASSERT_TRUE(map->CellAt({4, 2}, c, r));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    // x = 0 lies left of the grid, which begins at the origin's x of 1.
    EXPECT_FALSE(map->CellAt({0, 2}, c, r));
    EXPECT_EQ(map->KindAt(1, 0), TileKind::Empty);
    EXPECT_EQ(map->columnCount(), 2);
    Step();
    EXPECT_TRUE(map->OverlapPoint({12, 4}));   // top-left solid cell, moved with the object
    EXPECT_FALSE(map->OverlapPoint({14, 4}));  // the empty one
    EXPECT_TRUE(map->OverlapPoint({14, 2}));
    Bounds2D b = map->bounds();
    // Bounds are in world space: the left edge is 10 + 1 = 11, and the top is 1 plus two rows of
    // 2, so 5.
    EXPECT_NEAR(b.min.x, 11, 1e-4f);
    EXPECT_NEAR(b.max.y, 5, 1e-4f);
    // Edited rows take effect at the next step.
    map->SetRows({"..", "##"});
    Step();
    EXPECT_FALSE(map->OverlapPoint({12, 4}));
    EXPECT_TRUE(map->OverlapPoint({12, 2}));
}

TEST_F(PhysicsTest, LegendEntriesCarryWhatTheRendererDraws) {
    GameObject* g = Make("Floor", {0, 0});
    auto* map = g->AddComponent<TileMap>();
    SpriteRef lamp;
    lamp.path = "Sprites/Tiles:Lamp";
    // Giving '#' an entry of its own replaces the built-in look while the cell stays solid.
    map->SetLegend({{"*", TileKind::Decoration, lamp, Color{1, 0, 0, 1}},
                    {"#", TileKind::Solid, {}, Color{0, 1, 1, 1}}});
    map->SetRows({"*#="});
    // Fatal on null, because the next lines dereference the entry.
    ASSERT_NE(map->EntryAt(0, 0), nullptr);
    EXPECT_EQ(map->EntryAt(0, 0)->sprite.path, "Sprites/Tiles:Lamp");
    EXPECT_EQ(map->EntryAt(0, 0)->color.r, 1);
    EXPECT_EQ(map->KindAt(1, 0), TileKind::Solid);
    EXPECT_EQ(map->EntryAt(1, 0)->color.g, 1);
    EXPECT_EQ(map->EntryAt(2, 0), nullptr);  // the built-in one-way character
    EXPECT_EQ(map->KindAt(2, 0), TileKind::OneWay);
}

class OneWayTest : public PhysicsTest {
protected:
    // The empty second row lifts the given row one tile off y = 0. Rows are written eight
    // characters wide to match it, and the probe goes on the platform so that contacts are logged
    // under its name.
    GameObject* Platform(const char* row) {
        GameObject* g = Make("Platform", {0, 0});
        auto* map = g->AddComponent<TileMap>();
        map->SetRows({row, "........"});  // the platform row spans y 1..2
        physics_test::ContactProbe* p = Probe(g);
        (void)p;
        return g;
    }
};

TEST_F(OneWayTest, BodiesLandOnTopAndPassFromBelow) {
    Platform("========");
    GameObject* faller = Box("Faller", {2, 4}, {0.5f, 0.5f});
    GameObject* jumper = Box("Jumper", {5, -1}, {0.5f, 0.5f});
    jumper->GetComponent<Rigidbody2D>()->SetVelocity({0, 10});
    Step(30);
    // Sampled partway through the flight, before the later steps let the body fall back.
    float peak = jumper->transform()->position().y;
    Step(120);
    // The top of the platform is y = 2 and the box is 0.5 high, so a resting centre sits at 2.25.
    EXPECT_NEAR(faller->transform()->position().y, 2.25f, 0.03f);
    EXPECT_GT(peak, 2.5f);                                         // went up through the platform
    EXPECT_NEAR(jumper->transform()->position().y, 2.25f, 0.03f);  // and came down on it
    // Passing through is not a collision; landing is.
    EXPECT_EQ(CountOf("Platform: CollisionEnter Jumper"), 1u);
    EXPECT_EQ(CountOf("Platform: CollisionEnter Faller"), 1u);
}

TEST_F(OneWayTest, SolidTilesBlockFromBelow) {
    Platform("########");
    GameObject* jumper = Box("Jumper", {5, -1}, {0.5f, 0.5f});
    jumper->GetComponent<Rigidbody2D>()->SetVelocity({0, 10});
    float highest = -10;
    // The highest centre over all 60 steps is kept, so even a brief rise into the tiles would
    // count.
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, jumper->transform()->position().y);
    }
    // The underside is at y = 1, so the centre should stop near 1 - 0.25 = 0.75; the limit leaves
    // 0.05 for solver slack.
    EXPECT_LT(highest, 0.8f);
}

TEST_F(OneWayTest, EditedRowsSwitchBetweenSolidAndOneWay) {
    GameObject* platform = Platform("########");
    // Stepping first puts the solid shape into the simulation, so the edit has to replace existing
    // geometry and not merely set it up.
    Step();
    platform->GetComponent<TileMap>()->SetRows({"========", "........"});
    GameObject* jumper = Box("Jumper", {5, -1}, {0.5f, 0.5f});
    jumper->GetComponent<Rigidbody2D>()->SetVelocity({0, 10});
    Step(30);
    EXPECT_GT(jumper->transform()->position().y, 2.5f);
    // The eight one-way tiles merge into one box and the row of dots adds none, so no solid shape
    // is left over.
    EXPECT_EQ(platform->GetComponent<TileMap>()->shapeCount(), 1);
}

TEST_F(OneWayTest, SidewaysBodiesPassThroughOneWayTiles) {
    Platform("...==...");
    GameObject* runner = Box("Runner", {0, 1.5f}, {0.5f, 0.5f});
    auto* rb = runner->GetComponent<Rigidbody2D>();
    // Without gravity the runner stays at y = 1.5, level with the tiles, and meets them from the
    // side.
    rb->SetGravityScale(0);
    rb->SetVelocity({5, 0});
    Step(80);
    // The tiles span x from 3 to 5, so a centre beyond 6 has cleared them completely.
    EXPECT_GT(runner->transform()->position().x, 6);
    EXPECT_EQ(CountOf("Platform: CollisionEnter Runner"), 0u);
}

TEST_F(PhysicsTest, TileMapFloorReportsOncePerTouchingObject) {
    // Walking across merged boxes of different rows is one contact with the floor.
    GameObject* g = Make("Floor", {0, 0});
    auto* map = g->AddComponent<TileMap>();
    map->SetRows({"....####....", "############"});
    Probe(g);
    // The crate's underside starts at 1.05, just above the lower row's top at 1, and its right
    // edge at 3.85, just short of the raised part at x = 4.
    GameObject* crate = Box("Crate", {3.4f, 1.5f}, {0.9f, 0.9f});
    auto* rb = crate->GetComponent<Rigidbody2D>();
    // Keeps the crate upright, so hitting the raised part cannot tip it off the floor and cause an
    // extra exit and enter.
    rb->SetFreezeRotation(true);
    Step(20);
    rb->SetVelocity({3, 0});  // against the raised part: touching two boxes
    Step(10);
    rb->SetVelocity({-3, 0});  // and away from it again
    Step(10);
    EXPECT_EQ(CountOf("Floor: CollisionEnter Crate"), 1u);
    // Leaving the raised box is no exit while the lower box is still touched.
    EXPECT_EQ(CountOf("Floor: CollisionExit Crate"), 0u);
    // Stays carry the points of a contact with one of the boxes.
    const auto& seen = g->GetComponent<physics_test::ContactProbe>()->collisions;
    // back() on an empty vector is undefined, so this check has to stop the test.
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(seen.back().contactCount, 0);
    EXPECT_NEAR(seen.back().normal.y, -1, 1e-3f);  // from the crate down into the floor
}

// ---------------------------------------------------------------- loading from templates

std::shared_ptr<Template> Parse(const std::string& yaml, ContentErrors& errors) {
    // The text is parsed from memory; the path is the name that errors carry, and BadFieldTest
    // expects exactly this one.
    return Resources::ParseTemplate(yaml, "Prefab/Test.yaml", errors);
}

TEST_F(PhysicsTest, TemplatesSetPhysicsFields) {
    ContentErrors errors;
    auto t = Parse(R"(
name: Shot
components:
  - type: Rigidbody2D
    bodyType: Kinematic
    gravityScale: 0
    mass: 2.5
    drag: 0.1
    freezeRotation: true
    collisionDetection: Continuous
  - type: CircleCollider2D
    radius: 0.25
    offset: [0.5, 0]
    isTrigger: true
children:
  - name: Floor
    position: [0, -3]
    components:
      - type: TileMap
        tileSize: 0.5
        origin: [-1, 0]
        legend:
          - { char: "x", kind: Solid, color: "#ff8800" }
        rows:
          - "x.x"
          - "xxx"
      - type: EdgeCollider2D
        enabled: false
        points: [[0, 0], [1, 1]]
      - type: PolygonCollider2D
        points: [[0, 0], [1, 0], [0, 1]]
)",
                   errors);
    // Stops before the null template is used, and prints the first error as the reason.
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors.front().ToString());
    GameObject* g = world.Instantiate(t->root(), Vector3{1, 2, 0}, 0);
    auto* rb = g->GetComponent<Rigidbody2D>();
    auto* ball = g->GetComponent<CircleCollider2D>();
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->gravityScale(), 0);
    EXPECT_EQ(rb->mass(), 2.5f);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
    EXPECT_TRUE(ball->isTrigger());
    EXPECT_EQ(ball->offset(), Vector2(0.5f, 0));
    GameObject* floor = g->transform()->Find("Floor")->gameObject();
    auto* map = floor->GetComponent<TileMap>();
    // "x.x" gives two single tiles and "xxx" one wide run that matches neither, so three boxes.
    EXPECT_EQ(map->boxes().size(), 3u);
    // The green channel of #ff8800 is 0x88, which is 136 of 255.
    EXPECT_NEAR(map->EntryAt(0, 0)->color.g, 136 / 255.f, 1e-5f);
    EXPECT_FALSE(floor->GetComponent<EdgeCollider2D>()->enabled());
    Step();
    // The circle's centre is the object's position plus the offset, (1.5, 2), so this point is 0.1
    // away, within the radius of 0.25.
    EXPECT_TRUE(ball->OverlapPoint({1.6f, 2}));
    EXPECT_EQ(map->attachedRigidbody(), rb);  // the floor child moves with the body
    // The child sits at (1, 2 - 3) and the origin moves the grid 1 left, so it starts at x = 0.
    // The offsets 0.25 and 0.75 are the centre of the top-left tile, half a unit wide and one row
    // up.
    EXPECT_TRUE(map->OverlapPoint({1 - 1 + 0.25f, 2 - 3 + 0.75f}));
    EXPECT_FALSE(floor->GetComponent<EdgeCollider2D>()->inSimulation());
}

// The component text is indented to follow a "components:" line. Field and message are fragments
// to be found in the error, not full matches.
struct BadCase {
    const char* name;
    const char* component;  // YAML of one component
    const char* field;
    const char* message;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadFieldTest : public PhysicsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFieldTest, IsReportedWithFileLineAndField) {
    const BadCase& k = GetParam();
    ContentErrors errors;
    std::string yaml = std::string("name: Thing\ncomponents:\n") + k.component;
    auto t = Parse(yaml, errors);
    EXPECT_FALSE(t);
    ASSERT_FALSE(errors.empty());
    const ContentError& e = errors.front();
    EXPECT_EQ(e.file, "Prefab/Test.yaml");
    // The two header lines come first, so a line above 2 lies within the component's own text.
    EXPECT_GT(e.line, 2);
    EXPECT_EQ(e.objectPath, "Thing");
    EXPECT_NE(e.field.find(k.field), std::string::npos) << e.ToString();
    EXPECT_NE(e.message.find(k.message), std::string::npos) << e.ToString();
}

// Rows and columns in messages count from 1, so the '?' in "#?#" is at row 2, column 2, while
// legend entries in field paths count from 0. In CrossingPolygon the edges (0,0)-(1,1) and
// (1,0)-(0,1) meet at (0.5, 0.5).
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::Values(
        BadCase{"BoxSize", "  - type: BoxCollider2D\n    size: [0, 1]\n", "size", "greater than 0"},
        BadCase{"Radius", "  - type: CircleCollider2D\n    radius: -1\n", "radius", "greater than 0"},
        BadCase{"Density", "  - type: BoxCollider2D\n    density: -2\n", "density", "not be negative"},
        BadCase{"Mass", "  - type: Rigidbody2D\n    mass: -1\n", "mass", "not be negative"},
        BadCase{"BodyType", "  - type: Rigidbody2D\n    bodyType: Floating\n", "bodyType",
                "Dynamic, Kinematic, Static"},
        BadCase{"CrossingPolygon", "  - type: PolygonCollider2D\n    points: [[0,0],[1,1],[1,0],[0,1]]\n",
                "points", "cross"},
        BadCase{"FlatPolygon", "  - type: PolygonCollider2D\n    points: [[0,0],[1,1],[2,2]]\n", "points",
                "3 distinct"},
        BadCase{"ShortEdge", "  - type: EdgeCollider2D\n    points: [[1,1]]\n", "points", "2 distinct"},
        BadCase{"TileSize", "  - type: TileMap\n    tileSize: 0\n", "tileSize", "between 0.01 and 100"},
        BadCase{"UnknownTile", "  - type: TileMap\n    rows:\n      - \"##\"\n      - \"#?#\"\n", "rows",
                "'?' in row 2, column 2"},
        BadCase{"LongLegendChar", "  - type: TileMap\n    legend:\n      - { char: \"ab\" }\n",
                "legend[0].char", "exactly one"},
        BadCase{"TwiceInLegend",
                "  - type: TileMap\n    legend:\n      - { char: x }\n      - { char: x, kind: OneWay }\n",
                "legend", "twice"},
        BadCase{"TileKind", "  - type: TileMap\n    legend:\n      - { char: x, kind: Lava }\n",
                "legend[0].kind", "Empty, Solid, OneWay, Decoration"},
        BadCase{"UnknownField", "  - type: BoxCollider2D\n    sizes: [1, 1]\n", "sizes", "unknown field"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(PhysicsTest, UnknownTileLineIsTheRowsLine) {
    ContentErrors errors;
    Parse("name: Floor\ncomponents:\n  - type: TileMap\n    rows:\n      - \"###\"\n      - \"#x#\"\n",
          errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 6);
    EXPECT_EQ(errors[0].component, "TileMap");
}

TEST_F(PhysicsTest, LegendReadBeforeRowsWhateverTheKeyOrder) {
    ContentErrors errors;
    // 'x' is known through the legend alone, yet rows come first in the text; reading keys in
    // written order would reject it.
    auto t = Parse(
        "name: Floor\ncomponents:\n  - type: TileMap\n    rows: [\"xx\"]\n    legend:\n      - { char: x }\n",
        errors);
    EXPECT_TRUE(t) << (errors.empty() ? "" : errors.front().ToString());
}

TEST_F(PhysicsTest, RowsSetByCodeWithUnknownCharactersAreLoggedAndLeftEmpty) {
    GameObject* g = Make("Floor", {0, 0});
    auto* map = g->AddComponent<TileMap>();
    // Must exist before SetRows, which logs the message during the call.
    LogCapture capture;
    map->SetRows({"#?#"});
    // The unknown cell counts as empty and splits the row into two single-tile boxes.
    EXPECT_EQ(map->boxes().size(), 2u);
    EXPECT_TRUE(capture.Contains("unknown tile character '?' in row 1, column 2"));
}

}  // namespace

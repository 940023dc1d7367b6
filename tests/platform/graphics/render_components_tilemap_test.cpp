// Tile map drawing (neon blocks, one-way lines, decorations, legend sprites) and the debug
// outlines of colliders.
#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/graphics/render_components_util.h"

using namespace eng;
using render_components_test::RenderWorld;

namespace {

class TilemapDrawTest : public RenderWorld {
protected:
    // One world unit per tile: cell (c, r) of a map with its bottom-left at (-4, -2) and `rows`
    // rows has its centre at (-3.5 + c, -2 + rows - r - 0.5).
    TileMap* Map(std::vector<std::string> rows, std::vector<TileLegendEntry> legend = {}) {
        GameObject* go = world().CreateGameObject("Floor");
        auto* map = go->AddComponent<TileMap>();
        map->SetOrigin({-4, -2});
        map->SetLegend(std::move(legend));
        map->SetRows(std::move(rows));
        view = go->AddComponent<TilemapRenderer>();
        return map;
    }
    static Vector2 Centre(int c, int r, int rows) { return {-3.5f + c, -2.f + rows - r - 0.5f}; }
    static int Sum(SDL_Color c) { return c.r + c.g + c.b; }
    TilemapRenderer* view = nullptr;
};

TEST_F(TilemapDrawTest, SolidTilesAreBlocksLitAlongTheirOpenEdges) {
    Map({"..##", "####"});
    view->SetSolidColor({0, 1, 1, 1});
    auto img = Draw();
    // Inside a block: dark, but not the background.
    SDL_Color body = At(img, Centre(0, 1, 2).x, Centre(0, 1, 2).y);
    EXPECT_GT(Sum(body), 20);
    EXPECT_LT(Sum(body), 250);
    // The open top edge of the lower row's left half (y = -1) is lit in the solid colour...
    SDL_Color rim = At(img, Centre(0, 1, 2).x, -1.04f);
    EXPECT_GT(rim.g, 200);
    EXPECT_GT(rim.b, 200);
    EXPECT_LT(rim.r, 60);
    // ...and glows above, fading out.
    SDL_Color glow = At(img, Centre(0, 1, 2).x, -0.92f), far = At(img, Centre(0, 1, 2).x, -0.4f);
    EXPECT_GT(Sum(glow), Sum(far) + 40);
    EXPECT_TRUE(IsBlack(far));
    // Where two blocks touch there is no rim: the shared edge between the rows on the right.
    SDL_Color shared = At(img, Centre(3, 0, 2).x, -1.04f);
    EXPECT_GT(At(img, Centre(3, 0, 2).x, -0.04f).g, 200);  // while its own top is lit
    EXPECT_LT(shared.g, 200);
    // Empty cells stay empty.
    EXPECT_TRUE(IsBlack(At(img, Centre(0, 0, 2).x, Centre(0, 0, 2).y + 0.3f)));
}

TEST_F(TilemapDrawTest, OneWayDecorationAndLegendSprites) {
    // The legend entry R draws the Red test sprite instead of a block; * is a lamp.
    std::vector<TileLegendEntry> legend(2);
    legend[0].character = "R";
    legend[0].kind = TileKind::Solid;
    legend[0].sprite.path = "Sprites/Test:Red";
    legend[1].character = "*";
    legend[1].kind = TileKind::Decoration;
    Map({".=*R", "...."}, legend);
    view->SetOneWayColor({1, 0, 1, 1});
    auto img = Draw();
    Vector2 oneWay = Centre(1, 0, 2), lamp = Centre(2, 0, 2), red = Centre(3, 0, 2);
    // A one-way tile: a line along its top, only a faint veil under it.
    SDL_Color line = At(img, oneWay.x, oneWay.y + 0.47f);
    EXPECT_GT(line.r, 200);
    EXPECT_GT(line.b, 200);
    EXPECT_LT(Sum(At(img, oneWay.x, oneWay.y - 0.3f)), 60);
    // A decoration without a sprite: a small light.
    EXPECT_GT(Sum(At(img, lamp.x, lamp.y)), 400);
    EXPECT_LT(Sum(At(img, lamp.x + 0.45f, lamp.y + 0.45f)), 40);
    // The sprite tile, its pivot on the cell's centre.
    SDL_Color r = At(img, red.x + 0.4f, red.y - 0.4f);
    EXPECT_EQ(r.r, 255);
    EXPECT_EQ(r.g, 0);
}

TEST_F(TilemapDrawTest, LegendColoursAndChangesRedraw) {
    TileLegendEntry blue;
    blue.character = "B";
    blue.kind = TileKind::Solid;
    blue.color = {0, 0, 1, 1};
    TileMap* map = Map({"#B"}, {blue});
    view->SetSolidColor({1, 0, 0, 1});
    auto img = Draw();
    SDL_Color left = At(img, -3.5f, -1.04f), right = At(img, -2.5f, -1.04f);  // top rims
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 60);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 60);
    // Editing the rows rebuilds the drawing.
    map->SetRows({"..", "##"});
    img = Draw();
    EXPECT_TRUE(IsBlack(At(img, -3.5f, -0.5f + 0.3f)));
    EXPECT_GT(At(img, -3.5f, -1.04f).r, 200);
    // A moved map draws where its colliders are.
    map->transform()->SetPosition({2, 1, 0});
    img = Draw();
    EXPECT_GT(At(img, -1.5f, -0.04f).r, 200);
    // Far off, it is culled.
    map->transform()->SetPosition({50, 0, 0});
    Draw();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(TilemapDrawTest, ContentIsChecked) {
    ContentErrors errors;
    auto t = Resources::ParseTemplate(R"(
name: Floor
components:
  - type: TileMap
    rows: ["##"]
  - type: TilemapRenderer
    solidColor: "#2de2e6"
    glowWidth: 0.5
)",
                                      "Floor.yaml", errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_FLOAT_EQ(t->root()->GetComponent<TilemapRenderer>()->glowWidth(), 0.5f);
    errors.clear();
    EXPECT_FALSE(Resources::ParseTemplate(
        "name: F\ncomponents:\n  - type: TilemapRenderer\n    rimWidth: -1\n", "F.yaml", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 4);
}

TEST_F(TilemapDrawTest, ColliderOutlinesOnDemand) {
    GameObject* box = world().CreateGameObject("Box");
    box->transform()->SetPosition({1, 1, 0});
    box->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    box->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    world().RunFrames(1);  // the collider enters the simulation at the physics step
    renderers()->SetDebugColliders(false);
    auto img = Draw();
    EXPECT_EQ(renderers()->outlinesDrawn(), 0);
    EXPECT_TRUE(IsBlack(At(img, 0, 1)));
    // F3 shows them: a green line along the static box's edges.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F3;
    world().DispatchEvent(e);
    ASSERT_TRUE(renderers()->debugColliders());
    img = Draw();
    EXPECT_EQ(renderers()->outlinesDrawn(), 1);
    SDL_Color edge = At(img, 0.005f, 1);
    EXPECT_GT(edge.g, 150);
    EXPECT_TRUE(IsBlack(At(img, 1, 1)));  // static bodies are not filled
    world().DispatchEvent(e);
    EXPECT_FALSE(renderers()->debugColliders());
    // The setting starts a world with them shown.
    world_.reset();
    ContentErrors errors;
    Settings::LoadFromText("display: {debug_colliders: true}\n", "settings.yaml", errors);
    ASSERT_TRUE(errors.empty());
    World shown;
    EXPECT_TRUE(shown.GetSystem<WorldRenderer>()->debugColliders());
}

}  // namespace

// Sprite renderers: sorting by layer, order and creation, culling, mirroring, colour and alpha.
#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "platform/graphics/render_components_util.h"

using namespace eng;
using render_components_test::RenderWorld;

namespace {

// Checks sprite renderers from end to end: a test places sprites in the fixture's world, draws a
// frame without a window and reads back single pixels or the renderer counters. The counters and
// isVisible() are read after a Draw(), so a change to the scene needs another Draw() before it
// shows in them. Sorting layers live in the global Settings, which the base fixture resets after
// each test. World time moves only through RunFrames(), which is what drives the tween and
// destruction checks.
class SpriteRendererTest : public RenderWorld {};

// Three squares on the same spot: the one drawn last shows in the middle.
TEST_F(SpriteRendererTest, SortsByLayerThenOrderThenCreation) {
    ContentErrors errors;
    Settings::LoadFromText("sorting_layers: [Back, Default, Front]\n", "settings.yaml", errors);
    ASSERT_TRUE(errors.empty());
    struct Sort {
        const char* layer;
        int order;
    };
    struct Case {
        const char* what;
        // The creation order is the last tie-break, so the Sprite() calls in the loop must keep
        // this red, green, blue order.
        Sort red, green, blue;  // created in this order
        SDL_Color top;
    } cases[] = {
        {"equal keys: the last created", {"Default", 0}, {"Default", 0}, {"Default", 0}, {0, 0, 255, 255}},
        {"highest order", {"Default", 5}, {"Default", 1}, {"Default", 3}, {255, 0, 0, 255}},
        {"negative orders", {"Default", -1}, {"Default", -3}, {"Default", -2}, {255, 0, 0, 255}},
        {"a higher layer beats any order", {"Back", 100}, {"Front", -100}, {"Default", 50}, {0, 255, 0, 255}},
        {"same order, layer decides", {"Front", 0}, {"Back", 0}, {"Default", 0}, {255, 0, 0, 255}},
        {"order within a layer, then creation", {"Front", 1}, {"Front", 2}, {"Front", 2}, {0, 0, 255, 255}},
    };
    // Each case sets both sort keys on all three sprites and then looks at the one pixel they
    // share. In the fourth case red has order 100 on Back and green has -100 on Front, yet green
    // must show, because order counts only between sprites of the same layer.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteRenderer* r = Sprite("R", "Red");
        SpriteRenderer* g = Sprite("G", "Green");
        SpriteRenderer* b = Sprite("B", "Blue");
        for (auto [sr, s] : {std::pair{r, c.red}, std::pair{g, c.green}, std::pair{b, c.blue}}) {
            sr->SetSortingLayerName(s.layer);
            sr->SetSortingOrder(s.order);
        }
        auto img = Draw();
        SDL_Color mid = At(img, 0, 0);
        EXPECT_EQ(mid.r, c.top.r);
        EXPECT_EQ(mid.g, c.top.g);
        EXPECT_EQ(mid.b, c.top.b);
        // The world outlives the loop pass, so sprites left here would still cover the origin and
        // could decide the next case's pixel.
        for (auto* sr : {r, g, b}) world().DestroyImmediate(sr->gameObject());
    }
}

TEST_F(SpriteRendererTest, LayerOrderFollowsTheSettingsList) {
    ContentErrors errors;
    Settings::LoadFromText("sorting_layers: [Front, Back]\n", "settings.yaml", errors);
    // "Default" is always a layer, first unless the list places it.
    EXPECT_EQ(Settings::SortingLayers(), (std::vector<std::string>{"Default", "Front", "Back"}));
    // Red is created first and both orders are equal, so creation order alone would put green on
    // top. Seeing red therefore proves that Back, listed after Front, is drawn later.
    SpriteRenderer* r = Sprite("R", "Red");
    SpriteRenderer* g = Sprite("G", "Green");
    r->SetSortingLayerName("Back");
    g->SetSortingLayerName("Front");
    EXPECT_EQ(At(Draw(), 0, 0).r, 255);
    // Reordering the layers while running re-sorts the renderers.
    Settings::LoadFromText("sorting_layers: [Back, Front]\n", "settings.yaml", errors);
    // The same list collected the errors of both loads, so this one check covers the first
    // settings text as well.
    ASSERT_TRUE(errors.empty());
    // The layers now run Default, Back, Front. Neither renderer was touched since the last draw,
    // so green can come out on top only if the new list is applied to existing renderers.
    EXPECT_EQ(At(Draw(), 0, 0).g, 255);
}

TEST_F(SpriteRendererTest, UnknownSortingLayerIsLoggedAndDrawsOnDefault) {
    SpriteRenderer* r = Sprite("R", "Red");
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) r->SetSortingLayerName("Nowhere");  // as a per-frame hook would
    // Three calls with the same bad name must leave one log line, or a hook that runs every frame
    // would flood the log.
    EXPECT_EQ(log.Count("no sorting layer 'Nowhere'"), 1u);
    EXPECT_EQ(r->sortingLayerName(), "Default");
}

TEST_F(SpriteRendererTest, SortingLayerOfContentIsChecked) {
    ContentErrors errors;
    Settings::LoadFromText("sorting_layers: [Chara]\n", "settings.yaml", errors);
    auto ok = Resources::ParseTemplate(
        "name: A\ncomponents:\n  - type: SpriteRenderer\n    sprite: Sprites/Test:Red\n    sortingLayer: "
        "Chara\n",
        "A.yaml", errors);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(errors.empty());
    auto bad = Resources::ParseTemplate(
        "name: A\ncomponents:\n  - type: SpriteRenderer\n    sprite: Sprites/Test:Nope\n    sortingLayer: "
        "Charaa\n",
        "A.yaml", errors);
    EXPECT_FALSE(bad);
    // This has to be an ASSERT, since the checks below index errors[0] and errors[1].
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_NE(errors[0].message.find("missing sprite 'Sprites/Test:Nope'"), std::string::npos);
    EXPECT_EQ(errors[1].line, 5);
    EXPECT_EQ(errors[1].field, "sortingLayer");
    EXPECT_NE(errors[1].message.find("unknown sorting layer 'Charaa'"), std::string::npos);
}

TEST_F(SpriteRendererTest, CullsWhatTheCameraDoesNotSee) {
    // Sprites are one unit wide and centred on their position. The view reaches 640 / 72 = 8.9
    // units to each side of the camera, so this one is well inside while the one at x = 20 starts
    // at 19.5, far outside.
    SpriteRenderer* near = Sprite("Near", "Red", {0, 0, 0});
    SpriteRenderer* far = Sprite("Far", "Green", {20, 0, 0});
    // Just outside the right edge (8.9 units): its left side is at 9.0.
    SpriteRenderer* edge = Sprite("Edge", "Blue", {9.5f, 0, 0});
    Draw();
    EXPECT_EQ(renderers()->stats().drawn, 1);
    EXPECT_EQ(renderers()->stats().culled, 2);
    EXPECT_TRUE(near->isVisible());
    EXPECT_FALSE(far->isVisible());
    EXPECT_FALSE(edge->isVisible());
    // Moving the camera brings them in; the first goes out.
    camera_->transform()->SetPosition({18, 0, -10});
    // With the camera at x = 18 the view runs from about 9.1 to 26.9. At() assumes a camera at the
    // origin, so the coordinates passed below are relative to the camera: 20 - 18 = 2 and 9.5 - 18
    // = -8.5.
    auto img = Draw();
    EXPECT_FALSE(near->isVisible());
    EXPECT_TRUE(far->isVisible());
    EXPECT_TRUE(edge->isVisible());
    EXPECT_EQ(At(img, 2, 0).g, 255);      // far, 2 units right of the camera
    EXPECT_EQ(At(img, -8.5f, 0).b, 255);  // edge, 8.5 units left
    // A partly visible sprite is drawn, not culled.
    camera_->transform()->SetPosition({-8.5f, 0, -10});
    Draw();
    // The view now ends at about x = 0.4 while the sprite spans -0.5 to 0.5, so its right edge is
    // cut off.
    EXPECT_TRUE(near->isVisible());
}

TEST_F(SpriteRendererTest, HiddenDisabledAndEmptyRenderersAreNotDrawn) {
    SpriteRenderer* a = Sprite("A", "Red");
    a->SetEnabled(false);
    SpriteRenderer* b = Sprite("B", "Green", {2, 0, 0});
    b->gameObject()->SetActive(false);
    SpriteRenderer* c = Sprite("C", "Blue", {-2, 0, 0});
    c->SetSprite(std::string());
    auto img = Draw();
    EXPECT_TRUE(IsBlack(At(img, 0, 0)));
    EXPECT_TRUE(IsBlack(At(img, 2, 0)));
    EXPECT_EQ(renderers()->stats().drawn, 0);
    // Only C, which is enabled but has no sprite, counts as empty. The disabled renderer and the
    // one on an inactive object are left out of that counter.
    EXPECT_EQ(renderers()->stats().empty, 1);
    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    img = Draw();
    EXPECT_EQ(At(img, 0, 0).r, 255);
    EXPECT_EQ(At(img, 2, 0).g, 255);
    // Destroyed renderers leave the pass.
    world().Destroy(a->gameObject());
    // Destroy() is given a frame to take effect before the draw, unlike the DestroyImmediate()
    // used between cases elsewhere. B is still alive at x = 2, so only the centre pixel is
    // checked.
    world().RunFrames(1);
    EXPECT_TRUE(IsBlack(At(Draw(), 0, 0)));
}

// RightHalf covers x in [0, 0.5] of its object; mirrored it covers [-0.5, 0].
TEST_F(SpriteRendererTest, NegativeScaleAndFlipsMirrorAboutThePivot) {
    // The expected side follows one rule: the sprite is lit on the right when flipX and a negative
    // x scale are both present or both absent. The y scale has no say in it.
    struct Case {
        const char* what;
        Vector3 scale;
        bool flipX;
        bool right;  // lit right of the pivot
    } cases[] = {
        {"plain", {1, 1, 1}, false, true},
        {"negative x scale", {-1, 1, 1}, false, false},
        {"flipX", {1, 1, 1}, true, false},
        {"flipX on a negative scale cancels", {-1, 1, 1}, true, true},
        {"negative y scale keeps the side", {1, -1, 1}, false, true},
        {"both negative", {-1, -1, 1}, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The object stands away from the origin so that mirroring about the world's centre
        // instead of the pivot would fail. The samples lie 0.25 to either side of x = 1, in the
        // middle of each half.
        SpriteRenderer* sr = Sprite("Half", "RightHalf", {1, 1, 0});
        sr->transform()->SetLocalScale(c.scale);
        sr->SetFlipX(c.flipX);
        auto img = Draw();
        EXPECT_EQ(!IsBlack(At(img, 1.25f, 1)), c.right);
        EXPECT_EQ(!IsBlack(At(img, 0.75f, 1)), !c.right);
        world().DestroyImmediate(sr->gameObject());
    }
    // flipY of the TopHalf sprite, and a mirrored parent mirroring its child.
    SpriteRenderer* top = Sprite("Top", "TopHalf", {0, 0, 0});
    top->SetFlipY(true);
    auto img = Draw();
    EXPECT_TRUE(IsBlack(At(img, 0, 0.25f)));
    EXPECT_FALSE(IsBlack(At(img, 0, -0.25f)));
    // Removed because its lit area touches the origin, where the child is sampled next.
    world().DestroyImmediate(top->gameObject());
    GameObject* parent = world().CreateGameObject("Parent");
    parent->transform()->SetLocalScale({-1, 1, 1});
    SpriteRenderer* child = Sprite("Child", "RightHalf");
    // Passing false keeps the child's local transform, so the parent's negative scale reaches it
    // and the lit half moves to the left.
    child->transform()->SetParent(parent->transform(), false);
    img = Draw();
    EXPECT_TRUE(IsBlack(At(img, 0.25f, 0)));
    EXPECT_FALSE(IsBlack(At(img, -0.25f, 0)));
}

TEST_F(SpriteRendererTest, ColourTintsAndAlphaFadesTheSprite) {
    // The sprite is white, so the pixel shows the tint itself: a green of 0.5 becomes 0.5 * 255,
    // about 128.
    SpriteRenderer* sr = Sprite("W", "RightHalf");
    sr->SetColor({1, 0.5f, 0, 1});
    SDL_Color c = At(Draw(), 0.25f, 0);
    EXPECT_EQ(c.r, 255);
    EXPECT_NEAR(c.g, 128, 2);
    EXPECT_EQ(c.b, 0);
    // The alpha tween target: half way through a fade to 0 the sprite is half blended.
    sr->SetColor(Color::White());
    Tween t = DOFade(sr, 0, 1);
    ASSERT_TRUE(t);
    // With a linear ease half the time means half the value: 30 frames of 1/60 second are 0.5 of
    // the 1 second fade.
    t.SetEase(Ease::Linear);
    world().RunFrames(30);
    EXPECT_NEAR(sr->GetAlpha(), 0.5f, 0.03f);
    c = At(Draw(), 0.25f, 0);
    // White at alpha 0.5 over black gives about 128. The margin of 8 matches the 0.03 allowed on
    // the alpha, as 0.03 * 255 is 7.65.
    EXPECT_NEAR(c.r, 128, 8);
    // Makes 61 frames in total, one more than the 60 of the fade, so rounding in the summed frame
    // times cannot leave it unfinished.
    world().RunFrames(31);
    EXPECT_FLOAT_EQ(sr->GetAlpha(), 0);
    EXPECT_TRUE(IsBlack(At(Draw(), 0.25f, 0)));
    EXPECT_EQ(renderers()->stats().empty, 1);  // fully transparent: nothing to draw
    // A fade of a renderer whose object goes away ends quietly.
    Tween t2 = DOFade(sr, 1, 1);
    // The tween is still at its start here, so it is the loss of its target that ends it, not its
    // duration.
    world().Destroy(sr->gameObject());
    world().RunFrames(2);
    EXPECT_FALSE(t2.IsActive());
}

TEST_F(SpriteRendererTest, LoadsFromTemplatesAndClones) {
    ContentErrors errors;
    auto t = Resources::ParseTemplate(R"(
name: Box
position: [2, 1]
components:
  - type: SpriteRenderer
    sprite: Sprites/Test:Blue
    color: [1, 1, 1, 1]
    flipX: true
    sortingOrder: 4
)",
                                      "Box.yaml", errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].ToString());
    GameObject* a = world().Instantiate(t->root());
    // The position given here replaces the template's [2, 1], which the first instance keeps. Blue
    // looks the same when mirrored, so flipX is checked through its getter and not by pixels.
    GameObject* b = world().Instantiate(t->root(), Vector3{-2, -1, 0}, 0);
    auto* sa = a->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sa);
    EXPECT_TRUE(sa->flipX());
    EXPECT_EQ(sa->sortingOrder(), 4);
    EXPECT_EQ(sa->sprite().path, "Sprites/Test:Blue");
    auto img = Draw();
    EXPECT_EQ(At(img, 2, 1).b, 255);
    EXPECT_EQ(At(img, -2, -1).b, 255);
    // Exactly two: the instances are drawn, the template's own root object is not.
    EXPECT_EQ(renderers()->stats().drawn, 2);
    (void)b;
}

}  // namespace

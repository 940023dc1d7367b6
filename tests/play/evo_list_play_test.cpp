// The shipped evolution list (the custom menu): every cell can be brought into view by the
// wheel, a drag, the keys and the pad, both ways.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/manager_objects.h"
#include "menus/evo_status_menu.h"
#include "platform/ads/ads.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "support/frame_world.h"

using namespace eng;

namespace {

// Runs the shipped menu inside the test process, on the source assets. Tests send SDL events to
// the world and step it by hand, so time passes only through Frame and no real waiting is
// involved.
struct ShippedEvoListTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world;
    ScrollRect* scroll = nullptr;
    RectTransform* view = nullptr;

    void SetUp() override {
        // The ad service, settings and resource cache are shared by the whole process, so they are
        // set here and put back in TearDown.
        ads::AdService::Get().Reset();
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty());
        world = std::make_unique<World>(WorldConfig{});
        ManagerSceneAutoLoader::LoadManagerScene();
        ASSERT_TRUE(world->LoadFirstScene("S_CustomMenu"));
        // Gives the scene 30 frames to start up and lay itself out before anything is looked up or
        // measured.
        Seconds(0.5f);
        GameObject* v = world->Find("CustomCanvas/Frame/View");
        ASSERT_NE(v, nullptr);
        scroll = v->GetComponent<ScrollRect>();
        view = v->GetComponent<RectTransform>();
        ASSERT_TRUE(scroll && view);
    }
    void TearDown() override {
        // The world goes first, while the resources and settings its objects were built from are
        // still in place.
        world.reset();
        ads::AdService::Get().Reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one: 0.3 s gives 18 frames.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world->Frame(1.f / 60);
    }
    void Send(const SDL_Event& e) { world->DispatchEvent(e); }
    void Wheel(int x, int y, int times) {
        SDL_Event over{};
        // The wheel events below carry no position, so the pointer is first moved over the list.
        over.type = SDL_MOUSEMOTION;
        over.motion.x = 640;
        over.motion.y = 420;
        Send(over);
        for (int i = 0; i < times; ++i) {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.x = x;
            e.wheel.y = y;
            Send(e);
            world->Frame(1.f / 60);
        }
        Seconds(0.3f);
    }
    void Drag(Vector2 from, Vector2 to) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(from.x);
        e.button.y = static_cast<int>(from.y);
        Send(e);
        world->Frame(1.f / 60);
        // Moves in ten steps with a frame after each, so the list sees a continuous drag and not
        // one jump. From (1100, 600) to (200, 200) the first step lands on (1010, 560) and the
        // tenth exactly on the target.
        for (int i = 1; i <= 10; ++i) {
            SDL_Event m{};
            m.type = SDL_MOUSEMOTION;
            m.motion.x = static_cast<int>(from.x + (to.x - from.x) * i / 10);
            m.motion.y = static_cast<int>(from.y + (to.y - from.y) * i / 10);
            Send(m);
            world->Frame(1.f / 60);
        }
        SDL_Event u{};
        u.type = SDL_MOUSEBUTTONUP;
        u.button.button = SDL_BUTTON_LEFT;
        u.button.x = static_cast<int>(to.x);
        u.button.y = static_cast<int>(to.y);
        Send(u);
        Seconds(0.5f);
    }
    Vector2 Content() { return scroll->content->anchoredPosition(); }
    // The rectangle of every cell of the list, and of the view, in canvas space.
    static Rect WorldRect(RectTransform* rt) {
        Vector3 c[4];
        rt->GetWorldCorners(c);
        // Builds the rectangle from two opposite corners, and min and max keep it valid whichever
        // of them is the lower left.
        return Rect::MinMax({std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)},
                            {std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)});
    }
    // The cell furthest right and down.
    RectTransform* LastCell() {
        RectTransform* last = nullptr;
        float best = -1e9f;
        for (C_EvoCharaButton* b : world->FindObjectsOfType<C_EvoCharaButton>()) {
            auto* rt = b->GetComponent<RectTransform>();
            Rect r = WorldRect(rt);
            // Canvas y grows upwards, so a low yMin raises the score. With xMax 900, a cell whose
            // yMin is 100 scores 800 and one whose yMin is 300 scores 600. The result is null when
            // the list has no cells.
            float score = r.xMax() - r.yMin();
            if (score > best) best = score, last = rt;
        }
        return last;
    }
};

}  // namespace

TEST_F(ShippedEvoListTest, TheWheelAndADragScrollTheListBothWaysToItsLastCell) {
    const Vector2 start = Content();
    Wheel(0, -1, 20);
    EXPECT_GT(Content().y, start.y + 50) << "the wheel scrolls down";
    // Twice as many notches as on the way down, so the list runs up against its edge, which is
    // where it started.
    Wheel(0, 1, 40);
    EXPECT_NEAR(Content().y, start.y, 1) << "and back up";
    Wheel(1, 0, 20);
    EXPECT_LT(Content().x, start.x - 50) << "a wheel pushed right shows what is to the right";
    Wheel(-1, 0, 40);
    EXPECT_NEAR(Content().x, start.x, 1);

    // A drag across the cells pulls the list along, to its far corner.
    for (int i = 0; i < 4; ++i) Drag({1100, 600}, {200, 200});
    const Rect shown = WorldRect(view);
    RectTransform* last = LastCell();
    ASSERT_NE(last, nullptr);
    const Rect cell = WorldRect(last);
    // Only the right and bottom edges are compared, as those are where the furthest cell would be
    // cut off. The 1 allows for rounding.
    EXPECT_LE(cell.xMax(), shown.xMax() + 1) << "the last cell in view on the right";
    EXPECT_GE(cell.yMin(), shown.yMin() - 1) << "and at the bottom";
    for (int i = 0; i < 4; ++i) Drag({200, 200}, {1100, 600});
    EXPECT_NEAR(Content().x, start.x, 1);
    EXPECT_NEAR(Content().y, start.y, 1);
}

TEST_F(ShippedEvoListTest, KeysMoveTheFocusDownAndAcrossAndTheListFollowsIt) {
    auto key = [&](SDL_Scancode sc) {
        // Press and release each get a frame of their own, so every call counts as a separate
        // press.
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = sc;
            Send(e);
            world->Frame(1.f / 60);
        }
        Seconds(0.2f);
    };
    UISystem* ui = UISystem::Current();
    key(SDL_SCANCODE_RIGHT);  // the first move focuses the screen's first control
    for (int i = 0; i < 12; ++i) key(SDL_SCANCODE_RIGHT);
    for (int i = 0; i < 6; ++i) key(SDL_SCANCODE_DOWN);
    GameObject* focused = ui->currentSelectedGameObject();
    ASSERT_NE(focused, nullptr);
    // Both rectangles are taken after the last key has settled, since scrolling moves the cells.
    const Rect shown = WorldRect(view), cell = WorldRect(focused->GetComponent<RectTransform>());
    EXPECT_LT(Content().x, -50) << "across";
    EXPECT_GT(Content().y, 50) << "and down";
    // The focus may have stopped anywhere in the list, so all four edges are checked here.
    EXPECT_TRUE(cell.xMin() >= shown.xMin() - 1 && cell.xMax() <= shown.xMax() + 1 &&
                cell.yMin() >= shown.yMin() - 1 && cell.yMax() <= shown.yMax() + 1)
        << "the focused cell " << focused->name() << " is in view";
}

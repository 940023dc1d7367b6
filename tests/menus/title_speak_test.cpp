/*
 * Checks the random lines spoken on the title screen: how often they come, where they may stand,
 * how they type and fade, and what they must not cover. The fixture writes a small line prefab
 * into a temporary assets folder and builds a camera, a canvas and the speaker by hand. A test
 * then either runs frames, which lets the speaker's own timer draw lines, or calls RandomSpeak()
 * directly to draw many at once. Lines() reads the results back from the children of the canvas.
 */
#include "menus/title_speak.h"

#include <gtest/gtest.h>

#include "platform/graphics/camera.h"
#include "platform/graphics/text_mesh.h"
#include "platform/ui/ui.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {

struct TitleSpeakTest : ::testing::Test {
    testing_support::TempDir assets;
    void SetUp() override {
        assets.Write("Resources/Prefab/UI/SpeakLine.yaml",
                     "name: SpeakLine\ncomponents:\n  - type: TextMesh\n    text: template\n"
                     "  - type: C_TitleSpeakMessage\n");
        Resources::SetAssetsDir(assets.path());
        auto* cam = world.CreateGameObject("Camera")->AddComponent<Camera>();
        cam->SetOrthographicSize(4.5f);  // top-right corner of the view at (8, 4.5)
        canvas = world.CreateGameObject("SpeakCanvas");
        speak = world.CreateGameObject("Title")->AddComponent<C_TitleRandomSpeak>();
        speak->m_SpeakMessageObj = PrefabRef("Prefab/UI/SpeakLine");
        speak->m_SpeackCanvas = canvas;
        speak->m_SpeakCountMax = 0.5f;
    }
    void TearDown() override {
        // The prefab was loaded from the temporary folder, so the cache is dropped before the
        // assets path goes back to the usual one.
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }
    World world;
    GameObject* canvas = nullptr;
    C_TitleRandomSpeak* speak = nullptr;

    // Lines already marked for destruction can still hang below the canvas and are left out. The
    // pointers are not owning: running further frames may destroy what they point to.
    std::vector<GameObject*> Lines() const {
        std::vector<GameObject*> out;
        for (auto& c : canvas->children())
            if (!c->destroyPending()) out.push_back(c.get());
        return out;
    }
};

}  // namespace

TEST_F(TitleSpeakTest, LinesComeEveryIntervalInsideTheViewFromMinusFive) {
    speak->m_SpeakMessageObjList = {{"ひとつだけ"}};
    world.RunFrames(1);
    EXPECT_TRUE(Lines().empty()) << "the first line comes on the second frame";
    world.RunFrames(1);
    ASSERT_EQ(Lines().size(), 1u);
    // Long enough for lines to come and go at the same rate: 4 s of life / 0.5 s between lines = 8
    // at once, with one either way for the frame on which a line appears or leaves.
    for (int i = 0; i < 600; ++i) world.RunFrames(1);
    auto lines = Lines();
    EXPECT_GE(lines.size(), 7u) << "a line lives 4 s, one comes every 0.5 s";
    EXPECT_LE(lines.size(), 9u);
    for (auto* l : lines) {
        EXPECT_EQ(l->GetComponent<TextMesh>()->text(), "ひとつだけ");
        Vector3 p = l->transform()->position();
        // The lower limit is -5 on both axes, not the edge of the view, while the upper limits are
        // its top-right corner.
        EXPECT_GE(p.x, -5.f);
        EXPECT_LE(p.x, 8.f + 1e-4f);
        EXPECT_GE(p.y, -5.f);
        EXPECT_LE(p.y, 4.5f + 1e-4f);
    }
}

TEST_F(TitleSpeakTest, ALineTypesForThreeSecondsFadesForOneAndGoes) {
    // With such a long interval no second line appears during the test, so Lines()[0] stays the
    // line being watched.
    speak->m_SpeakCountMax = 100;
    speak->m_SpeakMessageObjList = {{"あいうえおかきくけこ"}};
    world.RunFrames(2);
    ASSERT_EQ(Lines().size(), 1u);
    // The Ref turns false once the object is destroyed, which the last check relies on. The raw
    // text pointer must not be used after that.
    Ref<GameObject> line(Lines()[0]);
    auto* text = line->GetComponent<TextMesh>();
    world.RunFrames(1);
    EXPECT_LT(text->GetVisibleCharacters(), 2) << "typing starts from nothing";
    world.RunFrames(90);
    EXPECT_GT(text->GetVisibleCharacters(), 2);
    EXPECT_LT(text->GetVisibleCharacters(), 10);
    world.RunFrames(95);
    EXPECT_EQ(text->GetVisibleCharacters(), 10);
    EXPECT_GT(text->GetColor().a, 0.5f) << "typed out, just starting to fade";
    world.RunFrames(40);
    EXPECT_LT(text->GetColor().a, 0.5f);
    world.RunFrames(30);
    EXPECT_FALSE(line) << "gone after 4 s";
}

TEST_F(TitleSpeakTest, TheDrawnLineIsUniformOverTheEntries) {
    speak->m_SpeakCountMax = 0;
    speak->m_SpeakMessageObjList = {{"A"}, {"B"}, {"C"}};
    std::map<std::string, int> seen;
    // No frames run between the draws, so no line ages or disappears and all 300 can be counted.
    for (int i = 0; i < 300; ++i) speak->RandomSpeak();
    for (auto* l : Lines()) seen[l->GetComponent<TextMesh>()->text()]++;
    ASSERT_EQ(seen.size(), 3u);
    // 300 draws over 3 entries give 100 each on average with a standard deviation of about 8, so a
    // margin of 30 makes a chance failure rare.
    for (auto& [k, n] : seen) EXPECT_NEAR(n, 100, 30) << k;
}

// The logo, Purro and the start prompt stay clear: every line's whole box keeps off them (UI
// rectangles and sprites alike) and stays on the screen, wherever the draw would have put it.
TEST_F(TitleSpeakTest, LinesKeepClearOfTheLogoPurroAndThePromptAndStayOnScreen) {
    speak->m_SpeakMessageObjList = {{"ちょっとながいセリフ"}, {"みじかい"}};
    // The margin starts at zero so that the bare boxes can be measured first; it is raised before
    // the lines are drawn.
    speak->m_KeepClearMargin = 0;
    // A canvas banner across the upper middle (the logo) and a prompt low in the middle.
    GameObject* ui = world.CreateGameObject("Canvas");
    ui->AddComponent<Canvas>();
    auto addRect = [&](const char* name, Vector2 size, Vector2 at) {
        GameObject* go = world.CreateGameObject(name);
        go->transform()->SetParent(ui->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        return go;
    };
    GameObject* logo = addRect("Logo", {900, 150}, {0, 170});
    GameObject* prompt = addRect("Start", {420, 60}, {0, -215});
    // Purro: a point at the centre, kept clear with a margin of its own.
    GameObject* purro = world.CreateGameObject("Purro");
    purro->transform()->SetPosition({0, -1, 0});
    speak->m_KeepClearObjList = {logo, prompt, purro};
    speak->m_SpeackCounter = 1e9f;  // only the lines drawn below
    world.RunFrames(2);
    std::vector<C_TitleRandomSpeak::Box> keep = speak->KeepClearBoxes();
    ASSERT_EQ(keep.size(), 3u);
    // The logo's box in world units: 900 x 150 px at 80 px a unit, centred 170 px up.
    EXPECT_NEAR(keep[0].min.x, -5.625f, 1e-3);
    // The top edge is (170 + 75) / 80 = 3.0625 units, and the left edge above is -450 / 80 =
    // -5.625. keep[0] is the logo because it comes first in the list.
    EXPECT_NEAR(keep[0].max.y, (170.f + 75.f) / 80.f, 1e-3);
    speak->m_KeepClearMargin = 1;  // Purro's point grows to a 2 x 2 box; the rectangles do too
    for (int i = 0; i < 400; ++i) speak->RandomSpeak();
    ASSERT_EQ(Lines().size(), 400u) << "there is room: no line is dropped";
    // Fetched again because the boxes already include the margin, which has changed since the
    // first call.
    std::vector<C_TitleRandomSpeak::Box> grown = speak->KeepClearBoxes();
    for (GameObject* l : Lines()) {
        Vector3 p = l->transform()->position();
        auto box = C_TitleRandomSpeak::LineBox(*l->GetComponent<TextMesh>(), {p.x, p.y});
        for (const auto& k : grown) EXPECT_FALSE(box.Overlaps(k)) << p.x << ", " << p.y;
        EXPECT_GE(box.min.x, -8.f - 1e-4f);
        EXPECT_LE(box.max.x, 8.f + 1e-4f);
        EXPECT_GE(box.min.y, -4.5f - 1e-4f);
        EXPECT_LE(box.max.y, 4.5f + 1e-4f);
    }
}

TEST_F(TitleSpeakTest, NoLineWhenNoPlaceIsClear) {
    speak->m_SpeakMessageObjList = {{"どこにも"}};
    GameObject* wall = world.CreateGameObject("Everything");
    speak->m_KeepClearObjList = {wall};
    // The object has no size of its own, so the margin alone makes a box of 100 x 100 units around
    // the origin, far more than the 16 x 9 view.
    speak->m_KeepClearMargin = 50;  // covers the whole view
    world.RunFrames(1);
    speak->RandomSpeak();
    world.RunFrames(1);
    EXPECT_TRUE(Lines().empty()) << "better no line than one over what must stay clear";
}

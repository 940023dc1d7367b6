#include "menus/title_speak.h"

#include <gtest/gtest.h>

#include "platform/graphics/camera.h"
#include "platform/graphics/text_mesh.h"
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
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }
    World world;
    GameObject* canvas = nullptr;
    C_TitleRandomSpeak* speak = nullptr;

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
    for (int i = 0; i < 600; ++i) world.RunFrames(1);
    auto lines = Lines();
    EXPECT_GE(lines.size(), 7u) << "a line lives 4 s, one comes every 0.5 s";
    EXPECT_LE(lines.size(), 9u);
    for (auto* l : lines) {
        EXPECT_EQ(l->GetComponent<TextMesh>()->text(), "ひとつだけ");
        Vector3 p = l->transform()->position();
        EXPECT_GE(p.x, -5.f);
        EXPECT_LE(p.x, 8.f + 1e-4f);
        EXPECT_GE(p.y, -5.f);
        EXPECT_LE(p.y, 4.5f + 1e-4f);
    }
}

TEST_F(TitleSpeakTest, ALineTypesForThreeSecondsFadesForOneAndGoes) {
    speak->m_SpeakCountMax = 100;
    speak->m_SpeakMessageObjList = {{"あいうえおかきくけこ"}};
    world.RunFrames(2);
    ASSERT_EQ(Lines().size(), 1u);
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
    for (int i = 0; i < 300; ++i) speak->RandomSpeak();
    for (auto* l : Lines()) seen[l->GetComponent<TextMesh>()->text()]++;
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [k, n] : seen) EXPECT_NEAR(n, 100, 30) << k;
}

// The main UI: the status display is built once the player exists, with one weapon panel per
// weapon point after the display objects, on the shipped templates.
#include "hud/main_ui_manager.h"

#include <gtest/gtest.h>

#include "characters/chara_status.h"
#include "support/frame_world.h"
#include "weapons/weapon_slot.h"

using namespace eng;

namespace {

// The world and the managers are left empty here and made in SetUp, because the assets directory
// and the settings have to be in place before the world is created.
struct MainUITest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world;
    testing_support::FrameManagers m;
    C_MainUIManager* ui = nullptr;

    void SetUp() override {
        // Comes first because the prefab references below are resolved by paths relative to the
        // assets directory.
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load(std::string(PURRO_SOURCE_ASSETS) + "/settings.yaml", errors);
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
        // The main UI as the main game scene sets it up, on the shipped templates.
        GameObject* canvas = world->CreateGameObject("CharaStatusUIAll");
        canvas->AddComponent<Canvas>();
        ui = world->CreateGameObject("MainUIManager")->AddComponent<C_MainUIManager>();
        ui->m_CharaStatusUIAll = canvas;
        ui->m_UICameraPrefab = PrefabRef("Prefab/UI/UICamera");
        ui->m_UIWeaponStatusPrefab = PrefabRef("Prefab/UI/WeaponStatusPanel");
        // The order of this list is the order the display objects take in m_UIObjList, ahead of
        // the weapon panels. The tests take its size as the index of the first panel.
        for (const char* t :
             {"Prefab/UI/StatusHPGauge", "Prefab/UI/StatusSPGauge", "Prefab/UI/StatusPurroPower"})
            ui->m_UIObjPrefabList.push_back({PrefabRef(t).get()});
        // A tagged game camera stands beside the one the UI makes from its prefab, so a test can
        // tell which of the two Camera::main() returns.
        GameObject* cam = world->CreateGameObject("MainCamera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    // The world goes first, while the settings and cached resources its objects were built from
    // still exist. The settings, the cache and the assets directory are static, so they are put
    // back for the tests that follow.
    void TearDown() override {
        world.reset();
        Settings::ResetToDefaults();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }
    // A stand-in player with the given weapon points, registered under the player's name.
    GameObject* AddPlayer(int weaponPoints) {
        GameObject* p = world->CreateGameObject("Chara_Player1");
        auto* status = p->AddComponent<C_CharaStatus>();
        for (int i = 0; i < weaponPoints; ++i) {
            C_CharaStatus::C_WeaponPoint point;
            point.m_Name = "P" + std::to_string(i);
            status->m_WeaponPointList.push_back(point);
        }
        auto* s = p->AddComponent<C_ObjectStatus>();
        // Both values start at 80, a full gauge, so lowering m_HitPoint alone gives a known
        // fraction.
        s->m_HitPointMAX = s->m_HitPoint = 80;
        m.charas->m_CharaObjList.push_back(p);
        return p;
    }
};

}  // namespace

TEST_F(MainUITest, TheDisplayIsBuiltOnceThePlayerExistsWithAPanelPerWeaponPoint) {
    world->RunFrames(2);
    EXPECT_TRUE(ui->m_UIObjList.empty()) << "nothing before the player";
    // The UI camera is checked before a player is added: unlike the status display, it does not
    // wait for one.
    ASSERT_TRUE(ui->m_UICamera);
    EXPECT_EQ(ui->m_UICamera->transform()->position(), (Vector3{0, 0, -10}));
    EXPECT_NE(Camera::main(), ui->m_UICamera->GetComponent<Camera>()) << "the game camera stays the main one";

    GameObject* player = AddPlayer(3);
    world->RunFrames(2);
    EXPECT_EQ(ui->m_PlayerObj.get(), player);
    const size_t objects = ui->m_UIObjPrefabList.size();
    // Three display prefabs and three weapon points give six entries: 0 to 2 are the display
    // objects, 3 to 5 the panels.
    ASSERT_EQ(ui->m_UIObjList.size(), objects + 3);
    for (size_t i = 0; i < objects; ++i) {
        GameObject* go = ui->m_UIObjList[i].m_Obj.get();
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->activeInHierarchy());
        EXPECT_EQ(go->transform()->parent(), ui->m_CharaStatusUIAll->transform());
    }
    // Starts above any real position so that the first panel passes. After that each panel must
    // have a smaller y than the one before, since y grows upwards here.
    float lastY = 1e9f;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = ui->m_UIObjList[objects + i].m_Obj.get();
        auto* panel = go->GetComponent<C_UI_WeaponStatus>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->m_WeaponSlotNum, i);
        float y = go->GetComponent<RectTransform>()->anchoredPosition().y;
        EXPECT_LT(y, lastY) << "stacked downwards";
        lastY = y;
    }
    // Further frames with the same player must not add entries; a build repeated each frame would
    // grow the list beyond six.
    world->RunFrames(5);
    EXPECT_EQ(ui->m_UIObjList.size(), objects + 3) << "built once";
}

// Evolutions add weapon points and broken armour takes some away: the panels follow, each
// showing its point, stacked in order.
TEST_F(MainUITest, ThePanelsFollowTheWeaponPointsAsTheyComeAndGo) {
    GameObject* player = AddPlayer(2);
    world->RunFrames(2);
    auto& points = player->GetComponent<C_CharaStatus>()->m_WeaponPointList;
    auto panels = [&] {
        std::vector<C_UI_WeaponStatus*> out;
        for (auto& o : ui->m_UIObjList)
            if (o.m_Obj && !o.m_Obj->destroyPending())
                if (auto* p = o.m_Obj->GetComponent<C_UI_WeaponStatus>()) out.push_back(p);
        return out;
    };
    const int steps[] = {4, 3, 1, 5};  // points after each change
    for (int want : steps) {
        SCOPED_TRACE(want);
        points.resize(static_cast<size_t>(want));
        world->RunFrames(1);
        auto shown = panels();
        ASSERT_EQ(shown.size(), static_cast<size_t>(want));
        float lastY = 1e9f;
        for (int i = 0; i < want; ++i) {
            EXPECT_EQ(shown[static_cast<size_t>(i)]->m_WeaponSlotNum, i);
            float y = shown[static_cast<size_t>(i)]
                          ->gameObject()
                          ->GetComponent<RectTransform>()
                          ->anchoredPosition()
                          .y;
            EXPECT_LT(y, lastY) << "stacked downwards";
            lastY = y;
        }
    }
}

TEST_F(MainUITest, TheShippedGaugesShowThePlayer) {
    GameObject* player = AddPlayer(0);
    world->RunFrames(1);
    // Lowered after a frame has run with 80, so the gauge has to follow the change. 30 / 80 * 10
    // is 3.75 segments, and the partly filled one is lit too, which makes four.
    player->GetComponent<C_ObjectStatus>()->m_HitPoint = 30;  // 37.5 %: four of ten segments
    world->RunFrames(2);
    C_HPBarSystem* hp = nullptr;
    // Finds the gauge by its component, not by its index, so the order of the display prefabs can
    // change without touching this test.
    for (auto& rec : ui->m_UIObjList)
        if (rec.m_Obj && !hp) hp = rec.m_Obj->GetComponent<C_HPBarSystem>();
    ASSERT_NE(hp, nullptr);
    int lit = 0;
    for (auto& s : hp->m_HPStatusGaugeObjList) lit += s.m_Obj->activeSelf() ? 1 : 0;
    EXPECT_EQ(lit, 4);
    // static_cast does no check at run time, so this relies on the gauge's two text references
    // pointing to RichText components.
    EXPECT_EQ(static_cast<RichText*>(hp->m_NowHPTextMesh.get())->text, "30");
    EXPECT_EQ(static_cast<RichText*>(hp->m_MaxHPTextMesh.get())->text, "80");
}

// The shipped in-run weapon panel: the held weapon's category and type icons, and the reload
// line on a plate of its own over the magazine row.
#include <gtest/gtest.h>

#include <memory>

#include "characters/chara_status.h"
#include "platform/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "weapons/weapon_slot.h"

using WS = TovrelEditer::C_WeaponStatus;

namespace {

// Loads the shipped panel prefab and points it at a character put together by hand, with one
// weapon point and a bare weapon status instead of a mounted weapon. Tests change that status,
// call Refresh themselves and read the panel's parts, so no frame has to run. Settings, the assets
// folder and the resource cache are shared by the whole process, so they are switched to the
// shipped content for each test and put back afterwards.
struct RunPanelTest : ::testing::Test {
    std::unique_ptr<eng::World> world;
    C_UI_WeaponStatus* panel = nullptr;
    WS* held = nullptr;

    // The checks below are fatal assertions, which a constructor cannot use; failing here skips
    // the test body, so tests may use the panel without checking it again. The assets folder has
    // to be set before the prefab is looked up.
    void SetUp() override {
        eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        eng::ContentErrors errors;
        eng::Settings::Load(PURRO_SOURCE_ASSETS "/settings.yaml", errors);
        world = std::make_unique<eng::World>();
        eng::GameObject* chara = world->CreateGameObject("Chara");
        auto* status = chara->AddComponent<C_CharaStatus>();
        eng::GameObject* weapon = world->CreateGameObject("Weapon");
        held = weapon->AddComponent<WS>();
        held->m_MagazineCountMax = 8;
        held->m_MagazineCount = 8;
        held->m_ReloadCount = -1;
        C_CharaStatus::C_WeaponPoint point;
        point.m_Name = "WeaponPoint1";
        point.m_DisplayName = "ほのおプロ";
        point.m_WeaponObj = weapon;
        // The list receives a copy, so the point has to be complete before it is added.
        status->m_WeaponPointList.push_back(point);
        eng::GameObject* tpl = eng::PrefabRef("Prefab/UI/WeaponStatusPanel").get();
        ASSERT_NE(tpl, nullptr);
        panel = eng::Instantiate(tpl, eng::Vector3{}, 0)->GetComponent<C_UI_WeaponStatus>();
        ASSERT_NE(panel, nullptr);
        panel->m_CharaObj = chara;
    }
    void TearDown() override {
        // The world goes first, so its objects are gone before the settings and cached templates
        // they were built from are reset.
        world.reset();
        eng::Settings::ResetToDefaults();
        eng::Resources::ClearCache();
        eng::Resources::SetAssetsDir("assets");
    }
    // Returns names rather than a count, so a comparison with a one-element list checks both that
    // a single icon is on and that it is the right one.
    static std::vector<std::string> Shown(const C_WeaponIconManager::C_WeaponIconObjList& icons) {
        std::vector<std::string> out;
        for (auto& i : icons)
            if (i.m_Obj && i.m_Obj->activeSelf()) out.push_back(i.m_Obj->name());
        return out;
    }
};

// Icon objects are named after their enum members, which is what lets EnumName give the expected
// result.
TEST_F(RunPanelTest, OnlyTheHeldWeaponsCategoryAndTypeIconsShow) {
    struct Case {
        WS::en_WeaponCategory category;
        WS::en_WeaponType type;
    };
    ASSERT_EQ(panel->m_WeaponCategoryIconObjList.size(), 8u) << "one icon a category";
    ASSERT_EQ(panel->m_WeaponTypeIconObjList.size(), 3u) << "one icon a type";
    // Sword together with AssistWeapon is an odd pair on purpose: it shows that the category and
    // the type are looked up separately.
    for (Case k : {Case{WS::en_WeaponCategory::SniperRifle, WS::en_WeaponType::LongRangeWeapon},
                   Case{WS::en_WeaponCategory::Hammer, WS::en_WeaponType::ShortRangeWeapon},
                   Case{WS::en_WeaponCategory::Sword, WS::en_WeaponType::AssistWeapon}}) {
        held->m_WeaponCategory = k.category;
        held->m_WeaponType = k.type;
        panel->Refresh(panel->m_CharaObj.get());
        EXPECT_EQ(Shown(panel->m_WeaponCategoryIconObjList),
                  std::vector<std::string>{eng::EnumName(k.category)});
        EXPECT_EQ(Shown(panel->m_WeaponTypeIconObjList), std::vector<std::string>{eng::EnumName(k.type)});
        // Covers the hidden icons as well, since any of them may be the next to show.
        for (auto& i : panel->m_WeaponCategoryIconObjList)
            EXPECT_NE(i.m_Obj->GetComponent<eng::Image>(), nullptr) << i.m_Obj->name();
    }
    EXPECT_EQ(panel->m_SlotNameText->GetText(), "ほのおプロ");
}

TEST_F(RunPanelTest, TheReloadLineSitsOnAPlateCoveringTheMagazineRow) {
    // An empty magazine with a reload count above zero puts the panel in its reloading state.
    held->m_MagazineCount = 0;
    held->m_ReloadCount = 1;
    panel->Refresh(panel->m_CharaObj.get());
    eng::GameObject* reload = panel->m_ReloadMagazineObj.get();
    ASSERT_TRUE(reload && reload->activeSelf());
    // The row has no field on the panel, so it is reached as the parent of the first cell.
    eng::GameObject* row =
        panel->m_MagazineStatusGaugeObjList.front().m_Obj->transform()->parent()->gameObject();
    EXPECT_TRUE(panel->m_MagazineStatusGaugeObjList.front().m_Obj->activeSelf()) << "the row keeps its cells";
    // Sharing a parent is what gives the checks below a meaning: sibling order decides drawing
    // order only among siblings, and positions compare directly only within one parent.
    ASSERT_EQ(reload->transform()->parent(), row->transform()->parent()) << "siblings";
    EXPECT_GT(reload->transform()->GetSiblingIndex(), row->transform()->GetSiblingIndex()) << "drawn over it";
    auto* plate = reload->GetComponent<eng::RectTransform>();
    auto* under = row->GetComponent<eng::RectTransform>();
    EXPECT_EQ(plate->rect(), under->rect());
    EXPECT_EQ(plate->anchoredPosition(), under->anchoredPosition());
    auto* fill = reload->GetComponent<eng::Image>();
    ASSERT_NE(fill, nullptr) << "a plate, not a bare line over the cells";
    // With any transparency the cells, which stay switched on, would show through behind the text.
    EXPECT_FLOAT_EQ(fill->fillColor.a, 1) << "opaque";
}

}  // namespace

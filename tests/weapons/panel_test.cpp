// The slot change button and the weapon status panel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "weapons/weapon_world.h"

using namespace weapons_test;

namespace {

// Drives the slot change button and the weapon status panel against a real character that holds A
// in slot 0 and B in slot 1, both for its one point. The button changes the character's current
// slot and mounts from it; the panel reads the mounted weapon's status and switches its parts on
// and off. Both find the player through a static callback that the fixture sets and must clear
// again. The panel fixture extends the button fixture, so its character and weapon exist before
// the panel is built.
struct SlotButtonTest : ::testing::Test {
    WeaponWorld w{0.1f};
    eng::GameObject* player = w.Chara("Chara_Player1", {"Hand"});
    C_WeaponSlotChangeButton* button = nullptr;
    eng::RichText* label = nullptr;

    SlotButtonTest() {
        for (const char* n : {"A", "B"}) {
            w.Template(std::string("Weapon/") + n, WeaponYaml(n, "LongRangeWeapon", ""));
            w.AddToDatabase(n);
        }
        auto& s = WeaponWorld::Status(player);
        s.CharaWeaponADD(0, "Hand", *w.manager->GetWeaponNameSearch("A"));
        s.CharaWeaponADD(1, "Hand", *w.manager->GetWeaponNameSearch("B"));
        s.CharaWeaponSet();
        C_UI_WeaponStatus::s_PlayerObjSource = [this] { return player; };
        eng::GameObject* b = w.world->CreateGameObject("SlotButton");
        button = b->AddComponent<C_WeaponSlotChangeButton>();
        label = w.world->CreateGameObject("Label", b->transform())->AddComponent<eng::RichText>();
        button->m_Text = label;
        // The button writes its label while running, so one frame is needed before the text can be
        // compared.
        w.world->RunFrames(1);
    }
    // The callback is static and captures this fixture, so leaving it set would let a later test
    // call into a destroyed object.
    ~SlotButtonTest() override { C_UI_WeaponStatus::s_PlayerObjSource = nullptr; }
    // Returns an empty name both for a bare point and for a weapon that is only waiting for the
    // frame to end.
    std::string Held() {
        auto& p = WeaponWorld::Status(player).m_WeaponPointList[0];
        return p.m_WeaponObj && !p.m_WeaponObj->destroyPending() ? p.m_WeaponObj->name() : "";
    }
};

// Frames last 0.1 s. The press at 0 s starts a cool-down of 0.7 s: the second press at 0.5 s is
// ignored with 0.2 s left, and the third at 0.8 s is taken and switches back to slot 0.
TEST_F(SlotButtonTest, SwitchesBetweenTheTwoSlotsWithItsCoolDown) {
    EXPECT_EQ(Held(), "A");
    EXPECT_EQ(label->GetText(), "1");
    button->WeaponSlotChange();
    w.world->RunFrames(1);
    auto& s = WeaponWorld::Status(player);
    EXPECT_EQ(s.m_NowCharaWeapon, 1);
    EXPECT_EQ(Held(), "B");
    // The switch sets this timer to 1 s, and the single frame since then has taken 0.1 s off it.
    EXPECT_NEAR(s.m_ActionGravityTimer, 1 - 0.1f, 1e-4);
    EXPECT_EQ(label->GetText(), "2") << "the label counts from 1";
    w.world->RunFrames(4);  // 0.5 s after the press
    button->WeaponSlotChange();
    EXPECT_EQ(s.m_NowCharaWeapon, 1) << "ignored: the cool-down still has 0.2 s";
    w.world->RunFrames(3);  // 0.8 s after the first press
    button->WeaponSlotChange();
    w.world->RunFrames(1);
    EXPECT_EQ(s.m_NowCharaWeapon, 0);
    EXPECT_EQ(Held(), "A");
}

// The button toggles between slots 0 and 1 only. From index 2 it changes neither the slot nor the
// weapon, yet the press still starts the cool-down.
TEST_F(SlotButtonTest, AnyOtherSlotIndexOnlyPunchesTheButton) {
    auto& s = WeaponWorld::Status(player);
    s.m_NowCharaWeapon = 2;
    // A re-mount would destroy this object by the end of the next frame even if the new weapon had
    // the same name, so the reference shows what a name comparison would miss.
    eng::Ref<eng::GameObject> held(s.m_WeaponPointList[0].m_WeaponObj);
    button->WeaponSlotChange();
    EXPECT_EQ(s.m_NowCharaWeapon, 2);
    w.world->RunFrames(1);
    EXPECT_TRUE(held) << "nothing re-mounted";
    EXPECT_GT(button->m_PushCoolDownCounter, 0) << "the press was taken";
}

// Uses the shipped prefab text instead of the button built by the fixture, so it covers the wiring
// inside the asset: the press must reach the slot change and the label must be the button's own.
TEST_F(SlotButtonTest, TheShippedSlotButtonSwitchesWhenPressed) {
    // Both templates are registered before the button is instantiated from its path.
    for (const char* name : {"NeonButton", "UIWeaponStatusSlotButton"}) {
        std::ifstream in(std::string(PURRO_SOURCE_ASSETS) + "/Resources/Prefab/UI/" + name + ".yaml");
        std::stringstream text;
        text << in.rdbuf();
        w.Template(std::string("UI/") + name, text.str());
    }
    eng::GameObject* shipped = eng::Instantiate(eng::PrefabRef("Prefab/UI/UIWeaponStatusSlotButton"), {}, 0);
    ASSERT_TRUE(shipped);
    w.world->RunFrames(1);
    auto* text = shipped->GetComponent<eng::RichText>();
    EXPECT_EQ(text->text, "1");
    // Goes through the button component rather than calling WeaponSlotChange, so a prefab with an
    // unconnected button fails.
    ASSERT_TRUE(shipped->GetComponent<eng::Button>()->Press());
    w.world->RunFrames(1);
    EXPECT_EQ(WeaponWorld::Status(player).m_NowCharaWeapon, 1);
    EXPECT_EQ(Held(), "B");
    EXPECT_EQ(text->text, "2") << "its own label shows the slot";
}

// The reload sign, hints, texts, cells and icons hang under the body, while the empty display is
// its sibling, so the body can be hidden without hiding the empty display too.
struct PanelTest : SlotButtonTest {
    C_UI_WeaponStatus* panel = nullptr;
    eng::GameObject *body = nullptr, *empty = nullptr, *reload = nullptr, *longTap = nullptr,
                    *flick = nullptr, *detach = nullptr;
    std::vector<eng::GameObject*> gauge;
    eng::GameObject *iconHandGun = nullptr, *iconSword = nullptr, *iconLong = nullptr, *iconShort = nullptr;

    eng::GameObject* Part(const char* n, eng::GameObject* parent) {
        return w.world->CreateGameObject(n, parent->transform());
    }
    PanelTest() {
        eng::GameObject* root = w.world->CreateGameObject("Panel");
        panel = root->AddComponent<C_UI_WeaponStatus>();
        body = Part("Body", root);
        empty = Part("Empty", root);
        reload = Part("Reload", body);
        longTap = Part("LongTap", body);
        flick = Part("Flick", body);
        detach = Part("Detach", body);
        panel->m_BaseObj = body;
        panel->m_EmptyWeaponBaseObj = empty;
        panel->m_ReloadMagazineObj = reload;
        panel->m_HouToUseLongTap = longTap;
        panel->m_HouToUseFlick = flick;
        panel->m_HouToUseDetach = detach;
        panel->m_SlotNameText = Part("SlotName", body)->AddComponent<eng::RichText>();
        panel->m_WeaponNameText = Part("WeaponName", body)->AddComponent<eng::RichText>();
        // Each cell is paired with the fill percentage from which it is lit.
        for (float p : {25.f, 50.f, 75.f, 100.f}) {
            gauge.push_back(Part("Cell", body));
            panel->m_MagazineStatusGaugeObjList.push_back({gauge.back(), p});
        }
        iconHandGun = Part("HandGun", body);
        iconSword = Part("Sword", body);
        // Both icon lists use the same record type, but this one is matched by category and the
        // type list below by type.
        panel->m_WeaponCategoryIconObjList = {
            {WS::en_WeaponCategory::HandGun, WS::en_WeaponType::LongRangeWeapon, iconHandGun},
            {WS::en_WeaponCategory::Sword, WS::en_WeaponType::ShortRangeWeapon, iconSword}};
        iconLong = Part("Long", body);
        iconShort = Part("Short", body);
        panel->m_WeaponTypeIconObjList = {
            {WS::en_WeaponCategory::HandGun, WS::en_WeaponType::LongRangeWeapon, iconLong},
            {WS::en_WeaponCategory::Sword, WS::en_WeaponType::ShortRangeWeapon, iconShort}};
        w.world->RunFrames(1);
    }
    // Hides the base fixture's Held, which returns a name, and gives the live status for tests to
    // edit. It dereferences the mounted weapon, so it cannot be used once the point is empty.
    WS& Held() { return *WeaponWorld::Status(player).m_WeaponPointList[0].m_WeaponObj->GetComponent<WS>(); }
    std::vector<bool> Cells() {
        std::vector<bool> out;
        for (auto* g : gauge) out.push_back(g->activeSelf());
        return out;
    }
};

// Refresh is called directly, without running frames, so the values set on the status are exactly
// those the panel reads. Three of four rounds is 75 percent, which lights the cells for 25, 50 and
// 75; one of four is 25 percent and lights the first alone.
TEST_F(PanelTest, ShowsNameHintIconsAndTheMagazineGauge) {
    WS& s = Held();
    s.m_WeaponNameJp = "ハンドガン";
    s.m_WeaponCategory = WS::en_WeaponCategory::HandGun;
    s.m_MagazineCountMax = 4;
    s.m_MagazineCount = 3;
    // A reload count of -1 means no reload is running, so the gauge follows the magazine.
    s.m_ReloadCount = -1;
    panel->Refresh(player);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_FALSE(empty->activeSelf());
    EXPECT_EQ(panel->m_SlotNameText->GetText(), "Hand");
    EXPECT_EQ(panel->m_WeaponNameText->GetText(), "ハンドガン");
    EXPECT_TRUE(longTap->activeSelf());
    EXPECT_FALSE(flick->activeSelf());
    EXPECT_FALSE(detach->activeSelf());
    EXPECT_TRUE(iconHandGun->activeSelf());
    EXPECT_FALSE(iconSword->activeSelf());
    EXPECT_TRUE(iconLong->activeSelf());
    EXPECT_FALSE(iconShort->activeSelf());
    EXPECT_EQ(Cells(), (std::vector<bool>{true, true, true, false}));
    s.m_MagazineCount = 1;
    panel->Refresh(player);
    EXPECT_EQ(Cells(), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(reload->activeSelf());
}

// The first refresh lights two cells for two of four rounds. The second sees an empty magazine
// with a reload running; recalculating would darken every cell, but the gauge is left as it was
// and only the reload sign appears.
TEST_F(PanelTest, DuringAReloadTheGaugeKeepsItsStateAndTheIndicatorShows) {
    WS& s = Held();
    s.m_MagazineCountMax = 4;
    s.m_MagazineCount = 2;
    s.m_ReloadCount = -1;
    panel->Refresh(player);
    s.m_MagazineCount = 0;
    s.m_ReloadCount = 0.5f;
    panel->Refresh(player);
    EXPECT_TRUE(reload->activeSelf());
    EXPECT_EQ(Cells(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(PanelTest, HintFollowsTheAttackTiming) {
    struct Case {
        WS::AttackTiming timing;
        eng::GameObject* shown;
    } cases[] = {{WS::AttackTiming::PushStart, flick},
                 {WS::AttackTiming::PushEnd, detach},
                 {WS::AttackTiming::PushLong, longTap}};
    for (const auto& c : cases) {
        Held().m_AttackTiming = c.timing;
        panel->Refresh(player);
        // All three hints are checked after each change, so one left on from the previous timing
        // is noticed.
        for (auto* hint : {flick, detach, longTap})
            EXPECT_EQ(hint->activeSelf(), hint == c.shown) << hint->name();
    }
}

TEST_F(PanelTest, AutomaticFireSaysSoAndThePointShowsItsDisplayName) {
    eng::GameObject* autoHint = Part("Auto", body);
    panel->m_HouToUseAuto = autoHint;
    Held().m_AttackTiming = WS::AttackTiming::PushStart;
    // Automatic comes first, so the second pass also shows that the press hint returns when firing
    // by hand resumes.
    for (bool automatic : {true, false}) {
        WeaponWorld::Status(player).m_AutoAttackModeFlg = automatic;
        panel->Refresh(player);
        EXPECT_EQ(autoHint->activeSelf(), automatic);
        EXPECT_EQ(flick->activeSelf(), !automatic) << "the press hint is for firing by hand";
    }
    EXPECT_EQ(panel->m_SlotNameText->GetText(), "Hand") << "no display name: the lookup name";
    WeaponWorld::Status(player).m_WeaponPointList[0].m_DisplayName = "メイン";
    panel->Refresh(player);
    EXPECT_EQ(panel->m_SlotNameText->GetText(), "メイン");
}

// An index beyond the character's points is treated like a bare point, so the panel falls back to
// the empty display instead of reading past the list.
TEST_F(PanelTest, PointWithoutAWeaponShowsOnlyTheEmptyBody) {
    C_WeaponManager::WeaponAllUnEquipment(&WeaponWorld::Status(player));
    w.world->RunFrames(1);
    panel->Refresh(player);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_TRUE(empty->activeSelf());
    panel->m_WeaponSlotNum = 5;  // no such point
    panel->Refresh(player);
    EXPECT_TRUE(empty->activeSelf());
}

// Switching icons depends on the gauge list having elements: with none, Refresh does not touch
// even an icon that was turned on by hand.
TEST_F(PanelTest, WithoutGaugeElementsTheIconsAreLeftAlone) {
    panel->m_MagazineStatusGaugeObjList.clear();
    iconSword->SetActive(true);
    panel->Refresh(player);
    EXPECT_TRUE(iconSword->activeSelf());
}

// Nothing calls Refresh here and no character is set on the panel, so the text can only arrive
// through the panel's own frame update and the player callback.
TEST_F(PanelTest, RefreshesEveryFrameFromThePlayer) {
    Held().m_WeaponNameJp = "まいフレーム";
    w.world->RunFrames(1);
    EXPECT_EQ(panel->m_WeaponNameText->GetText(), "まいフレーム");
}

// A character set on the panel wins over the player callback. The point names tell them apart:
// "Front" for the preview, "Hand" for the player.
TEST_F(PanelTest, ShowsAnotherCharacterWhenPointedAtOne) {
    eng::GameObject* preview = w.Chara("Preview", {"Front"});
    w.Template("Weapon/Gun", WeaponYaml("Gun", "LongRangeWeapon", ""));
    C_WeaponManager::WeaponEqulipmentName(preview, "Front", eng::PrefabRef("Prefab/Weapon/Gun"));
    panel->m_CharaObj = preview;
    w.world->RunFrames(1);
    EXPECT_EQ(panel->m_SlotNameText->GetText(), "Front");
}

// ---- icon registry ----

TEST(WeaponIcons, LookUpByMemberName) {
    WeaponWorld w;
    auto* icons = w.world->CreateGameObject("Icons")->AddComponent<C_WeaponIconManager>();
    w.Template("Icon/Gun", "name: Gun\n");
    w.Template("Icon/Long", "name: Long\n");
    C_WeaponIconManager::C_CategoryIconObj cat;
    cat.m_WeaponCategory = WS::en_WeaponCategory::HandGun;
    cat.m_UGuiObj = eng::PrefabRef("Prefab/Icon/Gun");
    icons->m_WeaponCategoryIconList.push_back(cat);
    C_WeaponIconManager::C_TypeIconObj type;
    type.m_WeaponType = WS::en_WeaponType::LongRangeWeapon;
    type.m_SpriteObj = eng::PrefabRef("Prefab/Icon/Long");
    icons->m_WeaponTypeIconList.push_back(type);
    ASSERT_NE(icons->GetWeaponCategoryIconObjCategorySearchUGui("HandGun"), nullptr);
    EXPECT_EQ(icons->GetWeaponCategoryIconObjCategorySearchUGui("HandGun")->name(), "Gun");
    EXPECT_EQ(icons->GetWeaponCategoryIconObjCategorySearchUGui("Katana"), nullptr);
    EXPECT_EQ(icons->GetWeaponCategoryIconObjCategorySearchSprite("HandGun"), nullptr)
        << "no world icon given";
    EXPECT_EQ(icons->GetWeaponTypeIconObjTypeSearchSprite("LongRangeWeapon")->name(), "Long");
    EXPECT_EQ(icons->GetWeaponTypeIconObjTypeSearchUGui("AssistWeapon"), nullptr);
}

}  // namespace

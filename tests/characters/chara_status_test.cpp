/*
 * Checks C_CharaStatus in a small world: how the frame update resets and bounds its fields, how it
 * keeps weapon points, and how it mounts weapons from a C_WeaponSlot. SetUp writes two weapon
 * files and creates the character; a test then sets fields or calls methods directly, and runs
 * Frame first where the effect belongs to the frame update. Weapon entries go into a numbered slot
 * under a point name, and CharaWeaponSet turns the active slot's entries into objects on the
 * points of those names. The last test reads a template from YAML text instead.
 */
#include <gtest/gtest.h>

#include "characters/chara_fixture.h"

using namespace eng;
using testing_support::CharaParts;
using testing_support::CharaWorld;

namespace {

struct CharaStatusTest : ::testing::Test, CharaWorld {
    CharaParts c;
    C_WeaponSlot* slots = nullptr;

    void SetUp() override {
        // The weapon database knows these two.
        assets.Write("Resources/Prefab/Weapon/Blaster.yaml", "name: Blaster\n");
        assets.Write("Resources/Prefab/Weapon/Saber.yaml", "name: Saber\n");
        c = Chara("Purro", "Chara_Player");
        c.chara->m_WeaponPointBase = PrefabRef("Prefab/TestMount");
    }
    // Until this is called the character has no slots and `slots` is null. The n lists start
    // empty. n must not be negative, because the cast would turn it into a huge size.
    void GiveSlots(int n) {
        slots = c.go->AddComponent<C_WeaponSlot>();
        slots->m_SlotList.resize(static_cast<size_t>(n));
        c.chara->m_WeaponSlot = slots;
    }
    // A database entry of that name whose template is a plain object named after it.
    static WeaponEntry Entry(const std::string& name, const std::string& path = "") {
        WeaponEntry e;
        e.m_ObjName = name;
        // Entry("Saber") refers to "Prefab/Weapon/Saber". An empty name needs an explicit path, or
        // the reference would end at the folder.
        e.m_Obj = PrefabRef(path.empty() ? "Prefab/Weapon/" + name : path);
        return e;
    }
    // Needs GiveSlots first. A slot number out of range throws from at() instead of reading past
    // the list.
    const C_WeaponSlot::WeaponObjList& Entries(int slot) {
        return slots->m_SlotList.at(static_cast<size_t>(slot)).m_WeaponObjList;
    }
};

}  // namespace

TEST_F(CharaStatusTest, BeforeTheFirstFrameTheTemplateFlagsAreCleared) {
    c.chara->m_JumpFlg = true;
    c.chara->m_NowShortWeaponflg = true;
    c.chara->m_ActionGravityTimer = 5;
    // A step of 0 lets no time pass, so the timer can only get from 5 to 0 by a reset, not by
    // counting down.
    Frame(0);
    EXPECT_FALSE(c.chara->m_JumpFlg);
    EXPECT_FALSE(c.chara->m_NowShortWeaponflg);
    EXPECT_FLOAT_EQ(c.chara->m_ActionGravityTimer, 0);
}

TEST_F(CharaStatusTest, WeaponPointsAreMountObjectsUnderTheCharacterFoundByName) {
    EXPECT_EQ(c.chara->AddWeaponPoint("Arm"), "Arm");
    c.chara->AddWeaponPoint("Arm");
    c.chara->AddWeaponPoint("Back");
    ASSERT_EQ(c.chara->m_WeaponPointList.size(), 3u) << "no check for an existing name";
    // The reference points into the list, so no further point may be added while it is in use.
    const auto& first = c.chara->m_WeaponPointList[0];
    ASSERT_TRUE(first.m_Obj);
    EXPECT_EQ(first.m_Obj->name(), "Arm");
    EXPECT_EQ(first.m_Obj->transform()->parent(), c.go->transform());
    EXPECT_FLOAT_EQ(first.m_Scale.x, 1);
    EXPECT_EQ(c.chara->GetWeaponPoint("Arm"), &c.chara->m_WeaponPointList[0]) << "the first of the name";
    EXPECT_TRUE(c.chara->GetWeaponPointCheck("Back"));
    EXPECT_FALSE(c.chara->GetWeaponPointCheck("Tail"));

    // A point whose mount object is gone is ignored by the look-ups.
    world->DestroyImmediate(c.chara->m_WeaponPointList[0].m_Obj.get());
    // The dead entry stays in the list and is only skipped. Were it removed, index 1 would be
    // "Back" and not the second "Arm".
    EXPECT_EQ(c.chara->GetWeaponPoint("Arm"), &c.chara->m_WeaponPointList[1]);
}

TEST_F(CharaStatusTest, ActiveSlotIndexIsBoundByTheNumberOfWeaponPoints) {
    for (int i = 0; i < 3; ++i) c.chara->AddWeaponPoint("P" + std::to_string(i));
    // With three points the index is held between 0 and 3. The upper bound is the count itself,
    // not the count less one, so 3 stays 3 while 7 drops to 3 and -2 rises to 0.
    const std::pair<int, int> table[] = {{7, 3}, {3, 3}, {1, 1}, {-2, 0}};
    for (auto [given, kept] : table) {
        c.chara->m_NowCharaWeapon = given;
        Frame();
        EXPECT_EQ(c.chara->m_NowCharaWeapon, kept) << given;
    }
}

TEST_F(CharaStatusTest, AttackGravityTimerRunsOutOneSecondAfterAnAttack) {
    // The first frame clears the timer, so it has to be over before the timer is set to 1.
    Frame(0.1f);
    c.chara->m_ActionGravityTimer = 1;
    for (int i = 0; i < 9; ++i) Frame(0.1f);
    EXPECT_GT(c.chara->m_ActionGravityTimer, 0);
    // Ten steps of 0.1 bring the timer to about 0, where float rounding could leave either sign.
    // The eleventh takes it clearly below.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_LT(c.chara->m_ActionGravityTimer, 0);
}

TEST_F(CharaStatusTest, WeaponAddReplacesThePointsEntryAndIgnoresSlotsOutOfRange) {
    GiveSlots(2);
    c.chara->CharaWeaponADD(0, "Arm", Entry("Blaster"));
    c.chara->CharaWeaponADD(0, "Back", Entry("Saber"));
    c.chara->CharaWeaponADD(0, "Arm", Entry("Saber"));
    c.chara->CharaWeaponADD(2, "Arm", Entry("Blaster"));
    c.chara->CharaWeaponADD(-1, "Arm", Entry("Blaster"));
    // Five calls leave two entries: the third call overwrote the first, and slots 2 and -1 lie
    // outside 0 to 1. The replaced entry keeps its place, so "Back" is still second.
    ASSERT_EQ(Entries(0).size(), 2u);
    EXPECT_EQ(Entries(0)[0].m_WeaponObj.m_ObjName, "Saber");
    EXPECT_EQ(Entries(0)[1].m_SetPointName, "Back");
    EXPECT_TRUE(Entries(1).empty());

    EXPECT_TRUE(c.chara->GetNowCharaWeaponCheck(0, "Arm"));
    EXPECT_FALSE(c.chara->GetNowCharaWeaponCheck(0, "Tail"));
    EXPECT_FALSE(c.chara->GetNowCharaWeaponCheck(5, "Arm"));
    c.chara->CharaWeaponADD(1, "Arm", Entry("", "Prefab/TestMount"));
    EXPECT_FALSE(c.chara->GetNowCharaWeaponCheck(1, "Arm")) << "an empty weapon name";
    // This takes the place of the Saber entry that passed the check above. No file named Ghost was
    // written, so the same slot and point now fail.
    c.chara->CharaWeaponADD(0, "Arm", Entry("Ghost", "Prefab/TestMount"));
    EXPECT_FALSE(c.chara->GetNowCharaWeaponCheck(0, "Arm")) << "unknown to the database";

    // CharaWeaponSet is never called here, so the one Saber in the world was made by this call.
    GameObject* made = c.chara->GetNowCharaWeaponObj(0, "Back");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Saber");
    EXPECT_EQ(c.chara->GetNowCharaWeaponObj(3, "Back"), nullptr);
    EXPECT_EQ(Count("Saber"), 1);
}

TEST_F(CharaStatusTest, WeaponSetUnmountsEverythingThenMountsTheActiveSlot) {
    c.chara->AddWeaponPoint("Arm");
    c.chara->AddWeaponPoint("Back");
    for (auto& p : c.chara->m_WeaponPointList) {
        world->CreateGameObject("OldWeapon", p.m_Obj->transform());
        p.m_ActiveFlg = true;
    }
    GiveSlots(2);
    // Slot 1 gets "Back" before "Arm" on purpose: the order expected below is that of the weapon
    // points, not that of the entries. The Blaster in slot 0 must not be mounted, or "Arm Blaster"
    // would appear twice.
    c.chara->CharaWeaponADD(1, "Back", Entry("Saber"));
    c.chara->CharaWeaponADD(1, "Arm", Entry("Blaster"));
    c.chara->CharaWeaponADD(0, "Arm", Entry("Blaster"));
    c.chara->m_NowCharaWeapon = 1;
    c.chara->CharaWeaponSet();
    // The old weapons are counted after a frame, so they need not vanish inside the call itself.
    Frame(0);
    EXPECT_EQ(Count("OldWeapon"), 0);
    std::vector<std::string> mounted;  // in the order they were made
    world->ForEachObject([&](GameObject* g) {
        if (g->name() == "Saber" || g->name() == "Blaster")
            mounted.push_back(g->transform()->parent()->gameObject()->name() + " " + g->name());
    });
    EXPECT_EQ(mounted, (std::vector<std::string>{"Arm Blaster", "Back Saber"})) << "each on its point";
    EXPECT_EQ(c.chara->GetWeaponPoint("Back")->m_WeaponObj->name(), "Saber");
    EXPECT_EQ(c.chara->GetWeaponPoint("Arm")->m_WeaponObj->name(), "Blaster");
    // Unmounting clears this flag, as the next test shows, so a true value here was set again by
    // the mounting.
    for (auto& p : c.chara->m_WeaponPointList) EXPECT_TRUE(p.m_ActiveFlg);
}

TEST_F(CharaStatusTest, WeaponSetWithoutSlotsStillUnmountsAndMountsNothing) {
    c.chara->AddWeaponPoint("Arm");
    world->CreateGameObject("OldWeapon", c.chara->m_WeaponPointList[0].m_Obj->transform());
    c.chara->m_WeaponPointList[0].m_ActiveFlg = true;
    c.chara->CharaWeaponSet();
    Frame(0);
    EXPECT_EQ(Count("OldWeapon"), 0);
    EXPECT_FALSE(c.chara->m_WeaponPointList[0].m_ActiveFlg);
    EXPECT_EQ(Count("Blaster"), 0);
    // Without a slot component the add has nowhere to store the entry. It must return quietly, and
    // the check then finds nothing.
    c.chara->CharaWeaponADD(0, "Arm", Entry("Blaster"));
    EXPECT_FALSE(c.chara->GetNowCharaWeaponCheck(0, "Arm"));
}

TEST_F(CharaStatusTest, TheTemplateNamesEveryFieldOfTheRecords) {
    const char* yaml = R"(name: Knight
components:
  - type: C_CharaStatus
    m_MoveSpeed: 1.4
    m_JumpCoolDown: 12
    m_MoveEffectPoint: Feet
    m_DestroyEffectObj: Prefab/Effect/TestBoom
    m_WeaponPointList:
      - m_Name: Arm
        m_Obj: Arm
        m_Scale: [2, 2, 1]
        m_WeaponType: ShortRangeWeapon
    m_ArmorPartList:
      - m_ArmorHitPointObj: Shield
        m_HitPointMax: 30
        m_BreakWeaponPointNameList: [Arm]
children:
  - name: Feet
  - name: Arm
  - name: Shield
)";
    ContentErrors errors;
    auto t = Resources::ParseTemplate(yaml, "Knight.yaml", errors);
    // The message is built only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    GameObject* knight = world->Instantiate(t->root());
    auto* st = knight->GetComponent<C_CharaStatus>();
    ASSERT_NE(st, nullptr);
    EXPECT_FLOAT_EQ(st->m_MoveSpeed, 1.4f);
    EXPECT_EQ(st->m_JumpCoolDown, 12);
    EXPECT_FLOAT_EQ(st->m_MoveSpeedXMax, 1) << "defaults stay where the template is silent";
    ASSERT_EQ(st->m_WeaponPointList.size(), 1u);
    EXPECT_EQ(st->m_WeaponPointList[0].m_Obj.get(), knight->transform()->Find("Arm")->gameObject())
        << "references inside the template point into the clone";
    EXPECT_EQ(st->m_WeaponPointList[0].m_WeaponType, weapon_kinds::en_WeaponType::ShortRangeWeapon);
    ASSERT_EQ(st->m_ArmorPartList.size(), 1u);
    EXPECT_EQ(st->m_ArmorPartList[0].m_ArmorHitPointObj.get(),
              knight->transform()->Find("Shield")->gameObject());

    // A misspelt key inside a list record must be reported too, not only one at component level,
    // and the message has to name the key.
    ContentErrors bad;
    Resources::ParseTemplate(
        "name: K\ncomponents:\n  - type: C_CharaStatus\n    m_WeaponPointList:\n      - m_Nmae: x\n",
        "K.yaml", bad);
    ASSERT_FALSE(bad.empty());
    EXPECT_NE(bad.front().ToString().find("m_Nmae"), std::string::npos);
}

// Weapon chips: which weapon point a chip's weapon replaces, the hand-over to the character
// that owns the pick-up area, the pick-up line naming the weapon, and the chip's weapon drawn
// from its list.
#include <gtest/gtest.h>

#include <map>

#include "base/player_data_manager.h"
#include "items/hit_item_pickup.h"
#include "items/item_counts.h"
#include "messages/game_message_manager.h"
#include "messages/pickup_message_manager.h"
#include "support/scoped_data_dir.h"
#include "weapons/weapon_chip.h"
#include "weapons/weapon_stats.h"
#include "weapons/weapon_world.h"

using namespace weapons_test;

namespace {

// Hands weapon chips to a character that already carries weapons, then compares the objects
// mounted on its points, the entries stored in its slots and the record of switches. The collector
// passed in is normally the pick-up area, a child object, so the character has to be found from
// there. Replaced weapons go only at the end of a frame, so a frame is run between taking a chip
// and looking at the points. The last test covers how a chip draws its weapon's name.
struct ChipTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    WeaponWorld w{0.1f};
    // Two long-range and two short-range templates allow a swap within a type that still shows in
    // the name. The switch record and item counts outlive a single test, so they are emptied here;
    // leftovers would upset the exact numbers checked below.
    ChipTest() {
        w.Template("Weapon/Gun", WeaponYaml("Gun", "LongRangeWeapon", "    m_MagazineCountMax: 5\n"));
        w.Template("Weapon/Rifle", WeaponYaml("Rifle", "LongRangeWeapon", "    m_MagazineCountMax: 5\n"));
        w.Template("Weapon/Blade", WeaponYaml("Blade", "ShortRangeWeapon", "    m_NoMagazineFlg: true\n"));
        w.Template("Weapon/Hammer", WeaponYaml("Hammer", "ShortRangeWeapon", "    m_NoMagazineFlg: true\n"));
        w.Template("Weapon/Drone", WeaponYaml("Drone", "AssistWeapon", ""));
        for (const char* n : {"Gun", "Rifle", "Blade", "Hammer", "Drone"}) w.AddToDatabase(n);
        weapon_stats::Reset();
        ItemCounts::Reset();
    }
    static WeaponEntry Entry(const std::string& name) {
        WeaponEntry e;
        e.m_ObjName = name;
        e.m_Obj = eng::PrefabRef("Prefab/Weapon/" + name);
        return e;
    }
    // The path is built from the name without a check, so Chip("Missing") gives a chip whose
    // template does not exist.
    static C_ItemObj::C_SelectWeapon Chip(const std::string& name) {
        C_ItemObj::C_SelectWeapon c;
        c.m_ObjName = name;
        c.m_Obj = eng::PrefabRef("Prefab/Weapon/" + name);
        return c;
    }
    // The player as it starts: a gun in the hand and a blade on the back in slot 0, other
    // weapons in slot 1; its pick-up area is a child object.
    eng::GameObject* Player() {
        eng::GameObject* c = w.Chara("Chara_Player1", {"Hand", "Back", "Extra"});
        C_CharaStatus& s = WeaponWorld::Status(c);
        // Slot 1 gets a weapon for "Hand" only, and "Extra" stays empty in both slots; the tests
        // rely on these gaps. CharaWeaponSet() follows the entries because it mounts what has been
        // stored by then.
        s.CharaWeaponADD(0, "Hand", Entry("Gun"));
        s.CharaWeaponADD(0, "Back", Entry("Blade"));
        s.CharaWeaponADD(1, "Hand", Entry("Gun"));
        s.CharaWeaponSet();
        w.world->CreateGameObject("PickUpArea", c->transform());
        return c;
    }
    // A replaced weapon stays on its point until the frame ends, so one marked for destruction is
    // passed over. An empty result also stands for an inactive point or an unknown name.
    static std::string MountedAt(eng::GameObject* chara, const std::string& point) {
        for (auto& p : WeaponWorld::Status(chara).m_WeaponPointList)
            if (p.m_Name == point && p.m_ActiveFlg && p.m_WeaponObj && !p.m_WeaponObj->destroyPending())
                return p.m_WeaponObj->name();
        return "";
    }
    // Reads the stored entry, not the mounted object, so it also answers for the slot not in use.
    // A missing slot or entry gives an empty name.
    static std::string InSlot(eng::GameObject* chara, int slot, const std::string& point) {
        C_WeaponSlot::C_Slot* s = WeaponWorld::Status(chara).m_WeaponSlot->GetSlot(slot);
        C_WeaponSlot::C_WeaponObj* e = s ? s->GetWeaponObjSetPointName(point) : nullptr;
        return e ? e->m_WeaponObj.m_ObjName : "";
    }
};

TEST_F(ChipTest, AChipReplacesTheWeaponOfItsOwnTypeInTheCurrentSlot) {
    using T = TovrelEditer::C_WeaponStatus::en_WeaponType;
    struct Case {
        int slot;
        T chip;
        const char* point;
    };
    const Case cases[] = {
        {0, T::LongRangeWeapon, "Hand"},   // a gun for the gun
        {0, T::ShortRangeWeapon, "Back"},  // a blade for the blade, though the hand comes first
        {0, T::AssistWeapon, "Extra"},     // no weapon of its type: the first empty point
        {1, T::ShortRangeWeapon, "Back"},  // slot 1 has no blade: its first empty point
    };
    eng::GameObject* c = Player();
    for (const Case& k : cases) {
        // Only the index changes and no chip is taken, so each case meets the same stored weapons.
        WeaponWorld::Status(c).m_NowCharaWeapon = k.slot;
        EXPECT_EQ(weapon_chip::ChipPoint(WeaponWorld::Status(c), k.chip), k.point)
            << "slot " << k.slot << ", type " << eng::EnumName(k.chip);
    }
}

TEST_F(ChipTest, WithEveryPointHeldByAnotherTypeTheFirstPointTakesTheChip) {
    eng::GameObject* c = w.Chara("Chara_Player1", {"Hand", "Back"});
    C_CharaStatus& s = WeaponWorld::Status(c);
    // Both points hold short-range weapons, so a long-range chip finds neither its own type nor an
    // empty point and falls back on the first, "Hand".
    s.CharaWeaponADD(0, "Hand", Entry("Blade"));
    s.CharaWeaponADD(0, "Back", Entry("Hammer"));
    EXPECT_EQ(weapon_chip::ChipPoint(s, TovrelEditer::C_WeaponStatus::en_WeaponType::LongRangeWeapon),
              "Hand");
    // With no weapon points there is no first one to fall back on, so the answer is an empty name.
    eng::GameObject* none = w.Chara("Bare", {});
    EXPECT_EQ(weapon_chip::ChipPoint(WeaponWorld::Status(none),
                                     TovrelEditer::C_WeaponStatus::en_WeaponType::LongRangeWeapon),
              "");
}

TEST_F(ChipTest, TakingAChipMountsItsWeaponOnTheCollectorsCharacterAndRecordsTheSwitch) {
    eng::GameObject* c = Player();
    auto* feed = w.world->CreateGameObject("Feed")->AddComponent<C_GameMessageManager>();
    eng::GameObject* area = c->transform()->Find("PickUpArea")->gameObject();
    // The result is m_WeaponNameJp from the template, not the object name "Rifle".
    std::string shown = weapon_chip::Take(area, Chip("Rifle"));
    EXPECT_EQ(shown, "テスト") << "the weapon's shown name";
    ASSERT_EQ(feed->m_MessageList.size(), 1u) << "the feed says it at once";
    EXPECT_NE(feed->m_MessageList[0].find("テスト"), std::string::npos) << feed->m_MessageList[0];
    w.world->RunFrames(1);  // the old weapons go at the end of the frame
    EXPECT_EQ(MountedAt(c, "Hand"), "Rifle");
    EXPECT_EQ(MountedAt(c, "Back"), "Blade") << "the other point keeps its weapon";
    EXPECT_EQ(InSlot(c, 0, "Hand"), "Rifle");
    EXPECT_EQ(InSlot(c, 1, "Hand"), "Gun") << "the other slot is not touched";
    // Player() has stored three weapons, yet there is one entry: only the chip counts as a switch.
    ASSERT_EQ(weapon_stats::Current().switched.size(), 1u);
    EXPECT_EQ(weapon_stats::Current().switched[0].point, "Hand");
    EXPECT_EQ(weapon_stats::Current().switched[0].weapon, "Rifle");

    // On the other slot, a blade chip fills that slot's first empty point, and mounts it now.
    WeaponWorld::Status(c).m_NowCharaWeapon = 1;
    // Slot 1 was chosen by its index alone, so slot 0's weapons are still mounted at this moment.
    // Taking the chip mounts all of the chosen slot, which is why "Hand" changes from "Rifle" to
    // slot 1's "Gun" as well.
    weapon_chip::Take(area, Chip("Hammer"));
    w.world->RunFrames(1);
    EXPECT_EQ(InSlot(c, 1, "Back"), "Hammer");
    EXPECT_EQ(MountedAt(c, "Back"), "Hammer");
    EXPECT_EQ(MountedAt(c, "Hand"), "Gun");
}

TEST_F(ChipTest, NothingChangesWithoutACharacterOrWithoutATemplate) {
    eng::GameObject* c = Player();
    eng::GameObject* loose = w.world->CreateGameObject("LooseArea");
    // Three refusals follow: a collector with no character above it, a template that cannot be
    // found, and no collector at all. Each returns an empty name.
    EXPECT_EQ(weapon_chip::Take(loose, Chip("Rifle")), "");
    eng::GameObject* area = c->transform()->Find("PickUpArea")->gameObject();
    EXPECT_EQ(weapon_chip::Take(area, Chip("Missing")), "");
    EXPECT_EQ(weapon_chip::Take(nullptr, Chip("Rifle")), "");
    w.world->RunFrames(1);
    EXPECT_EQ(MountedAt(c, "Hand"), "Gun");
    // The stored entry must be unchanged too, since the slot is what later mountings read.
    EXPECT_EQ(InSlot(c, 0, "Hand"), "Gun");
    EXPECT_TRUE(weapon_stats::Current().switched.empty());
}

TEST_F(ChipTest, ACollectedChipHandsOverItsWeaponAndItsLineNamesIt) {
    eng::GameObject* c = Player();
    w.world->CreateGameObject("PlayerDataManager")->AddComponent<C_PlayerDataManager>();
    auto* lines = w.world->CreateGameObject("PickUps")->AddComponent<C_PickUpItemMessageManager>();
    lines->m_TextPushTimer = 1e6f;  // keep the lines queued, to read them
    eng::GameObject* chip = w.world->CreateGameObject("Chip");
    auto* item = chip->AddComponent<C_ItemObj>();
    // The same item type as the potion below; the filled m_SelectWeapon is what sets the chip
    // apart, both for its line and for the counts.
    item->m_ItemType = C_ItemObj::en_ItemType::Portion;
    item->m_SelectWeapon = Chip("Rifle");
    eng::GameObject* potion = w.world->CreateGameObject("Potion");
    potion->AddComponent<C_ItemObj>()->m_ItemType = C_ItemObj::en_ItemType::Portion;

    eng::GameObject* area = c->transform()->Find("PickUpArea")->gameObject();
    // Lines are queued in the order of collecting, so the chip's is entry 0 and the potion's entry
    // 1.
    C_HitItemPickUp::Collect(chip, area);
    C_HitItemPickUp::Collect(potion, area);
    w.world->RunFrames(1);
    EXPECT_EQ(MountedAt(c, "Hand"), "Rifle");
    ASSERT_EQ(lines->m_PickUpItemList.size(), 2u);
    EXPECT_NE(lines->m_PickUpItemList[0].find("テスト"), std::string::npos) << lines->m_PickUpItemList[0];
    EXPECT_EQ(lines->m_PickUpItemList[1], "") << "a potion still says nothing";
    EXPECT_EQ(ItemCounts::Run().weaponChips, 1);
    EXPECT_EQ(ItemCounts::Run().potions, 1) << "the chip is not counted as a potion";
}

TEST_F(ChipTest, AChipDrawsItsWeaponFromItsListAndSkipsNamesTheDatabaseLacks) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i) {
        eng::GameObject* g = w.world->CreateGameObject("Chip");
        auto* item = g->AddComponent<C_ItemObj>();
        auto* roll = g->AddComponent<C_RandomWeaponChip>();
        // Must be filled before Awake(), which makes the draw.
        roll->m_WeaponNameList = {"Gun", "Blade", "Hammer"};
        roll->Awake();  // as when a template with the list is created
        // A draw that set no weapon would be counted under the empty name, and that fourth key
        // would fail the size check below.
        seen[item->m_SelectWeapon.m_ObjName] += 1;
        EXPECT_EQ(item->m_SelectWeapon.m_Obj.path, "Prefab/Weapon/" + item->m_SelectWeapon.m_ObjName);
        eng::Destroy(g);
    }
    ASSERT_EQ(seen.size(), 3u);
    // An even draw gives about 100 of 300 to each name with a standard deviation near 8, so 60 is
    // almost five deviations away and chance alone hardly ever reaches it.
    for (auto& [name, n] : seen) EXPECT_GT(n, 60) << name;

    eng::GameObject* g = w.world->CreateGameObject("BadChip");
    auto* item = g->AddComponent<C_ItemObj>();
    auto* roll = g->AddComponent<C_RandomWeaponChip>();
    // The only name is unknown to the database, so the item must stay without a weapon instead of
    // receiving a path that leads nowhere.
    roll->m_WeaponNameList = {"NotInTheDatabase"};
    roll->Awake();
    EXPECT_FALSE(item->IsWeaponChip());
}

}  // namespace

// The weapon database, mounting on weapon points (mirroring included), slots filled and
// mounted through the character status, and the starting weapons.
#include <gtest/gtest.h>

#include <map>

#include "weapons/start_weapon_set.h"
#include "weapons/weapon_world.h"

using namespace weapons_test;
using eng::Vector3;

namespace {

// Checks the path a weapon takes from a name in the database, through its template, to an object
// sitting on a character's weapon point. Tests either mount straight onto a point through the
// manager, or fill the character's slots and then have its status mount the current one; the
// starting-weapon tests let a component do both. All of them share one small world with three guns
// and a blade, which runs only when a test asks for frames. Destruction completes at the end of a
// frame, so tests that replace or remove weapons run a frame before looking for the result.
struct MountTest : ::testing::Test {
    WeaponWorld w{0.1f};
    MountTest() {
        // Each gun gets a magazine of five and a template path ending in its own name, so a test
        // can tell from the object's name which template was used.
        for (const char* n : {"A", "B", "C"})
            w.Template(std::string("Weapon/") + n,
                       WeaponYaml(n, "LongRangeWeapon", "    m_MagazineCountMax: 5\n"));
        w.Template("Weapon/Blade", WeaponYaml("Blade", "ShortRangeWeapon", "    m_NoMagazineFlg: true\n"));
        w.AddToDatabase("A");
        w.AddToDatabase("B");
        w.AddToDatabase("C");
        w.AddToDatabase("Blade");
    }
    // Walks the points in order and returns the first that passes every test, so an inactive point
    // does not hide a later active one of the same name. A weapon already marked for destruction
    // counts as not mounted, even though its object still exists until the frame ends. Returns
    // null when no point qualifies.
    static eng::GameObject* Mounted(eng::GameObject* chara, const std::string& point) {
        for (auto& p : WeaponWorld::Status(chara).m_WeaponPointList)
            if (p.m_Name == point && p.m_ActiveFlg && p.m_WeaponObj && !p.m_WeaponObj->destroyPending())
                return p.m_WeaponObj.get();
        return nullptr;
    }
};

// The duplicate "A" leads to B's template and is appended behind the original, so a search that
// took the last match, or overwrote earlier ones, would return Prefab/Weapon/B.
TEST_F(MountTest, DatabaseLooksUpTheFirstEntryOfAName) {
    C_WeaponManager::WeaponObj dup;
    dup.m_ObjName = "A";
    dup.m_Obj = eng::PrefabRef("Prefab/Weapon/B");
    w.manager->m_WeaponObjList.push_back(dup);
    // Stops the test here on null, because the next line dereferences the result.
    ASSERT_NE(w.manager->GetWeaponNameSearch("A"), nullptr);
    EXPECT_EQ(w.manager->GetWeaponNameSearch("A")->m_Obj.path, "Prefab/Weapon/A");
    EXPECT_EQ(w.manager->GetWeaponNameSearch("Nope"), nullptr);
    EXPECT_EQ(w.manager->GetWeaponNameSearch("a"), nullptr) << "names compare exactly";
    // This search returns the weapon's game object, whereas the one above returns the database
    // record with the template reference in it.
    EXPECT_EQ(w.manager->GetWeaponObjGONameSearch("B")->name(), "B");
    EXPECT_TRUE(w.manager->WeaponNameCheck("C"));
    EXPECT_FALSE(w.manager->WeaponNameCheck("Nope"));
}

// Counts weapon objects before and after the failed call, so a half-made object left in the world
// would be noticed as well as a wrong return value.
TEST_F(MountTest, CreateWeaponNameWithoutATemplateCreatesNothing) {
    size_t before = w.world->FindObjectsOfType<C_WeaponObj>(true).size();
    EXPECT_EQ(w.manager->CreateWeaponName("Nope"), nullptr);
    EXPECT_EQ(w.world->FindObjectsOfType<C_WeaponObj>(true).size(), before);
    eng::GameObject* made = w.manager->CreateWeaponName("A");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->position(), (Vector3{}));
}

// The character stands at (5, 1, 0), away from the origin, so a placement written in world space
// instead of relative to the mount object would give different local values.
TEST_F(MountTest, MountsOnTheFirstLivePointOfThatNameWithItsPlacement) {
    eng::GameObject* c = w.Chara("Chara_Player1", {"Hand", "Hand", "Gone"}, "Chara_Player", {5, 1, 0});
    auto& pts = WeaponWorld::Status(c).m_WeaponPointList;
    pts[0].m_Pos = Vector3{0.3f, 0.2f, 0};
    pts[0].m_Rot = Vector3{0, 0, 30};
    pts[0].m_Scale = Vector3{2, 3, 1};
    pts[0].m_AttackAnimeName = "Swing";
    // The frame after Destroy is needed: until it ends the mount object still exists and the point
    // would not yet count as gone.
    w.world->Destroy(pts[2].m_Obj.get());
    w.world->RunFrames(1);
    eng::GameObject* a = C_WeaponManager::WeaponEqulipmentName(c, "Hand", eng::PrefabRef("Prefab/Weapon/A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), pts[0].m_Obj->transform());
    EXPECT_EQ(a->transform()->localPosition(), (Vector3{0.3f, 0.2f, 0}));
    EXPECT_FLOAT_EQ(a->transform()->localRotationZ(), 30);
    EXPECT_EQ(a->transform()->localScale(), (Vector3{2, 3, 1}));
    EXPECT_EQ(a->GetComponent<C_WeaponObj>()->Character.get(), c);
    // The attack animation belongs to the point, and mounting hands it to the weapon's own status.
    EXPECT_EQ(a->GetComponent<WS>()->m_AttackAnimeName, "Swing");
    EXPECT_TRUE(pts[0].m_ActiveFlg);
    EXPECT_FALSE(pts[1].m_ActiveFlg) << "the second point of the name is not served";
    EXPECT_EQ(pts[0].m_WeaponObj.get(), a);
    EXPECT_EQ(C_WeaponManager::WeaponEqulipmentName(c, "Gone", eng::PrefabRef("Prefab/Weapon/A")), nullptr)
        << "a point whose mount object is gone is skipped";
}

// The mirrored body is a negative x scale on the flip object. Mounting turns that into a negative
// x on the weapon's own local scale, and nothing updates it when the body turns back.
TEST_F(MountTest, WeaponMountedFacingRightIsMirroredOnce) {
    eng::GameObject* c = w.Chara("Chara_Player1", {"Hand"}, "Chara_Player", {}, true);
    auto* body = c->GetComponent<C_CharaObj>();
    body->m_FlipChara->transform()->SetLocalScale({-1, 1, 1});
    eng::GameObject* a = C_WeaponManager::WeaponEqulipmentName(c, "Hand", eng::PrefabRef("Prefab/Weapon/A"));
    EXPECT_EQ(a->transform()->localScale().x, -1);
    body->m_FlipChara->transform()->SetLocalScale({1, 1, 1});
    EXPECT_EQ(a->transform()->localScale().x, -1) << "taken at mounting time only";
}

TEST_F(MountTest, UnequipAndEquipInOneFrameKeepTheOldUntilTheFrameEnds) {
    eng::GameObject* c = w.Chara("Chara_Player1", {"Hand"});
    // A Ref tests false once its object is destroyed, which a raw pointer could not show. That is
    // how the test sees the old weapon disappear.
    eng::Ref<eng::GameObject> old(
        C_WeaponManager::WeaponEqulipmentName(c, "Hand", eng::PrefabRef("Prefab/Weapon/A")));
    w.world->RunFrames(1);
    // Unequipping frees the point at once, which lets the next mount use it in the same frame,
    // while the old object lives on until the frame ends.
    C_WeaponManager::WeaponAllUnEquipment(&WeaponWorld::Status(c));
    EXPECT_FALSE(WeaponWorld::Status(c).m_WeaponPointList[0].m_ActiveFlg);
    eng::GameObject* fresh =
        C_WeaponManager::WeaponEqulipmentName(c, "Hand", eng::PrefabRef("Prefab/Weapon/B"));
    EXPECT_TRUE(old) << "still there in this frame";
    EXPECT_EQ(fresh->transform()->parent(), WeaponWorld::Status(c).m_WeaponPointList[0].m_Obj->transform());
    w.world->RunFrames(1);
    EXPECT_FALSE(old);
    // The end of the frame removes only the old weapon; the point must still refer to the new one.
    EXPECT_EQ(Mounted(c, "Hand"), fresh);
}

// A slot holds at most one entry per point name: adding C for "Hand" overwrites A where it stood,
// so the list keeps two entries with C first and B second. A slot number past the end changes
// nothing.
TEST_F(MountTest, SlotsFillAndMountThroughTheCharacterStatus) {
    eng::GameObject* c = w.Chara("Chara_Player1", {"Hand", "Back"});
    auto& s = WeaponWorld::Status(c);
    s.CharaWeaponADD(0, "Hand", *w.manager->GetWeaponNameSearch("A"));
    s.CharaWeaponADD(0, "Back", *w.manager->GetWeaponNameSearch("B"));
    s.CharaWeaponADD(0, "Hand", *w.manager->GetWeaponNameSearch("C"));  // replaces A
    s.CharaWeaponADD(2, "Hand", *w.manager->GetWeaponNameSearch("A"));  // no slot 2
    auto* slots = c->GetComponent<C_WeaponSlot>();
    ASSERT_EQ(slots->m_SlotList[0].m_WeaponObjList.size(), 2u);
    EXPECT_EQ(slots->m_SlotList[0].m_WeaponObjList[0].m_WeaponObj.m_ObjName, "C");
    EXPECT_TRUE(slots->m_SlotList[1].m_WeaponObjList.empty());
    // Filling slots only records weapons. This call is what mounts those of the current slot.
    s.CharaWeaponSet();
    w.world->RunFrames(1);
    ASSERT_NE(Mounted(c, "Hand"), nullptr);
    EXPECT_EQ(Mounted(c, "Hand")->name(), "C");
    EXPECT_EQ(Mounted(c, "Back")->name(), "B");
}

// Mounting a short range weapon registers it with the status immediately, with no frame in
// between, and unequipping clears the flag just as directly.
TEST_F(MountTest, MeleeWeaponBecomesTheCharactersSwingRequestTarget) {
    eng::GameObject* c = w.Chara("Chara_Player1", {"Hand"});
    w.world->RunFrames(1);
    eng::GameObject* blade =
        C_WeaponManager::WeaponEqulipmentName(c, "Hand", eng::PrefabRef("Prefab/Weapon/Blade"));
    auto& s = WeaponWorld::Status(c);
    EXPECT_TRUE(s.m_NowShortWeaponflg);
    EXPECT_EQ(s.m_NowShortWeapon.m_WeaponObj.get(), blade);
    EXPECT_EQ(s.m_WeaponPointList[0].m_WeaponType, WS::en_WeaponType::ShortRangeWeapon);
    C_WeaponManager::WeaponAllUnEquipment(&s);
    EXPECT_FALSE(s.m_NowShortWeaponflg);
}

// A form that brings its own blade does not idle the one mounted before: every melee weapon on
// the character swings when it attacks, and none while a melee attack holds them.
TEST_F(MountTest, EveryMountedMeleeWeaponSwings) {
    eng::GameObject* c = w.Chara("Chara_Player1", {"Hand", "Back"}, "Chara_Player", {}, true);
    w.world->RunFrames(1);
    // "Hand" is mounted last, so the blade on "Back" is the earlier one, the one that would stay
    // idle if only the latest melee weapon swung.
    for (const char* point : {"Back", "Hand"})
        C_WeaponManager::WeaponEqulipmentName(c, point, eng::PrefabRef("Prefab/Weapon/Blade"));
    w.world->RunFrames(1);  // the blades start
    struct Case {
        const char* what;
        bool meleeAttackRuns;
        int shots;
    } cases[] = {{"both swing", false, 2}, {"a melee attack holds them", true, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WeaponWorld::Status(c).m_NowShortRangeAttackFlg = k.meleeAttackRuns;
        // Destroy defers the removal to the end of the frame, so the child list can be walked
        // while its members are being marked.
        for (auto& b : w.bullets->children()) w.world->Destroy(b.get());
        w.world->RunFrames(20);  // past the cool-downs
        // Read after the waiting frames, so that only shots caused by the push below are counted:
        // one for each blade gives 2, and a running melee attack gives 0.
        int before = w.ShotCount();
        WeaponWorld::ObjStatus(c).m_PushFlg = C_ObjectStatus::PushFlg::PushLong;
        w.world->RunFrames(2);  // the step asks, the weapons swing
        EXPECT_EQ(w.ShotCount() - before, k.shots);
    }
}

// The character step fires a mounted weapon through its weapon record and its carried part.
TEST_F(MountTest, AMountedWeaponIsWhatTheCharacterStepFires) {
    eng::GameObject* c = w.Chara("Chara_Player1", {"Hand"});
    eng::GameObject* a = C_WeaponManager::WeaponEqulipmentName(c, "Hand", eng::PrefabRef("Prefab/Weapon/A"));
    ASSERT_NE(a, nullptr);
    auto* gun = a->GetComponent<C_WeaponObj>();
    ASSERT_NE(gun, nullptr);
    // The lookup by CarriedWeapon, the type the character step works with, must find the very same
    // component as the lookup by C_WeaponObj.
    EXPECT_EQ(a->GetComponent<CarriedWeapon>(), gun);
    EXPECT_EQ(gun->Character.get(), c) << "the mount names the carrier";
    EXPECT_EQ(a->GetComponent<WS>()->m_AttackTiming, WS::AttackTiming::PushLong);
}

// ---- slot look-ups ----

TEST(WeaponSlotLookups, NamesOfAPointFollowTheFirstEntryWithATemplate) {
    // "Ghost" comes first for the point but has no template reference, so the lookups pass over it
    // to "A". With only "Ghost" left the answer is an empty name, as it is for a point with no
    // entry.
    WeaponWorld w;
    w.Template("Weapon/A", WeaponYaml("A", "LongRangeWeapon", ""));
    C_WeaponSlot::C_Slot slot;
    C_WeaponSlot::C_WeaponObj noTemplate, withTemplate;
    noTemplate.m_SetPointName = "Hand";
    noTemplate.m_ObjName = "Ghost";
    withTemplate.m_SetPointName = "Hand";
    withTemplate.m_ObjName = "A";
    withTemplate.m_WeaponObj.m_Obj = eng::PrefabRef("Prefab/Weapon/A");
    slot.m_WeaponObjList = {noTemplate, withTemplate};
    EXPECT_EQ(slot.GetWeaponNameSetPointName("Hand"), "A");
    // The display name comes from the template's status; the slot entry itself is given none here.
    EXPECT_EQ(slot.GetWeaponNameSetPointNameJp("Hand"), "テスト");
    EXPECT_EQ(slot.GetWeaponNameSetPointName("Back"), "");
    slot.m_WeaponObjList = {noTemplate};
    EXPECT_EQ(slot.GetWeaponNameSetPointName("Hand"), "") << "an entry without a template gives nothing";
    // The result fits a last index rather than a count: one entry gives 0 and an empty list gives
    // -1. Entries without a template are included.
    EXPECT_EQ(slot.GetWeaponMax(), 0);
    slot.WeaponPointDelete("Hand");
    EXPECT_EQ(slot.GetWeaponMax(), -1);
    EXPECT_FALSE(slot.GetWeaponPointCheck("Hand"));
}

// ---- starting weapons ----

struct StartTest : MountTest {
    // These initialisers run after the MountTest constructor, so the templates and the database
    // are ready. The component works through its list when frames run, so tests add their entries
    // before the first RunFrames.
    eng::GameObject* chara = w.Chara("Chara_Player1", {"Hand"});
    C_StartWeaponSet* start = chara->AddComponent<C_StartWeaponSet>();
    void Entry(const std::string& point, int slot, const std::string& weapon,
               std::vector<std::string> random = {}) {
        C_StartWeaponSet::C_StartSetWeaponObj e;
        e.m_WeaponPointName = point;
        e.m_SlotNum = slot;
        e.m_SetWeaponName = weapon;
        // The random flag follows from the list, so leaving the last argument out gives a fixed
        // weapon.
        e.m_RandomSetWeaponFlg = !random.empty();
        e.m_RandomSetWeaponNameList = random;
        start->m_StartSetWeaponList.push_back(e);
    }
};

TEST_F(StartTest, EachSlotGetsItsWeaponAndTheCurrentOneIsMounted) {
    Entry("Hand", 0, "A");
    Entry("Hand", 1, "B");
    w.world->RunFrames(2);
    ASSERT_NE(Mounted(chara, "Hand"), nullptr);
    EXPECT_EQ(Mounted(chara, "Hand")->name(), "A");
    auto& s = WeaponWorld::Status(chara);
    // Changing the index alone mounts nothing; CharaWeaponSet reads it and swaps the weapon.
    s.m_NowCharaWeapon = 1;
    s.CharaWeaponSet();
    w.world->RunFrames(1);
    EXPECT_EQ(Mounted(chara, "Hand")->name(), "B");
}

// Both entries name the same point and slot, so one slot entry remains. The count over the whole
// world also catches a weapon that was left behind without a point referring to it.
TEST_F(StartTest, SecondEntryForThePointReplacesTheFirst) {
    Entry("Hand", 0, "A");
    Entry("Hand", 0, "C");
    w.world->RunFrames(2);
    EXPECT_EQ(chara->GetComponent<C_WeaponSlot>()->m_SlotList[0].m_WeaponObjList.size(), 1u);
    EXPECT_EQ(Mounted(chara, "Hand")->name(), "C");
    EXPECT_EQ(w.world->FindObjectsOfType<C_WeaponObj>().size(), 1u) << "the earlier passes' weapons went";
}

// Slot 5 does not exist, so B is dropped, and the mounting that goes with that entry still leaves
// slot 0's A in the hand.
TEST_F(StartTest, SlotOutsideTheCharactersSlotsAddsNothingButStillMounts) {
    Entry("Hand", 0, "A");
    Entry("Hand", 5, "B");
    w.world->RunFrames(2);
    EXPECT_EQ(Mounted(chara, "Hand")->name(), "A");
}

TEST_F(StartTest, UnknownNameIsLoggedAndSkipped) {
    // The capture has to exist before the frames run, since the message is written while the list
    // is worked through.
    eng::LogCapture log;
    Entry("Hand", 0, "Nope");
    w.world->RunFrames(2);
    EXPECT_TRUE(log.Contains("\"Nope\""));
    EXPECT_EQ(Mounted(chara, "Hand"), nullptr);
}

// With 300 draws from three names each is expected 100 times, with a standard deviation of about
// 8. The limits allow 71 to 129, some three and a half deviations either way, so an even draw
// rarely fails while a clear bias does.
TEST_F(MountTest, RandomStartingWeaponIsEachListedNameAboutEquallyOften) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i) {
        eng::GameObject* c = w.Chara("Chara_Player1", {"Hand"});
        auto* start = c->AddComponent<C_StartWeaponSet>();
        C_StartWeaponSet::C_StartSetWeaponObj e;
        e.m_WeaponPointName = "Hand";
        e.m_RandomSetWeaponFlg = true;
        e.m_RandomSetWeaponNameList = {"A", "B", "C"};
        start->m_StartSetWeaponList.push_back(e);
        // Called directly instead of waiting for a frame: the weapon is on the point when the call
        // returns, so its name can be read on the next line.
        start->WeaponSet();
        seen[WeaponWorld::Status(c).m_WeaponPointList[0].m_WeaponObj->name()] += 1;
        // Removes the character and completes the removal before the next round, so 300 characters
        // do not pile up in the world.
        w.world->Destroy(c);
        w.world->RunFrames(1);
    }
    for (const char* n : {"A", "B", "C"}) {
        EXPECT_GT(seen[n], 70) << n;
        EXPECT_LT(seen[n], 130) << n;
    }
}

}  // namespace

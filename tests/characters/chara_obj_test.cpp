/*
 * Checks the step of a character: regeneration, death, armour, facing, movement, fire requests and
 * effects. A test builds a character with Chara, runs a frame so that it starts, writes requests
 * or hit points into its components, runs another frame and reads the outcome. Requests such as
 * m_MoveVec and m_PushFlg are spent by the step that reads them, so a held input has to be written
 * again before each frame. Results show up in the same components, on the rigid body, in the run
 * state, in the figures from Stats() and as spawned objects counted by name.
 */
#include <gtest/gtest.h>

#include <map>

#include "characters/chara_fixture.h"
#include "characters/weapon_status.h"
#include "items/drop_item.h"
#include "story/destroy_unlock_story.h"

using namespace eng;
using testing_support::CharaParts;
using testing_support::CharaWorld;
using Push = C_ObjectStatus::PushFlg;
using Look = C_CharaObj::EN_CharaMoveVec;
using Timing = weapon_kinds::AttackTiming;

namespace {

// Inherits the world as a base, so tests call Chara, Frame and Count directly. Each test gets a
// new CharaWorld, whose constructor also clears the static Stats() figures; counts therefore start
// at zero.
struct CharaObjTest : ::testing::Test, CharaWorld {};

}  // namespace

// ---------------------------------------------------------------- regeneration

struct RegenCase {
    // Rates are per second and the checked frame lasts 0.1 s, so a rate of 10 adds 1.
    const char* name;
    float hp, hpRecovery, sp, spRecovery, spDelay;
    float hpAfter, spAfter;
};

// Hit points and spirit regenerate apart from each other, and the delay holds back spirit alone:
// with 0.5 s left, hit points go from 50 to 51 while spirit stays at 20. The caps apply after
// adding, so 99.5 + 1 ends at 100, and a negative rate takes points away. The delay keeps counting
// below zero, from -3 to -3.1.
TEST_F(CharaObjTest, RegenerationOfHitAndSpiritPoints) {
    const RegenCase cases[] = {
        {"both regenerate", 50, 10, 20, 5, 0, 50 + 10 * 0.1f, 20 + 5 * 0.1f},
        {"spirit waits for its delay", 50, 10, 20, 5, 0.5f, 51, 20},
        {"a negative delay still regenerates", 50, 10, 20, 5, -3, 51, 20.5f},
        {"the caps hold after regeneration", 99.5f, 10, 99.9f, 5, 0, 100, 100},
        {"full stays full", 100, 10, 100, 5, 0, 100, 100},
        {"a draining rate still drains", 100, -10, 100, -5, 0, 99, 99.5f},
    };
    for (const auto& k : cases) {
        CharaParts c = Chara(k.name, "Chara_Enemy");
        c.status->m_SpiritualPointMAX = 100;
        Frame(0.1f);  // before the first frame: nothing regenerates yet
        c.status->m_HitPoint = k.hp;
        c.status->m_HitPointRecoveryPoint = k.hpRecovery;
        c.status->m_SpiritualPoint = k.sp;
        c.status->m_SpiritualRecoveryPoint = k.spRecovery;
        c.status->m_SPRecoveryDelayTime = k.spDelay;
        Frame(0.1f);  // read in the same frame, as a gauge or the report would
        EXPECT_NEAR(c.status->m_HitPoint, k.hpAfter, 1e-4) << k.name;
        EXPECT_NEAR(c.status->m_SpiritualPoint, k.spAfter, 1e-4) << k.name;
        EXPECT_NEAR(c.status->m_SPRecoveryDelayTime, k.spDelay - 0.1f, 1e-4) << k.name;
    }
}

// A rate of 1000 would add about 16.7 points in a 1/60 s frame, enough to bring the character back
// if regeneration ran at zero. Staying at 0 shows that it is skipped there.
TEST_F(CharaObjTest, AtExactlyZeroHitPointsThereIsNoRegenerationAndTheCharacterDies) {
    // The player, which stays after death (an enemy would be gone by the check).
    CharaParts c = Chara("Chara_Player1", "Chara_Player");
    c.status->m_HitPointRecoveryPoint = 1000;
    Frame();
    c.status->m_HitPoint = 0;
    Frame();
    EXPECT_EQ(c.obj->m_Alive, C_CharaObj::EN_CharaAlive::Dead);
    EXPECT_FLOAT_EQ(c.status->m_HitPoint, 0);
}

// ---------------------------------------------------------------- death

TEST_F(CharaObjTest, AnEnemyDiesOnceWithScorePurronominAndEffectAndIsDestroyed) {
    CharaParts c = Chara("Enemy", "Chara_Enemy");
    c.status->m_Score = 30;
    c.chara->m_DestroyEffectObj = PrefabRef("Prefab/Effect/TestBoom");
    c.go->AddComponent<C_DestroyUnlockStory>()->m_UnlockStoryName = "S_Enemy";
    auto* drop = c.go->AddComponent<C_DropItem>();
    drop->m_DropItemList.push_back({PrefabRef("Prefab/Effect/TestDust"), 100, 1});
    // 100 + 30 passes the record of 120, so one death has to raise both the score and the high
    // score to 130.
    m.data->m_Score = 100;
    m.data->m_HighScore = 120;
    Frame();
    // c.go dangles once the enemy is destroyed, so the Ref is what may be asked afterwards.
    Ref<GameObject> enemy(c.go);
    c.status->m_HitPoint = -5;
    Frame();
    EXPECT_FALSE(enemy) << "destroyed at the end of its death frame";
    EXPECT_EQ(m.data->m_Purronomin, 1);
    EXPECT_EQ(m.data->m_Score, 130);
    EXPECT_EQ(m.data->m_HighScore, 130);
    EXPECT_EQ(Count("TestBoom"), 1);
    EXPECT_EQ(Count("TestDust"), 1) << "the drop table is rolled once";
    std::vector<std::string> order;  // roots in the order they were made
    world->ForEachObject([&](GameObject* g) {
        if (!g->transform()->parent() && (g->name() == "TestBoom" || g->name() == "TestDust"))
            order.push_back(g->name());
    });
    EXPECT_EQ(order, (std::vector<std::string>{"TestBoom", "TestDust"})) << "the drop comes after the effect";
    EXPECT_TRUE(m.data->SearchUnlockStory("S_Enemy"));
    EXPECT_FALSE(m.data->m_ScoreSetFlg) << "only the player's death ends the run";
    Frames(5);
    EXPECT_EQ(m.data->m_Purronomin, 1);
    EXPECT_EQ(C_CharaObj::Stats().enemiesDefeated, 1);
}

TEST_F(CharaObjTest, ADeadCharacterNeverDiesAgainHoweverLowItsHitPointsGo) {
    CharaParts c = Chara("Boss", "Chara_Enemy");
    c.chara->m_DestroyEffectObj = PrefabRef("Prefab/Effect/TestBoom");
    c.status->m_Score = 5;
    Frame();
    // Sets the state by hand, without a death step. Since -100 hit points then bring no score,
    // count or effect, it is m_Alive that guards the rewards and not the hit points.
    c.obj->m_Alive = C_CharaObj::EN_CharaAlive::Dead;  // already dead, e.g. a second hit in the frame
    c.status->m_HitPoint = -100;
    Frames(3);
    EXPECT_EQ(m.data->m_Purronomin, 0);
    EXPECT_EQ(m.data->m_Score, 0);
    EXPECT_EQ(Count("TestBoom"), 0);
}

TEST_F(CharaObjTest, WithoutADestroyEffectThereIsNoEffectButTheScoreStillCounts) {
    CharaParts c = Chara("Enemy", "Chara_Enemy");
    c.status->m_Score = 7;
    Frame();
    // Exactly 0 is enough for a death, unlike armour, which has to drop below 0.
    c.status->m_HitPoint = 0;
    Frame();
    EXPECT_EQ(m.data->m_Score, 7);
    EXPECT_EQ(Count("TestBoom"), 0);
}

TEST_F(CharaObjTest, ThePlayersDeathCountsEndsTheRunAndTheResultOpensFourSecondsLater) {
    GameObject* result = world->CreateGameObject("Result");
    result->SetActive(false);
    m.data->m_ResultObj = result;
    CharaParts p = Chara("Chara_Player1", "Chara_Player");
    p.status->m_Score = 3;
    p.chara->m_DestroyEffectObj = PrefabRef("Prefab/Effect/TestBoom");
    Frame();
    p.status->m_HitPoint = 0;
    // The player takes the same path as an enemy for score, count and effect, but is deactivated
    // instead of destroyed and is left out of enemiesDefeated.
    Frame();
    EXPECT_EQ(p.obj->m_Alive, C_CharaObj::EN_CharaAlive::Dead);
    EXPECT_FALSE(p.go->activeSelf()) << "the player stays, deactivated";
    EXPECT_FALSE(p.go->destroyPending());
    EXPECT_EQ(m.data->m_Purronomin, 1) << "the player's own death counts too";
    EXPECT_EQ(m.data->m_Score, 3);
    EXPECT_EQ(Count("TestBoom"), 1);
    EXPECT_EQ(C_CharaObj::Stats().enemiesDefeated, 0);
    // The run state turns the report into game over and opens the result 4 s later.
    Frame();
    EXPECT_TRUE(m.data->m_GameOverFlg);
    // 180 frames are 3 s, still short of the delay; 62 more bring it to 242 frames, about 4.03 s.
    Frames(3 * 60);
    EXPECT_FALSE(result->activeSelf());
    Frames(62);
    EXPECT_TRUE(result->activeSelf());
}

TEST_F(CharaObjTest, APlayerDeathDuringGameOverReportsNothing) {
    CharaParts p = Chara("Chara_Player1", "Chara_Player");
    Frame();
    // With game over already set, the player is still deactivated, but no new report is raised, so
    // no second result can follow.
    m.data->m_GameOverFlg = true;
    p.status->m_HitPoint = -1;
    Frame();
    EXPECT_FALSE(m.data->m_ScoreSetFlg);
    EXPECT_FALSE(p.go->activeSelf());
}

TEST_F(CharaObjTest, FullRecoveryFlagHealsTheLivingPlayerOnly) {
    CharaParts p = Chara("Chara_Player1", "Chara_Player");
    CharaParts e = Chara("Enemy", "Chara_Enemy");
    Frame();
    p.status->m_HitPoint = 10;
    e.status->m_HitPoint = 10;
    // One frame uses up the flag: the player goes from 10 to its maximum of 100, the enemy stays
    // at 10, and the flag is cleared so the heal happens once.
    m.data->m_PlayerAllRecoveryFlg = true;
    Frame();
    EXPECT_FLOAT_EQ(p.status->m_HitPoint, 100);
    EXPECT_FLOAT_EQ(e.status->m_HitPoint, 10);
    EXPECT_FALSE(m.data->m_PlayerAllRecoveryFlg);
}

// ---------------------------------------------------------------- armour

TEST_F(CharaObjTest, ArmourGetsItsHitPointsAndBreaksOnlyBelowZeroOnce) {
    CharaParts c = Chara("Golem", "Chara_Enemy");
    GameObject* armour = world->CreateGameObject("Armour", c.go->transform());
    auto* armourSt = armour->AddComponent<C_ObjectStatus>();
    GameObject* core = world->CreateGameObject("Core", c.go->transform());
    core->SetActive(false);
    // A part links an armour object to the body object behind it. The character writes
    // m_HitPointMax into the armour's own status, and on a break swaps the two objects' active
    // states, spawns the effect and removes the weapon points named in the list.
    C_CharaStatus::C_ArmorPart part;
    part.m_ArmorHitPointObj = armour;
    part.m_BodyHitPointObj = core;
    part.m_HitPointMax = 40;
    part.m_ArmorPartBreakEffect = PrefabRef("Prefab/Effect/TestShards");
    part.m_BreakWeaponPointNameList = {"Shoulder"};
    c.chara->m_ArmorPartList.push_back(part);
    // Shoulder appears twice with another point between, so removal has to take every match and
    // leave Hand in place.
    for (const char* n : {"Shoulder", "Hand", "Shoulder"}) {
        C_CharaStatus::C_WeaponPoint wp;
        wp.m_Name = n;
        c.chara->m_WeaponPointList.push_back(wp);
    }
    Frame();
    EXPECT_FLOAT_EQ(armourSt->m_HitPointMAX, 40);
    EXPECT_FLOAT_EQ(armourSt->m_HitPoint, 40);

    armourSt->m_HitPoint = 0;
    Frame();
    EXPECT_FALSE(c.chara->m_ArmorPartList[0].m_ArmorBreakFlg) << "0 is still whole";
    EXPECT_TRUE(armour->activeSelf());

    armourSt->m_HitPoint = -0.1f;
    Frame();
    const auto& broken = c.chara->m_ArmorPartList[0];
    EXPECT_TRUE(broken.m_ArmorBreakFlg);
    EXPECT_FALSE(armour->activeSelf());
    EXPECT_TRUE(core->activeSelf());
    EXPECT_EQ(Count("TestShards"), 1);
    ASSERT_EQ(c.chara->m_WeaponPointList.size(), 1u) << "both points of the name go";
    EXPECT_EQ(c.chara->m_WeaponPointList[0].m_Name, "Hand");
    EXPECT_EQ(c.obj->m_Alive, C_CharaObj::EN_CharaAlive::Alive);

    // The armour is shown again with its hit points still below zero. m_ArmorBreakFlg is what
    // prevents a second break and a second effect.
    armour->SetActive(true);
    Frames(3);
    EXPECT_EQ(Count("TestShards"), 1) << "breaks once";
}

// ---------------------------------------------------------------- facing

TEST_F(CharaObjTest, FacingMirrorsThePictureOnlyForLeftAndRight) {
    struct Step {
        Look look;
        float scaleX;
    };
    // Left means x = 1 and Right means x = -1. Up, Down and Idle keep the last side, which is why
    // -1 holds through Up and Down until Left comes.
    const std::vector<Step> steps = {
        {Look::Idle, 1}, {Look::Right, -1}, {Look::Up, -1},    {Look::Down, -1},
        {Look::Left, 1}, {Look::Idle, 1},   {Look::Right, -1},
    };
    CharaParts c = Chara("Walker", "Chara_Enemy");
    c.flip->transform()->SetLocalScale({1, 2, 3});
    Frame();
    for (size_t i = 0; i < steps.size(); ++i) {
        c.obj->m_CharaLookVec = steps[i].look;
        Frame();
        Vector3 s = c.flip->transform()->localScale();
        EXPECT_FLOAT_EQ(s.x, steps[i].scaleX) << "step " << i;
        EXPECT_FLOAT_EQ(s.y, 2);
        EXPECT_FLOAT_EQ(s.z, 3);
    }
    c.chara->m_CharaNonFlipFlg = true;
    c.obj->m_CharaLookVec = Look::Left;
    Frame();
    EXPECT_FLOAT_EQ(c.flip->transform()->localScale().x, -1) << "never mirrored with the flag";
}

// ---------------------------------------------------------------- jump, limits, impulse

TEST_F(CharaObjTest, JumpAddsItsPowerThenWaitsForTheCoolDown) {
    CharaParts p = Chara("Chara_Player1", "Chara_Player");
    p.chara->m_JumpPower = 0.8f;
    p.chara->m_JumpCoolDown = 3;
    Frame(0.02f);
    EXPECT_EQ(p.obj->m_JumpCounter, -1) << "starts at 0 and counts down every frame";
    std::vector<bool> jumped;
    for (int i = 0; i < 9; ++i) {
        p.chara->m_JumpFlg = true;  // held
        Vector2 before = p.body->velocity();
        Frame(0.02f);
        // Nothing else moves the body upwards here, as gravity is off, so a gain above 0.5 in one
        // frame marks a jump of power 0.8.
        jumped.push_back(p.body->velocity().y - before.y > 0.5f);
    }
    // The jump frame leaves the counter at 2 (set to 3, then counted); 1, 0, -1 follow, and
    // the frame that finds it below 0 jumps again: one jump every cool-down + 1 frames.
    EXPECT_EQ(jumped, (std::vector<bool>{true, false, false, false, true, false, false, false, true}));
    EXPECT_EQ(C_CharaObj::Stats().jumps, 3);

    p.body->SetVelocity({0, 0});
    p.chara->m_FlyFlg = true;
    p.chara->m_JumpFlg = true;
    // The ninth frame above jumped and left the counter at 2, so ten frames of flight take it to
    // -8.
    Frames(10, 0.02f);
    EXPECT_EQ(C_CharaObj::Stats().jumps, 3) << "no jumping while flying";
    EXPECT_LT(p.obj->m_JumpCounter, -5) << "the counter runs on, below 0";
}

TEST_F(CharaObjTest, ImpulseIsTheClampedRequestTimesFiftyTimesTheFrameTime) {
    struct Case {
        Vector2 request;
        float xMax, yMax;
        Vector2 velocity;  // mass 1, no gravity
    };
    const Case cases[] = {
        {{5, 0}, 1, 1, {1, 0}},
        {{-0.5f, 0.25f}, 1, 1, {-0.5f, 0.25f}},
        {{0, -9}, 1, 2, {0, -2}},
    };
    for (const auto& k : cases) {
        CharaParts c = Chara("Mover", "Chara_Enemy");
        c.chara->m_MoveSpeedXMax = k.xMax;
        c.chara->m_MoveSpeedYMax = k.yMax;
        Frame(0.02f);
        c.obj->m_MoveVec = k.request;
        Frame(0.02f);
        EXPECT_NEAR(c.body->velocity().x, k.velocity.x, 1e-3);
        EXPECT_NEAR(c.body->velocity().y, k.velocity.y, 1e-3);
        EXPECT_FLOAT_EQ(c.obj->m_MoveVec.x, 0) << "a request lasts one frame";
        EXPECT_FLOAT_EQ(c.obj->m_MoveVec.y, 0);
        world->DestroyImmediate(c.go);
    }
}

// With m_SetPosMoveFlg set, the request of 5 arrives whole, without regard to the two speed
// limits.
TEST_F(CharaObjTest, SetPositionMoveLiftsTheLimits) {
    CharaParts c = Chara("Mover", "Chara_Enemy");
    Frame(0.02f);
    c.status->m_SetPosMoveFlg = true;
    c.obj->m_MoveVec = {5, 0};
    Frame(0.02f);
    EXPECT_NEAR(c.body->velocity().x, 5, 1e-3);
}

// Flight comes first and gives 0. Otherwise a running attack timer or a move to a set position
// selects m_ActionTimeGravityScale, and without either the normal scale of 1.5 applies. The last
// row sets both flight and timer to pin that order.
TEST_F(CharaObjTest, GravityScaleFollowsAttackTimerPositionMoveAndFlight) {
    struct Case {
        const char* name;
        float actionTimer;
        bool setPosMove, fly;
        float gravity;
    };
    const Case cases[] = {
        {"normal", 0, false, false, 1.5f},
        {"right after an attack", 1, false, false, 0.2f},
        {"moving to a set position", 0, true, false, 0.2f},
        {"flying, even right after an attack", 1, false, true, 0},
    };
    for (const auto& k : cases) {
        CharaParts c = Chara(k.name, "Chara_Enemy");
        c.chara->m_GravityScale = 1.5f;
        c.chara->m_ActionTimeGravityScale = 0.2f;
        Frame();
        c.chara->m_ActionGravityTimer = k.actionTimer;
        c.status->m_SetPosMoveFlg = k.setPosMove;
        c.chara->m_FlyFlg = k.fly;
        Frame();
        EXPECT_FLOAT_EQ(c.body->gravityScale(), k.gravity) << k.name;
    }
}

// ---------------------------------------------------------------- fire requests

namespace {

// The part of a weapon object the character drives, on an object with a weapon record.
class C_TestGun : public CarriedWeapon {
    PURRO_COMPONENT(C_TestGun)
public:
    template <class V>
    void Fields(V&) {}
};
PURRO_REGISTER_COMPONENT(C_TestGun)

GameObject* Gun(World& world, GameObject* chara, const char* name, Timing timing) {
    GameObject* g = world.CreateGameObject(name, chara->transform());
    g->AddComponent<TovrelEditer::C_WeaponStatus>()->m_AttackTiming = timing;
    g->AddComponent<C_TestGun>();
    return g;
}
// Returns a reference, so tests can both read a request and preset it. The object must carry a
// C_TestGun for the lookup to succeed.
bool& Shot(GameObject* g) { return g->GetComponent<C_TestGun>()->m_ShotFlg; }

}  // namespace

TEST_F(CharaObjTest, FireRequestsMatchTheButtonStateByName) {
    CharaParts c = Chara("Gunner", "Chara_Enemy");
    const Timing timings[] = {Timing::PushStart, Timing::PushLong, Timing::PushEnd};
    std::vector<GameObject*> guns;
    for (Timing t : timings) {
        GameObject* g = Gun(*world, c.go, "Gun", t);
        guns.push_back(g);
        C_CharaStatus::C_WeaponPoint wp;
        wp.m_Name = "P";
        wp.m_WeaponObj = g;
        c.chara->m_WeaponPointList.push_back(wp);
    }
    GameObject* sword = Gun(*world, c.go, "Sword", Timing::PushStart);
    Shot(sword) = true;  // a request the list never touches stays as it is
    C_CharaStatus::C_WeaponPoint melee;
    melee.m_WeaponObj = sword;
    melee.m_WeaponType = weapon_kinds::en_WeaponType::ShortRangeWeapon;
    c.chara->m_WeaponPointList.push_back(melee);
    Frame();

    // One gun per timing is checked against each button state. The rows also show that an earlier
    // request is withdrawn: the PushStart gun is true in the first row and has to be false in the
    // second, though nothing in the test clears it.
    const std::pair<Push, std::vector<bool>> table[] = {
        {Push::PushStart, {true, false, false}},
        {Push::PushLong, {false, true, false}},
        {Push::PushEnd, {false, false, true}},
        {Push::NonPush, {false, false, false}},
    };
    for (const auto& [push, expected] : table) {
        c.status->m_PushFlg = push;
        Frame();
        for (size_t i = 0; i < guns.size(); ++i)
            EXPECT_EQ(Shot(guns[i]), expected[i]) << "push " << static_cast<int>(push) << " gun " << i;
        EXPECT_EQ(c.status->m_PushFlg, Push::NonPush) << "the button state is spent by the step";
    }
    EXPECT_TRUE(Shot(sword)) << "melee weapons on points are not fired by the list";

    // The current melee weapon fires by the same rule while no melee attack runs.
    Shot(sword) = false;
    c.chara->m_NowShortWeapon = melee;
    c.chara->m_NowShortWeaponflg = true;
    c.status->m_PushFlg = Push::PushStart;
    Frame();
    EXPECT_TRUE(Shot(sword));
    // A melee attack in progress blocks the request, so the flag cleared on the next line stays
    // false even though timing and button match.
    c.chara->m_NowShortRangeAttackFlg = true;
    Shot(sword) = false;
    c.status->m_PushFlg = Push::PushStart;
    Frame();
    EXPECT_FALSE(Shot(sword));
}

TEST_F(CharaObjTest, AHeldButtonStateWithoutNewInputFiresOnlyOnce) {
    CharaParts c = Chara("Gunner", "Chara_Enemy");
    GameObject* g = Gun(*world, c.go, "Gun", Timing::PushLong);
    C_CharaStatus::C_WeaponPoint wp;
    wp.m_WeaponObj = g;
    c.chara->m_WeaponPointList.push_back(wp);
    Frame();
    c.status->m_PushFlg = Push::PushLong;
    Frame();
    EXPECT_TRUE(Shot(g));
    // m_PushFlg was reset by the frame before, so this step sees no button and writes the request
    // back to false.
    Frame();
    EXPECT_FALSE(Shot(g));
}

// ---------------------------------------------------------------- movement effect, hit view

TEST_F(CharaObjTest, MovementEffectAboutOnceASecondWhileMovingSideways) {
    CharaParts c = Chara("Runner", "Chara_Enemy");
    c.chara->m_MoveEffectObj = PrefabRef("Prefab/Effect/TestDust");
    GameObject* feet = world->CreateGameObject("Feet", c.go->transform());
    feet->transform()->SetLocalPosition({0.5f, -0.4f, 0});
    c.chara->m_MoveEffectPoint = feet->transform();
    Frame(0.1f);
    // m_MoveVec lasts one frame, so it is set again for each. Three effects in 2.5 s fit one as
    // the walk begins and one about every second after it.
    for (int i = 0; i < 25; ++i) {  // 2.5 s of walking
        c.obj->m_MoveVec = {0.2f, 0};
        Frame(0.1f);
    }
    EXPECT_EQ(Count("TestDust"), 3);
    GameObject* dust = nullptr;
    world->ForEachObject([&](GameObject* g) {
        if (g->name() == "TestDust") dust = g;
        return true;
    });
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->transform()->parent(), c.go->transform()) << "the effect follows the character";
    for (int i = 0; i < 30; ++i) Frame(0.1f);  // standing still
    EXPECT_EQ(Count("TestDust"), 3);
}

// Each view starts in the opposite state of the option, so the player's passes only if the step
// changes it and the enemy's only if the step leaves it untouched.
TEST_F(CharaObjTest, HitViewFollowsTheOptionForThePlayerOnly) {
    for (bool option : {true, false}) {
        m.data->m_OptionData.m_HitViewFlg = option;
        CharaParts p = Chara("Chara_Player1", "Chara_Player");
        GameObject* view = world->CreateGameObject("HitView", p.go->transform());
        view->SetActive(!option);
        p.obj->m_HitViewObj = view;
        CharaParts e = Chara("Enemy", "Chara_Enemy");
        GameObject* enemyView = world->CreateGameObject("HitView", e.go->transform());
        enemyView->SetActive(!option);
        e.obj->m_HitViewObj = enemyView;
        Frame();
        EXPECT_EQ(view->activeSelf(), option);
        EXPECT_EQ(enemyView->activeSelf(), !option) << "an enemy's hit view is left alone";
    }
}

TEST_F(CharaObjTest, PlayerFiguresOfTheRun) {
    CharaParts p = Chara("Chara_Player1", "Chara_Player");
    p.go->transform()->SetPosition({0, 2, 0});
    Frame();
    EXPECT_FLOAT_EQ(C_CharaObj::Stats().maxY, 2);
    p.status->m_HitPoint -= 30;
    Frame();
    // At 60 points a second, one 1/60 s frame gives back 1 point. Summing net changes would report
    // 34 lost; the figure has to be 30 + 5 = 35.
    p.status->m_HitPointRecoveryPoint = 60;
    p.status->m_HitPoint -= 5;
    Frame();
    EXPECT_NEAR(C_CharaObj::Stats().damageTaken, 35, 1e-3) << "regeneration is not a negative loss";
    p.body->SetPosition({0, 6});
    Frame();
    p.body->SetPosition({0, 1});
    Frame();
    EXPECT_NEAR(C_CharaObj::Stats().maxY, 6, 0.05);
}

// The debug switch of long runs: the player keeps its hit points, and a void that would end the
// run sends it back to its last checkpoint. Off, a blow counts as ever.
TEST_F(CharaObjTest, TheUnhurtSwitchKeepsThePlayerWholeAndBringsItBackFromAVoid) {
    struct Case {
        const char* what;
        bool unhurt;
        float hitPoints;  // after the blow
        float expectHitPoints;
        bool backAtCheckpoint;
    } cases[] = {
        {"off: the blow counts", false, 40, 40, false},
        {"on: a blow leaves it whole", true, 40, 100, false},
        {"on: a void sends it back", true, 0, 100, true},
    };
    // Each row writes its own settings text, starts the player at x = 10 and places the checkpoint
    // at x = -20. With the switch on, 40 hit points return to 100 on the spot; 0 also returns to
    // 100 and moves the player, and it stays Alive instead of dying.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ContentErrors errors;
        Settings::LoadFromText(std::string("tags: [Chara_Player]\ndebug:\n  player_unhurt: ") +
                                   (k.unhurt ? "true" : "false") + "\n",
                               "settings.yaml", errors);
        ASSERT_TRUE(errors.empty());
        CharaParts p = Chara("Chara_Player1", "Chara_Player");
        GameObject* checkpoint = world->CreateGameObject("CheckPoint");
        checkpoint->transform()->SetPosition({-20, 3, 0});
        m.data->m_LastCheckpoint = checkpoint;
        p.go->transform()->SetPosition({10, -8, 0});
        Frame();  // it starts
        p.status->m_HitPoint = k.hitPoints;
        Frame();
        EXPECT_NEAR(p.status->m_HitPoint, k.expectHitPoints, 1e-3);
        EXPECT_EQ(p.obj->m_Alive, C_CharaObj::EN_CharaAlive::Alive);
        EXPECT_EQ(p.go->transform()->position().x < -19, k.backAtCheckpoint);
        // Removed at once, so the next row has a single player and a single checkpoint in the
        // world.
        world->DestroyImmediate(p.go);
        world->DestroyImmediate(checkpoint);
    }
    // The settings are static and would carry the switch into later tests.
    Settings::ResetToDefaults();
}

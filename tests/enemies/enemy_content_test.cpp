// The shipped enemies and bosses: their tables must be sound, and each one left alone with the
// player must go through its table and attack.
#include <gtest/gtest.h>

#include <set>

#include "combat/hp_bar.h"
#include "combat/object_hit_attack.h"
#include "enemies/boss_action_change.h"
#include "enemies/enemy_look.h"
#include "enemies/enemy_report.h"
#include "enemies/ghost_mode.h"
#include "enemy_world.h"
#include "platform/animation/animation.h"
#include "platform/content/resources.h"
#include "platform/graphics/graphics.h"
#include "platform/physics/physics.h"
#include "platform/ui/world_canvas.h"

using namespace eng;
using namespace enemy_test;

namespace {

// One row per shipped prefab, and the parameter of the suites below. `name` serves three times: as
// the prefab's file name under Prefab/Chara, as the key in the run report, and as the suffix of
// the test's name, which is why it may hold only letters, digits and underscores.
struct Kind8 {
    const char* name;
    // Measured along x, with the player on the enemy's left.
    float attackDistance;  // where the player stands for the attack test
    bool boss;
    bool bar;  // a tough one: its hit points show over its head
};
// The order matters: the boss suite at the end picks its rows by position, so a new ordinary enemy
// put before Chara_Boss01 shifts the bounds used there.
const Kind8 kKinds[] = {
    {"Chara_Enemy01_Walker", 1.2f, false, false},
    {"Chara_Enemy02_Hopper", 3, false, false},
    {"Chara_Enemy03_Flyer", 3, false, false},
    {"Chara_Enemy04_Charger", 4, false, true},
    {"Chara_Enemy05_Turret", 5, false, true},
    {"Chara_Enemy06_Shield", 1.8f, false, true},
    {"Chara_Enemy07_Swarm", 2, false, false},
    {"Chara_Enemy08_Sniper", 8, false, false},
    {"Chara_Boss01", 4, true, true},
    {"Chara_Boss02", 4, true, true},
    {"Chara_Boss03", 4, true, true},
};

class ShippedEnemyTest : public ::testing::TestWithParam<Kind8> {
protected:
    // The layer check looks "Enemy" up by name, so the project settings have to be loaded before a
    // test body runs. A failed assertion here makes gtest skip the body, while TearDown still
    // runs.
    void SetUp() override {
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        ASSERT_TRUE(Settings::Load(std::string(PURRO_SOURCE_ASSETS) + "/settings.yaml", errors));
    }
    // The assets directory and the cache outlive a test, so both are put back; otherwise a later
    // test would still find the shipped content.
    void TearDown() override {
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }
    // Hands out a raw pointer into the template, valid as long as `keep_` holds it. A template
    // that fails to load gives null, so callers assert on the result first.
    GameObject* LoadKind() {
        auto t = Resources::LoadTemplate(std::string("Prefab/Chara/") + GetParam().name);
        keep_ = t;
        return t ? t->root() : nullptr;
    }
    // Shares ownership of the template last loaded; a second LoadKind in the same test replaces
    // it.
    std::shared_ptr<eng::Template> keep_;
};

TEST_P(ShippedEnemyTest, IsAnEnemyWithASoundActionTable) {
    GameObject* root = LoadKind();
    ASSERT_NE(root, nullptr) << GetParam().name;
    EXPECT_EQ(root->tag(), "Chara_Enemy");
    EXPECT_EQ(root->layer(), Settings::NameToLayer("Enemy"));
    auto* st = root->GetComponent<C_ObjectStatus>();
    ASSERT_NE(st, nullptr);
    EXPECT_GT(st->m_HitPointMAX, 0);
    EXPECT_EQ(st->m_HitPoint, st->m_HitPointMAX);
    EXPECT_GT(st->m_Score, 0);
    EXPECT_EQ(st->m_BossFlg, GetParam().boss);
    auto* touch = root->GetComponent<C_ObjectHitAttack>();
    ASSERT_NE(touch, nullptr) << "touching an enemy hurts";
    EXPECT_FALSE(touch->m_IsTriggerMode);
    // Nothing is instantiated here, so the reference inside the template must already lead to the
    // template's own root.
    EXPECT_EQ(touch->m_MasterObject.get(), root);
    EXPECT_GT(st->m_AttackPoint, 0);
    ASSERT_NE(root->GetComponent<C_CharaObj>(), nullptr);
    auto* cs = root->GetComponent<C_CharaStatus>();
    ASSERT_NE(cs, nullptr);
    EXPECT_TRUE(cs->m_Npc) << "weapons aim where the AI says";

    auto* ai = root->GetComponent<C_CharaAISystem>();
    ASSERT_NE(ai, nullptr);
    ASSERT_FALSE(ai->m_AIActionList.empty());
    std::set<int> ids;
    // All ids are gathered before any link is checked, because a row may lead to one that stands
    // later in the table.
    for (const auto& a : ai->m_AIActionList) ids.insert(a.m_ID);
    EXPECT_TRUE(ids.count(ai->m_StartID)) << "start " << ai->m_StartID;
    bool attacks = false, searches = false;
    for (const auto& a : ai->m_AIActionList) {
        EXPECT_FALSE(a.m_GOIDList.empty()) << a.m_Name;
        // Each link has to land on an existing row. With ids {1, 2}, a link to 3 fails and the
        // message names the row it starts from.
        for (const auto& g : a.m_GOIDList) EXPECT_TRUE(ids.count(g.m_ID)) << a.m_Name << " -> " << g.m_ID;
        attacks |= a.m_Action == C_CharaAISystem::en_CharaAction::Attack;
        // A search counts only if it looks for the tag the player carries; a row searching for
        // something else leaves the flag false.
        searches |= a.m_Action == C_CharaAISystem::en_CharaAction::Search && a.m_TargetTag == "Chara_Player";
        // Only Attack rows need a push time, and the bound is strict: 0.5 itself fails.
        if (a.m_Action == C_CharaAISystem::en_CharaAction::Attack) {
            EXPECT_GT(a.m_PushTime, 0.5f) << a.m_Name;
        }
    }
    EXPECT_TRUE(attacks);
    EXPECT_TRUE(searches);
    for (const auto& p : cs->m_WeaponPointList) EXPECT_TRUE(p.m_Obj) << "mount of " << p.m_Name;
    // Kinds without armour pass this loop untouched. That bosses do have plates is asserted in the
    // boss test.
    for (const auto& part : cs->m_ArmorPartList) {
        ASSERT_TRUE(part.m_ArmorHitPointObj);
        EXPECT_EQ(part.m_ArmorHitPointObj->tag(), "Chara_Armor");
        EXPECT_NE(part.m_ArmorHitPointObj->GetComponent<C_ObjectStatus>(), nullptr);
        EXPECT_GT(part.m_HitPointMax, 0);
    }
}

// A type of its own gives the bosses a separate suite with its own instantiation. Tests written
// for the base are not repeated under this name; bosses run those as rows of the Kinds suite.
class ShippedBossTest : public ShippedEnemyTest {};

TEST_P(ShippedBossTest, HasAGaugeArmourAndTwoPhasesWhoseVariantsTheAnimatorKnows) {
    GameObject* root = LoadKind();
    ASSERT_NE(root, nullptr);
    auto* boss = root->GetComponent<C_BossActionChange>();
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->m_UIHPBar);
    EXPECT_FALSE(root->GetComponent<C_CharaStatus>()->m_ArmorPartList.empty()) << "bosses wear armour";
    int phases = 0;
    std::set<int> slots;
    for (const auto& p : boss->m_BossActionList) {
        // The flag is added as a number, so entries with 1, 0, 1 make two phases; entries without
        // it still have their variants checked below.
        phases += p.m_ActionChangeHpFlg;
        EXPECT_FALSE(p.m_ChangeBossAnimeList.empty());
        for (const auto& v : p.m_ChangeBossAnimeList) {
            EXPECT_GT(v.m_Rate, 0);
            // The two parts form a range from x to y. Equal ends are allowed and mean a fixed
            // time.
            EXPECT_LE(v.m_Time.x, v.m_Time.y);
            // Slots are pooled over all entries, and the set drops repeats: variants using 0, 0, 1
            // give two different slots.
            slots.insert(v.m_ChangeWeaponSlot);
        }
    }
    EXPECT_GE(phases, 2);
    EXPECT_GE(slots.size(), 2u) << "phases bring different attacks";
    EXPECT_EQ(boss->m_BossActionList.front().m_ActionChangeHp, 100) << "the first phase runs from the start";
    auto* animator = root->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The controller is loaded from the path the Animator names, so renaming the parameter on only
    // one side, in the controller or in the boss component, fails the check on the index.
    auto asset = LoadAnimatorAsset(animator->controllerPath());
    ASSERT_TRUE(asset.controller);
    EXPECT_GE(asset.controller->FindParameter(boss->m_ChangeParameterName), 0);
}

// Left alone with the player at attack range, each kind goes through its table and attacks.
TEST_P(ShippedEnemyTest, LeftAloneWithThePlayerItAttacks) {
    World world;
    // A fixed seed makes the run repeatable, so a failure can be stepped through again.
    Random::InitState(5);
    GameObject* player = world.CreateGameObject("Chara_Player1");
    player->SetTag("Chara_Player");
    GameObject* tmpl = LoadKind();
    ASSERT_NE(tmpl, nullptr);
    GameObject* enemy = world.Instantiate(tmpl, Vector3{0, 0, 0}, 0);
    player->transform()->SetPosition({-GetParam().attackDistance, 0.4f, 0});
    auto* ai = enemy->GetComponent<C_CharaAISystem>();
    std::set<int> visited;
    bool pushed = false;
    // At most 720 frames; the loop ends at the first attack, so a quick kind costs only the frames
    // it needs.
    for (int i = 0; i < 60 * 12 && ai->attackCount() == 0; ++i) {
        world.RunFrames(1);
        // Read once after each frame; the set keeps distinct rows, so going back to an earlier row
        // does not raise the count checked below.
        visited.insert(ai->m_NowID);
        pushed |= enemy->GetComponent<C_ObjectStatus>()->m_PushFlg != C_ObjectStatus::PushFlg::NonPush;
        // Keep the player where it was: these enemies move, the test measures from them.
        Vector3 e = enemy->transform()->position();
        // For the walker (1.2), an enemy that has moved to x = 2 gets its player at x = 0.8.
        // Without this a charger could run past the player and the distance would no longer be the
        // one in the table.
        player->transform()->SetPosition({e.x - GetParam().attackDistance, e.y + 0.4f, 0});
    }
    EXPECT_GE(ai->attackCount(), 1) << GetParam().name << " visited " << visited.size() << " actions";
    EXPECT_GE(visited.size(), 2u) << "a windup or a move before the attack";
}

// The tough ones and the bosses carry a bar over their heads that shows their own hit points
// (not an armour plate's), placed above them on the screen; the others carry none.
TEST_P(ShippedEnemyTest, ToughOnesShowTheirHitPointsOverTheirHeads) {
    World world;
    // The bar is placed on the screen, so this world needs a camera, unlike the attack test.
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->SetOrthographicSize(5);
    GameObject* tmpl = LoadKind();
    ASSERT_NE(tmpl, nullptr);
    // The report's counts are shared by the whole process. Clearing them before the enemy is
    // created means the single bar expected at the end can only come from this one.
    purro::enemies::ResetStats();
    GameObject* enemy = world.Instantiate(tmpl, Vector3{0, 0, 0}, 0);
    auto bars = enemy->GetComponentsInChildren<C_HPBar>(true);
    // For a kind without the flag, having no bar is the whole test.
    if (!GetParam().bar) {
        EXPECT_TRUE(bars.empty()) << GetParam().name;
        return;
    }
    ASSERT_EQ(bars.size(), 1u) << GetParam().name;
    auto* st = enemy->GetComponent<C_ObjectStatus>();
    // Values set on this instance after it was created: a bar wired to an armour plate or to the
    // template would not show 100 of 250. The frames that follow let the bar take them over.
    st->m_HitPointMAX = 250;
    st->m_HitPoint = 100;
    world.RunFrames(3);
    C_HPBar* bar = bars.front();
    EXPECT_EQ(bar->m_ObjectStatus.get(), st);
    ASSERT_TRUE(bar->m_HPBar);
    EXPECT_FLOAT_EQ(bar->m_HPBar->maxValue, 250);
    EXPECT_FLOAT_EQ(bar->m_HPBar->value(), 100);
    auto* placed = bar->GetComponent<WorldCanvas>();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->placed());
    // Over the head: above the top of every collider of the body.
    float top = 0;
    // Only colliders on the root object count. `top` starts at 0, the height the enemy was created
    // at, so the bar must be above that even if every collider lies lower.
    for (auto* c : enemy->GetComponents<Collider2D>()) top = std::max(top, c->bounds().max.y);
    EXPECT_GT(placed->FollowedPoint().y, top) << GetParam().name;
    // The count of shown bars is checked only for kinds with this component; the others are done
    // here.
    if (!enemy->GetComponent<C_EnemyLook>()) return;
    const auto& kinds = purro::enemies::Kinds();
    auto it = kinds.find(GetParam().name);
    ASSERT_NE(it, kinds.end());
    EXPECT_EQ(it->second.barsShown, 1) << "the run report sees the bar shown, once";
}

// Every row runs, bosses included, and the prefab name becomes the readable end of each test's
// name.
INSTANTIATE_TEST_SUITE_P(Kinds, ShippedEnemyTest, ::testing::ValuesIn(kKinds),
                         [](const auto& param) { return std::string(param.param.name); });
// The range is half open: rows 8, 9 and 10, which are Chara_Boss01 to Chara_Boss03.
INSTANTIATE_TEST_SUITE_P(Bosses, ShippedBossTest, ::testing::ValuesIn(kKinds + 8, kKinds + 11),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- look and report

struct LookTest : EnemyWorldTest {
    C_EnemyLook* look = nullptr;
    SpriteRenderer* body = nullptr;
    GameObject* tell = nullptr;
    C_CharaAISystem* ai = nullptr;
    // Builds an enemy whose table loops between a 0.3 windup (row 1) and an attack (row 2). The
    // fields are pointed at the new enemy, so a second call leaves the first one out of reach.
    // `reset` = false keeps the counts, which lets two enemies of one kind add up.
    void MakeLooked(const std::string& kind, bool reset = true) {
        if (reset) purro::enemies::ResetStats();
        MakeChara({0, 0});
        GameObject* b = world.CreateGameObject("Body", chara->transform());
        body = b->AddComponent<SpriteRenderer>();
        // Red and green are both below 1 and differ, so a tint and an exact return to normal can
        // be told apart.
        body->SetColor({0.2f, 0.9f, 1, 1});
        tell = world.CreateGameObject("Tell", chara->transform());
        tell->SetActive(false);
        ai = AddAI({Row(1, Kind::Attacking, {Go(2)}, 0.3f, true), Row(2, Kind::Attack, {Go(1)})});
        ai->m_AIActionList[1].m_PushTime = 1;
        // The target is handed over directly, so the table needs no Search row.
        ai->m_TargetChara = MakeTarget({1, 0});
        look = chara->AddComponent<C_EnemyLook>();
        look->m_KindName = kind;
        look->m_TellObj = tell;
    }
};

TEST_F(LookTest, AHitFlashesTheBodyAndItsColourComesBack) {
    MakeLooked("Flash");
    // The look has to see the full 100 hit points first; a hit is a drop from what it saw before.
    Frame(2);
    const Color normal = body->color();
    objSt->m_HitPoint -= 5;
    Frame();
    EXPECT_TRUE(look->flashing());
    EXPECT_NE(body->color().r, normal.r);
    // Ten frames outlast the flash.
    Frame(10);
    EXPECT_FALSE(look->flashing());
    EXPECT_FLOAT_EQ(body->color().r, normal.r);
    EXPECT_FLOAT_EQ(body->color().g, normal.g);
    objSt->m_HitPoint += 3;  // regeneration is no hit
    Frame();
    EXPECT_FALSE(look->flashing());
}

TEST_F(LookTest, TheTellShowsDuringTheWindupAndAttacksAreCounted) {
    MakeLooked("Counted");
    Frame();
    EXPECT_TRUE(tell->activeSelf()) << "windup";
    // By now the 0.3 windup is over, and the table has not yet come back to row 1, where the tell
    // would show again.
    Frame(30);
    EXPECT_FALSE(tell->activeSelf()) << "attacking";
    Frame(60);
    const auto& k = purro::enemies::Kinds().at("Counted");
    EXPECT_EQ(k.spawned, 1);
    EXPECT_EQ(k.live(), 1);
    EXPECT_GE(k.attacks, 1);
    // The report must agree with the AI's own counter, however many rounds the frames above
    // allowed.
    EXPECT_EQ(k.attacks, ai->attackCount());
}

TEST_F(LookTest, ADeathCountsAsDefeatedAndARemovalDoesNot) {
    MakeLooked("Gone");
    Frame();
    // Zero hit points at the moment of removal are what separates a defeat from a plain removal.
    objSt->m_HitPoint = 0;  // died
    world.Destroy(chara);
    // Frame writes to `obj` before it runs the world, so this relies on Destroy taking effect only
    // during the frame.
    Frame();
    MakeLooked("Gone", false);
    Frame();
    world.Destroy(chara);  // removed alive, e.g. with its floor
    Frame();
    const auto& k = purro::enemies::Kinds().at("Gone");
    // Two spawned, one defeated, none live: live() must also drop for the enemy removed alive, so
    // it is not simply spawned minus defeated, which would give 1.
    EXPECT_EQ(k.spawned, 2);
    EXPECT_EQ(k.defeated, 1);
    EXPECT_EQ(k.live(), 0);
}

}  // namespace

// ---------------------------------------------------------------- the turret's barrel

// The turret's barrel follows the player on either side: the target rotator points the
// turret's movement vector at where its weapon aims, and the barrel turns along it, never
// further than its limits from level.
TEST(TurretAimTest, TheBarrelFollowsThePlayerOnEitherSideWithinItsLimits) {
    // There is no fixture here, so the test sets up the assets itself and restores them at its
    // end.
    Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    ContentErrors errors;
    ASSERT_TRUE(Settings::Load(std::string(PURRO_SOURCE_ASSETS) + "/settings.yaml", errors));
    auto tmpl = Resources::LoadTemplate("Prefab/Chara/Chara_Enemy05_Turret");
    ASSERT_TRUE(tmpl);
    struct Case {
        const char* what;
        Vector2 player;     // from the turret
        float expectAngle;  // world direction of the barrel's tip, degrees
    };
    // Angles run counterclockwise from +x, so (-4, 4) is 135. In the last case the player stands
    // at about 86.4 degrees, beyond the limit, and the row expects 80 instead.
    const Case cases[] = {
        {"left, level", {-6, 0}, 180},
        {"left and up", {-4, 4}, 135},
        {"right, level", {6, 0}, 0},
        {"right and up", {4, 4}, 45},
        {"almost straight up: held at 80 from level", {0.5f, 8}, 80},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that no barrel starts from the angle the case before left
        // it at.
        World world;
        GameObject* player = world.CreateGameObject("Chara_Player1");
        player->SetTag("Chara_Player");
        GameObject* turret = world.Instantiate(tmpl->root(), Vector3{0, 0, 0}, 0);
        GameObject* barrel = turret->transform()->Find("Mount/Barrel")->gameObject();
        // The barrel turns over time; 90 frames let it settle before it is measured.
        for (int i = 0; i < 90; ++i) {
            // The AI aims at the player's feet; keep the player where the case puts it.
            Vector3 at = turret->transform()->position();
            player->transform()->SetPosition({at.x + c.player.x, at.y + c.player.y, 0});
            world.RunFrames(1);
        }
        // Both points go through the barrel's full transform, so a turn or mirroring of its
        // parents is part of the measured direction.
        const Vector2 base = barrel->transform()->TransformPoint({0, 0});
        const Vector2 tip = barrel->transform()->TransformPoint({-1, 0});  // the picture points along -x
        const float angle = std::atan2(tip.y - base.y, tip.x - base.x) * kRad2Deg;
        // Wraps the difference into -180 up to 180. A barrel at -179 with 180 expected gives -359
        // + 540 = 181, then 181 - 180 = 1 degree, not 359. Adding 540 also keeps fmod's argument
        // from going negative.
        float diff = std::fmod(angle - c.expectAngle + 540.f, 360.f) - 180.f;
        EXPECT_NEAR(diff, 0, 8) << c.what << ": the barrel points at " << angle;
    }
    Resources::ClearCache();
    Resources::SetAssetsDir("assets");
}

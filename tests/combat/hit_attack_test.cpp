/*
 * Sends attacks and hazards at small tagged, layered characters and checks what happens to their
 * hit points, to the attack itself and to the effects shown. The attack tests call the handlers
 * directly through Touch, so no overlap or moving body is needed, while most hazard tests run 0.02
 * s frames and let physics find the contact. An attack must live through one frame before it
 * touches anything, because it takes its master's layer then and the layer decides the sides.
 * Objects made in earlier passes of a loop stay in the world, so each pass builds fresh characters
 * and compares effect counts before and after the hit.
 */
#include <gtest/gtest.h>

#include <map>

#include "characters/chara_fixture.h"
#include "combat/hazard_pulse.h"
#include "combat/hit_damage.h"
#include "combat/hit_destroy.h"
#include "combat/object_hit_attack.h"
#include "floors/wall_obj.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/camera_follow.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

// The rules turn on whether two layers are equal, not on their numbers. 8 against 9 gives opposite
// sides, and 11 is a third side, so an enemy placed on it can be hurt by another enemy's shot.
constexpr int kPlayerLayer = 8, kEnemyLayer = 9, kMapLayer = 11;

// The world owns every object made here; the fixture and the tests hold plain pointers, which are
// good only until the object is destroyed. Tests that look at an object after its possible end
// take a Ref first.
struct HitTest : ::testing::Test, testing_support::CharaWorld {
    CameraFollow* follow = nullptr;

    // The shake tests read the camera's state through follow, so a tagged main camera has to exist
    // before any hit lands.
    void SetUp() override {
        GameObject* cam = world->CreateGameObject("MainCamera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        follow = cam->AddComponent<CameraFollow>();
    }

    // The tag also serves as the object's name. Hit points start full, so with the default of 100
    // a case can state its result as 100 minus the damage. There is no rigid body; tests that go
    // through physics add one.
    GameObject* Character(const std::string& tag, int layer, float hp = 100) {
        GameObject* g = world->CreateGameObject(tag);
        g->SetTag(tag);
        g->SetLayer(layer);
        auto* st = g->AddComponent<C_ObjectStatus>();
        st->m_HitPointMAX = hp;
        st->m_HitPoint = hp;
        g->AddComponent<BoxCollider2D>();
        return g;
    }
    // An attack owned by the master, with its own status carrying the attack values.
    C_ObjectHitAttack* Attack(GameObject* master, bool trigger, float attack, float deflection = 0,
                              bool destroyOnHit = false) {
        // The shot gets no layer here. It has its master's layer only after the next frame, so a
        // Touch before that would be judged with the wrong side.
        GameObject* g = world->CreateGameObject("Shot");
        auto* st = g->AddComponent<C_ObjectStatus>();
        st->m_AttackPoint = attack;
        st->m_AttackDeflectionPoint = deflection;
        g->AddComponent<BoxCollider2D>()->SetIsTrigger(trigger);
        auto* a = g->AddComponent<C_ObjectHitAttack>();
        a->m_ObjectStatus = st;
        a->m_MasterObject = master;
        // The mode is stored twice, on the collider for physics and on the attack for its
        // handlers. Both come from the same argument and must agree, since Touch picks the handler
        // by this flag.
        a->m_IsTriggerMode = trigger;
        a->m_HitMeDestroy = destroyOnHit;
        return a;
    }
    // Stands in for physics by calling the one handler that fits the attack's mode. The other
    // object must have a collider; a status is optional, which is how plain walls and floors are
    // tested.
    static void Touch(C_ObjectHitAttack* a, GameObject* other) {
        auto* col = other->GetComponent<Collider2D>();
        if (a->m_IsTriggerMode) {
            a->OnTriggerEnter2D(col);
        } else {
            Collision2D c;
            c.collider = col;
            c.gameObject = other;
            a->OnCollisionEnter2D(c);
        }
    }
    // Needs an object with a status, as the pointer is used without a check.
    static float Hp(GameObject* g) { return g->GetComponent<C_ObjectStatus>()->m_HitPoint; }
};

}  // namespace

// One attacker and target pair. The damage is the exact loss expected from an attack of 10 with no
// spread, so 0 means the target must be spared.
struct DamageCase {
    const char* name;
    bool trigger;
    const char* masterTag;
    int masterLayer;
    const char* targetTag;
    int targetLayer;
    float damage;
};

TEST_F(HitTest, WhoHurtsWhomByLayerAndTagInBothModes) {
    const DamageCase cases[] = {
        // trigger mode: the tag decides, and gimmicks only take the player's hits
        {"player shot, enemy", true, "Chara_Player", kPlayerLayer, "Chara_Enemy", kEnemyLayer, 10},
        {"player shot, armour", true, "Chara_Player", kPlayerLayer, "Chara_Armor", kEnemyLayer, 10},
        {"player shot, gimmick", true, "Chara_Player", kPlayerLayer, "Map_HitGimmick", kMapLayer, 10},
        {"player shot, enemy on the player's layer", true, "Chara_Player", kPlayerLayer, "Chara_Enemy",
         kPlayerLayer, 0},
        {"player shot, untagged status", true, "Chara_Player", kPlayerLayer, "Untagged", kEnemyLayer, 0},
        {"player shot, companion", true, "Chara_Player", kPlayerLayer, "Chara_Companion", kEnemyLayer, 0},
        {"enemy shot, player", true, "Chara_Enemy", kEnemyLayer, "Chara_Player", kPlayerLayer, 10},
        {"enemy shot, gimmick", true, "Chara_Enemy", kEnemyLayer, "Map_HitGimmick", kMapLayer, 0},
        {"enemy shot, companion", true, "Chara_Enemy", kEnemyLayer, "Chara_Companion", kPlayerLayer, 0},
        {"enemy shot, other enemy", true, "Chara_Enemy", kEnemyLayer, "Chara_Enemy", kEnemyLayer, 0},
        {"enemy shot, enemy on another layer", true, "Chara_Enemy", kEnemyLayer, "Chara_Enemy", kMapLayer,
         10},
        // collision mode: every status on another layer, whatever its tag
        {"body, companion", false, "Chara_Enemy", kEnemyLayer, "Chara_Companion", kPlayerLayer, 10},
        {"body, untagged", false, "Chara_Enemy", kEnemyLayer, "Untagged", kPlayerLayer, 10},
        {"body, gimmick", false, "Chara_Enemy", kEnemyLayer, "Map_HitGimmick", kMapLayer, 10},
        {"body, same layer", false, "Chara_Enemy", kEnemyLayer, "Chara_Player", kEnemyLayer, 0},
    };
    // A fresh master and target per case keep earlier damage out of the sum: each target starts at
    // 100 and must end at 90 or stay at 100.
    for (const auto& k : cases) {
        GameObject* master = Character(k.masterTag, k.masterLayer);
        GameObject* target = Character(k.targetTag, k.targetLayer);
        C_ObjectHitAttack* a = Attack(master, k.trigger, 10);
        Frame();  // the attack takes its master's layer before its first frame
        EXPECT_EQ(a->gameObject()->layer(), k.masterLayer) << k.name;
        Touch(a, target);
        EXPECT_FLOAT_EQ(Hp(target), 100 - k.damage) << k.name;
        // The other mode's handler never acts.
        if (k.trigger) {
            Collision2D c;
            c.collider = target->GetComponent<Collider2D>();
            a->OnCollisionEnter2D(c);
        } else {
            // The same target is offered to the handler of the other mode. If both handlers acted,
            // a hit would be charged twice and a 90 would become 80.
            a->OnTriggerEnter2D(target->GetComponent<Collider2D>());
        }
        EXPECT_FLOAT_EQ(Hp(target), 100 - k.damage) << k.name << " (other mode)";
    }
}

TEST_F(HitTest, TriggerDamageRollsAWholeSpreadAndNeverHeals) {
    std::map<int, int> seen;
    // The spread of 2.9 counts as 2 and the offset runs from -2 up to but not including 2, giving
    // 10-2=8, 9, 10 and 10+1=11. Four equal outcomes over 2000 rolls average 500 each, so the
    // bound of 380 leaves ample room for chance.
    for (int i = 0; i < 2000; ++i) seen[static_cast<int>(C_ObjectHitAttack::RollDamage(10, 2.9f))]++;
    ASSERT_EQ(seen.size(), 4u);
    for (int v : {8, 9, 10, 11}) EXPECT_GT(seen[v], 380) << v << " is about a quarter of the rolls";
    // With attack 1 and spread 5 the raw result would run from -4 to 5, so about half the rolls
    // meet the floor at zero. The second loop makes sure that zero itself does come up.
    for (int i = 0; i < 500; ++i) EXPECT_GE(C_ObjectHitAttack::RollDamage(1, 5), 0);
    bool zero = false;
    for (int i = 0; i < 500; ++i) zero |= C_ObjectHitAttack::RollDamage(1, 5) == 0;
    EXPECT_TRUE(zero);
    // A spread of 0.9 counts as 0, and the attack keeps its fraction: 7.5 is not rounded along
    // with the spread.
    EXPECT_FLOAT_EQ(C_ObjectHitAttack::RollDamage(7.5f, 0.9f), 7.5f) << "a spread below 1 is none";
}

TEST_F(HitTest, CollisionDamageHasNoSpreadNoFloorAndNoRedirection) {
    GameObject* master = Character("Chara_Enemy", kEnemyLayer);
    GameObject* owner = Character("Chara_Enemy", kMapLayer);
    GameObject* armour = Character("Chara_Armor", kPlayerLayer);
    armour->GetComponent<C_ObjectStatus>()->m_UseParentHP = true;
    armour->GetComponent<C_ObjectStatus>()->m_ParentObj = owner;
    // Both values are chosen to expose a rule borrowed from trigger mode: a spread of 50 would
    // scatter the result, and a floor at zero would turn -3 into no change. The plain subtraction
    // 100 - (-3) gives 103, which also shows that the maximum of 100 does not cap it.
    C_ObjectHitAttack* a = Attack(master, false, -3, 50);
    Frame();
    Touch(a, armour);
    EXPECT_FLOAT_EQ(Hp(armour), 103) << "a negative attack heals in this mode, as written";
    EXPECT_FLOAT_EQ(Hp(owner), 100);
}

TEST_F(HitTest, ArmourSharingItsOwnersHitPointsPassesTriggerHitsOn) {
    GameObject* player = Character("Chara_Player", kPlayerLayer);
    GameObject* owner = Character("Chara_Enemy", kEnemyLayer);
    GameObject* armour = Character("Chara_Armor", kEnemyLayer);
    auto* armourSt = armour->GetComponent<C_ObjectStatus>();
    // These two fields work together: the flag sends damage to the status of m_ParentObj instead
    // of the armour's own. The owner's 100 drops to 90 and the armour stays whole.
    armourSt->m_UseParentHP = true;
    armourSt->m_ParentObj = owner;
    C_ObjectHitAttack* a = Attack(player, true, 10);
    Frame();
    Touch(a, armour);
    EXPECT_FLOAT_EQ(Hp(owner), 90);
    EXPECT_FLOAT_EQ(Hp(armour), 100);
    EXPECT_EQ(a->m_HitObjectST.get(), armourSt) << "the last target is what was touched";

    // The flag is still set after the owner has gone, so the hit must not fall back to the
    // armour's own points.
    world->DestroyImmediate(owner);
    Touch(a, armour);
    EXPECT_FLOAT_EQ(Hp(armour), 100) << "no owner, no damage";
}

TEST_F(HitTest, SelfDestroyingAttacksEndOnWallsAndHitsButNotOnTheirOwnSide) {
    struct Case {
        const char* name;
        bool trigger;
        const char* otherTag;
        int otherLayer;
        bool withStatus;
        bool destroyed;
    };
    // Ending and hurting are separate outcomes. A companion takes no damage from an enemy's
    // trigger shot, yet the shot ends on it, while an untagged status on another layer neither
    // suffers nor stops the shot.
    const Case cases[] = {
        {"floor without status", true, "Map_Floor", kMapLayer, false, true},
        {"wall without status", false, "Map_Wall", kMapLayer, false, true},
        {"misspelt gimmick tag", true, "Map_HitGimmck", kMapLayer, false, true},
        {"misspelt tag in collision mode", false, "Map_HitGimmck", kMapLayer, false, false},
        {"companion", true, "Chara_Companion", kPlayerLayer, true, true},
        {"enemy on the master's layer", true, "Chara_Enemy", kEnemyLayer, true, false},
        {"untagged status", true, "Untagged", kPlayerLayer, true, false},
    };
    for (const auto& k : cases) {
        GameObject* master = Character("Chara_Enemy", kEnemyLayer);
        GameObject* other = world->CreateGameObject(k.name);
        other->SetTag(k.otherTag);
        other->SetLayer(k.otherLayer);
        other->AddComponent<BoxCollider2D>();
        if (k.withStatus) other->AddComponent<C_ObjectStatus>();
        C_ObjectHitAttack* a = Attack(master, k.trigger, 5, 0, true);
        Frame();
        // The Ref is taken while the shot still exists. After the next frame the pointer a may be
        // dangling, so the result is read from the Ref, which turns false once the object is gone.
        Ref<GameObject> shot(a->gameObject());
        Touch(a, other);
        Frame();
        EXPECT_EQ(!shot, k.destroyed) << k.name;
    }
}

TEST_F(HitTest, AnAttackWhoseMasterIsGoneHurtsNothing) {
    GameObject* master = Character("Chara_Enemy", kEnemyLayer);
    GameObject* player = Character("Chara_Player", kPlayerLayer);
    C_ObjectHitAttack* a = Attack(master, true, 10, 0, true);
    // This frame comes before the master is destroyed so that the shot already has its layer. The
    // lack of damage is then due to the missing master and not to a shot that never started.
    Frame();
    world->DestroyImmediate(master);
    Ref<GameObject> shot(a->gameObject());
    Touch(a, player);
    EXPECT_FLOAT_EQ(Hp(player), 100);
    Frame();
    EXPECT_TRUE(shot) << "it stops before its own end; the shot removes itself elsewhere";
}

TEST_F(HitTest, HittingThePlayerPlaysTheEffectAndShakesByTheOption) {
    struct Case {
        bool shakeOption;
        bool shakes;
    };
    for (Case k : {Case{true, true}, Case{false, false}}) {
        m.data->m_OptionData.m_DisplayShakeFlg = k.shakeOption;
        // Shaking left over from the previous pass would make the check below pass or fail for the
        // wrong reason, so it is stopped before every hit that is measured.
        follow->StopShaking();
        GameObject* enemy = Character("Chara_Enemy", kEnemyLayer);
        GameObject* player = Character("Chara_Player", kPlayerLayer);
        C_ObjectHitAttack* a = Attack(enemy, true, 10);
        a->m_HitEffectObject = PrefabRef("Prefab/Effect/TestBoom");
        a->transform()->SetPosition({3, 1, 0});
        int before = Count("TestBoom");
        Frame();
        Touch(a, player);
        EXPECT_EQ(Count("TestBoom"), before + 1);
        EXPECT_EQ(follow->IsShaking(), k.shakes) << "option " << k.shakeOption;

        // The player's own shots shake too (lightly), by the same option.
        follow->StopShaking();
        GameObject* target = Character("Chara_Enemy", kEnemyLayer);
        C_ObjectHitAttack* mine = Attack(player, false, 10);
        Frame();
        Touch(mine, target);
        EXPECT_EQ(follow->IsShaking(), k.shakes);
    }
}

TEST_F(HitTest, TheHitEffectShowsWhereAHitHurtsAndIsCountedForThePlayer) {
    struct Case {
        const char* master;  // tag of the attack's owner
        const char* target;  // tag of what it touches
        bool trigger;
        bool shown;
    };
    const Case cases[] = {
        {"Chara_Player", "Chara_Enemy", true, true},
        {"Chara_Player", "Map_HitGimmick", true, true},  // the player breaks gimmicks
        {"Chara_Enemy", "Chara_Player", true, true},
        {"Chara_Enemy", "Map_HitGimmick", true, false},  // enemies leave gimmicks alone
        {"Chara_Enemy", "Chara_Companion", true, false},
        {"Chara_Player", "Chara_Enemy", false, true},  // a solid hit always hurts
    };
    for (const Case& k : cases) {
        // The counter is shared by all attacks and outlives each of them, so it is set back to
        // zero per case and can then be compared with exactly 0 or 1.
        C_ObjectHitAttack::PlayerHitEffects() = 0;
        bool byPlayer = std::string(k.master) == "Chara_Player";
        GameObject* master = Character(k.master, byPlayer ? kPlayerLayer : kEnemyLayer);
        // The target is always put on the opposite layer, even a gimmick or companion. An effect
        // that stays away is therefore explained by the tag and not by a shared layer.
        GameObject* target = Character(k.target, byPlayer ? kEnemyLayer : kPlayerLayer);
        C_ObjectHitAttack* a = Attack(master, k.trigger, 10);
        a->m_HitEffectObject = PrefabRef("Prefab/Effect/TestBoom");
        int before = Count("TestBoom");
        Frame();
        Touch(a, target);
        const std::string what = std::string(k.master) + " on " + k.target;
        EXPECT_EQ(Count("TestBoom"), before + (k.shown ? 1 : 0)) << what;
        EXPECT_EQ(C_ObjectHitAttack::PlayerHitEffects(), k.shown && byPlayer ? 1 : 0) << what;
    }
}

// ---------------------------------------------------------------- hazards, through physics

namespace {

struct HazardTest : HitTest {
    GameObject* player = nullptr;

    void MakePlayer(Vector2 at) {
        player = Character("Chara_Player", kPlayerLayer);
        player->transform()->SetPosition({at.x, at.y, 0});
        player->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    }
    GameObject* Hazard(Vector2 at, Vector2 size, bool trigger) {
        GameObject* h = world->CreateGameObject("Hazard");
        h->transform()->SetPosition({at.x, at.y, 0});
        auto* box = h->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return h;
    }
    // A frame of 0.02 s makes one physics step, so n counts steps: 50 of them are one second.
    void Steps(int n) { Frames(n, 0.02f); }
};

}  // namespace

TEST_F(HazardTest, StandingAgainstADamagingWallCostsTwentyEveryPhysicsStep) {
    MakePlayer({0, 0.99f});
    // The usual 100 points would be gone after five hits of 20, and this test runs 55 steps, so
    // the player needs far more to keep the count honest.
    player->GetComponent<C_ObjectStatus>()->m_HitPoint = 5000;
    player->GetComponent<C_ObjectStatus>()->m_HitPointMAX = 5000;
    player->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    Hazard({0, 0}, {4, 1}, false)->AddComponent<C_HitDamage>();
    Steps(5);  // settle into contact
    float hp = Hp(player);
    // Gravity keeps the player pressed on the wall, so contact lasts through every step: 50 steps
    // at 20 each make 1000.
    Steps(50);
    EXPECT_FLOAT_EQ(hp - Hp(player), 1000);
}

// On the map wall the contact hurts only while the wall's own component runs.
TEST_F(HazardTest, TheMapWallHurtsOnlyWhileItRuns) {
    MakePlayer({0, 0.99f});
    player->GetComponent<C_ObjectStatus>()->m_HitPoint = 5000;
    player->GetComponent<C_ObjectStatus>()->m_HitPointMAX = 5000;
    player->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    GameObject* h = Hazard({0, 0}, {4, 1}, false);
    h->AddComponent<C_HitDamage>();
    auto* wall = h->AddComponent<C_WallObj>();
    wall->SetEnabled(false);
    Steps(5);  // settle into contact
    float hp = Hp(player);
    Steps(10);
    EXPECT_FLOAT_EQ(Hp(player), hp) << "a stopped wall does not hurt";
    // The player is already resting on the wall when it is switched on, so damage must start from
    // a lasting contact without a new entry: 10 steps at 20 give 200.
    wall->SetEnabled(true);
    Steps(10);
    EXPECT_FLOAT_EQ(hp - Hp(player), 200);
}

// The run's last hit tells the map wall apart from any other hazard.
TEST_F(HazardTest, TheLastHitNamesTheMapWallApartFromOtherHazards) {
    using Kind = purro::PlayerHit::Kind;
    MakePlayer({0, 0});
    player->GetComponent<C_ObjectStatus>()->m_HitPoint = 5000;
    player->GetComponent<C_ObjectStatus>()->m_HitPointMAX = 5000;
    struct Case {
        float x;
        bool wall;
        Kind noted;
    } cases[] = {{10, false, Kind::Hazard}, {20, true, Kind::Wall}};
    for (const Case& c : cases) {
        // Clearing the note first means that a hit left from the pass before cannot satisfy the
        // check. The hazards stand at 10 and 20, far enough apart that the player touches one at a
        // time.
        purro::PlayerHit::Last() = {};
        GameObject* h = Hazard({c.x, 0}, {1, 1}, true);
        h->AddComponent<C_HitDamage>();
        if (c.wall) h->AddComponent<C_WallObj>();
        player->transform()->SetPosition({c.x, 0, 0});
        Steps(3);
        EXPECT_EQ(purro::PlayerHit::Last().kind, c.noted) << (c.wall ? "the wall" : "a hazard");
    }
}

TEST_F(HazardTest, WalkingIntoADamagingAreaCostsTwentyOncePerEntry) {
    MakePlayer({-3, 0});
    Hazard({0, 0}, {1, 3}, true)->AddComponent<C_HitDamage>();
    auto* body = player->GetComponent<Rigidbody2D>();
    // 60 steps of 0.02 s at speed 5 cover 6 units, from -3 to 3 and so right through the area. At
    // 0.1 a step the player is inside for ten steps or more, yet pays once; the way back is a
    // second entry.
    body->SetVelocity({5, 0});
    Steps(60);  // through it and out
    EXPECT_FLOAT_EQ(Hp(player), 80);
    body->SetVelocity({-5, 0});
    Steps(60);
    EXPECT_FLOAT_EQ(Hp(player), 60);
}

TEST_F(HazardTest, ThePitDropsThePlayerToZeroAndLeavesOthersAlone) {
    MakePlayer({0, 0});
    GameObject* enemy = Character("Chara_Enemy", kEnemyLayer);
    // The enemy gets a body like the player's and stands in the same pit, so it is spared by the
    // pit's own choice and not for want of something that physics can report.
    enemy->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    Hazard({0, 0}, {3, 3}, true)->AddComponent<C_HitDestroy>();
    Steps(2);
    EXPECT_FLOAT_EQ(Hp(player), 0);
    EXPECT_FLOAT_EQ(Hp(enemy), 100);
}

TEST_F(HazardTest, AFallIntoThePitShowsItsEffectOnceAtThePlayer) {
    assets.Write("Resources/Prefab/Effect/TestFall.yaml", "name: TestFall\n");
    // The pit reaches from -1.5 to 1.5, so a player at 4 is outside it and physics reports
    // nothing. The handler is called by hand, and the distance tells an effect at the player from
    // one at the pit's centre.
    MakePlayer({4, 0});
    auto* pit = Hazard({0, 0}, {3, 3}, true)->AddComponent<C_HitDestroy>();
    pit->m_FallEffectObj = PrefabRef("Prefab/Effect/TestFall");
    auto effects = [&] {
        std::vector<Transform*> found;
        for (auto* t : world->FindObjectsOfType<Transform>())
            if (t->gameObject()->name() == "TestFall") found.push_back(t);
        return found;
    };
    EXPECT_TRUE(effects().empty()) << "nothing until it falls in";
    pit->OnTriggerEnter2D(player->GetComponent<Collider2D>());
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_NEAR(effects()[0]->position().x, 4, 1e-4f) << "where the player fell";
    pit->OnTriggerEnter2D(player->GetComponent<Collider2D>());
    EXPECT_EQ(effects().size(), 1u) << "a body already at zero does not fall again";
}

TEST_F(HazardTest, APulsingDamagingAreaHurtsWhoeverStandsInItOnEveryPulse) {
    MakePlayer({0, 0});
    GameObject* h = Hazard({0, 0}, {2, 2}, true);
    h->AddComponent<C_HitDamage>();
    auto* pulse = h->AddComponent<C_HazardPulse>();
    pulse->m_OnTime = 0.2f;
    pulse->m_OffTime = 0.2f;
    Steps(1);
    EXPECT_FLOAT_EQ(Hp(player), 80) << "entered at once";
    // A cycle lasts 0.2 + 0.2 = 0.4 s, so new pulses begin at about 0.4 and 0.8 s and the next
    // would come at 1.2. The area charges per entry, and switching its collider off and on makes a
    // new entry for a player who stands still: 80 - 2 * 20 = 40.
    Steps(50);  // one second standing still: two more pulses begin in it
    EXPECT_FLOAT_EQ(Hp(player), 40);
    EXPECT_TRUE(h->GetComponent<Collider2D>()->enabled() == pulse->IsOn());
}

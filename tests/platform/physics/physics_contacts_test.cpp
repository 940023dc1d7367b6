// Contact delivery: trigger and collision hooks, their order and counts, layers, and
// changes to the world made from inside the hooks.
#include <algorithm>

#include "platform/physics/physics_test_util.h"

using namespace eng;
using physics_test::ContactProbe;
using physics_test::CountOf;
using physics_test::Matching;
using physics_test::PhysicsTest;

namespace {

// Shared by all probes, which append lines such as "Area: TriggerEnter Ball": the listener, the
// hook, then the other object. The tests clear it between phases so that counts start from zero.
std::vector<std::string>& Log() { return ContactProbe::Log(); }

// Per step, the log lines that step added.
class StepLog {
public:
    explicit StepLog(PhysicsTest* t) : t_(t) {}
    // The outer index is the step number since the first Run; a further Run appends to it.
    std::vector<std::vector<std::string>> steps;
    // Notes the log's length before each step and copies what was added after it. The step must
    // not clear the log, or the start position would lie beyond its end.
    void Run(std::function<void()> step, int n) {
        for (int i = 0; i < n; ++i) {
            size_t before = Log().size();
            step();
            steps.emplace_back(Log().begin() + static_cast<long>(before), Log().end());
        }
    }
    // Index of the first step whose lines contain `line`, -1 if none.
    int First(const std::string& line) const {
        for (size_t i = 0; i < steps.size(); ++i)
            if (std::count(steps[i].begin(), steps[i].end(), line)) return static_cast<int>(i);
        // Callers have to rule out -1 before they use the result as an index.
        return -1;
    }
    // The step must be one that was recorded, as the index is not checked.
    int CountIn(size_t step, const std::string& line) const {
        return static_cast<int>(std::count(steps[step].begin(), steps[step].end(), line));
    }

private:
    PhysicsTest* t_;
};

// Returns void because ASSERT_TRUE needs that. A failure leaves only this helper, and the calling
// test goes on.
void LoadLayers(const std::string& yaml) {
    ContentErrors errors;
    Settings::LoadFromText(yaml, "settings.yaml", errors);
    // The message is built only when the check fails, so front() is not reached with an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
}

// Holds the scene that many tests share. The area and ball pointers stay null until a test calls
// FlyThroughArea.
class ContactsTest : public PhysicsTest {
protected:
    // A ball flying right at 5 units/s through a 2 x 2 trigger area at the origin.
    void FlyThroughArea(bool solidBall = true) {
        area = Box("Area", {0, 0}, {2, 2}, RigidbodyType2D::Static, false, true);
        // The ball moves 0.1 per step from x = -3. It touches the area once its centre passes
        // -1.25, in step 18, and leaves past 1.25, in step 43; after 30 steps it is in the middle.
        // With solidBall false the ball is a trigger as well.
        ball = Ball("Ball", {-3, 0}, 0.25f, RigidbodyType2D::Dynamic, !solidBall);
        auto* rb = ball->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        rb->SetVelocity({5, 0});
        Probe(area);
        Probe(ball);
    }
    GameObject* area = nullptr;
    GameObject* ball = nullptr;
};

// Follows one complete pass and checks both listeners alike: a single enter, one stay in each step
// of the contact, then a single exit.
TEST_F(ContactsTest, TriggerEnterStaysEveryStepThenExit) {
    FlyThroughArea();
    StepLog log(this);
    log.Run([&] { Step(); }, 60);
    // Each text is a format in which %s becomes Enter, Stay or Exit, giving the exact log line for
    // that side.
    for (const char* side : {"Area: Trigger%s Ball", "Ball: Trigger%s Area"}) {
        char enter[64], stay[64], exit[64];
        snprintf(enter, sizeof enter, side, "Enter");
        snprintf(stay, sizeof stay, side, "Stay");
        snprintf(exit, sizeof exit, side, "Exit");
        int in = log.First(enter), out = log.First(exit);
        // An assert, because the index is used on the recorded steps further down and -1 would be
        // out of range there.
        ASSERT_GE(in, 0) << enter;
        ASSERT_GT(out, in) << exit;
        EXPECT_EQ(CountOf(enter), 1u);
        EXPECT_EQ(CountOf(exit), 1u);
        // Touching over 2.5 units (area plus the ball's size) at 0.1 per step: 25 steps.
        EXPECT_NEAR(out - in, 25, 1);
        // Stay belongs to the steps from the enter inclusive to the exit exclusive, so the step
        // that exits has no stay.
        for (size_t s = 0; s < log.steps.size(); ++s)
            EXPECT_EQ(log.CountIn(s, stay), static_cast<int>(s) >= in && static_cast<int>(s) < out ? 1 : 0)
                << stay << " in step " << s;
        // Enter comes before that step's stay.
        auto& first = log.steps[static_cast<size_t>(in)];
        // Both searches run in the same step's lines. A missing enter would give the end position
        // and fail the comparison.
        EXPECT_LT(std::find(first.begin(), first.end(), std::string(enter)),
                  std::find(first.begin(), first.end(), std::string(stay)));
    }
    EXPECT_EQ(Matching("Area: Collision").size(), 0u);  // a trigger pair is never a collision
}

// The crate starts half a unit above the floor, lands after about 16 steps and then lies there for
// the rest of the 100.
TEST_F(ContactsTest, CollisionEnterStayOncePerStepAndExit) {
    GameObject* floor = Floor();
    GameObject* crate = Box("Crate", {0, 1}, {1, 1});
    Probe(floor);
    Probe(crate);
    StepLog log(this);
    log.Run([&] { Step(); }, 100);
    int in = log.First("Crate: CollisionEnter Floor");
    ASSERT_GE(in, 0);
    // Both sides must hear of the landing in the same step.
    EXPECT_EQ(log.First("Floor: CollisionEnter Crate"), in);
    // Resting on two corners is still one touching pair: one stay per step, every step.
    for (size_t s = static_cast<size_t>(in); s < log.steps.size(); ++s) {
        EXPECT_EQ(log.CountIn(s, "Crate: CollisionStay Floor"), 1) << "step " << s;
        EXPECT_EQ(log.CountIn(s, "Floor: CollisionStay Crate"), 1) << "step " << s;
    }
    EXPECT_EQ(CountOf("Crate: CollisionEnter Floor"), 1u);
    EXPECT_EQ(CountOf("Crate: CollisionExit Floor"), 0u);
    // Lifted away by code: the pair ends in the next step.
    crate->transform()->SetPosition({0, 5, 0});
    // The recorded steps are copies, so clearing the log here leaves them intact.
    Log().clear();
    Step();
    EXPECT_EQ(CountOf("Crate: CollisionExit Floor"), 1u);
    EXPECT_EQ(CountOf("Floor: CollisionExit Crate"), 1u);
    EXPECT_EQ(Matching("Crate: CollisionStay").size(), 0u);
}

TEST_F(ContactsTest, StayIsDeliveredOnceInEveryStepOfTheContact) {
    // The damaging wall rule: 50 steps standing on it cost 50 x 20.
    GameObject* floor = Floor();
    GameObject* player = Box("Player", {0, 0.5f}, {1, 1});
    auto* probe = Probe(floor);
    Step();  // settles on the floor at once
    Log().clear();
    int hp = 1000;
    // The reaction gets the hook's name and the other collider. It changes hp by reference, so hp
    // must outlive the steps below.
    probe->react = [&](const std::string& hook, Collider2D*) {
        if (hook == "CollisionStay") hp -= 20;
    };
    Step(50);
    // Exactly zero: one missed step would leave 20 and one doubled stay would give -20. Coming to
    // rest on the floor must not stop the stays.
    EXPECT_EQ(hp, 0);
    (void)player;
}

// Each side's record describes the other party: collider, rigidbody and gameObject belong to what
// was hit, the "other" members to the listener itself. The ball falls 1.5 units and lands at about
// 5.4 units/s.
TEST_F(ContactsTest, CollisionRecordSeenFromEachSide) {
    GameObject* floor = Floor();
    GameObject* rolling = Ball("Ball", {0, 2}, 0.5f);
    auto* fp = Probe(floor);
    auto* bp = Probe(rolling);
    Step(40);
    // The lists must hold something before front() may be called on them.
    ASSERT_FALSE(bp->collisions.empty());
    ASSERT_FALSE(fp->collisions.empty());
    const Collision2D& b = bp->collisions.front();  // the ball's enter
    const Collision2D& f = fp->collisions.front();
    auto* ballCol = rolling->GetComponent<CircleCollider2D>();
    auto* floorCol = floor->GetComponent<BoxCollider2D>();
    EXPECT_EQ(b.collider, floorCol);
    EXPECT_EQ(b.otherCollider, ballCol);
    // The floor has a collider but no body, so a listener has to expect null here.
    EXPECT_EQ(b.rigidbody, nullptr);
    EXPECT_EQ(b.otherRigidbody, rolling->GetComponent<Rigidbody2D>());
    EXPECT_EQ(b.gameObject, floor);
    EXPECT_EQ(b.transform, floor->transform());
    EXPECT_NEAR(b.normal.y, 1, 1e-3f);   // from the floor up into the ball
    EXPECT_GT(b.relativeVelocity.y, 3);  // the floor rises towards the falling ball
    // Guards the GetContact(0) calls below, which need at least one contact point.
    ASSERT_GE(b.contactCount, 1);
    EXPECT_NEAR(b.GetContact(0).point.y, 0, 0.05f);
    EXPECT_NEAR(b.GetContact(0).point.x, 0, 0.05f);

    EXPECT_EQ(f.collider, ballCol);
    EXPECT_EQ(f.rigidbody, rolling->GetComponent<Rigidbody2D>());
    EXPECT_EQ(f.gameObject, rolling);
    EXPECT_NEAR(f.normal.y, -1, 1e-3f);
    // The other's velocity minus the listener's own: for the floor that is about -5.4 - 0, for the
    // ball 0 + 5.4, so the two records differ in sign, as the normals do.
    EXPECT_LT(f.relativeVelocity.y, -3);
}

// Trigger hooks go to the collider's object and also to the object that owns the body. The body
// carries a solid circle of radius 0.2 and, on a child, a trigger circle of radius 0.4, so each
// can touch things the other does not.
TEST_F(ContactsTest, ChildCollidersReportToTheirObjectAndToTheBodyObject) {
    GameObject* chara = Make("Chara", {-3, 0});
    auto* rb = chara->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({5, 0});
    chara->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    GameObject* pick = Make("PickUp", {0, 0}, chara->transform());
    auto* pickArea = pick->AddComponent<CircleCollider2D>();
    pickArea->SetRadius(0.4f);
    pickArea->SetIsTrigger(true);
    // The zone reaches down to the pick-up area but not to the body's own circle.
    GameObject* zone = Box("Zone", {0, 2.3f}, {0.5f, 4}, RigidbodyType2D::Static, false, true);
    // The wall's face is at x = 1.75. The solid circle stops at about 1.55, reached in some 46 of
    // the 50 steps, where the child's circle already overlaps the wall.
    GameObject* wallObj = Box("Wall", {2, 0}, {0.5f, 3}, RigidbodyType2D::Static, false);
    for (GameObject* g : {chara, pick, zone, wallObj}) Probe(g);
    Step(50);
    EXPECT_EQ(CountOf("Zone: TriggerEnter PickUp"), 1u);
    EXPECT_EQ(CountOf("PickUp: TriggerEnter Zone"), 1u);
    EXPECT_EQ(CountOf("Chara: TriggerEnter Zone"), 1u);  // the body's object hears it too
    // The doubling is one-sided: the zone is told of the child's object that touched it, not of
    // the body's object.
    EXPECT_EQ(CountOf("Zone: TriggerEnter Chara"), 0u);
    // The solid wall stops the body's own collider; the trigger child reports it as a trigger.
    EXPECT_EQ(CountOf("Chara: CollisionEnter Wall"), 1u);
    EXPECT_EQ(CountOf("PickUp: CollisionEnter Wall"), 0u);
    // This one comes from the child's trigger, so the body's object hears both a collision and a
    // trigger from the same wall.
    EXPECT_EQ(CountOf("Chara: TriggerEnter Wall"), 1u);
    EXPECT_EQ(CountOf("PickUp: TriggerEnter Wall"), 1u);
    auto& wallHits = wallObj->GetComponent<ContactProbe>()->collisions;
    ASSERT_FALSE(wallHits.empty());
    EXPECT_EQ(wallHits.front().gameObject, chara);
    EXPECT_EQ(wallHits.front().rigidbody, rb);
}

// Chara has no collider of its own, so whatever lands is the child's box. The record still names
// the body's object, while its collider member tells which shape it was.
TEST_F(ContactsTest, ChildColliderOfABodyReportsTheBodyAsTheObjectHit) {
    GameObject* floor = Floor();
    GameObject* chara = Make("Chara", {0, 2});
    chara->AddComponent<Rigidbody2D>();
    GameObject* foot = Make("Foot", {0, -0.5f}, chara->transform());
    foot->AddComponent<BoxCollider2D>();
    auto* fp = Probe(floor);
    Step(60);
    ASSERT_FALSE(fp->collisions.empty());
    EXPECT_EQ(fp->collisions.front().collider, foot->GetComponent<BoxCollider2D>());
    EXPECT_EQ(fp->collisions.front().gameObject, chara);
}

// Two layer names and whether objects on them should meet; one row drives both a trigger pair and
// a solid pair.
struct LayerCase {
    const char* name;
    const char* a;
    const char* b;
    bool touch;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerTest : public ContactsTest, public ::testing::WithParamInterface<LayerCase> {};

// The trigger scene and a crate over a lowered floor run in the same 60 steps, so one case shows
// the layer rule for both hooks and solid contact.
TEST_P(LayerTest, MatrixDecidesBothWays) {
    LoadLayers("layers: [Player, Enemy, Item]\ncollision:\n  ignore:\n    - [Enemy, Item]\n");
    const LayerCase& k = GetParam();
    FlyThroughArea();
    // Layers are set before the first step, so no contact can begin under the layers the objects
    // were created with.
    area->SetLayer(Settings::NameToLayer(k.a));
    ball->SetLayer(Settings::NameToLayer(k.b));
    GameObject* floor = Floor();
    floor->transform()->SetPosition({0, -5, 0});
    GameObject* crate = Box("Crate", {10, -3}, {1, 1});
    floor->SetLayer(Settings::NameToLayer(k.a));
    crate->SetLayer(Settings::NameToLayer(k.b));
    Probe(floor);
    Step(60);
    size_t expected = k.touch ? 1 : 0;
    EXPECT_EQ(CountOf("Area: TriggerEnter Ball"), expected);
    EXPECT_EQ(CountOf("Ball: TriggerEnter Area"), expected);
    EXPECT_EQ(CountOf("Floor: CollisionEnter Crate"), expected);
    // In free fall the crate covers about 7 units in 1.2 seconds and ends near -10, so the two
    // bounds leave a wide gap between resting and falling through.
    if (k.touch) EXPECT_GT(crate->transform()->position().y, -4.6f);
    else EXPECT_LT(crate->transform()->position().y, -6);  // fell through
}

// The ignored pair appears in both orders, as the rule must not depend on who is the area and who
// the ball. The other rows cover a pair that isn't listed and a layer meeting itself.
INSTANTIATE_TEST_SUITE_P(Pairs, LayerTest,
                         ::testing::Values(LayerCase{"EnemyItem", "Enemy", "Item", false},
                                           LayerCase{"ItemEnemy", "Item", "Enemy", false},
                                           LayerCase{"PlayerItem", "Player", "Item", true},
                                           LayerCase{"EnemyEnemy", "Enemy", "Enemy", true}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(ContactsTest, ChangingALayerRefiltersAtTheNextStep) {
    // The floor is never given a layer and counts as Default, so only the crate's layer has to
    // change to break and restore the contact.
    LoadLayers("layers: [Player, Ghost]\ncollision:\n  ignore:\n    - [Ghost, Default]\n");
    GameObject* floor = Floor();
    GameObject* crate = Box("Crate", {0, 0.5f}, {1, 1});
    Probe(floor);
    Step(5);
    ASSERT_EQ(CountOf("Floor: CollisionEnter Crate"), 1u);
    crate->SetLayer(Settings::NameToLayer("Ghost"));
    Step();
    EXPECT_EQ(CountOf("Floor: CollisionExit Crate"), 1u);
    // About 0.4 seconds of fall is some 0.8 units, enough to bring the crate from 0.5 to below
    // zero.
    Step(20);
    EXPECT_LT(crate->transform()->position().y, 0);
    crate->transform()->SetPosition({0, 0.5f, 0});
    // The fall has built up about 4 units/s. Without the reset the crate would be thrown into the
    // floor as it is put back.
    crate->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    crate->SetLayer(Settings::NameToLayer("Player"));
    Step(5);
    // The log was not cleared, so the count of 2 includes the first landing.
    EXPECT_EQ(CountOf("Floor: CollisionEnter Crate"), 2u);
    EXPECT_GT(crate->transform()->position().y, 0.4f);
}

// Layers above 15 would lose their bits in a 16-bit mask, so the pairs here mix high and low
// numbers and both orders of an ignored pair.
TEST_F(ContactsTest, MoreThanSixteenLayersWork) {
    std::string yaml = "layers: [";
    for (int i = 8; i < 32; ++i) yaml += (i > 8 ? ", L" : "L") + std::to_string(i);
    yaml += "]\ncollision:\n  ignore:\n    - [L20, L25]\n    - [L30, L31]\n";
    LoadLayers(yaml);
    // The 24 names must fill the indices 8 to 31, since the pairs below address layers by number.
    ASSERT_EQ(Settings::NameToLayer("L31"), 31);
    struct Pair {
        int a, b;
        bool touch;
    };
    for (Pair p : {Pair{20, 25, false}, Pair{25, 20, false}, Pair{20, 26, true}, Pair{3, 25, true},
                   Pair{30, 31, false}, Pair{17, 31, true}}) {
        // Every round uses the same object names, so old lines would count towards the new pair.
        Log().clear();
        GameObject* zone = Box("Zone", {0, 0}, {2, 2}, RigidbodyType2D::Static, false, true);
        GameObject* mover = Ball("Mover", {0, 0}, 0.3f);
        mover->GetComponent<Rigidbody2D>()->SetGravityScale(0);
        zone->SetLayer(p.a);
        mover->SetLayer(p.b);
        Probe(zone);
        Step();
        EXPECT_EQ(CountOf("Zone: TriggerEnter Mover"), p.touch ? 1u : 0u) << p.a << " / " << p.b;
        world.Destroy(zone);
        world.Destroy(mover);
        world.RunFrames(1);  // destruction takes effect at the end of the frame
    }
}

// Changes the matrix while the two objects overlap and do not move, so every enter and exit comes
// from the rule alone.
TEST_F(ContactsTest, IgnoreLayerCollisionPartsTouchingPairs) {
    LoadLayers("layers: [Player, Enemy]\n");
    int player = Settings::NameToLayer("Player"), enemy = Settings::NameToLayer("Enemy");
    GameObject* zone = Box("Zone", {0, 0}, {2, 2}, RigidbodyType2D::Static, false, true);
    GameObject* mover = Ball("Mover", {0, 0}, 0.3f);
    mover->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    zone->SetLayer(player);
    mover->SetLayer(enemy);
    Probe(zone);
    Step();
    ASSERT_EQ(CountOf("Zone: TriggerEnter Mover"), 1u);
    Physics2D::IgnoreLayerCollision(enemy, player);
    // Set as (enemy, player) and read as (player, enemy): the order of the arguments must not
    // matter.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(player, enemy));
    Step();
    EXPECT_EQ(CountOf("Zone: TriggerExit Mover"), 1u);
    Log().clear();
    Step(3);
    EXPECT_TRUE(Log().empty());
    // The false lifts the rule again. The objects still overlap, so the next step has to begin a
    // new contact.
    Physics2D::IgnoreLayerCollision(player, enemy, false);
    Step();
    EXPECT_EQ(CountOf("Zone: TriggerEnter Mover"), 1u);
}

TEST_F(ContactsTest, DeactivatingAnObjectSendsExitsToTheOthersAtOnce) {
    FlyThroughArea();
    Step(30);  // inside now
    ASSERT_EQ(CountOf("Area: TriggerEnter Ball"), 1u);
    Log().clear();
    ball->SetActive(false);
    // Delivered right away, and only to the side still in play.
    EXPECT_EQ(CountOf("Area: TriggerExit Ball"), 1u);
    // The inactive object gets no exit itself, so its scripts can't count on one for cleaning up
    // after a deactivation.
    EXPECT_EQ(Matching("Ball:").size(), 0u);
    Step(3);
    EXPECT_EQ(Matching("Area: TriggerStay").size(), 0u);
    // Switched on again inside the area, it starts a new contact that both sides hear.
    ball->SetActive(true);
    Step();
    EXPECT_EQ(CountOf("Area: TriggerEnter Ball"), 1u);
    EXPECT_EQ(CountOf("Ball: TriggerEnter Area"), 1u);
}

// Unlike a deactivated object, one that only loses its collider or its simulation is still active,
// so it hears its own exit too.
TEST_F(ContactsTest, LeavingTheSimulationEndsContactsForBothSides) {
    // A way to leave the simulation together with the call that undoes it, so that all ways share
    // one loop.
    struct Way {
        const char* name;
        std::function<void(GameObject*)> leave, back;
    };
    std::vector<Way> ways = {
        {"collider disabled", [](GameObject* g) { g->GetComponent<CircleCollider2D>()->SetEnabled(false); },
         [](GameObject* g) { g->GetComponent<CircleCollider2D>()->SetEnabled(true); }},
        {"not simulated", [](GameObject* g) { g->GetComponent<Rigidbody2D>()->SetSimulated(false); },
         [](GameObject* g) { g->GetComponent<Rigidbody2D>()->SetSimulated(true); }},
    };
    for (auto& w : ways) {
        SCOPED_TRACE(w.name);
        Log().clear();
        GameObject* zone = Box("Zone", {0, 0}, {2, 2}, RigidbodyType2D::Static, false, true);
        GameObject* b = Ball("Ball", {0, 0}, 0.3f);
        b->GetComponent<Rigidbody2D>()->SetGravityScale(0);
        Probe(zone);
        Probe(b);
        Step();
        // Objects destroyed in the round before live until the end of the step above and may still
        // log there under the same names; this drops those lines.
        Log().clear();
        w.leave(b);
        // No step runs between leaving and this check: the exits are sent from within the call
        // itself.
        EXPECT_EQ(CountOf("Zone: TriggerExit Ball"), 1u);
        EXPECT_EQ(CountOf("Ball: TriggerExit Zone"), 1u);
        Step(2);
        EXPECT_EQ(Matching("Zone: TriggerStay").size(), 0u);
        w.back(b);
        Step();
        EXPECT_EQ(CountOf("Zone: TriggerEnter Ball"), 1u);
        world.Destroy(zone);
        world.Destroy(b);
    }
}

// The shot covers x from 0.3 to 0.9, the targets end at 0.5 and begin at 0.7, so it meets both in
// the same step. Destroy waits until the end of the frame, which leaves the shot valid for the
// second pair.
TEST_F(ContactsTest, DestroyingSelfInAHookStillDeliversTheStepsOtherContacts) {
    GameObject* a = Box("TargetA", {0, 0}, {1, 1}, RigidbodyType2D::Static, false);
    GameObject* b = Box("TargetB", {1.2f, 0}, {1, 1}, RigidbodyType2D::Static, false);
    GameObject* shot = Ball("Shot", {0.6f, 0}, 0.3f, RigidbodyType2D::Dynamic, true);
    shot->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Probe(a);
    Probe(b);
    // Runs once for each target, so Destroy is requested twice for the same object and has to put
    // up with that.
    Probe(shot)->react = [&](const std::string& hook, Collider2D*) {
        if (hook == "TriggerEnter") world.Destroy(shot);
    };
    // Tells whether the object still exists. The raw pointer would dangle after the step and must
    // not be used then.
    Ref<GameObject> shotRef(shot);
    Step();
    EXPECT_EQ(CountOf("Shot: TriggerEnter TargetA"), 1u);
    EXPECT_EQ(CountOf("Shot: TriggerEnter TargetB"), 1u);
    EXPECT_EQ(CountOf("TargetA: TriggerEnter Shot"), 1u);
    EXPECT_EQ(CountOf("TargetB: TriggerEnter Shot"), 1u);
    EXPECT_FALSE(shotRef);                                // gone at the end of the frame...
    EXPECT_EQ(CountOf("TargetA: TriggerExit Shot"), 1u);  // ...and the targets heard it leave
    EXPECT_EQ(CountOf("TargetB: TriggerExit Shot"), 1u);
    Step(2);
}

TEST_F(ContactsTest, HooksMayDestroyTheOtherOrCreateObjects) {
    GameObject* floor = Floor();
    std::vector<Ref<GameObject>> crates;
    for (int i = 0; i < 3; ++i)
        crates.emplace_back(Box("Crate", {static_cast<float>(i) * 2 - 2, 0.5f}, {1, 1}));
    int created = 0;
    Probe(floor)->react = [&](const std::string& hook, Collider2D* other) {
        // Without this filter each landing ball would be replaced by another one and the spawning
        // would never end.
        if (hook != "CollisionEnter" || other->gameObject()->name() != "Crate") return;
        // Replace what landed with a ball above it.
        Vector3 p = other->transform()->position();
        world.Destroy(other->gameObject());
        // Created while contacts are being delivered. From about 3.5 high it falls some 3.25 units
        // and lands after about 41 steps, well within the 80 below.
        GameObject* spawned = Ball("Spawned", {p.x, p.y + 3}, 0.25f);
        spawned->AddComponent<ContactProbe>();
        ++created;
    };
    Step(2);
    EXPECT_EQ(created, 3);
    for (auto& c : crates) EXPECT_FALSE(c);
    // Destroyed objects still cause an exit on the side that remains.
    EXPECT_EQ(CountOf("Floor: CollisionExit Crate"), 3u);
    Step(80);
    // The balls created in the hook simulate and land like any other body.
    EXPECT_EQ(CountOf("Floor: CollisionEnter Spawned"), 3u);
    EXPECT_EQ(created, 3);
}

// Here the object is gone before the hook returns, so the delivery may not touch it again, neither
// for the ball's own enter nor for the stay that would follow in the same step.
TEST_F(ContactsTest, DestroyImmediateOfTheOtherInsideAHookIsSafe) {
    FlyThroughArea();
    area->GetComponent<ContactProbe>()->react = [&](const std::string& hook, Collider2D* other) {
        if (hook == "TriggerEnter") world.DestroyImmediate(other->gameObject());
    };
    Ref<GameObject> ballRef(ball);
    Step(30);
    EXPECT_FALSE(ballRef);
    EXPECT_EQ(CountOf("Area: TriggerEnter Ball"), 1u);
    EXPECT_EQ(Matching("Area: TriggerStay").size(), 0u);
}

// The exit is caused from within the enter hook. The area must hear enter, then exit, and nothing
// more, although a stay would normally follow in that step.
TEST_F(ContactsTest, DeactivatingTheOtherInsideAHookEndsThePairCleanly) {
    FlyThroughArea();
    area->GetComponent<ContactProbe>()->react = [&](const std::string& hook, Collider2D* other) {
        if (hook == "TriggerEnter") other->gameObject()->SetActive(false);
    };
    Step(30);
    EXPECT_EQ(CountOf("Area: TriggerEnter Ball"), 1u);
    EXPECT_EQ(CountOf("Area: TriggerExit Ball"), 1u);
    EXPECT_EQ(Matching("Area: TriggerStay").size(), 0u);
    EXPECT_EQ(Matching("Ball: TriggerStay").size(), 0u);
    auto lines = Matching("Area:");
    // Two lines exactly, checked before indexing. Since one of them is the exit counted above,
    // testing the first line settles the order.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Area: TriggerEnter Ball");
}

// The exception is caught per hook, counted and logged, so neither the other side nor later steps
// lose their calls.
TEST_F(ContactsTest, AnExceptionInOneHookDoesNotStopTheOthers) {
    FlyThroughArea();
    area->GetComponent<ContactProbe>()->react = [](const std::string& hook, Collider2D*) {
        if (hook == "TriggerEnter") throw std::runtime_error("broken hook");
    };
    // Has to exist before the steps run, so that the error message is captured.
    LogCapture capture;
    Step(30);
    EXPECT_EQ(CountOf("Ball: TriggerEnter Area"), 1u);
    EXPECT_GE(world.hookErrors(), 1);
    EXPECT_TRUE(capture.Contains("broken hook"));
    // The area that threw keeps receiving hooks: with contact from step 18 on, about 13 stays fall
    // within the 30 steps.
    EXPECT_GT(Matching("Area: TriggerStay").size(), 5u);
}

TEST_F(ContactsTest, ShapesMadeOfSeveralPiecesReportOncePerPair) {
    // An L-shaped (concave) trigger is split into convex pieces; a ball crossing the corner
    // touches two of them at once.
    GameObject* l = Make("L", {0, 0});
    auto* poly = l->AddComponent<PolygonCollider2D>();
    // The inner corner at (-1, -1) makes the outline concave. The ball comes up the diagonal from
    // (-6, -6) and crosses the corner where both arms meet.
    poly->SetPoints({{-2, -2}, {2, -2}, {2, -1}, {-1, -1}, {-1, 2}, {-2, 2}});
    poly->SetIsTrigger(true);
    GameObject* b = Ball("Ball", {-6, -6}, 0.3f);
    auto* rb = b->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({5, 5});
    Probe(l);
    StepLog log(this);
    log.Run([&] { Step(); }, 100);
    // If the outline were kept as one piece, the counts below would say nothing about merging.
    EXPECT_GE(poly->shapeCount(), 2);
    EXPECT_EQ(CountOf("L: TriggerEnter Ball"), 1u);
    EXPECT_EQ(CountOf("L: TriggerExit Ball"), 1u);
    for (size_t s = 0; s < log.steps.size(); ++s) EXPECT_LE(log.CountIn(s, "L: TriggerStay Ball"), 1);
}

// Both boxes meet the flat part of the chain at x = -2, one from above and one from below, and
// must stop half a unit from the line on their own side.
TEST_F(ContactsTest, EdgeChainsCollideFromBothSidesAndReportOnce) {
    GameObject* edge = Make("Edge", {0, 0});
    edge->AddComponent<EdgeCollider2D>()->SetPoints({{-5, 0}, {0, 0}, {5, 0.5f}});
    GameObject* above = Box("Above", {-2, 2}, {1, 1});
    GameObject* below = Box("Below", {-2, -2}, {1, 1});
    below->GetComponent<Rigidbody2D>()->SetGravityScale(-1);  // falls upwards into the edge
    Probe(edge);
    StepLog log(this);
    log.Run([&] { Step(); }, 80);
    EXPECT_NEAR(above->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(below->transform()->position().y, -0.5f, 0.05f);
    EXPECT_EQ(CountOf("Edge: CollisionEnter Above"), 1u);
    EXPECT_EQ(CountOf("Edge: CollisionEnter Below"), 1u);
    for (size_t s = 0; s < log.steps.size(); ++s) EXPECT_LE(log.CountIn(s, "Edge: CollisionStay Above"), 1);
    // The three points form two segments but a single shape, so crossing from one segment to the
    // next does not start a new contact.
    EXPECT_EQ(edge->GetComponent<EdgeCollider2D>()->shapeCount(), 1);
}

TEST_F(ContactsTest, SwitchingTriggerOffTurnsThePairIntoACollision) {
    GameObject* floor = Floor();
    auto* box = floor->GetComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    // The crate overlaps the floor by 0.1 from the start. Gravity is off because a trigger would
    // not hold it up.
    GameObject* crate = Box("Crate", {0, 0.4f}, {1, 1});
    crate->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Probe(floor);
    Step();
    EXPECT_EQ(CountOf("Floor: TriggerEnter Crate"), 1u);
    box->SetIsTrigger(false);
    Step();
    // Within one step the pair has to end as a trigger and begin as a collision, so a listener
    // never sees it as both or loses it.
    EXPECT_EQ(CountOf("Floor: TriggerExit Crate"), 1u);
    EXPECT_EQ(CountOf("Floor: CollisionEnter Crate"), 1u);
}

TEST_F(ContactsTest, ComponentsAddedLaterHearContacts) {
    GameObject* zone = Box("Zone", {0, 0}, {2, 2}, RigidbodyType2D::Static, false, true);
    auto* extra = zone->AddComponent<CircleCollider2D>();  // nothing on the zone handles contacts yet
    extra->SetIsTrigger(true);
    GameObject* b = Ball("Ball", {0, 0}, 0.3f);
    b->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Step(2);
    EXPECT_TRUE(Log().empty());
    // Swapped for a component that does, keeping the count of components.
    world.Destroy(extra);
    world.RunFrames(1);  // destruction takes effect at the end of the frame
    // The ball is already inside, so the new probe joins a running contact and must hear the stay.
    // A stored list of listeners that is renewed only when the number of components changes would
    // miss it.
    Probe(zone);
    Step();
    EXPECT_EQ(CountOf("Zone: TriggerStay Ball"), 1u);
    Probe(b);
    Step();
    // The log is not cleared in between: one stay from the step before and one from this step.
    EXPECT_EQ(CountOf("Zone: TriggerStay Ball"), 2u);
    EXPECT_EQ(CountOf("Ball: TriggerStay Zone"), 1u);
}

// The body's object has no collider here, so what it hears can only come from its child.
TEST_F(ContactsTest, ExitsOfAChildColliderReachTheBodyObject) {
    GameObject* zone = Box("Zone", {0, 0}, {2, 2}, RigidbodyType2D::Static, false, true);
    GameObject* chara = Make("Chara", {0, 0});
    chara->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    GameObject* pick = Make("PickUp", {0, 0}, chara->transform());
    auto* pickArea = pick->AddComponent<CircleCollider2D>();
    pickArea->SetIsTrigger(true);
    Probe(zone);
    Probe(chara);
    Probe(pick);
    Step();
    ASSERT_EQ(CountOf("Chara: TriggerEnter Zone"), 1u);
    // Disabling the child's collider sends the exits at once, and they must take the same route as
    // the enter did: to the child, to the body's object and to the zone.
    pickArea->SetEnabled(false);
    EXPECT_EQ(CountOf("PickUp: TriggerExit Zone"), 1u);
    EXPECT_EQ(CountOf("Chara: TriggerExit Zone"), 1u);
    EXPECT_EQ(CountOf("Zone: TriggerExit PickUp"), 1u);
}

}  // namespace

// Rigid bodies: impulses, gravity, body kinds, transform sync, children and mass.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_test_util.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

// One row of the impulse table. The automatic mass is the collider's area times its density, so
// WideBox expects 2 x 1 x 1 = 2; a positive explicitMass replaces that product.
struct ImpulseCase {
    const char* name;
    Vector2 size;
    float density;
    float explicitMass;  // 0: automatic
    float expectedMass;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of raw bytes, so it has to stay in the namespace of ImpulseCase.
void PrintTo(const ImpulseCase& c, std::ostream* os) { *os << c.name; }

class ImpulseTest : public PhysicsTest, public ::testing::WithParamInterface<ImpulseCase> {};

// Each case starts at (1, -1) and adds impulse / mass. WideBox with mass 2 must end at (1 + 3/2,
// -1 + 6/2) = (2.5, 2).
TEST_P(ImpulseTest, VelocityChangesByImpulseOverMass) {
    const ImpulseCase& k = GetParam();
    GameObject* g = Box("Body", {0, 10}, k.size);
    auto* rb = g->GetComponent<Rigidbody2D>();
    // Set after the body and collider already exist, so the automatic mass has to follow a later
    // density change: Dense goes from 1 to 3.
    g->GetComponent<BoxCollider2D>()->SetDensity(k.density);
    rb->SetGravityScale(0);
    // Comes after the density on purpose: ExplicitOverDensity would weigh 2 x 2 x 5 = 20 by
    // itself, and the explicit 0.5 must win.
    if (k.explicitMass > 0) rb->SetMass(k.explicitMass);
    // A start velocity other than zero shows that the impulse adds to the velocity and does not
    // replace it.
    rb->SetVelocity({1, -1});
    // Right after creation, before any step: the mass already counts the collider.
    rb->AddForce({3, 6}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->mass(), k.expectedMass, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1 + 3 / k.expectedMass, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, -1 + 6 / k.expectedMass, 1e-4f);
    Step(3);  // no gravity, nothing to hit: the velocity stays
    EXPECT_NEAR(rb->velocity().x, 1 + 3 / k.expectedMass, 1e-4f);
}

// The case names become the test name suffixes, so they must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Masses, ImpulseTest,
                         ::testing::Values(ImpulseCase{"UnitBox", {1, 1}, 1, 0, 1},
                                           ImpulseCase{"WideBox", {2, 1}, 1, 0, 2},
                                           ImpulseCase{"Dense", {1, 1}, 3, 0, 3},
                                           ImpulseCase{"ExplicitMass", {1, 1}, 1, 4, 4},
                                           ImpulseCase{"ExplicitOverDensity", {2, 2}, 5, 0.5f, 0.5f}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// A force of 10 on mass 2 for one step of 0.02 s gives 10 / 2 x 0.02 = 0.1 units/s, and it is used
// up by that step.
TEST_F(PhysicsTest, ForceActsOverTheNextStepOnly) {
    GameObject* g = Box("Body", {0, 0}, {1, 1});
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetMass(2);
    rb->AddForce({10, 0});
    EXPECT_EQ(rb->velocity().x, 0);  // a force needs a step
    Step();
    EXPECT_NEAR(rb->velocity().x, 10 / 2.f * 0.02f, 1e-5f);
    // No AddForce precedes this step. A force that stayed in place would bring the velocity to
    // 0.2.
    Step();
    EXPECT_NEAR(rb->velocity().x, 10 / 2.f * 0.02f, 1e-5f);
}

// The three boxes fall side by side, 5 units apart, so they can't touch, and only the gravity
// scale differs between them.
TEST_F(PhysicsTest, GravityScaleScalesTheFall) {
    GameObject* normal = Box("Normal", {0, 100}, {1, 1});
    GameObject* none = Box("None", {5, 100}, {1, 1});
    GameObject* twice = Box("Twice", {10, 100}, {1, 1});
    none->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    twice->GetComponent<Rigidbody2D>()->SetGravityScale(2);
    Step(50);  // one second
    float d1 = 100 - normal->transform()->position().y;
    float d0 = 100 - none->transform()->position().y;
    float d2 = 100 - twice->transform()->position().y;
    EXPECT_EQ(d0, 0);
    // Both boxes go through the same steps, so integration error cancels in the ratio and the
    // tolerance can be tight. The distance itself needs a wider one: moving with the already
    // updated velocity gives 9.81 x 0.0004 x 1275 = 5.00, not 4.905.
    EXPECT_NEAR(d2 / d1, 2.f, 1e-3f);
    EXPECT_NEAR(d1, 0.5f * 9.81f, 0.25f);  // about g t^2 / 2 after one second
    EXPECT_NEAR(normal->GetComponent<Rigidbody2D>()->velocity().y, -9.81f, 1e-3f);
}

// The dynamic body is the control: it gets the same three calls, so a call that did nothing to
// either body would not pass.
TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesAndGravity) {
    GameObject* k = Box("Kinematic", {0, 5}, {1, 1}, RigidbodyType2D::Kinematic);
    GameObject* d = Box("Dynamic", {5, 5}, {1, 1});
    auto* krb = k->GetComponent<Rigidbody2D>();
    auto* drb = d->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(krb->isKinematic());
    for (auto* rb : {krb, drb}) {
        rb->AddForce({0, 100});
        rb->AddForce({50, 0}, ForceMode2D::Impulse);
        rb->AddTorque(10);
    }
    Step(10);
    // Compared exactly, since a body that ignores forces must not drift even by a rounding error.
    EXPECT_EQ(k->transform()->position().x, 0);
    EXPECT_EQ(k->transform()->position().y, 5);
    EXPECT_EQ(k->transform()->rotationZ(), 0);
    EXPECT_GT(d->transform()->position().x, 5);  // the same calls move a dynamic body
    // Its own velocity does move it.
    krb->SetVelocity({2, 0});
    // 2 units/s for 50 steps of 0.02 s is 2 units. The height must still be 5, so gravity stays
    // off while the body moves.
    Step(50);
    EXPECT_NEAR(k->transform()->position().x, 2, 1e-3f);
    EXPECT_NEAR(k->transform()->position().y, 5, 1e-6f);
}

TEST_F(PhysicsTest, FrozenKinematicBodyStaysPutWhateverGravity) {
    // Velocity zeroed, then made kinematic: stays where it is (the weapon freeze).
    GameObject* g = Box("Weapon", {0, 5}, {1, 1});
    auto* rb = g->GetComponent<Rigidbody2D>();
    Step(10);
    // The height reached by falling is the reference for the rest. The assert stops the test if
    // the box never fell, as the freeze would then prove nothing.
    float y = g->transform()->position().y;
    ASSERT_LT(y, 5);
    // A kinematic body still moves by its own velocity, so the fall speed has to go or the weapon
    // could keep sinking after the switch.
    rb->SetVelocity({0, 0});
    rb->SetIsKinematic(true);
    Step(20);
    EXPECT_EQ(g->transform()->position().y, y);
    // Back to dynamic, the body must take up gravity again by itself, with no force or velocity
    // given to it.
    rb->SetIsKinematic(false);
    Step(5);
    EXPECT_LT(g->transform()->position().y, y);
}

// One kind of object whose transform is moved from outside. Without a body only the collider is
// there, and it has to follow just the same.
struct FollowCase {
    const char* name;
    RigidbodyType2D type;
    bool withBody;
};
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class FollowTest : public PhysicsTest, public ::testing::WithParamInterface<FollowCase> {};

// The 2 x 0.2 box at (0, 5) covers x from -1 to 1. Moved to (10, 3) and turned by 90 degrees it
// covers y from 2 to 4 and x from 9.9 to 10.1, which the three points after the move tell apart.
TEST_P(FollowTest, MovingTheTransformMovesTheBody) {
    const FollowCase& k = GetParam();
    GameObject* g = Box("Moved", {0, 5}, {2, 0.2f}, k.type, k.withBody);
    // The NoBody case has no Rigidbody2D, hence the null check. For the dynamic case gravity must
    // be off, or the box would leave the tested points.
    if (auto* rb = g->GetComponent<Rigidbody2D>()) rb->SetGravityScale(0);
    auto* box = g->GetComponent<BoxCollider2D>();
    // Steps once at the old place, so that the later checks are about following a move and not
    // about where the shape is first created.
    Step();
    EXPECT_TRUE(box->OverlapPoint({0.9f, 5}));
    g->transform()->SetPosition({10, 3, 0});
    g->transform()->SetRotationZ(90);
    Step();
    EXPECT_FALSE(box->OverlapPoint({0.9f, 5}));
    EXPECT_TRUE(box->OverlapPoint({10, 3.9f}));  // upright now
    EXPECT_FALSE(box->OverlapPoint({10.9f, 3}));
    EXPECT_NEAR(g->transform()->position().x, 10, 1e-5f);
    EXPECT_NEAR(g->transform()->rotationZ(), 90, 1e-3f);
    // The body's own pose must agree with the transform; a collider moved alone would pass the
    // point checks.
    if (auto* rb = g->GetComponent<Rigidbody2D>()) {
        EXPECT_NEAR(rb->position().x, 10, 1e-5f);
        EXPECT_NEAR(rb->rotation(), 90, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FollowTest,
                         ::testing::Values(FollowCase{"Dynamic", RigidbodyType2D::Dynamic, true},
                                           FollowCase{"Kinematic", RigidbodyType2D::Kinematic, true},
                                           FollowCase{"StaticBody", RigidbodyType2D::Static, true},
                                           FollowCase{"NoBody", RigidbodyType2D::Static, false}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The parent has no body. With the child at local (1, 0), moving the parent to (5, 2) must put the
// child's body at (6, 2).
TEST_F(PhysicsTest, ParentMovedByCodeCarriesAChildBody) {
    GameObject* parent = Make("Parent", {0, 0});
    GameObject* child = Make("Child", {1, 0}, parent->transform());
    auto* rb = child->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    child->AddComponent<CircleCollider2D>();
    Step();
    // Nothing on the child itself changes here, so the body has to notice a change further up the
    // hierarchy.
    parent->transform()->SetPosition({5, 2, 0});
    Step();
    EXPECT_NEAR(rb->position().x, 6, 1e-5f);
    EXPECT_NEAR(rb->position().y, 2, 1e-5f);
    // Syncing the body must not write a world position into the local one, which would turn this 1
    // into 6.
    EXPECT_NEAR(child->transform()->localPosition().x, 1, 1e-5f);
}

// One second at 1 unit/s and 90 degrees/s has to show up in the transform as x = 1 and a quarter
// turn.
TEST_F(PhysicsTest, DynamicBodiesWriteBackPositionAndRotation) {
    GameObject* g = Box("Spinner", {0, 0}, {1, 1});
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    // Angular drag would slow the spin, and neither the 90 degrees nor the unchanged angular
    // velocity would hold.
    rb->SetAngularDrag(0);
    rb->SetVelocity({1, 0});
    rb->SetAngularVelocity(90);
    Step(50);
    EXPECT_NEAR(g->transform()->position().x, 1, 1e-3f);
    EXPECT_NEAR(g->transform()->localRotationZ(), 90, 0.1f);
    EXPECT_NEAR(rb->angularVelocity(), 90, 1e-3f);
}

// A body moves a little in the step it falls asleep; its object must end up there too.
TEST_F(PhysicsTest, BodiesFallingAsleepLeaveTheirObjectsWhereTheyCameToRest) {
    // The six crates stand 2 units apart, start from 0.6 to 2.1 high and are tilted by 0 to 50
    // degrees, so they come to rest at different times.
    Floor();
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 6; ++i) {
        // Tilted boxes rock before they settle.
        GameObject* g =
            Box("Crate", {2.f * static_cast<float>(i), 0.6f + 0.3f * static_cast<float>(i)}, {1, 1});
        g->transform()->SetRotationZ(10.f * static_cast<float>(i));
        bodies.push_back(g->GetComponent<Rigidbody2D>());
    }
    // Runs until the last crate sleeps, but for at most 600 steps (12 seconds), so a body that
    // never settles fails the assert below and does not hang the test.
    for (int n = 0;
         n < 600 && std::any_of(bodies.begin(), bodies.end(), [](auto* b) { return b->IsAwake(); }); ++n)
        Step();
    for (Rigidbody2D* rb : bodies) {
        ASSERT_FALSE(rb->IsAwake());
        // Exact equality is intended: a last small move that was not copied to the transform would
        // differ by far less than a usual tolerance.
        EXPECT_EQ(rb->transform()->position().x, rb->position().x);
        EXPECT_EQ(rb->transform()->position().y, rb->position().y);
        // The two angles may differ by full turns. The remainder folds the difference into -180 to
        // 180, so 350 against -10 counts as 0.
        EXPECT_NEAR(std::remainder(rb->transform()->eulerAngles().z - rb->rotation(), 360.f), 0, 1e-4f);
    }
}

TEST_F(PhysicsTest, FreezeRotationKeepsTheTransformRotation) {
    Floor();
    GameObject* g = Box("Tilted", {0, 2}, {1, 1});
    // The tilt comes from the transform before the first step, and the body has to take it over
    // before it can hold it. The lowest corner is then about 0.68 below the centre, so the box
    // falls about 1.3 units and lands well within the two seconds.
    g->transform()->SetRotationZ(30);
    g->GetComponent<Rigidbody2D>()->SetFreezeRotation(true);
    Step(100);  // lands on a corner, would tip over
    EXPECT_EQ(g->transform()->rotationZ(), 30);
}

// MovePosition and MoveRotation only record a target; the next step carries the body there and
// drops the motion afterwards.
TEST_F(PhysicsTest, MovePositionReachesTheTargetInOneStepAndKeepsTheVelocity) {
    GameObject* g = Box("Platform", {0, 0}, {2, 0.5f}, RigidbodyType2D::Kinematic);
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->MovePosition({1, 0.5f});
    rb->MoveRotation(45);
    EXPECT_EQ(rb->position().x, 0);  // happens during the step
    Step();
    EXPECT_NEAR(rb->position().x, 1, 1e-4f);
    EXPECT_NEAR(rb->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(rb->rotation(), 45, 1e-2f);
    EXPECT_NEAR(g->transform()->position().x, 1, 1e-4f);
    // Covering 1 unit in 0.02 s takes 50 units/s. That speed must not remain as the body's
    // velocity.
    EXPECT_EQ(rb->velocity().x, 0);
    // A step without a new target: leftover motion would carry the platform on to x = 2.
    Step();
    EXPECT_NEAR(rb->position().x, 1, 1e-4f);
}

// The pusher's right side starts at 0.5 and the box's left side at 0.7, so contact begins after
// about two moves of 0.1.
TEST_F(PhysicsTest, KinematicMovePositionPushesDynamicBodies) {
    GameObject* pusher = Box("Pusher", {0, 0.5f}, {1, 1}, RigidbodyType2D::Kinematic);
    GameObject* box = Box("Box", {1.2f, 0.5f}, {1, 1});
    box->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* rb = pusher->GetComponent<Rigidbody2D>();
    // Counts from 1 so that the first target is already 0.1 ahead. Each target lies one step
    // further, which amounts to a steady 5 units/s.
    for (int i = 1; i <= 25; ++i) {
        rb->MovePosition({0.1f * static_cast<float>(i), 0.5f});
        Step();
    }
    // With the pusher's centre at 2.5, a box that is not overlapped has its centre near 3.5. The
    // looser bound only asks that it was really pushed along from 1.2.
    EXPECT_GT(box->transform()->position().x, 2.4f);
}

TEST_F(PhysicsTest, SimulatedOffFreezesTheBodyAndKeepsItsState) {
    GameObject* g = Box("Gauge", {0, 10}, {1, 1});
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({2, 0});
    Step(5);
    float x = g->transform()->position().x;
    rb->SetSimulated(false);
    rb->AddForce({100, 0}, ForceMode2D::Impulse);  // not simulated: no effect
    Step(20);
    EXPECT_EQ(g->transform()->position().x, x);
    // The impulse would have added 100 to the velocity. Neither it nor the pause may change the
    // stored 2.
    EXPECT_NEAR(rb->velocity().x, 2, 1e-5f);
    EXPECT_FALSE(g->GetComponent<BoxCollider2D>()->inSimulation());
    rb->SetSimulated(true);
    Step(5);
    // Resumes at the old speed: 5 steps add 2 x 5 x 0.02 = 0.2. The 20 steps spent switched off
    // must not be made up for.
    EXPECT_NEAR(g->transform()->position().x, x + 2 * 5 * 0.02f, 1e-4f);
}

// The transform may be moved while the object is inactive. On activation the body has to start
// from the new place and not from the one it had when it left.
TEST_F(PhysicsTest, DeactivatedBodyResumesWhereItsTransformWasPut) {
    GameObject* g = Box("Player", {0, 0}, {1, 1});
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({1, 0});
    Step(10);
    g->SetActive(false);
    float x = g->transform()->position().x;
    Step(10);
    EXPECT_EQ(g->transform()->position().x, x);
    g->transform()->SetPosition({20, 3, 0});
    g->SetActive(true);
    Step();
    // The extra 0.02 is one step at 1 unit/s, so this also shows that the velocity survived the
    // inactive time.
    EXPECT_NEAR(rb->position().x, 20 + 0.02f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 3, 1e-5f);
}

// Arm and Hand have no body and join the one on Chara, Hand through two levels. Weapon sits under
// Arm but owns a body, which ends the search there.
TEST_F(PhysicsTest, ChildCollidersBelongToTheNearestBodyAbove) {
    GameObject* parent = Make("Chara", {0, 10});
    auto* rb = parent->AddComponent<Rigidbody2D>();
    parent->AddComponent<BoxCollider2D>();  // 1 x 1
    GameObject* arm = Make("Arm", {2, 0}, parent->transform());
    auto* armBox = arm->AddComponent<BoxCollider2D>();
    GameObject* hand = Make("Hand", {1, 0}, arm->transform());
    auto* handBall = hand->AddComponent<CircleCollider2D>();
    GameObject* weapon = Make("Weapon", {0, 3}, arm->transform());
    auto* weaponRb = weapon->AddComponent<Rigidbody2D>();
    weaponRb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* weaponBox = weapon->AddComponent<BoxCollider2D>();

    // Checked before any step: attachment and mass must be right as soon as the components are
    // added.
    EXPECT_EQ(armBox->attachedRigidbody(), rb);
    EXPECT_EQ(handBall->attachedRigidbody(), rb);
    EXPECT_EQ(weaponBox->attachedRigidbody(), weaponRb);  // a body of its own
    // Two unit boxes and a circle of radius 0.5 make about 2.785. The weapon's box belongs to its
    // own body and must not be counted.
    EXPECT_NEAR(rb->mass(), 1 + 1 + 3.14159f * 0.25f, 1e-3f);

    Step(25);
    float fall = 10 - parent->transform()->position().y;
    // The arm's box reaches 0.5 above its centre, so only a longer fall takes it off its old place
    // at (2, 10), which is checked below.
    ASSERT_GT(fall, 0.5f);
    // The child shapes fell with the parent body, at their place relative to it.
    EXPECT_TRUE(armBox->OverlapPoint({2, 10 - fall}));
    EXPECT_TRUE(handBall->OverlapPoint({3, 10 - fall}));
    EXPECT_FALSE(armBox->OverlapPoint({2, 10}));
    EXPECT_NEAR(arm->transform()->localPosition().x, 2, 1e-6f);
}

// Moved to local x = 3 and scaled by 2, the box covers x from 2 to 4 and y from -1 to 1. The point
// (3.9, 0.9) is inside only if both changes arrived; unscaled the box would end at 3.5.
TEST_F(PhysicsTest, ChildColliderFollowsItsLocalPlacement) {
    GameObject* parent = Make("Chara", {0, 0});
    parent->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    GameObject* hit = Make("HitBox", {1, 0}, parent->transform());
    auto* box = hit->AddComponent<BoxCollider2D>();
    Step();
    EXPECT_TRUE(box->OverlapPoint({1, 0}));
    hit->transform()->SetLocalPosition({3, 0, 0});
    hit->transform()->SetLocalScale({2, 2, 1});
    Step();
    EXPECT_FALSE(box->OverlapPoint({1, 0}));
    EXPECT_TRUE(box->OverlapPoint({3.9f, 0.9f}));
    EXPECT_EQ(box->attachedRigidbody(), parent->GetComponent<Rigidbody2D>());
}

TEST_F(PhysicsTest, NegativeScaleMirrorsTheShape) {
    // A triangle pointing right, and its mirror image under a flipped parent.
    GameObject* plain = Make("Plain", {0, 0});
    GameObject* flip = Make("Flip", {10, 0});
    // The flip sits on the parent, so the collider has to use the combined scale of the hierarchy
    // and not just its own.
    flip->transform()->SetLocalScale({-1, 1, 1});
    GameObject* inner = Make("Inner", {0, 0}, flip->transform());
    for (GameObject* g : {plain, inner}) {
        auto* p = g->AddComponent<PolygonCollider2D>();
        // Mirroring reverses the order of these points from counter-clockwise to clockwise, which
        // the built shape has to cope with.
        p->SetPoints({{0, 0}, {2, 0.5f}, {0, 1}});
        p->SetOffset({1, 0});
    }
    Step();
    Bounds2D a = plain->GetComponent<PolygonCollider2D>()->bounds();
    Bounds2D b = inner->GetComponent<PolygonCollider2D>()->bounds();
    EXPECT_NEAR(a.min.x, 1, 1e-4f);
    EXPECT_NEAR(a.max.x, 3, 1e-4f);
    // The offset is mirrored too: x from 1 to 3 becomes 10 - 3 = 7 to 10 - 1 = 9.
    EXPECT_NEAR(b.min.x, 7, 1e-4f);
    EXPECT_NEAR(b.max.x, 9, 1e-4f);
    // The tip now points left, to x = 7. At 7.2 the triangle is only 0.45 to 0.55 high, so 0.5 is
    // inside and 0.9 is not; a shape that was merely shifted would contain both.
    EXPECT_TRUE(inner->GetComponent<PolygonCollider2D>()->OverlapPoint({7.2f, 0.5f}));
    EXPECT_FALSE(inner->GetComponent<PolygonCollider2D>()->OverlapPoint({7.2f, 0.9f}));
}

// The ground's top lies at -0.5 + 0.5 = 0, so the unit crate must rest with its centre at 0.5. The
// tolerance allows for slight sinking or a small gap at the contact.
TEST_F(PhysicsTest, ColliderWithoutBodyIsStaticAndHoldsBodiesUp) {
    GameObject* ground = Box("Ground", {0, -0.5f}, {10, 1}, RigidbodyType2D::Static, false);
    GameObject* crate = Box("Crate", {0, 3}, {1, 1});
    EXPECT_EQ(ground->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    Step(150);
    EXPECT_EQ(ground->transform()->position().y, -0.5f);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, AddingABodyTakesOverExistingColliders) {
    GameObject* g = Box("Late", {0, 5}, {1, 1}, RigidbodyType2D::Static, false);
    auto* box = g->GetComponent<BoxCollider2D>();
    Step(5);
    EXPECT_EQ(g->transform()->position().y, 5);
    auto* rb = g->AddComponent<Rigidbody2D>();
    // The takeover happens when the component is added, without waiting for a step.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Step(5);
    EXPECT_LT(g->transform()->position().y, 5);
    // And removing it leaves the collider static where it is.
    world.Destroy(rb);
    Step();
    // Read only after the step in which the removal takes effect, because the body may still fall
    // during that step.
    float y = g->transform()->position().y;
    Step(5);
    EXPECT_EQ(g->transform()->position().y, y);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // The collider has to outlive its body and still answer queries at the height it had reached.
    EXPECT_TRUE(box->OverlapPoint({0, y}));
}

TEST_F(PhysicsTest, ReparentingMovesAColliderToTheNewBody) {
    GameObject* a = Make("A", {0, 0});
    a->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    GameObject* b = Make("B", {5, 0});
    auto* brb = b->AddComponent<Rigidbody2D>();
    brb->SetBodyType(RigidbodyType2D::Kinematic);
    GameObject* part = Make("Part", {1, 0}, a->transform());
    auto* box = part->AddComponent<BoxCollider2D>();
    Step();
    // With false the local position (1, 0) is kept, so the part jumps from world x = 1 to 5 + 1 =
    // 6.
    part->transform()->SetParent(b->transform(), false);
    Step();
    EXPECT_EQ(box->attachedRigidbody(), brb);
    EXPECT_TRUE(box->OverlapPoint({6, 0}));
    // Moving the new body proves that the shape rides on it: after one second the box covers 6.5
    // to 7.5, while a shape left behind would end at 6.5.
    brb->SetVelocity({1, 0});
    Step(50);
    EXPECT_TRUE(box->OverlapPoint({7, 0}));
}

// With no systems created nothing simulates, so the setters have to keep their values in the
// component itself, and a frame must run without moving the object despite its velocity.
TEST_F(PhysicsTest, BodyWithoutPhysicsSystemKeepsItsValues) {
    World bare(WorldConfig{.createSystems = false});
    GameObject* g = bare.CreateGameObject("Lonely");
    auto* rb = g->AddComponent<Rigidbody2D>();
    g->AddComponent<BoxCollider2D>();
    rb->SetVelocity({1, 2});
    rb->SetGravityScale(3);
    bare.Frame(0.02f);
    EXPECT_EQ(rb->velocity().y, 2);
    EXPECT_EQ(rb->gravityScale(), 3);
    EXPECT_EQ(g->transform()->position().y, 0);
}

}  // namespace

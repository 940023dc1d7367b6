// Who counts as a contact listener, and the contact list a body can read.
#include "platform/physics/physics_test_util.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

class SilentPart : public Component {
    PURRO_COMPONENT(SilentPart)
public:
    template <class V>
    void Fields(V&) {}
    void Update() override {}
};
PURRO_REGISTER_COMPONENT(SilentPart)

class StayOnly : public Component {
    PURRO_COMPONENT(StayOnly)
public:
    template <class V>
    void Fields(V&) {}
    void OnCollisionStay2D(const Collision2D&) override {}
};
PURRO_REGISTER_COMPONENT(StayOnly)

// Inherits its hook from a base that handles contacts.
class TriggerBase : public Component {
public:
    void OnTriggerExit2D(Collider2D*) override {}
};
class TriggerChild final : public TriggerBase {
    PURRO_COMPONENT(TriggerChild)
public:
    template <class V>
    void Fields(V&) {}
};
PURRO_REGISTER_COMPONENT(TriggerChild)

// Counts what it is told, per hook.
class EnterCounter : public Component {
    PURRO_COMPONENT(EnterCounter)
public:
    template <class V>
    void Fields(V&) {}
    int enters = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
};
PURRO_REGISTER_COMPONENT(EnterCounter)

class StayCounter : public Component {
    PURRO_COMPONENT(StayCounter)
public:
    template <class V>
    void Fields(V&) {}
    int stays = 0;
    void OnTriggerStay2D(Collider2D*) override { ++stays; }
};
PURRO_REGISTER_COMPONENT(StayCounter)

TEST(ContactListenerTypes, ATypeListsTheContactHooksItOverrides) {
    struct Case {
        const TypeInfo& type;
        uint8_t hooks;
    } cases[] = {
        {SilentPart::StaticType(), 0},
        {StayOnly::StaticType(), hooks::kCollisionStay},
        {TriggerChild::StaticType(), hooks::kTriggerExit},
        {EnterCounter::StaticType(), hooks::kTriggerEnter},
        {physics_test::ContactProbe::StaticType(), hooks::kAllContacts},
        {Rigidbody2D::StaticType(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.contactHooks, c.hooks) << c.type.name;
}

TEST(ContactListenerTypes, OnlyTypesThatOverrideAHookListen) {
    struct Case {
        const TypeInfo& type;
        bool listens;
    } cases[] = {
        {SilentPart::StaticType(), false},  {StayOnly::StaticType(), true},
        {TriggerChild::StaticType(), true}, {physics_test::ContactProbe::StaticType(), true},
        {Rigidbody2D::StaticType(), false}, {BoxCollider2D::StaticType(), false},
        {Transform::StaticType(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.handlesContacts, c.listens) << c.type.name;
}

// The silent component sits between the physics components and the listener: the listener
// must still be found behind it, once per contact.
TEST_F(PhysicsTest, AListenerBehindASilentComponentStillHearsItsContacts) {
    Floor();
    GameObject* g = Box("Body", {0, 0.6f}, {1, 1});
    g->AddComponent<SilentPart>();
    Probe(g);
    Step(30);
    EXPECT_EQ(physics_test::Matching("Body: CollisionEnter").size(), 1u);
}

// The body's object handles stays, its trigger child only enters: each side hears only
// the kinds its components handle.
TEST_F(PhysicsTest, EachObjectHearsOnlyTheKindsOfContactItsComponentsHandle) {
    Box("Zone", {0, 0}, {4, 4}, RigidbodyType2D::Static, false);
    GameObject* body = Make("Body", {0, 0});
    body->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* stays = body->AddComponent<StayCounter>();
    GameObject* sensor = Make("Sensor", {0, 0}, body->transform());
    auto* circle = sensor->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.5f);
    circle->SetIsTrigger(true);
    auto* enters = sensor->AddComponent<EnterCounter>();
    Step(5);
    EXPECT_EQ(enters->enters, 1);
    EXPECT_EQ(stays->stays, 5) << "one stay a step, from the step the pair began";
}

TEST_F(PhysicsTest, StaysStartWhenAHandlerComesMidContactAndAfterAnotherLeft) {
    Box("Zone", {0, 0}, {4, 4}, RigidbodyType2D::Static, false, true);
    GameObject* ball = Ball("Ball", {0, 0}, 0.5f);
    ball->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    ball->AddComponent<EnterCounter>();
    Step(3);  // touching, and nobody in the world handles stays
    auto* stays = ball->AddComponent<StayCounter>();
    Step(4);
    EXPECT_EQ(stays->stays, 4);
    world.Destroy(stays);
    Step(1);  // destroyed at the end of this frame, after its step
    GameObject* other = Ball("Other", {1.2f, 1.2f}, 0.5f);
    other->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* late = other->AddComponent<StayCounter>();
    Step(3);
    EXPECT_EQ(late->stays, 3) << "a handler that comes after another left is heard too";
}

// A moving body made over a sleeping one reports the contact without waking anything else.
TEST_F(PhysicsTest, NewMovingTriggerOverASleepingBodyReportsIt) {
    Floor();
    GameObject* crate = Box("Crate", {0, 0.5f}, {1, 1});
    Step(100);
    ASSERT_FALSE(crate->GetComponent<Rigidbody2D>()->IsAwake());
    GameObject* shot = Ball("Shot", {0, 0.5f}, 0.2f, RigidbodyType2D::Kinematic, true);
    auto* enters = shot->AddComponent<EnterCounter>();
    Step();
    EXPECT_EQ(enters->enters, 1);
    EXPECT_TRUE(shot->GetComponent<Rigidbody2D>()->IsAwake());
}

TEST_F(PhysicsTest, GetContactsListsTouchingSolidContactsWithNormalsTowardsTheBody) {
    GameObject* floor = Floor();
    GameObject* body = Box("Body", {0, 0.6f}, {1, 1});
    GameObject* sensor = Ball("Sensor", {0, 0.6f}, 0.3f);
    sensor->GetComponent<Collider2D>()->SetIsTrigger(true);
    Step(10);
    std::vector<BodyContact2D> contacts;
    body->GetComponent<Rigidbody2D>()->GetContacts(contacts);
    ASSERT_EQ(contacts.size(), 1u);  // the trigger overlapping it is left out
    EXPECT_EQ(contacts[0].collider, floor->GetComponent<Collider2D>());
    EXPECT_EQ(contacts[0].otherCollider, body->GetComponent<Collider2D>());
    EXPECT_NEAR(contacts[0].normal.y, 1, 1e-3f);

    // Lifted clear of the floor: nothing touches after the next step.
    body->GetComponent<Rigidbody2D>()->SetPosition({0, 5});
    Step(1);
    body->GetComponent<Rigidbody2D>()->GetContacts(contacts);
    EXPECT_TRUE(contacts.empty());
}

}  // namespace

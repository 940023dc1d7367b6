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

#pragma once
// Shared fixture of the physics tests: a headless world stepped one physics step per frame,
// object builders and a component that writes down every contact hook it receives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace physics_test {

// Records contact hooks as "<receiver>: <Hook> <other object>", in delivery order, into the
// log of the test that is running. `react` runs after each hook, for tests that act in hooks.
class ContactProbe : public eng::Component {
    PURRO_COMPONENT(ContactProbe)
public:
    template <class V>
    void Fields(V&) {}

    static std::vector<std::string>& Log();
    std::function<void(const std::string& hook, eng::Collider2D* other)> react;
    std::vector<eng::Collision2D> collisions;  // copies of every collision record received

    void OnTriggerEnter2D(eng::Collider2D* other) override { Note("TriggerEnter", other); }
    void OnTriggerStay2D(eng::Collider2D* other) override { Note("TriggerStay", other); }
    void OnTriggerExit2D(eng::Collider2D* other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(const eng::Collision2D& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionStay2D(const eng::Collision2D& c) override { NoteCollision("CollisionStay", c); }
    void OnCollisionExit2D(const eng::Collision2D& c) override { NoteCollision("CollisionExit", c); }

private:
    void Note(const std::string& hook, eng::Collider2D* other);
    void NoteCollision(const std::string& hook, const eng::Collision2D& c);
};

// Lines of the log that start with the prefix ("A: Trigger" ...).
std::vector<std::string> Matching(const std::string& prefix);
size_t CountOf(const std::string& line);

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest();
    ~PhysicsTest() override;

    void Step(int n = 1);
    eng::PhysicsSystem& physics();

    eng::GameObject* Make(const std::string& name, eng::Vector2 pos, eng::Transform* parent = nullptr);
    // A box with a body of the given kind (no body at all for a static collider object).
    eng::GameObject* Box(const std::string& name, eng::Vector2 pos, eng::Vector2 size,
                         eng::RigidbodyType2D type = eng::RigidbodyType2D::Dynamic, bool withBody = true,
                         bool trigger = false);
    eng::GameObject* Ball(const std::string& name, eng::Vector2 pos, float radius,
                          eng::RigidbodyType2D type = eng::RigidbodyType2D::Dynamic, bool trigger = false);
    ContactProbe* Probe(eng::GameObject* go);
    // A wide static floor whose top surface is at y = 0.
    eng::GameObject* Floor(float width = 40);

    eng::World world;
};

}  // namespace physics_test

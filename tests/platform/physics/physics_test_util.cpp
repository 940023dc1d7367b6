/*
 * Builds small physics scenes and records the contacts that probes hear, so tests can check them
 * as plain text. A test makes objects with the helpers, attaches probes, steps the world and then
 * searches the log with Matching or CountOf. The log is shared by all probes and emptied when a
 * fixture is constructed, so each test starts with no lines from the one before.
 */
#include "platform/physics/physics_test_util.h"

namespace physics_test {

PURRO_REGISTER_COMPONENT(ContactProbe)

std::vector<std::string>& ContactProbe::Log() {
    static std::vector<std::string> log;
    return log;
}

// Writes lines such as "Body: CollisionEnter Floor", with "?" for a null collider. The line is
// logged before react runs, so the callback can already find it.
void ContactProbe::Note(const std::string& hook, eng::Collider2D* other) {
    Log().push_back(gameObject()->name() + ": " + hook + " " + (other ? other->gameObject()->name() : "?"));
    if (react) react(hook, other);
}

void ContactProbe::NoteCollision(const std::string& hook, const eng::Collision2D& c) {
    // Stored before Note, so a react callback can already read this collision.
    collisions.push_back(c);
    Note(hook, c.collider);
}

std::vector<std::string> Matching(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : ContactProbe::Log())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Counts whole lines that are equal, while Matching accepts any line that starts with its prefix.
size_t CountOf(const std::string& line) {
    size_t n = 0;
    for (auto& l : ContactProbe::Log()) n += l == line;
    return n;
}

PhysicsTest::PhysicsTest() {
    eng::Settings::ResetToDefaults();
    ContactProbe::Log().clear();
}

PhysicsTest::~PhysicsTest() { eng::Settings::ResetToDefaults(); }

void PhysicsTest::Step(int n) {
    // One frame of 0.02 s is exactly one physics step.
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
}

eng::PhysicsSystem& PhysicsTest::physics() {
    eng::PhysicsSystem* s = eng::PhysicsSystem::Of(&world);
    EXPECT_NE(s, nullptr);
    return *s;
}

// The position is local to the parent when there is one, otherwise it is in world space.
eng::GameObject* PhysicsTest::Make(const std::string& name, eng::Vector2 pos, eng::Transform* parent) {
    eng::GameObject* g = world.CreateGameObject(name, parent);
    if (parent) g->transform()->SetLocalPosition({pos.x, pos.y, 0});
    else g->transform()->SetPosition({pos.x, pos.y, 0});
    return g;
}

eng::GameObject* PhysicsTest::Box(const std::string& name, eng::Vector2 pos, eng::Vector2 size,
                                  eng::RigidbodyType2D type, bool withBody, bool trigger) {
    eng::GameObject* g = Make(name, pos);
    // Without a body the type argument has no effect.
    if (withBody) g->AddComponent<eng::Rigidbody2D>()->SetBodyType(type);
    auto* box = g->AddComponent<eng::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return g;
}

eng::GameObject* PhysicsTest::Ball(const std::string& name, eng::Vector2 pos, float radius,
                                   eng::RigidbodyType2D type, bool trigger) {
    eng::GameObject* g = Make(name, pos);
    g->AddComponent<eng::Rigidbody2D>()->SetBodyType(type);
    auto* c = g->AddComponent<eng::CircleCollider2D>();
    c->SetRadius(radius);
    c->SetIsTrigger(trigger);
    return g;
}

ContactProbe* PhysicsTest::Probe(eng::GameObject* go) { return go->AddComponent<ContactProbe>(); }

eng::GameObject* PhysicsTest::Floor(float width) {
    // Centred half its height below zero, so the top surface is at y 0 and a box 1 high rests on
    // it at y 0.5.
    return Box("Floor", {0, -0.5f}, {width, 1}, eng::RigidbodyType2D::Static, false);
}

}  // namespace physics_test

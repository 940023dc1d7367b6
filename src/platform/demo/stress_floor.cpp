/*
 * Builds a physics workload in a World of its own, runs it frame by frame and reports what it did
 * and how long it took. RunStressFloor drives it: construct, warm up, reset the counters, time the
 * frames, collect the figures. The components work on one State, reached through g_state: the
 * director advances the frame count and replaces expired shots, the movers derive walking and
 * jumping from that count, and shots add their hits. Time comes from counted frames and randomness
 * from a fixed seed, not from the clock, so the timetable and the draws repeat from run to run.
 */
#include "platform/demo/stress_floor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/content/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace eng {

namespace {
// Layers of the workload, far above the game's own.
constexpr int kEnemyLayer = 30;
constexpr int kShotLayer = 31;
}  // namespace

// Rounds to the nearest whole number: a scale of 0.5 gives 150 enemies, 1500 shots and 20
// platforms.
StressCounts StressCounts::ForScale(double scale) {
    StressCounts c;
    c.enemies = static_cast<int>(std::lround(300 * scale));
    c.shots = static_cast<int>(std::lround(3000 * scale));
    c.platforms = static_cast<int>(std::lround(40 * scale));
    return c;
}

namespace stress {
// The direction flips every 2 s, shifted by 0.1 s per enemy so that they do not all turn together.
// At t = 1.6, enemy 0 gets floor(0.8) = 0 and walks right, while enemy 5 gets floor(2.1 / 2) = 1
// and walks left.
int WalkSign(int i, double t) {
    auto k = static_cast<int64_t>(std::floor((t + (i % 20) * 0.1) / 2));
    return k % 2 == 0 ? 1 : -1;
}
// A new period starts every 3 s, shifted by up to 2.9 s. At t = 2.5, enemy 0 is still in period 0
// and enemy 10, at 3.5 / 3, is in period 1.
int64_t JumpPeriod(int i, double t) { return static_cast<int64_t>(std::floor((t + (i % 30) * 0.1) / 3)); }
// The order of the draws is part of the workload: enemy, side, angle, then age for initial shots.
// Adding or swapping a draw changes every shot after it.
ShotDraw DrawShot(std::minstd_rand& rng, int enemies, bool initial) {
    ShotDraw d;
    d.enemy = std::min(enemies - 1, static_cast<int>(Uniform(rng) * enemies));
    const float side = Uniform(rng) < 0.5 ? 1.f : -1.f;
    // An angle from -30 to 30 degrees, in radians. A draw of 0.75 gives 15 degrees, so vx is about
    // 7.73 to either side and vy about 2.07; the speed stays 8.
    const double a = (Uniform(rng) * 60.0 - 30.0) * 3.14159265358979323846 / 180.0;
    d.vx = side * kShotSpeed * static_cast<float>(std::cos(a));
    d.vy = kShotSpeed * static_cast<float>(std::sin(a));
    // Ages spread over the 2 s lifetime keep the initial shots from all expiring in the same step.
    if (initial) d.age = static_cast<float>(Uniform(rng) * 2);
    return d;
}
}  // namespace stress

class StressShot;
class StressMover;

// Holds plain pointers to components that the World owns, so it has to outlive the World's use of
// it and drop a shot's pointer when that shot is destroyed.
struct StressFloor::State {
    std::minstd_rand rng{stress::kSeed};
    int enemyCount = 0;
    std::vector<StressMover*> enemies;
    std::vector<StressShot*> shots;
    std::shared_ptr<Template> shotTemplate;
    int64_t frame = 0;  // frames begun, warm-up included
    int64_t hits = 0, created = 0, destroyed = 0, jumps = 0;
    void SpawnShot(bool initial, size_t slot);
};

namespace {
StressFloor::State* g_state = nullptr;  // one workload runs at a time
}  // namespace

// Counts the trigger enters of its shot; the age is kept by the director.
class StressShot final : public Component {
    PURRO_COMPONENT(StressShot)
public:
    template <class V>
    void Fields(V&) {}
    // Seconds lived, counted in physics steps rather than frames.
    float age = 0;
    void OnTriggerEnter2D(Collider2D*) override {
        // A shot destroyed this frame stays in the world until the frame ends; it hits no more.
        if (g_state && !gameObject()->destroyPending()) ++g_state->hits;
    }
};
PURRO_REGISTER_COMPONENT(StressShot)

// Walks back and forth and jumps from the floor on a fixed timetable.
class StressMover final : public Component {
    PURRO_COMPONENT(StressMover)
public:
    template <class V>
    void Fields(V&) {}
    int index = 0;
    Rigidbody2D* body = nullptr;
    // Starts at 0, the period every enemy is in at t = 0, so nobody jumps on the first frame.
    int64_t lastPeriod = 0;

    void Update() override {
        if (!g_state || !body) return;
        const double t = static_cast<double>(g_state->frame) / 60.0;
        Vector2 v = body->velocity();
        // Walking overwrites the horizontal speed each frame; v.y is passed through so that
        // gravity and jumps keep working.
        body->SetVelocity({stress::kWalkSpeed * static_cast<float>(stress::WalkSign(index, t)), v.y});
        const int64_t k = stress::JumpPeriod(index, t);
        if (k == lastPeriod) return;
        // Stored before the floor check: an enemy in the air when its period changes loses that
        // jump and waits for the next period.
        lastPeriod = k;
        if (OnFloor()) {
            // Scaling the impulse by mass gives the same upward change of 5 units per second
            // whatever the body weighs.
            body->AddForce({0, stress::kJumpPerMass * body->mass()}, ForceMode2D::Impulse);
            ++g_state->jumps;
        }
    }

private:
    bool OnFloor() {
        // Kept between calls so that its storage is reused.
        static thread_local std::vector<BodyContact2D> contacts;
        body->GetContacts(contacts);
        // Floor means a collider without a rigidbody, as StaticBox makes, touched with a normal
        // within 60 degrees of straight up. Standing on another enemy or pressing against a
        // platform's side does not count.
        for (const BodyContact2D& c : contacts)
            if (!c.collider->attachedRigidbody() && c.normal.y > 0.5f) return true;
        return false;
    }
};
PURRO_REGISTER_COMPONENT(StressMover)

// Runs each physics step before Box2D steps: shots that reached their lifetime are destroyed
// and replaced at once, then every shot ages by the step about to be taken.
class StressDirector final : public Component {
    PURRO_COMPONENT(StressDirector)
public:
    template <class V>
    void Fields(V&) {}
    void Update() override {
        if (g_state) ++g_state->frame;
    }
    void FixedUpdate() override {
        if (!g_state) return;
        auto& shots = g_state->shots;
        for (size_t i = 0; i < shots.size(); ++i) {
            // The margin lets an age that rounding left just under 2 still count as reached. At
            // 0.02 s a step, a shot lasts about 100 steps.
            if (shots[i]->age >= stress::kShotLife - 1e-6f) {
                // Destroy comes first because SpawnShot overwrites slot i with the replacement.
                // Reusing the slot keeps the number of shots constant.
                Destroy(shots[i]->gameObject());
                ++g_state->destroyed;
                g_state->SpawnShot(false, i);
            }
        }
        for (StressShot* s : shots) s->age += stress::kPhysicsDt;
    }
};
PURRO_REGISTER_COMPONENT(StressDirector)

void StressFloor::State::SpawnShot(bool initial, size_t slot) {
    const stress::ShotDraw d = stress::DrawShot(rng, enemyCount, initial);
    // The shot starts where its enemy is now, so the enemies must exist before the first shot is
    // spawned.
    const Vector3 at = enemies[d.enemy]->transform()->position();
    GameObject* g = World::Current().Instantiate(shotTemplate->root(), at, 0);
    g->GetComponent<Rigidbody2D>()->SetVelocity({d.vx, d.vy});
    auto* shot = g->GetComponent<StressShot>();
    shot->age = d.age;
    // A slot inside the list is replaced; the constructor passes the current size, which appends.
    if (slot < shots.size()) shots[slot] = shot;
    else shots.push_back(shot);
    ++created;
}

namespace {
// Kinematic and without gravity, a shot flies straight at the velocity it is given. The radius
// repeats stress::kShotRadius as text, so the two must be changed together.
const char* kShotTemplate = R"(
name: Shot
components:
  - type: Rigidbody2D
    bodyType: Kinematic
    gravityScale: 0
    angularDrag: 0
  - type: CircleCollider2D
    isTrigger: true
    radius: 0.1
  - type: StressShot
)";

// Adds no Rigidbody2D, which is how OnFloor tells the ground and platforms from enemies.
GameObject* StaticBox(World& w, const char* name, Vector2 center, Vector2 size) {
    GameObject* g = w.CreateGameObject(name);
    g->transform()->SetPosition({center.x, center.y, 0});
    auto* box = g->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetFriction(stress::kFriction);
    return g;
}
}  // namespace

StressFloor::StressFloor(double scale, bool draw) : scale_(scale), state_(std::make_unique<State>()) {
    WorldConfig cfg;
    cfg.headless = true;
    cfg.fixedDeltaTime = stress::kFrameDt;
    cfg.drawHeadless = draw;
    world_ = std::make_unique<World>(cfg);
    g_state = state_.get();
    World& w = *world_;

    Physics2D::SetGravity({0, -9.81f});
    // Shots pass through each other and through layer 0, which leaves the enemies' own layer to
    // hit. These settings are not tied to this World, so the destructor takes them back.
    Physics2D::IgnoreLayerCollision(kShotLayer, kShotLayer, true);
    Physics2D::IgnoreLayerCollision(kShotLayer, 0, true);

    const StressCounts n = StressCounts::ForScale(scale);
    state_->enemyCount = n.enemies;
    const float width = n.groundWidth();
    // The top of the ground lies at y = 0. At scale 1 it is 10 + 1.3 * 300 = 400 units long, and
    // the last enemy starts at x = 393.7.
    StaticBox(w, "Ground", {width / 2, -0.5f}, {width, 1});
    for (int i = 0; i < n.platforms; ++i)
        StaticBox(w, "Platform", {stress::PlatformX(i), stress::PlatformY(i)}, {4, 0.5f});
    w.CreateGameObject("Director")->AddComponent<StressDirector>();

    for (int i = 0; i < n.enemies; ++i) {
        GameObject* g = w.CreateGameObject("Enemy");
        g->SetLayer(kEnemyLayer);
        // With a size of 0.8 the box starts 0.6 above the ground and drops onto it; neighbours
        // start 0.5 apart.
        g->transform()->SetPosition({stress::EnemyStartX(i), 1, 0});
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->SetFreezeRotation(true);
        rb->SetAngularDrag(0);
        rb->SetDrag(0);
        auto* box = g->AddComponent<BoxCollider2D>();
        box->SetSize({stress::kEnemySize, stress::kEnemySize});
        box->SetFriction(stress::kFriction);
        auto* m = g->AddComponent<StressMover>();
        m->index = i;
        m->body = rb;
        state_->enemies.push_back(m);
    }

    ContentErrors errors;
    state_->shotTemplate = Resources::ParseTemplate(kShotTemplate, "stress shot", errors);
    if (!state_->shotTemplate) throw std::runtime_error("the stress shot template does not load");
    // Set on the template, as SpawnShot gives its copies no layer.
    state_->shotTemplate->root()->SetLayer(kShotLayer);
    state_->shots.reserve(n.shots);
    for (int i = 0; i < n.shots; ++i) state_->SpawnShot(true, state_->shots.size());
}

StressFloor::~StressFloor() {
    // The World goes first, while g_state still points to live data. Left to the members' own
    // order, state_ would be freed before world_, as it is declared after it.
    world_.reset();
    Physics2D::IgnoreLayerCollision(kShotLayer, kShotLayer, false);
    Physics2D::IgnoreLayerCollision(kShotLayer, 0, false);
    if (g_state == state_.get()) g_state = nullptr;
}

void StressFloor::Frame() { world_->Frame(stress::kFrameDt); }

// The frame count, enemies and shots carry on, so the measured part continues the warm-up's
// timetable. The step count cannot be zeroed here, so its present value is kept and subtracted in
// Figures.
void StressFloor::ResetCounters() {
    state_->hits = state_->created = state_->destroyed = state_->jumps = 0;
    stepsAtReset_ = PhysicsSystem::Of(world_.get())->stepCount();
}

StressFigures StressFloor::Figures() const {
    StressFigures f;
    f.scale = scale_;
    f.hits = state_->hits;
    f.shotsCreated = state_->created;
    f.shotsDestroyed = state_->destroyed;
    f.jumps = state_->jumps;
    f.physicsSteps = PhysicsSystem::Of(world_.get())->stepCount() - stepsAtReset_;
    f.liveShots = static_cast<int>(state_->shots.size());
    f.liveEnemies = static_cast<int>(state_->enemies.size());
    // The ground reaches down to y = -1, so an enemy below -2 has left it. Fallen enemies stay in
    // the list and still count as live.
    for (StressMover* m : state_->enemies)
        if (m->transform()->position().y < -2) ++f.fallenEnemies;
    return f;
}

std::string StressFigures::Format(const char* peer) const {
    char buf[1024];
    // The casts match %lld whatever type int64_t is on the platform. With no frames the average is
    // printed as 0 instead of dividing by zero: 3600 frames in 7.2 s give 2.000 ms.
    std::snprintf(buf, sizeof buf,
                  "peer: %s\nframes: %ld\nms_per_frame: %.3f\nhits: %lld\nlive_shots: %d\nlive_enemies: %d\n"
                  "peak_rss_mb: %.1f\nscale: %g\nshots_created: %lld\nshots_destroyed: %lld\njumps: %lld\n"
                  "fallen_enemies: %d\nphysics_steps: %lld\nwall_s: %.3f\n",
                  peer, frames, frames > 0 ? 1e3 * wallSeconds / static_cast<double>(frames) : 0.0,
                  static_cast<long long>(hits), liveShots, liveEnemies, peakRssMb, scale,
                  static_cast<long long>(shotsCreated), static_cast<long long>(shotsDestroyed),
                  static_cast<long long>(jumps), fallenEnemies, static_cast<long long>(physicsSteps),
                  wallSeconds);
    return buf;
}

StressFigures RunStressFloor(double scale, long frames, bool draw) {
    StressFloor floor(scale, draw);
    for (int i = 0; i < stress::kWarmupFrames; ++i) floor.Frame();
    floor.ResetCounters();
    // Only the frame loop lies between the two clock readings; building, warm-up and collecting
    // the figures stay outside.
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) floor.Frame();
    auto t1 = std::chrono::steady_clock::now();
    StressFigures f = floor.Figures();
    f.frames = frames;
    f.wallSeconds = std::chrono::duration<double>(t1 - t0).count();
    f.peakRssMb = PeakRssMb();
    return f;
}

double PeakRssMb() {
    // On systems without this file the loop finds nothing and the result is 0. The value is in kB,
    // so 204800 becomes 200; std::stod skips the leading blanks and stops at the unit.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace eng

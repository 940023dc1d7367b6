// Cost of our physics layer over plain Box2D. The same scene is built twice, once from
// components in a World and once as hand-written Box2D code: 1,000 dynamic boxes on a
// floor and 2,000 kinematic trigger circles sweeping back and forth through them. Both
// sides do what a game needs: move the sensors every step (a component's FixedUpdate /
// a loop), step, read back where the moving bodies went (transform sync / a loop over
// the bodies), and count trigger enters and exits (contact hooks / a contact listener).
//
// Both sides run the same simulation from the first step: the plain side makes its Box2D
// bodies and shapes in the order the engine does (bodies as their components wake, shapes
// at the first step, static bodies with their shapes), and the engine's sweepers start
// before that step. The closing check compares where everything ended up.
//
//   build/purro_bench --benchmark_filter=PhysicsOverhead
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kSensors = 2000;
constexpr float kDt = 0.02f;

// Scene layout shared by both sides, in creation order.
struct Layout {
    static b2Vec2 Box(int i) {
        return {-30.f + 0.6f * static_cast<float>(i % 100), 0.3f + 0.6f * static_cast<float>(i / 100)};
    }
    static b2Vec2 Sensor(int i) {
        return {-40.f + 0.8f * static_cast<float>(i % 100), 0.4f + 0.4f * static_cast<float>(i / 100)};
    }
    // Horizontal sweep speed of sensor i at step n.
    static float SensorSpeed(int i, int64_t n) {
        return 4.f * std::sin(0.05f * static_cast<float>(n) + 0.37f * static_cast<float>(i));
    }
};

int64_t g_enters = 0, g_exits = 0;

// ---------------------------------------------------------------- our components

class BenchSweep : public eng::Component {
    PURRO_COMPONENT(BenchSweep)
public:
    template <class V>
    void Fields(V&) {}
    int index = 0;
    int64_t step = 0;
    eng::Rigidbody2D* body = nullptr;
    void Start() override { body = GetComponent<eng::Rigidbody2D>(); }
    void FixedUpdate() override { body->SetVelocity({Layout::SensorSpeed(index, step++), 0}); }
    void OnTriggerEnter2D(eng::Collider2D*) override { ++g_enters; }
    void OnTriggerExit2D(eng::Collider2D*) override { ++g_exits; }
};
PURRO_REGISTER_COMPONENT(BenchSweep)

struct OurScene {
    eng::World world;
    OurScene() {
        eng::GameObject* floor = world.CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<eng::BoxCollider2D>()->SetSize({200, 1});
        for (float x : {-60.f, 60.f}) {
            eng::GameObject* wall = world.CreateGameObject("Wall");
            wall->transform()->SetPosition({x, 10, 0});
            wall->AddComponent<eng::BoxCollider2D>()->SetSize({1, 20});
        }
        for (int i = 0; i < kBoxes; ++i) {
            eng::GameObject* g = world.CreateGameObject("Box");
            b2Vec2 p = Layout::Box(i);
            g->transform()->SetPosition({p.x, p.y, 0});
            g->AddComponent<eng::Rigidbody2D>();
            g->AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
        }
        for (int i = 0; i < kSensors; ++i) {
            eng::GameObject* g = world.CreateGameObject("Sensor");
            b2Vec2 p = Layout::Sensor(i);
            g->transform()->SetPosition({p.x, p.y, 0});
            g->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
            auto* c = g->AddComponent<eng::CircleCollider2D>();
            c->SetRadius(0.3f);
            c->SetIsTrigger(true);
            g->AddComponent<BenchSweep>()->index = i;
        }
        world.Frame(0);  // no physics yet: the sweepers start, so they move the first step too
    }
    void Step() { world.Frame(kDt); }  // one frame of 0.02 s is one physics step
    // Where every object is, in creation order.
    std::vector<b2Vec2> Placements() {
        std::vector<b2Vec2> out;
        world.ForEachObject([&](eng::GameObject* g) {
            eng::Vector3 p = g->transform()->position();
            out.push_back({p.x, p.y});
            return true;
        });
        return out;
    }
};

// ---------------------------------------------------------------- plain Box2D

struct RawScene : b2ContactListener {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> moving;  // what a game draws every frame
    std::vector<b2Body*> sensors;
    std::vector<b2Body*> inOrder;  // the engine's creation order of the same objects
    std::vector<b2Vec2> drawn;
    int64_t step = 0;

    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++g_enters;
    }
    void EndContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++g_exits;
    }

    b2Body* Body(b2BodyType type, b2Vec2 p) {
        b2BodyDef d;
        d.type = type;
        d.position = p;
        d.angularDamping = 0.05f;
        return world.CreateBody(&d);
    }
    static void Shape(b2Body* b, const b2Shape& shape, bool sensor) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.friction = 0.4f;
        fd.isSensor = sensor;
        b->CreateFixture(&fd);
    }

    RawScene() {
        world.SetContactListener(this);
        b2PolygonShape floor, wall, box;
        floor.SetAsBox(100, 0.5f);
        wall.SetAsBox(0.5f, 10);
        box.SetAsBox(0.25f, 0.25f);
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        // The engine makes a body when its component wakes and the shapes at the first step,
        // in the order the colliders woke; a collider without a body gets a static one then.
        std::vector<b2Body*> boxes;
        for (int i = 0; i < kBoxes; ++i) boxes.push_back(Body(b2_dynamicBody, Layout::Box(i)));
        for (int i = 0; i < kSensors; ++i) sensors.push_back(Body(b2_kinematicBody, Layout::Sensor(i)));
        for (b2Vec2 at : {b2Vec2(0, -0.5f), b2Vec2(-60, 10), b2Vec2(60, 10)}) {
            inOrder.push_back(Body(b2_staticBody, at));
            Shape(inOrder.back(), at.y < 0 ? static_cast<const b2Shape&>(floor) : wall, false);
        }
        for (b2Body* b : boxes) Shape(b, box, false);
        for (b2Body* b : sensors) Shape(b, circle, true);
        inOrder.insert(inOrder.end(), boxes.begin(), boxes.end());
        inOrder.insert(inOrder.end(), sensors.begin(), sensors.end());
        moving = boxes;
        moving.insert(moving.end(), sensors.begin(), sensors.end());
        drawn.resize(moving.size());
    }
    void Step() {
        for (int i = 0; i < kSensors; ++i) sensors[i]->SetLinearVelocity({Layout::SensorSpeed(i, step), 0});
        ++step;
        world.Step(kDt, 8, 3);
        for (size_t i = 0; i < moving.size(); ++i)
            if (moving[i]->IsAwake()) drawn[i] = moving[i]->GetPosition();
    }
    std::vector<b2Vec2> Placements() {
        std::vector<b2Vec2> out;
        for (b2Body* b : inOrder) out.push_back(b->GetPosition());
        return out;
    }
};

// CPU time of this thread: on a shared machine, time spent waiting for a core is not ours.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class Scene>
double TimeSteps(Scene& s, int steps) {
    double t0 = ThreadSeconds();
    for (int i = 0; i < steps; ++i) s.Step();
    return ThreadSeconds() - t0;
}

// The largest distance between where the two sides put the same object.
double LargestDrift(const std::vector<b2Vec2>& a, const std::vector<b2Vec2>& b) {
    if (a.size() != b.size()) return INFINITY;
    double most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, static_cast<double>(b2Distance(a[i], b[i])));
    return most;
}

void BM_PhysicsOverhead(benchmark::State& state) {
    for (auto _ : state) {
        OurScene ours;
        RawScene raw;
        // Let the pile settle, then measure in short alternating rounds, so that both sides
        // see the same machine conditions. The figure is the median of the rounds' ratios of
        // thread CPU time, which a burst of other load on the machine does not move.
        TimeSteps(ours, 100);
        TimeSteps(raw, 100);
        int64_t oursEvents = 0, rawEvents = 0;
        double tOurs = 0, tRaw = 0;
        const int rounds = 160, perRound = 6;
        std::vector<double> ratios;
        auto timeOurs = [&] {
            const int64_t e0 = g_enters + g_exits;
            const double t = TimeSteps(ours, perRound);
            oursEvents += g_enters + g_exits - e0;
            return t;
        };
        auto timeRaw = [&] {
            const int64_t e0 = g_enters + g_exits;
            const double t = TimeSteps(raw, perRound);
            rawEvents += g_enters + g_exits - e0;
            return t;
        };
        for (int r = 0; r < rounds; ++r) {
            double a = 0, b = 0;
            if (r % 2 == 0) {
                a = timeOurs();
                b = timeRaw();
            } else {
                b = timeRaw();
                a = timeOurs();
            }
            tOurs += a;
            tRaw += b;
            ratios.push_back(a / b);
        }
        std::sort(ratios.begin(), ratios.end());
        const double median = (ratios[rounds / 2 - 1] + ratios[rounds / 2]) / 2;
        const int steps = rounds * perRound;
        std::printf("physics overhead ratio: %.3f\n", median);
        std::printf(
            "  median of %d rounds of %d steps (quartiles %.3f to %.3f); total time ratio %.3f:\n"
            "  ours %.3f ms/step, raw Box2D %.3f ms/step over %d steps each\n",
            rounds, perRound, ratios[rounds / 4], ratios[rounds * 3 / 4], tOurs / tRaw, 1e3 * tOurs / steps,
            1e3 * tRaw / steps, steps);
        std::printf(
            "  same simulation: trigger enters+exits %lld / %lld, largest placement difference %.2g m\n",
            static_cast<long long>(oursEvents), static_cast<long long>(rawEvents),
            LargestDrift(ours.Placements(), raw.Placements()));
        state.counters["ratio"] = median;
        state.counters["total_ratio"] = tOurs / tRaw;
        state.counters["ours_ms_per_step"] = 1e3 * tOurs / steps;
        state.counters["raw_ms_per_step"] = 1e3 * tRaw / steps;
    }
}
BENCHMARK(BM_PhysicsOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

// Single sides, for profiling one of them. Both time the same steps of the same simulation
// (a fixed count: left to the library, each side ran its own number of steps of a pile that
// settles as it goes, and the two times could not be compared).
void BM_PhysicsStepOurs(benchmark::State& state) {
    OurScene s;
    TimeSteps(s, 100);
    for (auto _ : state) s.Step();
}
BENCHMARK(BM_PhysicsStepOurs)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRaw(benchmark::State& state) {
    RawScene s;
    TimeSteps(s, 100);
    for (auto _ : state) s.Step();
}
BENCHMARK(BM_PhysicsStepRaw)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

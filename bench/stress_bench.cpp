// The stress floor on the engine against the same workload written directly on Box2D, with
// no engine: the floor that any engine on Box2D pays. Both sides are stepped in short
// alternating rounds of frames and compared by thread CPU time; the figure is the median of
// the rounds' ratios.
//
// StressFloorOverTime times the engine side alone over the length of a bench-stress run.
//
//   build/purro_bench --benchmark_filter='StressOverhead|StressFloorOverTime'
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "platform/demo/stress_floor.h"

namespace {

namespace st = eng::stress;

// Collision categories of the plain version.
constexpr uint16_t kStatic = 1, kEnemy = 2, kShot = 4;

// Frame sets the enemies' speeds and jumps, then runs fixed physics steps that also age and
// replace the shots. The object is its own contact listener, so it must stay at one address while
// the world lives. The world owns the bodies; the vectors only point to them.
struct RawStress : b2ContactListener {
    b2World world{b2Vec2(0, -9.81f)};
    std::minstd_rand rng{st::kSeed};
    eng::StressCounts n;
    std::vector<b2Body*> enemies;
    // Runs parallel to the enemies: entry i is the jump period last seen for enemy i.
    std::vector<int64_t> lastPeriod;
    struct Shot {
        b2Body* body;
        float age;
    };
    std::vector<Shot> shots;
    // These totals run from construction and include the warm-up, so a caller who wants a timed
    // part must subtract a starting value.
    int64_t frame = 0, hits = 0, created = 0, destroyed = 0, jumps = 0, steps = 0;
    double accumulator = 0;

    // Only shots are sensors, and the filters let them meet enemies alone, so a hit is one shot
    // beginning to overlap one enemy. It counts once per overlap, not once per step.
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++hits;
    }

    void StaticBox(b2Vec2 center, float w, float h) {
        b2BodyDef d;
        d.position = center;
        b2Body* b = world.CreateBody(&d);
        b2PolygonShape s;
        // Box2D takes half extents here. The body needs no type, since a body definition is static
        // by default.
        s.SetAsBox(w / 2, h / 2);
        b2FixtureDef fd;
        fd.shape = &s;
        fd.friction = st::kFriction;
        fd.filter.categoryBits = kStatic;
        fd.filter.maskBits = kEnemy;
        b->CreateFixture(&fd);
    }

    // Reads an enemy's position, so the enemies must exist first. It also creates a body, which
    // Box2D forbids during a step; both callers run outside world.Step.
    Shot MakeShot(bool initial) {
        st::ShotDraw d = st::DrawShot(rng, n.enemies, initial);
        b2BodyDef bd;
        // Kinematic bodies keep their velocity: neither gravity nor contacts change it.
        bd.type = b2_kinematicBody;
        bd.position = enemies[d.enemy]->GetPosition();
        bd.linearVelocity = {d.vx, d.vy};
        b2Body* b = world.CreateBody(&bd);
        b2CircleShape c;
        c.m_radius = st::kShotRadius;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.isSensor = true;
        fd.friction = st::kFriction;
        fd.filter.categoryBits = kShot;
        fd.filter.maskBits = kEnemy;
        b->CreateFixture(&fd);
        ++created;
        return {b, d.age};
    }

    explicit RawStress(double scale) : n(eng::StressCounts::ForScale(scale)) {
        world.SetContactListener(this);
        const float width = n.groundWidth();
        // One unit thick and centred at -0.5, so the ground's upper face lies at y = 0.
        StaticBox({width / 2, -0.5f}, width, 1);
        for (int i = 0; i < n.platforms; ++i) StaticBox({st::PlatformX(i), st::PlatformY(i)}, 4, 0.5f);
        for (int i = 0; i < n.enemies; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            // Without this an enemy could tip over when pushed at an edge.
            bd.fixedRotation = true;
            bd.position = {st::EnemyStartX(i), 1};
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape s;
            s.SetAsBox(st::kEnemySize / 2, st::kEnemySize / 2);
            b2FixtureDef fd;
            fd.shape = &s;
            fd.density = 1;
            fd.friction = st::kFriction;
            fd.filter.categoryBits = kEnemy;
            // Box2D needs both fixtures to accept each other, so leaving out kShot here would end
            // all hits even though the shots ask for enemies.
            fd.filter.maskBits = kStatic | kEnemy | kShot;
            b->CreateFixture(&fd);
            enemies.push_back(b);
        }
        lastPeriod.assign(enemies.size(), 0);
        // Last, because each shot starts at the position of an enemy made above.
        for (int i = 0; i < n.shots; ++i) shots.push_back(MakeShot(true));
    }

    // True only when a static body supports the enemy from below; standing on another enemy does
    // not count. The contact list also holds pairs whose bounding boxes merely overlap, hence the
    // touching test.
    bool OnFloor(b2Body* b) {
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
            b2Body* other = e->other;
            if (other->GetType() != b2_staticBody) continue;
            b2WorldManifold m;
            c->GetWorldManifold(&m);
            // The normal points from fixture A to fixture B, so it is turned to point towards this
            // body. If the enemy is A on flat ground, the normal (0, -1) gives 1; a wall gives 0
            // and fails the test below.
            float ny = c->GetFixtureA()->GetBody() == b ? -m.normal.y : m.normal.y;
            if (ny > 0.5f) return true;
        }
        return false;
    }

    void Frame() {
        ++frame;
        // Taken from the frame number rather than summed, so rounding does not build up: frame 60
        // is exactly 1.0.
        const double t = static_cast<double>(frame) / 60.0;
        for (size_t i = 0; i < enemies.size(); ++i) {
            b2Body* b = enemies[i];
            const int idx = static_cast<int>(i);
            // Only the horizontal speed is replaced; the vertical one is kept so that falls and
            // jumps carry on.
            b->SetLinearVelocity(
                {st::kWalkSpeed * static_cast<float>(st::WalkSign(idx, t)), b->GetLinearVelocity().y});
            const int64_t k = st::JumpPeriod(idx, t);
            if (k == lastPeriod[i]) continue;
            // Stored before the floor test, so an enemy in the air when its period changes misses
            // that jump instead of making it on landing.
            lastPeriod[i] = k;
            if (OnFloor(b)) {
                // Scaling by mass makes the gain in speed the same whatever the enemy weighs.
                b->ApplyLinearImpulseToCenter({0, st::kJumpPerMass * b->GetMass()}, true);
                ++jumps;
            }
        }
        accumulator += st::kFrameDt;
        // A frame may run no step, one or several; what is left carries over. The tolerance lets a
        // step run when rounding leaves the sum a hair short.
        while (accumulator >= st::kPhysicsDt - 1e-9) {
            accumulator -= st::kPhysicsDt;
            for (Shot& s : shots) {
                // Expired shots are replaced in their own slot before the step, so the number of
                // live shots stays constant.
                if (s.age >= st::kShotLife - 1e-6f) {
                    world.DestroyBody(s.body);
                    ++destroyed;
                    s = MakeShot(false);
                }
            }
            world.Step(st::kPhysicsDt, 8, 3);
            for (Shot& s : shots) s.age += st::kPhysicsDt;
            ++steps;
        }
    }
};

// CPU time of this thread alone, so waiting while other programs run is not counted.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Both sides go through the same loop, and the clock is read only twice per batch, so its cost is
// spread over the frames.
template <class Side>
double TimeFrames(Side& s, int frames) {
    double t0 = ThreadSeconds();
    for (int i = 0; i < frames; ++i) s.Frame();
    return ThreadSeconds() - t0;
}

void BM_StressOverhead(benchmark::State& state) {
    const double scale = 1;
    for (auto _ : state) {
        eng::StressFloor ours(scale);
        RawStress raw(scale);
        TimeFrames(ours, st::kWarmupFrames);
        TimeFrames(raw, st::kWarmupFrames);
        ours.ResetCounters();
        // The plain side has no reset, so its totals after warm-up are kept and subtracted when
        // the figures are printed.
        const int64_t rawHits0 = raw.hits, rawJumps0 = raw.jumps;
        const int rounds = 30, perRound = 60;  // 1,800 frames a side
        std::vector<double> ratios;
        double tOurs = 0, tRaw = 0;
        for (int r = 0; r < rounds; ++r) {
            double a = 0, b = 0;
            // Each side goes first in 15 of the 30 rounds, so a drift in machine speed or cache
            // state does not favour one of them.
            if (r % 2 == 0) {
                a = TimeFrames(ours, perRound);
                b = TimeFrames(raw, perRound);
            } else {
                b = TimeFrames(raw, perRound);
                a = TimeFrames(ours, perRound);
            }
            tOurs += a;
            tRaw += b;
            ratios.push_back(a / b);
        }
        std::sort(ratios.begin(), ratios.end());
        // With 30 rounds the middle pair is entries 14 and 15. One disturbed round hardly moves
        // the median, though it does move the total time ratio.
        const double median = (ratios[rounds / 2 - 1] + ratios[rounds / 2]) / 2;
        const int frames = rounds * perRound;
        eng::StressFigures f = ours.Figures();
        std::printf("stress overhead ratio: %.3f\n", median);
        std::printf(
            "  total time ratio %.3f: engine %.3f ms/frame, plain Box2D %.3f ms/frame over %d frames each\n",
            tOurs / tRaw, 1e3 * tOurs / frames, 1e3 * tRaw / frames, frames);
        // Engine first, plain second: the time ratio means little unless both sides did similar
        // work.
        std::printf("  hits %lld / %lld, jumps %lld / %lld, live shots %d / %zu\n",
                    static_cast<long long>(f.hits), static_cast<long long>(raw.hits - rawHits0),
                    static_cast<long long>(f.jumps), static_cast<long long>(raw.jumps - rawJumps0),
                    f.liveShots, raw.shots.size());
        state.counters["ratio"] = median;
        state.counters["engine_ms_per_frame"] = 1e3 * tOurs / frames;
        state.counters["raw_ms_per_frame"] = 1e3 * tRaw / frames;
    }
}
// One iteration, since the body runs its own rounds. The time the library reports includes setup
// and warm-up; the counters hold the result.
BENCHMARK(BM_StressOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

// The engine's cost over a whole bench-stress run, window by window: a cost that grows with
// the number of shots made and destroyed so far shows as later windows costing more.
void BM_StressFloorOverTime(benchmark::State& state) {
    const int windows = 6, perWindow = st::kTimedFrames / windows;
    for (auto _ : state) {
        eng::StressFloor floor(1);
        TimeFrames(floor, st::kWarmupFrames);
        std::vector<double> ms;
        for (int w = 0; w < windows; ++w) ms.push_back(1e3 * TimeFrames(floor, perWindow) / perWindow);
        std::printf("stress floor ms/frame by window of %d frames:", perWindow);
        for (double m : ms) std::printf(" %.3f", m);
        std::printf("\n  last window over first: %.3f\n", ms.back() / ms.front());
        // 1.0 means a steady cost; 1.2 means the last window cost 20% more per frame than the
        // first.
        state.counters["growth"] = ms.back() / ms.front();
    }
}
BENCHMARK(BM_StressFloorOverTime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Particle systems: emission by rate and bursts, lifetimes, the end of play, game time,
// determinism, drawing and content checks.
#include <gtest/gtest.h>

#include "platform/graphics/render_components_util.h"

using namespace eng;
using render_components_test::RenderWorld;

namespace {

// Checks a particle system by stepping a world in frames of 1/60 s and reading back its particle
// count, its playing and emitting flags, the particles themselves and, in one test, drawn pixels.
// Make hands out a system that is stopped and empty, so a test sets its values first and then
// starts it with Play or adds particles directly with Emit. RunUntil counts from the start of the
// world, not from Play, so its times match the system's own only where Play comes before the first
// frame.
class ParticleTest : public RenderWorld {
protected:
    ParticleSystem* Make(bool play = false) {
        GameObject* go = world().CreateGameObject("Fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        // AddComponent runs the enable hook at once: play on awake is on by default.
        EXPECT_TRUE(ps->isPlaying());
        // Play on awake has already started it with default values; stopping and clearing lets the
        // test's own values apply from the first particle on.
        ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
        // Without speed the particles stay where they are born, so tests of counts and drawing
        // need not allow for motion.
        ps->SetStartSpeed(0);
        if (play) ps->Play();
        return ps;
    }
    // Frames of 1/60 s until `seconds` have passed since the start of the world.
    void RunUntil(float seconds) {
        // The target is absolute, so successive calls must go forward in time: 0.5 s then 1.0 s
        // runs 30 frames and then 30 more. Rounding gives the nearest frame: 2.99 s is 179.4 and
        // becomes frame 179.
        int frames = static_cast<int>(std::lround(seconds * 60)) - static_cast<int>(Time::frameCount());
        world().RunFrames(frames);
    }
};

TEST_F(ParticleTest, RateOverTimeEmitsAndLifetimeRemoves) {
    ParticleSystem* ps = Make();
    ps->SetLooping(false);
    ps->SetDuration(2);
    ps->SetRateOverTime(10);
    ps->SetStartLifetime(1);
    ps->Play();
    // The counts fit births at 0.1, 0.2 and so on up to 2.0 s, each living one second. At 2.5 s
    // those born from 1.6 to 2.0 s are left, which makes five.
    struct Step {
        float at;
        int count;
        bool playing;
    } steps[] = {
        {0.5f, 5, true},                      // 10 per second
        {1.0f, 10, true},                     // the first ones die as the tenth is born
        {1.5f, 10, true},                     // steady: born at the rate, dying at the same rate
        {2.0f, 10, true},                     // emission ends with the duration
        {2.5f, 5, true},                      // the last ones live out their lifetime
        {2.99f, 1, true}, {3.05f, 0, false},  // the last particle died: play is over
    };
    for (auto& s : steps) {
        RunUntil(s.at);
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        EXPECT_EQ(ps->particleCount(), s.count);
        EXPECT_EQ(ps->isPlaying(), s.playing);
        // Emitting ends at the duration while playing goes on, so the row at 2.0 s expects the two
        // flags to differ.
        EXPECT_EQ(ps->isEmitting(), s.at < 2.0f);
    }
    EXPECT_FLOAT_EQ(ps->duration(), 2);
}

TEST_F(ParticleTest, BurstsFireAtTheirTimesAndCycles) {
    ParticleSystem* ps = Make();
    ps->SetLooping(false);
    ps->SetDuration(1);
    ps->SetRateOverTime(0);
    // Longer than the whole test, so the count only grows and each rise is a burst.
    ps->SetStartLifetime(10);
    // The second burst fires 5 particles three times, 0.1 s apart: at 0.2, 0.3 and 0.4 s. The
    // steps below sample halfway between these times, where a frame early or late does not matter.
    ps->SetBursts({{0, 30, 1, 0.1f}, {0.2f, 5, 3, 0.1f}});
    ps->Play();
    struct Step {
        float at;
        int count;
    } steps[] = {{1 / 60.f, 30}, {0.15f, 30}, {0.25f, 35}, {0.35f, 40}, {0.45f, 45}, {0.9f, 45}};
    for (auto& s : steps) {
        RunUntil(s.at);
        EXPECT_EQ(ps->particleCount(), s.count) << "at " << s.at << " s";
    }
}

TEST_F(ParticleTest, OneShotBurstStopsWhenItsLastParticleDies) {
    // The shape of a one-shot effect: a burst, a short duration, particles outliving it.
    ParticleSystem* ps = Make();
    ps->SetLooping(false);
    ps->SetDuration(0.2f);
    ps->SetRateOverTime(0);
    ps->SetStartLifetime({0.5f, 1.0f});
    ps->SetBursts({{0, 20, 1, 0.1f}});
    ps->Play();
    world().RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 20);
    RunUntil(0.4f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "particles are still alive";
    EXPECT_EQ(ps->particleCount(), 20);  // none is shorter-lived than 0.5 s
    int frames = 0;
    // The cap of 200 frames, over three seconds, turns a system that never ends into a failed
    // check instead of a hang.
    while (ps->isPlaying() && frames < 200) {
        world().RunFrames(1);
        ++frames;
        // Emission is over by now, so living particles are the only thing that may keep the system
        // playing.
        if (ps->isPlaying()) {
            EXPECT_GT(ps->particleCount(), 0);
        }
    }
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    // The extra one and a half frames allow for a death noticed only at the next frame, plus
    // rounding.
    EXPECT_LE(Time::time(), 1.0f + 1.5f / 60);  // no longer than the longest lifetime
    EXPECT_GT(Time::time(), 0.5f);
    // Played again, it starts over.
    ps->Play();
    world().RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleTest, LoopingSystemsKeepPlaying) {
    ParticleSystem* ps = Make();
    ps->SetLooping(true);
    ps->SetDuration(0.5f);
    ps->SetRateOverTime(0);
    ps->SetStartLifetime(0.1f);
    ps->SetBursts({{0, 4, 1, 0.1f}});
    ps->Play();
    int maxCount = 0, cycles = 0;
    float lastTime = 0;
    for (int i = 0; i < 170; ++i) {
        world().RunFrames(1);
        maxCount = std::max(maxCount, ps->particleCount());
        // The system's time runs from 0 to the duration and wraps, so a drop against the last
        // frame marks a new cycle.
        if (ps->time() < lastTime) ++cycles;
        lastTime = ps->time();
        // Holds in the empty stretches too: particles live 0.1 s of each 0.5 s cycle, yet a
        // looping system counts as playing between bursts.
        EXPECT_TRUE(ps->isPlaying());
    }
    // One burst's worth at most: each cycle fires once, and the earlier four are gone by then.
    EXPECT_EQ(maxCount, 4);
    EXPECT_EQ(cycles, 5);  // 2.8 s of 0.5 s cycles: five restarts
    // Stopped right after a burst: playing until its particles are gone.
    RunUntil(3.0f + 1 / 60.f);
    ASSERT_EQ(ps->particleCount(), 4);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    // Ten frames are 0.17 s, more than the 0.1 s lifetime.
    world().RunFrames(10);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, StopAndClear) {
    ParticleSystem* ps = Make();
    ps->SetRateOverTime(60);
    ps->SetStartLifetime(0.5f);
    ps->Play();
    // 40 frames are 0.67 s, past the half-second lifetime, so births and deaths already balance.
    world().RunFrames(40);
    int n = ps->particleCount();
    EXPECT_NEAR(n, 30, 1);  // born at 60 per second, living half a second
    ps->Stop();
    // Only 0.17 s, too short for the youngest to die, so the system is still playing when it is
    // cleared below.
    world().RunFrames(10);
    EXPECT_LT(ps->particleCount(), n);  // no more emitted, the oldest died
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    // Emit works on a stopped system too, and the cap holds.
    ps->SetMaxParticles(8);
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, FrozenAtTimeScaleZero) {
    ParticleSystem* ps = Make();
    ps->SetRateOverTime(20);
    ps->SetStartLifetime(1);
    ps->SetStartSpeed(2);
    ps->Play();
    world().RunFrames(15);
    // A copy, not a reference, since the live list is compared with it after the frozen frames.
    auto before = ps->particles();
    Time::SetTimeScale(0);
    // Two seconds of frames, twice the lifetime: had time run on, all of the earlier particles
    // would be dead.
    world().RunFrames(120);
    ASSERT_EQ(ps->particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ps->particles()[i].age, before[i].age);
        EXPECT_EQ(ps->particles()[i].position, before[i].position);
    }
    Time::SetTimeScale(1);
    // Three frames are 0.05 s, the time one particle takes at 20 per second. The oldest is only
    // 0.3 s old, so no death hides the birth.
    world().RunFrames(3);
    EXPECT_GT(ps->particleCount(), static_cast<int>(before.size()));
}

TEST_F(ParticleTest, MotionUnderGravityAndDrag) {
    ParticleSystem* ps = Make();
    ps->SetSimulationSpace(ParticleSpace::World);
    ps->SetStartLifetime(10);
    ps->SetStartSpeed(3);
    ps->SetAngle(0);  // straight up the emitter
    ps->SetGravity(0);
    ps->transform()->SetPosition({1, 2, 0});
    ps->Emit(1);
    world().RunFrames(60);
    ASSERT_EQ(ps->particleCount(), 1);
    Vector2 p = ps->particles()[0].position;
    EXPECT_NEAR(p.x, 1, 1e-4f);
    // One second at speed 3 from the emitter's height of 2.
    EXPECT_NEAR(p.y, 2 + 3, 1e-2f);
    // Turned emitter: up becomes left; gravity pulls it down.
    ps->Clear();
    ps->transform()->SetRotationZ(90);
    ps->SetGravity(10);
    ps->Emit(1);
    world().RunFrames(30);
    p = ps->particles()[0].position;
    EXPECT_NEAR(p.x, 1 - 1.5f, 1e-2f);
    // Half of 10 times 0.5 squared is 1.25, so y is near 0.75; the limit of 1.0 leaves room for
    // the error of stepping frame by frame.
    EXPECT_LT(p.y, 2 - 1.0f);  // about 1.25 down after half a second
    // Drag slows it.
    ps->Clear();
    ps->SetGravity(0);
    ps->SetDrag(2);
    ps->Emit(1);
    world().RunFrames(60);
    // The emitter is still turned left. Without drag a full second would carry the particle 3
    // units, to x = -2; with it, not even half that way.
    EXPECT_GT(ps->particles()[0].position.x, 1 - 1.5f);
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheEmitter) {
    ParticleSystem* ps = Make();
    ps->SetStartLifetime(10);
    ps->Emit(3);
    world().RunFrames(1);
    auto local = ps->particles();
    ps->transform()->SetPosition({5, 0, 0});
    Vector2 lo, hi;
    ASSERT_TRUE(ps->GetWorldBounds(lo, hi));
    // The bounds follow the move at once, with no frame run in between.
    EXPECT_GT(lo.x, 4.5f);
    // The stored position is relative to the emitter, so moving the emitter leaves it unchanged.
    EXPECT_EQ(ps->particles()[0].position, local[0].position);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [&](uint64_t seed) {
        // Seeded before the system is made, so every random draw of the run starts from the same
        // state.
        Random::InitState(seed);
        ParticleSystem* ps = Make();
        ps->SetShape(ParticleShape::Circle);
        ps->SetRadius(0.5f);
        ps->SetStartSpeed({1, 4});
        ps->SetStartSize({0.1f, 0.3f});
        ps->SetStartLifetime({1, 2});
        ps->SetBursts({{0, 16, 1, 0.1f}});
        ps->SetRateOverTime(0);
        ps->Play();
        // A third of a second, below the shortest lifetime of 1 s, so all 16 particles are still
        // there to compare.
        world().RunFrames(20);
        auto out = ps->particles();
        // Removed so that it does not run on alongside the system of the next run.
        world().DestroyImmediate(ps->gameObject());
        return out;
    };
    // The second run starts 20 frames later in the same world, so equal results also show that the
    // world's clock has no influence.
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), 16u);
    ASSERT_EQ(a.size(), b.size());
    bool anyDifferent = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
        anyDifferent = anyDifferent || !(a[i].position == c[i].position);
        EXPECT_GE(a[i].size, 0.1f);
        EXPECT_LE(a[i].size, 0.3f);
    }
    EXPECT_TRUE(anyDifferent);
}

TEST_F(ParticleTest, CircleAndConeShapesAimTheirParticles) {
    ParticleSystem* ps = Make();
    ps->SetStartLifetime(10);
    ps->SetStartSpeed(1);
    ps->SetShape(ParticleShape::Cone);
    ps->SetAngle(20);
    ps->Emit(200);
    for (auto& p : ps->particles()) {
        // The arguments are swapped from the usual y, x order, which measures the angle from up:
        // straight up gives 0, straight right 90.
        float deg = std::atan2(p.velocity.x, p.velocity.y) * kRad2Deg;  // from up
        EXPECT_LE(std::fabs(deg), 20.01f);
    }
    ps->Clear();
    ps->SetShape(ParticleShape::Circle);
    // A quarter of the circle, from right to up, so neither velocity component may be negative
    // beyond rounding.
    ps->SetArc(90);
    ps->SetRadius(2);
    ps->Emit(200);
    for (auto& p : ps->particles()) {
        EXPECT_GE(p.velocity.x, -1e-4f);
        EXPECT_GE(p.velocity.y, -1e-4f);
        EXPECT_LE(p.position.magnitude(), 2.0001f);
    }
}

TEST_F(ParticleTest, DrawsSoftDotsAndSpritesOverLife) {
    ParticleSystem* ps = Make();
    ps->SetStartLifetime(1);
    ps->SetStartSize(1);
    ps->SetStartColor({1, 0, 0, 1});
    ps->SetBlendMode(ParticleBlend::Additive);
    ps->Emit(1);
    auto img = Draw();
    SDL_Color mid = At(img, 0, 0);
    EXPECT_GT(mid.r, 200);
    // At size 1 the dot reaches 0.5 units from its centre, so 0.6 is outside it and 0.3 inside.
    EXPECT_TRUE(IsBlack(At(img, 0.6f, 0)));
    EXPECT_FALSE(IsBlack(At(img, 0.3f, 0))) << "soft, not a point";
    EXPECT_LT(At(img, 0.3f, 0).r, mid.r);
    // Colour and size over life.
    ps->SetColorOverLifetime({{1, 1, 1, 1}, {1, 1, 1, 0}});
    ps->SetSizeOverLifetime({1, 0});
    // Three quarters of the lifetime: alpha is down to 0.25, red to about 64, and the radius to
    // 0.125, which leaves 0.3 black.
    world().RunFrames(45);
    img = Draw();
    EXPECT_LT(At(img, 0, 0).r, 80);
    EXPECT_TRUE(IsBlack(At(img, 0.3f, 0)));
    // A sprite instead of the dot: a red square of one unit at size 1.
    ps->Clear();
    ps->SetSprite("Sprites/Test:Red");
    ps->SetColorOverLifetime({});
    ps->SetSizeOverLifetime({});
    ps->SetBlendMode(ParticleBlend::Alpha);
    ps->Emit(1);
    img = Draw();
    // Near the square's corner, 0.64 units from the centre: a round dot of radius 0.5 would leave
    // it black.
    EXPECT_EQ(At(img, 0.45f, 0.45f).r, 255);
    EXPECT_TRUE(IsBlack(At(img, 0.6f, 0)));
}

TEST_F(ParticleTest, ContentIsChecked) {
    ContentErrors errors;
    auto t = Resources::ParseTemplate(R"(
name: Fx
components:
  - type: ParticleSystem
    duration: 0.5
    startLifetime: [0.4, 0.8]
    startSize: {min: 0.1, max: 0.2}
    bursts: [{time: 0, count: 12}]
    shape: Circle
    blendMode: Additive
)",
                                      "Fx.yaml", errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].ToString());
    auto* ps = t->root()->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->startLifetime(), FloatRange(0.4f, 0.8f));
    EXPECT_EQ(ps->startSize(), FloatRange(0.1f, 0.2f));
    ASSERT_EQ(ps->bursts().size(), 1u);
    EXPECT_EQ(ps->bursts()[0].count, 12);
    // An instance plays on awake with the template's values.
    GameObject* go = world().Instantiate(t->root());
    // A burst at time 0 fires in the first frame.
    world().RunFrames(1);
    EXPECT_EQ(go->GetComponent<ParticleSystem>()->particleCount(), 12);

    struct Bad {
        const char* field;
        // Each bad field is put on the fourth line of the text built below, after the name, the
        // components key and the type.
        int line;
        const char* message;
    } bad[] = {
        {"duration: 0", 4, "duration must be greater than 0"},
        {"startLifetime: [2, 1]", 4, "max is below its min"},
        {"rateOverTime: -3", 4, "rateOverTime must not be negative"},
        {"shape: Square", 4, "unknown enumeration member 'Square'"},
        {"bursts: [{time: 0, count: -2}]", 4, "count must not be negative"},
        {"startSpeed: [1, 2, 3]", 4, "expected a number or [min, max]"},
    };
    for (auto& b : bad) {
        // Emptied for each case, so that the check for exactly one error counts this case alone.
        errors.clear();
        std::string text =
            std::string("name: Fx\ncomponents:\n  - type: ParticleSystem\n    ") + b.field + "\n";
        EXPECT_FALSE(Resources::ParseTemplate(text, "Fx.yaml", errors)) << b.field;
        ASSERT_EQ(errors.size(), 1u) << b.field;
        EXPECT_EQ(errors[0].line, b.line) << b.field;
        EXPECT_EQ(errors[0].component, "ParticleSystem");
        EXPECT_NE(errors[0].message.find(b.message), std::string::npos) << errors[0].ToString();
    }
}

}  // namespace

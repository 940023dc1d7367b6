#pragma once
// A fixed engine workload for measuring: a long floor with platforms, walking and jumping
// enemies, and short-lived trigger shots that are really instantiated and destroyed. The
// same workload is written on plain Box2D in the benchmarks, for the engine's overhead.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace eng {

class World;
class GameObject;
class Template;

// Counts of the workload at a given scale.
struct StressCounts {
    int enemies = 0, shots = 0, platforms = 0;
    static StressCounts ForScale(double scale);
    float groundWidth() const { return 10.f + 1.3f * static_cast<float>(enemies); }
};

// The workload's fixed rules, shared with the plain Box2D version.
namespace stress {
constexpr float kFrameDt = 1.f / 60.f;
constexpr float kPhysicsDt = 0.02f;
constexpr float kShotLife = 2.f;
constexpr float kShotSpeed = 8.f;
constexpr float kShotRadius = 0.1f;
constexpr float kEnemySize = 0.8f;
constexpr float kWalkSpeed = 2.f;
constexpr float kJumpPerMass = 5.f;
constexpr float kFriction = 0.4f;
constexpr int kWarmupFrames = 60;
constexpr int kTimedFrames = 3600;
constexpr unsigned kSeed = 12345;
inline float EnemyStartX(int i) { return 5.f + 1.3f * static_cast<float>(i); }
inline float PlatformX(int i) { return 10.f + 9.5f * static_cast<float>(i); }
inline float PlatformY(int i) { return 2.f + static_cast<float>(i % 3) * 1.5f; }
// The walking direction (+1 right, -1 left) of enemy i at frame time t.
int WalkSign(int i, double t);
// The jump period index of enemy i at frame time t.
int64_t JumpPeriod(int i, double t);
// A uniform draw in [0, 1) from the workload's generator.
inline double Uniform(std::minstd_rand& rng) { return static_cast<double>(rng() - 1) / 2147483646.0; }
// A new shot: its enemy, velocity and (for the initial shots) age, drawn in the fixed order.
struct ShotDraw {
    int enemy = 0;
    float vx = 0, vy = 0;
    float age = 0;
};
ShotDraw DrawShot(std::minstd_rand& rng, int enemies, bool initial);
}  // namespace stress

struct StressFigures {
    double scale = 1;
    long frames = 0;
    double wallSeconds = 0;
    int64_t hits = 0, shotsCreated = 0, shotsDestroyed = 0, jumps = 0, physicsSteps = 0;
    int liveShots = 0, liveEnemies = 0, fallenEnemies = 0;
    double peakRssMb = 0;
    // One `key: value` a line, in the workload's fixed order; `peer` names who ran it.
    std::string Format(const char* peer = "purro") const;
};

// The workload built from the engine's own objects in a World of its own.
class StressFloor {
public:
    // draw: every frame is drawn off-screen too.
    explicit StressFloor(double scale, bool draw = false);
    ~StressFloor();
    StressFloor(const StressFloor&) = delete;
    StressFloor& operator=(const StressFloor&) = delete;

    void Frame();  // one frame of 1/60 s
    void ResetCounters();
    StressFigures Figures() const;  // without the wall time and peak memory
    World& world() { return *world_; }

    struct State;

private:
    double scale_;
    std::unique_ptr<World> world_;
    std::unique_ptr<State> state_;
    int64_t stepsAtReset_ = 0;
};

// Warm-up, then the timed frames; figures as printed by `purro bench-stress`.
StressFigures RunStressFloor(double scale, long frames, bool draw);

// The process's peak resident memory (VmHWM) in MiB; 0 when unknown.
double PeakRssMb();

}  // namespace eng

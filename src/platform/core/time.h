/*
 * Keeps one process-wide clock in static members, so code can read it without holding a World.
 * World::Frame() advances it through BeginFrame() after input and before physics, and each new
 * World resets it. Game time is real time multiplied by the scale; both totals add up clamped
 * deltas.
 */
#pragma once
// Frame time, as every component reads it.
#include <cstdint>

namespace eng {

class Time {
public:
    static float deltaTime() { return delta_; }
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static float timeScale() { return scale_; }
    // Negative scales become 0, which stops game time while unscaled time runs on.
    static void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    static float fixedDeltaTime() { return fixedDelta_; }
    static void SetFixedDeltaTime(float d) { fixedDelta_ = d; }
    static float time() { return time_; }                  // game time since start
    static float unscaledTime() { return unscaledTime_; }  // real time since start
    static float realtimeSinceStartup() { return unscaledTime_; }
    static int64_t frameCount() { return frame_; }
    static bool inFixedStep() { return inFixed_; }
    static constexpr float kMaxDelta = 1.f / 3.f;

    // Called by the frame loop.
    static void BeginFrame(float realElapsed);
    static void SetInFixedStep(bool v) { inFixed_ = v; }
    static void Reset();

private:
    static inline float delta_ = 0, unscaledDelta_ = 0, scale_ = 1, fixedDelta_ = 0.02f;
    static inline float time_ = 0, unscaledTime_ = 0;
    static inline int64_t frame_ = 0;
    static inline bool inFixed_ = false;
};

}  // namespace eng

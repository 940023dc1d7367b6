#pragma once
// Holds the window's frame loop to a target frame rate without drifting: each frame has a
// deadline one period after the last one's, waited for by sleeping and then, for the last
// couple of milliseconds, yielding. A frame that overruns resets the schedule instead of
// rushing the frames after it.
#include <cstdint>
#include <functional>

namespace eng {

class FramePacer {
public:
    using Clock = std::function<double()>;      // seconds, increasing
    using Sleep = std::function<void(double)>;  // roughly that many seconds
    // The platform's clock and sleep (SDL's performance counter and SDL_Delay).
    FramePacer();
    FramePacer(Clock now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}

    // The frame rate App::TargetFrameRate() asks for: its value when above 0, else 60.
    static int RateFor(int targetFrameRate) { return targetFrameRate > 0 ? targetFrameRate : 60; }

    // Waits until the current frame's deadline at `fps` frames per second; returns the
    // seconds waited.
    double Wait(int fps);
    // Starts the schedule afresh from now (after a pause of the loop).
    void Reset() { started_ = false; }

private:
    Clock now_;
    Sleep sleep_;
    double deadline_ = 0;
    bool started_ = false;
};

}  // namespace eng

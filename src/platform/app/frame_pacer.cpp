#include "platform/app/frame_pacer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

FramePacer::FramePacer()
    : now_([] {
          return static_cast<double>(SDL_GetPerformanceCounter()) /
                 static_cast<double>(SDL_GetPerformanceFrequency());
      }),
      sleep_([](double s) {
          if (s >= 0.001) SDL_Delay(static_cast<Uint32>(s * 1000));
          else SDL_Delay(0);  // yield
      }) {}

double FramePacer::Wait(int fps) {
    const double period = 1.0 / std::max(1, fps);
    const double start = now_();
    if (!started_) {
        started_ = true;
        deadline_ = start + period;
    } else {
        deadline_ += period;
        // More than a frame behind (a long load, a breakpoint, a slow machine): no wait, and
        // the schedule starts over from this frame.
        if (start > deadline_ + period) {
            deadline_ = start;
            return 0;
        }
    }
    double t = start;
    while (t < deadline_) {
        double left = deadline_ - t;
        // Sleeps overshoot by about a millisecond: the last two are yielded away.
        sleep_(left > 0.002 ? left - 0.002 : 0);
        t = now_();
    }
    return t - start;
}

}  // namespace eng

#pragma once
// Timed input from a text file, fed to the world exactly like device events.
//   TIME key down|up KEYNAME        (SDL key names: Return, Escape, Space, Left, A ...)
//   TIME pad down|up BUTTON         (SDL controller names: a, b, x, y, start, dpup ...)
//   TIME pad axis AXIS VALUE        (leftx, lefty, rightx, righty, lefttrigger, righttrigger; -1..1)
//   TIME pointer down|up|move X Y   (the mouse; reference pixels, 1280 x 720, origin top-left)
//   TIME touch down|up|move X Y [FINGER]  (a finger on a touch screen, same pixels; finger id 0 by default)
// TIME is seconds of real time from the start (0 to 1000000); '#' starts a comment. A key name
// may be quoted, and must be when it holds '#': 0.5 key down "#". Control bytes are refused.
#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/world.h"

namespace eng {

class World;

class InputReplay : public FrameEventSource {
public:
    // Bounds of a replay file: far above any scripted run, far below what would exhaust memory.
    static constexpr size_t kMaxReplayBytes = 64u << 20;
    static constexpr size_t kMaxReplayLine = 4096;
    // The devices replayed events come from: a pad and a touch screen of their own.
    static constexpr SDL_JoystickID kReplayPadId = 1000;
    static constexpr SDL_TouchID kReplayTouchId = 1000;

    bool LoadFile(const std::string& file, ContentErrors& errors);
    bool LoadText(const std::string& text, const std::string& label, ContentErrors& errors);
    // Sends every event due at or before `realTime` into the world.
    void Feed(World& world, float realTime) override;
    bool finished() const { return next_ >= events_.size(); }
    size_t size() const { return events_.size(); }

private:
    struct Timed {
        float time;
        SDL_Event event;
    };
    std::vector<Timed> events_;
    size_t next_ = 0;
    bool padAnnounced_ = false;
};

}  // namespace eng

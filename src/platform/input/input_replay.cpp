#include "platform/input/input_replay.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/world.h"

namespace eng {

namespace {
constexpr SDL_JoystickID kReplayPadId = 1000;
}

bool InputReplay::LoadFile(const std::string& file, ContentErrors& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({file, 0, "", "", "", "cannot open the input file"});
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), file, errors);
}

bool InputReplay::LoadText(const std::string& text, const std::string& label, ContentErrors& errors) {
    size_t before = errors.size();
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) { errors.push_back({label, lineNo, "", "", "", msg}); };
    while (std::getline(lines, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream w(line);
        std::string timeText, device, action;
        if (!(w >> timeText)) continue;
        float t;
        try {
            size_t used = 0;
            t = std::stof(timeText, &used);
            if (used != timeText.size() || t < 0) throw std::invalid_argument("time");
        } catch (const std::exception&) {
            fail("bad time '" + timeText + "'");
            continue;
        }
        if (!(w >> device >> action)) {
            fail("expected: TIME DEVICE ACTION ...");
            continue;
        }
        SDL_Event e{};
        if (device == "key") {
            std::string name;
            std::getline(w >> std::ws, name);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
            SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
            if (sc == SDL_SCANCODE_UNKNOWN) {
                fail("unknown key name '" + name + "'");
                continue;
            }
            if (action != "down" && action != "up") {
                fail("key action must be down or up");
                continue;
            }
            e.type = action == "down" ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = action == "down" ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = sc;
            e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        } else if (device == "pad") {
            if (action == "axis") {
                std::string axis;
                float v;
                if (!(w >> axis >> v)) {
                    fail("expected: TIME pad axis AXIS VALUE");
                    continue;
                }
                SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(axis.c_str());
                if (a == SDL_CONTROLLER_AXIS_INVALID) {
                    fail("unknown pad axis '" + axis + "'");
                    continue;
                }
                e.type = SDL_CONTROLLERAXISMOTION;
                e.caxis.which = kReplayPadId;
                e.caxis.axis = static_cast<Uint8>(a);
                e.caxis.value = static_cast<Sint16>(std::clamp(v, -1.f, 1.f) * 32767.f);
            } else if (action == "down" || action == "up") {
                std::string button;
                if (!(w >> button)) {
                    fail("expected: TIME pad down|up BUTTON");
                    continue;
                }
                SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
                if (b == SDL_CONTROLLER_BUTTON_INVALID) {
                    fail("unknown pad button '" + button + "'");
                    continue;
                }
                e.type = action == "down" ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
                e.cbutton.which = kReplayPadId;
                e.cbutton.button = static_cast<Uint8>(b);
                e.cbutton.state = action == "down" ? SDL_PRESSED : SDL_RELEASED;
            } else {
                fail("pad action must be down, up or axis");
                continue;
            }
        } else if (device == "pointer") {
            float x, y;
            if (!(w >> x >> y)) {
                fail("expected: TIME pointer down|up|move X Y");
                continue;
            }
            if (action == "move") {
                e.type = SDL_MOUSEMOTION;
                e.motion.x = static_cast<Sint32>(x);
                e.motion.y = static_cast<Sint32>(y);
                e.motion.state = 0;
            } else if (action == "down" || action == "up") {
                e.type = action == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = action == "down" ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = static_cast<Sint32>(x);
                e.button.y = static_cast<Sint32>(y);
            } else {
                fail("pointer action must be down, up or move");
                continue;
            }
        } else {
            fail("unknown device '" + device + "' (key, pad or pointer)");
            continue;
        }
        std::string extra;
        if (device != "key" && (w >> extra)) {
            fail("unexpected '" + extra + "' at the end of the line");
            continue;
        }
        events_.push_back({t, e});
    }
    std::stable_sort(events_.begin(), events_.end(), [](const Timed& a, const Timed& b) { return a.time < b.time; });
    return errors.size() == before;
}

void InputReplay::Feed(World& world, float realTime) {
    while (next_ < events_.size() && events_[next_].time <= realTime + 1e-6f) {
        const SDL_Event& e = events_[next_].event;
        bool isPad = e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP ||
                     e.type == SDL_CONTROLLERAXISMOTION;
        if (isPad && !padAnnounced_) {
            // A replayed pad is plugged in before its first event, as a real one would be.
            SDL_Event added{};
            added.type = SDL_CONTROLLERDEVICEADDED;
            added.cdevice.which = kReplayPadId;
            world.DispatchEvent(added);
            padAnnounced_ = true;
        }
        world.DispatchEvent(e);
        ++next_;
    }
}

}  // namespace eng

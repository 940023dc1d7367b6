/*
 * Loads a file's whole text for parsing, then plays its timed events into the world in stored
 * order. Each Feed call resumes at the index where the last one stopped.
 */
#include "platform/input/input_replay.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/world.h"

namespace eng {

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

void InputReplay::Feed(World& world, float realTime) {
    // The loop ends at the first event not yet due, so a later entry can't overtake it. Several
    // due events all go out in one call, however long the frame was.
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

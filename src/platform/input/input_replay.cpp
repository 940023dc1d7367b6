#include "platform/input/input_replay.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/world.h"

namespace eng {

bool InputReplay::LoadFile(const std::string& file, ContentErrors& errors) {
    auto fail = [&](const std::string& why) {
        errors.push_back({file, 0, "", "", "", why});
        return false;
    };
    // A folder reads as nothing and a device or a FIFO may never end: only files are replays.
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
        return fail("the input file is not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open the input file");
    // Read up to one chunk past the limit: a larger file (or /dev/zero) is told apart without
    // reading it all.
    std::string text;
    char chunk[65536];
    while (text.size() <= kMaxReplayBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<size_t>(in.gcount()));
    if (in.bad()) return fail("cannot read the input file");
    return LoadText(text, file, errors);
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

// `purro check` (and the start-up check) reads every audio file: mixers (.yaml) and the
// effect and music texts (.sfx, .mml). Texts are parsed, not rendered; rendering happens on
// first play.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/mml.h"
#include "platform/audio/sfx.h"
#include "platform/content/resources.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// Without a Resources/Audio folder there is nothing to check, so the function returns with no
// error. Problems from every file go into the one shared list, and a bad file does not stop the
// ones after it.
void CheckAudioFolder(ContentErrors& errors) {
    const fs::path root = Resources::AssetsDir() / "Resources" / "Audio";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // The order in which a directory is walked is unspecified; sorting makes the errors come out
    // in the same order on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string ext = f.extension().string();
        if (ext != ".yaml" && ext != ".yml" && ext != ".sfx" && ext != ".mml") continue;
        const std::string label = fs::relative(f, Resources::AssetsDir(), ec).generic_string();
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) {
            errors.push_back({label, 0, "", "", "", "cannot read the file"});
            continue;
        }
        if (ext == ".sfx") {
            auto r = ParseSfx(text.str(), label);
            errors.insert(errors.end(), r.errors.begin(), r.errors.end());
        } else if (ext == ".mml") {
            auto r = ParseMml(text.str(), label);
            errors.insert(errors.end(), r.errors.begin(), r.errors.end());
        } else {
            // The parsed mixer is dropped at once; only what was added to the errors counts.
            AudioMixer::Parse(text.str(), label, errors);
        }
    }
}

// The flag exists so that its initializer runs at start-up and registers the check.
[[maybe_unused]] const bool g_registered = [] {
    Resources::RegisterContentCheck(CheckAudioFolder);
    return true;
}();

}  // namespace

}  // namespace eng

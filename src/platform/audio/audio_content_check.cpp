// `purro check` (and the start-up check) reads every audio file: mixers (.yaml), the effect and
// music texts (.sfx, .mml) and the recorded clips (.wav, .ogg). Texts are parsed, not rendered
// (rendering happens on first play); recordings are decoded as the game decodes them, so a
// broken one is found before a player meets its silence. A clip key may have one file only.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/mml.h"
#include "platform/audio/synth_cache.h"
#include "platform/audio/sfx.h"
#include "platform/content/resources.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

void CheckAudioFolder(ContentErrors& errors) {
    const fs::path root = Resources::AssetsDir() / "Resources" / "Audio";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> clipExtensions = ClipExtensions();
    auto isClip = [&](const std::string& ext) {
        return std::find(clipExtensions.begin(), clipExtensions.end(), ext) != clipExtensions.end();
    };
    // Files of one clip key, in lookup order: the game would refuse to choose between them.
    std::map<fs::path, std::vector<std::string>> byKey;
    for (const std::string& ext : clipExtensions)
        for (const fs::path& f : files)
            if (f.extension().string() == ext)
                byKey[fs::path(f).replace_extension()].push_back(
                    fs::relative(f, Resources::AssetsDir(), ec).generic_string());
    for (const auto& [key, clipFiles] : byKey) {
        if (clipFiles.size() < 2) continue;
        const std::string clipKey =
            fs::relative(key, Resources::AssetsDir() / "Resources", ec).generic_string();
        errors.push_back({clipFiles.front(), 0, "", "", "", SeveralClipFiles(clipKey, clipFiles)});
    }
    for (const fs::path& f : files) {
        const std::string ext = f.extension().string();
        if (ext != ".sfx" && ext != ".mml" && isClip(ext)) {
            ClipResult r = LoadClipFile(Resources::AssetsDir().string(),
                                        fs::relative(f, Resources::AssetsDir(), ec).generic_string());
            errors.insert(errors.end(), r.errors.begin(), r.errors.end());
            continue;
        }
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

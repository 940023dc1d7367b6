/*
 * Turns raw fuzzer bytes into text, hands them to one of the game's readers and aborts when the
 * outcome breaks a rule. The table in Targets ties each name to its entry function and its seed
 * paths, and FindTarget looks a name up there. Refused input is a normal result: the entries
 * return 0 and just the error messages are checked. Some go further and feed, measure, render or
 * write back what was read. Setup has to run before the entries, as it sets the assets folder and
 * loads the settings they share.
 */
#include "fuzz_targets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/audio/mml.h"
#include "platform/audio/sfx.h"
#include "platform/content/resources.h"
#include "platform/content/settings.h"
#include "platform/content/settings_check.h"
#include "platform/core/echo.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "platform/input/input_replay.h"
#include "platform/render/sprite_sheet.h"
#include "platform/save/save_file_format.h"

namespace purro_fuzz {

namespace {

std::string g_source;

// Aborting is what makes libFuzzer record the input as a crash. The text passes through Echo
// because it can quote bytes of the input.
[[noreturn]] void Broken(const char* target, const std::string& what) {
    std::fprintf(stderr, "fuzz %s: %s\n", target, eng::Echo(what, 400).c_str());
    std::abort();
}

// Every problem is one printable line of a readable length, whatever the input held.
void CheckMessages(const char* target, const eng::ContentErrors& errors) {
    // A message of exactly 2,048 bytes still passes. An empty list passes too, so a reader may
    // accept its input without a word.
    for (const auto& e : errors) {
        const std::string s = e.ToString();
        if (!eng::IsPrintableText(s)) Broken(target, "a message holds raw bytes: " + s);
        if (s.size() > 2048) Broken(target, "a message of " + std::to_string(s.size()) + " bytes: " + s);
    }
}

void CheckLog(const char* target, const eng::LogCapture& log) {
    // The shift binds tighter than the comparison, so the limit is 65,536 bytes. The capture has
    // to be created before the reader runs, or its lines would not be in it.
    for (const auto& l : log.Lines())
        if (l.text.size() > 1 << 16)
            Broken(target, "a log line of " + std::to_string(l.text.size()) + " bytes");
}

std::string Text(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes inside the text and needs no terminator after the data.
    return std::string(reinterpret_cast<const char*>(data), size);
}

int Replay(const uint8_t* data, size_t size) {
    // One world serves all inputs of the process and is never deleted, so building it is paid for
    // once.
    static eng::World* world = new eng::World(eng::WorldConfig{.createSystems = false});
    eng::LogCapture log;
    eng::InputReplay replay;
    eng::ContentErrors errors;
    replay.LoadText(Text(data, size), "fuzz.txt", errors);
    CheckMessages("replay", errors);
    // Every event it kept goes through the device layer as a real one would.
    replay.Feed(*world, 1e9f);
    if (!replay.finished()) Broken("replay", "events left after the last time");
    eng::RawInput::BeginFrame();
    return 0;
}

int Template(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    eng::ContentErrors errors;
    // The parsed result is dropped; this target looks for crashes, bad messages and oversized log
    // lines.
    eng::Resources::ParseTemplate(Text(data, size), "Resources/Prefab/Fuzz.yaml", errors);
    CheckMessages("template", errors);
    CheckLog("template", log);
    return 0;
}

int Scene(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    eng::ContentErrors errors;
    eng::Resources::ParseScene(Text(data, size), "Scenes/S_Fuzz.yaml", errors);
    CheckMessages("scene", errors);
    CheckLog("scene", log);
    return 0;
}

int Sprites(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    eng::ContentErrors errors;
    eng::render::ParseSpriteSheet(Text(data, size), "Resources/Sprites/Fuzz.yaml", "", errors);
    CheckMessages("sprites", errors);
    return 0;
}

int Sound(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    const eng::SfxParseResult r = eng::ParseSfx(Text(data, size), "Resources/Audio/SE/Fuzz.sfx");
    CheckMessages("sound", r.errors);
    // A definition that came with errors is not measured, since the length rule applies to
    // accepted input alone.
    if (r.def && r.errors.empty()) {
        const double length = eng::SfxLengthSeconds(*r.def);
        // Catches NaN and infinity as well as negative lengths; a length of zero is allowed.
        if (!std::isfinite(length) || length < 0) Broken("sound", "clip length " + std::to_string(length));
        // Short clips are rendered too: the synthesis sees the same odd numbers.
        if (length <= 0.25) eng::RenderSfx(*r.def);
    }
    return 0;
}

int Music(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    const eng::MmlParseResult r = eng::ParseMml(Text(data, size), "Resources/Audio/BGM/Fuzz.mml");
    CheckMessages("music", r.errors);
    if (r.song && r.errors.empty()) {
        const double length = r.song->LengthSeconds();
        if (!std::isfinite(length) || length < 0) Broken("music", "song length " + std::to_string(length));
        // Length alone does not bound the work, because a very short song can still hold many
        // notes. A quarter second with 63 notes is rendered, with 64 it is not.
        if (length <= 0.25 && r.song->notes.size() < 64) eng::RenderMml(*r.song);
    }
    return 0;
}

int SettingsFile(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    eng::ContentErrors errors;
    const std::string text = Text(data, size);
    eng::Settings::LoadFromText(text, "settings.yaml", errors);
    // Adds to the same error list, so the one check below covers both passes over the text.
    eng::CheckSettingsReferences(text, "settings.yaml", errors);
    CheckMessages("settings", errors);
    return 0;
}

// Compares floats by their bits first, so a NaN that comes back unchanged counts as equal although
// NaN == NaN is false. The second test lets 0.0 match -0.0, whose bits differ. A float against
// another type is a mismatch.
bool SameValue(const eng::SaveValue& a, const eng::SaveValue& b) {
    if (const float* fa = std::get_if<float>(&a)) {
        const float* fb = std::get_if<float>(&b);
        return fb && (std::memcmp(fa, fb, sizeof(float)) == 0 || *fa == *fb);
    }
    return eng::SameSaveValue(a, b);
}

int Save(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    eng::ContentError problem;
    const std::string text = Text(data, size);
    auto values = eng::ParseSaveFile(text, "savedata.yaml", problem);
    // A refused file ends the test here; its one problem must still be a proper message.
    if (!values) {
        CheckMessages("save", {problem});
        return 0;
    }
    // What loads must save and load back the same.
    const std::string again = eng::FormatSaveFile(*values);
    auto back = eng::ParseSaveFile(again, "savedata.yaml", problem);
    if (!back) Broken("save", "a loaded store does not read back: " + problem.ToString());
    // The loop below looks up just the keys of the first store, so equal sizes are what rules out
    // extra keys in the second.
    if (back->size() != values->size()) Broken("save", "keys lost on the way back");
    for (const auto& [key, value] : *values) {
        auto it = back->find(key);
        if (it == back->end() || !SameValue(value, it->second)) Broken("save", "key '" + key + "' changed");
    }
    return 0;
}

}  // namespace

const std::vector<Target>& Targets() {
    // Built on the first call and constant afterwards, so pointers from FindTarget stay valid
    // until the process ends. The name also selects the folder under fuzz/regressions, so renaming
    // a target means moving its kept inputs.
    static const std::vector<Target> targets = {
        {"replay", Replay, {"fuzz/seeds/replay"}, ".txt"},
        {"template", Template, {"assets/Resources/Prefab"}, ".yaml"},
        {"scene", Scene, {"assets/Scenes"}, ".yaml"},
        {"sprites", Sprites, {"assets/Resources/Sprites"}, ".yaml"},
        {"sound", Sound, {"assets/Resources/Audio/SE"}, ".sfx"},
        {"music", Music, {"assets/Resources/Audio/BGM"}, ".mml"},
        {"settings", SettingsFile, {"assets/settings.yaml"}, ".yaml"},
        {"save", Save, {"fuzz/seeds/save"}, ".yaml"},
    };
    return targets;
}

// Compares the characters, not the pointers, and gives null for an unknown name.
const Target* FindTarget(const std::string& name) {
    for (const auto& t : Targets())
        if (name == t.name) return &t;
    return nullptr;
}

namespace {
// A path to a file is returned whatever its extension; a folder is searched with its subfolders. A
// null extension accepts all regular files, and a path that does not exist gives an empty list.
std::vector<std::string> FilesUnder(const std::filesystem::path& p, const char* extension) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) {
        files.push_back(p.string());
    } else if (fs::is_directory(p, ec)) {
        // The error_code forms of the constructor and of increment end the walk on a failure
        // instead of throwing, as a plain ++ could.
        for (auto it = fs::recursive_directory_iterator(p, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && (!extension || it->path().extension() == extension))
                files.push_back(it->path().string());
    }
    // Directory order is unspecified, so sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

// Each seed path is sorted by itself, and the groups keep the order of the target's list.
std::vector<std::string> SeedFiles(const Target& target, const std::string& sourceDir) {
    std::vector<std::string> files;
    for (const auto& s : target.seeds) {
        auto more = FilesUnder(std::filesystem::path(sourceDir) / s, target.extension);
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

std::vector<std::string> RegressionFiles(const Target& target, const std::string& sourceDir) {
    // No extension filter, because libFuzzer names its crash files without one.
    return FilesUnder(std::filesystem::path(sourceDir) / "fuzz" / "regressions" / target.name, nullptr);
}

void Setup(const std::string& sourceDir) {
    // Later calls return at once, even with another folder, so the first caller decides.
    static bool done = false;
    if (done) return;
    done = true;
    g_source = sourceDir;
    // Messages are checked, not printed: printing would swamp the fuzzer's own output.
    eng::Log::SetPrintLevel(static_cast<eng::LogLevel>(static_cast<int>(eng::LogLevel::Error) + 1));
    eng::Resources::SetAssetsDir(sourceDir + "/assets");
    // Problems found here are not looked at; the settings target has this same file as its seed.
    eng::ContentErrors errors;
    eng::Settings::Load(sourceDir + "/assets/settings.yaml", errors);
}

}  // namespace purro_fuzz

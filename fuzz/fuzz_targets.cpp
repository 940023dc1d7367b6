/*
 * Runs raw bytes through the game's readers and aborts the process when a result breaks a rule,
 * which is how a fuzzer or a test notices it. An entry turns the bytes into text, parses them
 * under a made-up file name and checks the collected messages; some also check the log, a length,
 * a save round trip or a played world. Rejected input is a normal outcome and returns 0. Targets()
 * ties the entries to their names and seeds, and the file helpers list the inputs to replay. Setup
 * must come first, since WorldRun loads the shipped manager scene.
 */
#include "fuzz_targets.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/app/data_dir.h"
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

// Ends the process by abort, so a failed check counts as a crash of the current input. The text
// may quote raw input bytes, so it passes through Echo before it reaches stderr.
[[noreturn]] void Broken(const char* target, const std::string& what) {
    std::fprintf(stderr, "fuzz %s: %s\n", target, eng::Echo(what, 400).c_str());
    std::abort();
}

// Every problem is one printable line of a readable length, whatever the input held.
void CheckMessages(const char* target, const eng::ContentErrors& errors) {
    for (const auto& e : errors) {
        const std::string s = e.ToString();
        // Printability is tested on the finished string, so bytes quoted from the input and the
        // file name are covered as well as the fixed wording.
        if (!eng::IsPrintableText(s)) Broken(target, "a message holds raw bytes: " + s);
        if (s.size() > 2048) Broken(target, "a message of " + std::to_string(s.size()) + " bytes: " + s);
    }
}

// The limit is 65,536 bytes per line: the shift binds tighter than the comparison, so a line of
// 65,537 bytes aborts.
void CheckLog(const char* target, const eng::LogCapture& log) {
    for (const auto& l : log.Lines())
        if (l.text.size() > 1 << 16)
            Broken(target, "a log line of " + std::to_string(l.text.size()) + " bytes");
}

// The explicit size keeps zero bytes inside the text, where a plain C-string copy would stop at
// the first one.
std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

int Replay(const uint8_t* data, size_t size) {
    // Built on the first call and kept for later inputs without being deleted, which saves the
    // cost of a new world per input.
    static eng::World* world = new eng::World(eng::WorldConfig{.createSystems = false});
    eng::LogCapture log;
    eng::InputReplay replay;
    eng::ContentErrors errors;
    replay.LoadText(Text(data, size), "fuzz.txt", errors);
    CheckMessages("replay", errors);
    // Every event it kept goes through the device layer as a real one would.
    replay.Feed(*world, 1e9f);
    // Feed was given the time 1e9, so an event still waiting here lies beyond it or was not
    // consumed; either one aborts.
    if (!replay.finished()) Broken("replay", "events left after the last time");
    eng::RawInput::BeginFrame();
    return 0;
}

// The parsed template is dropped: this entry looks only at how the reader copes and what it
// reports. WorldRun is the one that plays it.
int Template(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    eng::ContentErrors errors;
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
    // Synthesis is tried only on a clip that parsed without errors; a partial definition next to
    // errors is ignored.
    if (r.def && r.errors.empty()) {
        const double length = eng::SfxLengthSeconds(*r.def);
        // The finite test catches NaN as well, which would slip past length < 0 because
        // comparisons with NaN are false.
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
        // Length alone does not bound the work, since a very short song can still hold many notes,
        // so the note count is capped too: 63 notes are rendered, 64 are not.
        if (length <= 0.25 && r.song->notes.size() < 64) eng::RenderMml(*r.song);
    }
    return 0;
}

int SettingsFile(const uint8_t* data, size_t size) {
    eng::LogCapture log;
    eng::ContentErrors errors;
    const std::string text = Text(data, size);
    eng::Settings::LoadFromText(text, "settings.yaml", errors);
    // The reference check reads the same text again and adds to the same error list, so one
    // CheckMessages call covers both passes.
    eng::CheckSettingsReferences(text, "settings.yaml", errors);
    CheckMessages("settings", errors);
    return 0;
}

// A template or a scene that loads is put into a world with the manager scene and physics, and
// played for a while: what the readers let through must not break the frame (a physics engine
// assertion, a float cast out of range, an overflow).
// A data folder of the fuzzing process's own, removed when it ends.
struct FuzzDataFolder {
    std::filesystem::path path;
    FuzzDataFolder() {
        // mkdtemp replaces the six X characters inside p itself, so p must be a writable string
        // and is copied to path only on success. On failure path stays empty, which
        // ScopedFuzzDataDir tests.
        std::string p = (std::filesystem::temp_directory_path() / "purro-fuzz-XXXXXX").string();
        if (mkdtemp(p.data())) path = p;
    }
    ~FuzzDataFolder() {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor. The empty check skips the case where no folder was made.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// What the games played here save goes into that folder, never the user's.
class ScopedFuzzDataDir {
public:
    ScopedFuzzDataDir()
        : outer_(eng::DataDir::HasOverride() ? eng::DataDir::Path() : std::filesystem::path()) {
        // Static, so the folder is created on first use and shared by later inputs, while the
        // override itself is set and put back per input.
        static FuzzDataFolder folder;
        if (folder.path.empty()) Broken("world", "no temporary data folder");
        eng::DataDir::SetOverride(folder.path);
    }
    // Puts back the override found at construction, or an empty path when there was none.
    ~ScopedFuzzDataDir() { eng::DataDir::SetOverride(outer_); }

private:
    std::filesystem::path outer_;
};

int WorldRun(const uint8_t* data, size_t size) {
    constexpr int kFrames = 30;
    // Declared before the world, so it is destroyed after it, and whatever the world writes while
    // closing still goes to the temporary folder.
    ScopedFuzzDataDir dataDir;
    eng::LogCapture log;
    eng::ContentErrors errors;
    const std::string text = Text(data, size);
    // The shape of the file says which it is: scenes list their objects.
    const bool scene = text.find("objects:") != std::string::npos;
    std::shared_ptr<eng::SceneAsset> asset;
    std::shared_ptr<eng::Template> templ;
    {
        eng::ResourceCheckers::QuickScope quick;  // as the game reads them
        if (scene) asset = eng::Resources::ParseScene(text, "Scenes/S_Fuzz.yaml", errors);
        else templ = eng::Resources::ParseTemplate(text, "Resources/Prefab/Fuzz.yaml", errors);
    }
    CheckMessages("world", errors);
    // Only input that parsed without a single error is played; anything else has been tested
    // enough by its messages.
    if (!errors.empty() || (!asset && !templ)) return 0;
    {
        eng::World world(eng::WorldConfig{.headless = true, .seed = 1});
        // The manager scene comes from the shipped assets, and one frame runs before the fuzzed
        // content joins it.
        if (!world.LoadFirstScene("S_Manager")) Broken("world", "the manager scene does not load");
        world.RunFrames(1);
        if (asset) {
            // Registers the parsed asset under a name, so LoadScene can find a scene that has no
            // file on disk.
            eng::Resources::UseScene("S_Fuzz", asset);
            if (!world.LoadScene("S_Fuzz")) Broken("world", "a scene that parsed does not load");
        } else {
            world.Instantiate(templ->root(), eng::Vector3{0, 0, 0}, 0);
        }
        world.RunFrames(kFrames);
    }
    CheckLog("world", log);
    return 0;
}

// Floats count as equal when their bits match or when they compare equal. The bit test accepts a
// NaN that came back unchanged, and the comparison accepts 0 against -0. A float against another
// type is a mismatch.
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
    if (!values) {
        CheckMessages("save", {problem});
        return 0;
    }
    // What loads must save and load back the same.
    const std::string again = eng::FormatSaveFile(*values);
    auto back = eng::ParseSaveFile(again, "savedata.yaml", problem);
    if (!back) Broken("save", "a loaded store does not read back: " + problem.ToString());
    // With equal sizes, finding each original key below also proves that no extra key appeared.
    if (back->size() != values->size()) Broken("save", "keys lost on the way back");
    for (const auto& [key, value] : *values) {
        auto it = back->find(key);
        if (it == back->end() || !SameValue(value, it->second)) Broken("save", "key '" + key + "' changed");
    }
    return 0;
}

}  // namespace

// The table is built once and never changed, so the pointers FindTarget returns stay valid.
const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"replay", Replay, {"fuzz/seeds/replay"}, ".txt"},
        {"template", Template, {"assets/Resources/Prefab"}, ".yaml"},
        {"scene", Scene, {"assets/Scenes"}, ".yaml"},
        {"sprites", Sprites, {"assets/Resources/Sprites"}, ".yaml"},
        {"sound", Sound, {"assets/Resources/Audio/SE"}, ".sfx"},
        {"music", Music, {"assets/Resources/Audio/BGM"}, ".mml"},
        {"settings", SettingsFile, {"assets/settings.yaml"}, ".yaml"},
        {"save", Save, {"fuzz/seeds/save"}, ".yaml"},
        {"world", WorldRun, {"assets/Scenes", "assets/Resources/Prefab"}, ".yaml"},
    };
    return targets;
}

const Target* FindTarget(const std::string& name) {
    for (const auto& t : Targets())
        if (name == t.name) return &t;
    return nullptr;
}

namespace {
// A path to a file is taken whatever its extension; a folder is searched recursively and filtered,
// with a null extension letting all regular files through. A path that does not exist gives an
// empty list.
std::vector<std::string> FilesUnder(const std::filesystem::path& p, const char* extension) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) {
        files.push_back(p.string());
    } else if (fs::is_directory(p, ec)) {
        for (auto it = fs::recursive_directory_iterator(p, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && (!extension || it->path().extension() == extension))
                files.push_back(it->path().string());
    }
    // Directory iteration has no defined order, so sorting makes replays repeatable.
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

// Sorting applies within one seed path, and the paths follow in table order: for "world", the
// scenes come before the prefabs.
std::vector<std::string> SeedFiles(const Target& target, const std::string& sourceDir) {
    std::vector<std::string> files;
    for (const auto& s : target.seeds) {
        auto more = FilesUnder(std::filesystem::path(sourceDir) / s, target.extension);
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

std::vector<std::string> RegressionFiles(const Target& target, const std::string& sourceDir) {
    // The null extension is needed because a kept crash input may have any file name.
    return FilesUnder(std::filesystem::path(sourceDir) / "fuzz" / "regressions" / target.name, nullptr);
}

void Setup(const std::string& sourceDir) {
    static bool done = false;
    // Only the first call has an effect; a later one with another folder is ignored.
    if (done) return;
    done = true;
    g_source = sourceDir;
    // Messages are checked, not printed: printing would swamp the fuzzer's own output.
    eng::Log::SetPrintLevel(static_cast<eng::LogLevel>(static_cast<int>(eng::LogLevel::Error) + 1));
    eng::Resources::SetAssetsDir(sourceDir + "/assets");
    eng::ContentErrors errors;
    eng::Settings::Load(sourceDir + "/assets/settings.yaml", errors);
}

}  // namespace purro_fuzz

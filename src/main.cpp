// The purro command line: the game window, the headless runner and the content check.
#include <SDL.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/texts.h"
#include "platform/app/data_dir.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/screen.h"
#include "platform/graphics/screen_notice.h"
#include "platform/audio/render_wav.h"
#include "platform/demo/stress_floor.h"
#include "platform/engine.h"
#include "platform/input/input_replay.h"
#include "run/content_usage.h"
#include "run/run_report.h"

namespace fs = std::filesystem;

namespace {

// One text for two exits: --help prints it to stdout with code 0, a bad argument prints it to
// stderr after the error with code 2. ParseArgs does not read it, so a new option has to be added
// in both places.
const char* kUsage =
    "purro: a side-view action game inside a computer network\n"
    "\n"
    "usage:\n"
    "  purro [--assets DIR] [--data-dir DIR] [--seed S]\n"
    "        open the game window\n"
    "  purro --headless [--scene NAME] [--frames N] [--seed S] [--dt SECONDS]\n"
    "        [--input FILE] [--data-dir DIR] [--screenshot FILE.png] [--report FILE]\n"
    "        [--assets DIR] [--render]\n"
    "        run without window or sound device at a fixed step (default 1/60 s);\n"
    "        --report writes a YAML report of the game as it stands when the run ends;\n"
    "        --render draws every frame off-screen (to measure drawing)\n"
    "  purro check [--assets DIR]\n"
    "        load every asset and report every problem; exit 1 when there is one\n"
    "  purro bench-stress [--scale S] [--frames N] [--render]\n"
    "        run the stress floor headless and print its figures\n"
    "  purro render-audio OUTDIR [--assets DIR]\n"
    "        render every shipped sound and music clip to WAV files, with their levels\n"
    "  purro --help | --version\n";

// The parsed command line, holding the defaults for whatever was not given. framesGiven and
// seedGiven record that an option was present, because its value alone cannot tell: --seed 0 is a
// real choice, and bench-stress has a default frame count other than 600.
struct Options {
    bool headless = false, check = false, help = false, version = false, renderAudio = false;
    bool benchStress = false, render = false;
    double scale = 1;
    bool framesGiven = false;
    std::string renderAudioDir;
    std::string scene, input, dataDir, assets, screenshot, report;
    long frames = 600;
    uint64_t seed = 0;
    bool seedGiven = false;
    double dt = 1.0 / 60.0;
};

// Reads the arguments from left to right into o. Commands such as check are ordinary words here
// and may stand before or after the options; a repeated option keeps its last value. On false,
// error holds the message and o may be partly filled, so the caller must not go on with it.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // again as an option. Whatever follows is taken, even if it begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "missing value after " + a;
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Parses a value with one of the std::sto functions, which throw on text that is no number
        // or is out of range; both end up as the same "bad number" error.
        auto number = [&](auto& out, auto parse) {
            std::string v;
            if (!value(v)) return false;
            try {
                size_t used = 0;
                out = parse(v, &used);
                // The sto functions stop quietly at the first character they cannot use: "60x"
                // gives 60 with used 2, but the text has 3 characters, so it is refused.
                if (used != v.size()) throw std::invalid_argument(v);
            } catch (const std::exception&) {
                error = "bad number '" + v + "' after " + a;
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "check") o.check = true;
        else if (a == "render-audio") {
            o.renderAudio = true;
            if (!value(o.renderAudioDir)) return false;
        } else if (a == "--headless") o.headless = true;
        else if (a == "bench-stress") o.benchStress = true;
        else if (a == "--render") o.render = true;
        else if (a == "--scale") {
            if (!number(o.scale, [](const std::string& s, size_t* u) { return std::stod(s, u); }))
                return false;
            // Written as a negated range so that NaN, which std::stod accepts as "nan", fails too;
            // every comparison with NaN is false.
            if (!(o.scale > 0 && o.scale <= 100)) {
                error = "--scale must be in (0, 100]";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--input") {
            if (!value(o.input)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--report") {
            if (!value(o.report)) return false;
        } else if (a == "--frames") {
            if (!number(o.frames, [](const std::string& s, size_t* u) { return std::stol(s, u); }))
                return false;
            if (o.frames < 0) {
                error = "--frames must not be negative";
                return false;
            }
            o.framesGiven = true;
        } else if (a == "--seed") {
            if (!number(o.seed, [](const std::string& s, size_t* u) { return std::stoull(s, u); }))
                return false;
            o.seedGiven = true;
        } else if (a == "--dt") {
            if (!number(o.dt, [](const std::string& s, size_t* u) { return std::stod(s, u); })) return false;
            // The same negated form as for --scale keeps NaN out. Zero is refused because a
            // headless run would then never advance its time.
            if (!(o.dt > 0 && o.dt <= 1)) {
                error = "--dt must be in (0, 1]";
                return false;
            }
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    return true;
}

// Picks the assets folder: the --assets value, then PURRO_ASSETS, then places around the
// executable, then ./assets, then the source tree if one was compiled in. Only the guessed places
// are tested for settings.yaml; an explicit choice is returned as given, so a mistyped folder is
// not quietly replaced by another one.
fs::path FindAssets(const std::string& given, const char* argv0) {
    std::error_code ec;
    auto ok = [&](const fs::path& p) { return fs::is_regular_file(p / "settings.yaml", ec); };
    if (!given.empty()) return given;
    if (const char* env = std::getenv("PURRO_ASSETS"); env && *env) return env;
    // The error_code overload reports a failed lookup through ec instead of throwing; exe is then
    // an empty path and the search still goes on to the later candidates.
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    for (fs::path p :
         {exe / "assets", exe.parent_path() / "assets", exe / "../share/purro/assets", fs::path("assets")})
        if (ok(p)) return p;
#ifdef PURRO_SOURCE_ASSETS
    if (ok(PURRO_SOURCE_ASSETS)) return PURRO_SOURCE_ASSETS;
#endif
    // Nothing matched. The plain relative name is still returned, so the failure shows up when
    // content is loaded from it.
    return "assets";
}

// ---- Ending on SIGTERM, SIGINT and SIGHUP (the terminal closed): the frame loop sees the flag and
// quits as a closed window does, so the destruction hooks run and progress is saved. A second
// signal ends at once.
volatile sig_atomic_t g_stopSignal = 0;

// Runs in signal context, so the first signal does no more than store its number; printing and
// quitting are left to StopRequested in the frame loop. On a second signal the default action is
// restored before the raise. A signal is blocked while its own handler runs, so the raised one
// takes effect as the handler returns.
extern "C" void OnStopSignal(int sig) {
    if (g_stopSignal) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_stopSignal = sig;
}

// Has to run before SDL_Init, so that the hint is in place when SDL starts. main calls it after
// the check, bench-stress and render-audio branches, which therefore keep the default signal
// behaviour.
void InstallStopSignals() {
    // Ours, not SDL's: SDL installs its own only while its event loop is up, and leaves SIGINT
    // alone when the parent ignored it (a script's background job), so the game never stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // System calls interrupted by the signal are resumed where the system allows it, instead of
    // failing with EINTR in code that does not expect it.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Started under nohup, a hang-up stays ignored as it was asked.
    struct sigaction hup {};
    // The first call passes no new action and only reads the current one. If that read fails, the
    // handler is installed anyway.
    if (sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler != SIG_IGN) sigaction(SIGHUP, &sa, nullptr);
}

// Turns the stored signal into a normal quit request. The message is printed once, since later
// calls find quitRequested already true; each call still returns true so that the loop ends.
bool StopRequested(eng::World& world) {
    if (!g_stopSignal) return false;
    if (!world.quitRequested()) {
        std::fprintf(stderr, "purro: %s: ending the game\n", strsignal(g_stopSignal));
        world.RequestQuit();
    }
    return true;
}

// SDL falls back to drivers that draw nowhere when there is no display; the game would run
// unseen. Those count only when asked for by name.
bool DrawsNowhere(const char* driver) {
    if (!driver) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    // SDL_VIDEODRIVER may name several drivers separated by commas, hence the substring test:
    // "wayland,offscreen" counts as asking for offscreen.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || std::strstr(asked, driver) == nullptr;
}

// Prints why there is no window, shuts SDL down and returns the exit code, so StartSdl can return
// the call directly. The reason is a std::string, so SDL's error text has been copied before
// SDL_Quit runs.
int NoWindow(const std::string& why) {
    std::fprintf(
        stderr,
        "purro: cannot open the game window: %s\n"
        "purro: run it where a display is available (DISPLAY or WAYLAND_DISPLAY set), or use --headless\n",
        why.c_str());
    SDL_Quit();
    return 1;
}

void PrintErrors(const eng::ContentErrors& errors) {
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
}

// A behaviour that no shipped content names is one no player meets: said, not failed.
void PrintUnusedComponents() {
    for (const auto& u : purro::UnusedGameComponents(eng::Resources::AssetsDir())) {
        std::string file = u.sourceFile;
        // Cuts the path at its last "src/", so "/work/src/items/a.cpp" is printed as
        // "src/items/a.cpp". A path without that part is printed whole.
        if (auto at = file.rfind("src/"); at != std::string::npos) file = file.substr(at);
        std::fprintf(stderr, "check: warning: %s (%s) is used by no shipped scene or template\n",
                     u.name.c_str(), file.c_str());
    }
}

int RunCheck() {
    // Recordings are decoded to be checked, never played: no sound device is opened for them.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // Only these errors decide the exit code. The unused components are listed in between as
    // warnings and leave it at 0.
    eng::ContentErrors errors = eng::Resources::CheckAll();
    PrintErrors(errors);
    PrintUnusedComponents();
    if (!errors.empty()) {
        std::fprintf(stderr, "check: %zu problem%s found\n", errors.size(), errors.size() == 1 ? "" : "s");
        return 1;
    }
    std::printf("check: all content is valid\n");
    return 0;
}

int RunBenchStress(const Options& o) {
    // Has to be set before SDL_Init. Only events and timers are started, so the measurement needs
    // neither a display nor a sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "purro: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    // The 600 in Options is meant for --headless; without --frames the stress floor uses its own
    // count.
    const long frames = o.framesGiven ? o.frames : eng::stress::kTimedFrames;
    eng::StressFigures f = eng::RunStressFloor(o.scale, frames, o.render);
    std::printf("%s", f.Format().c_str());
    SDL_Quit();
    return 0;
}

// SDL with sound and pads, and video for the windowed game; 0 when it started, else the exit code.
int StartSdl(bool headless) {
    if (headless) {
        // No window and no sound device: SDL's dummy drivers stand in.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The last argument makes setenv overwrite, so a driver set in the user's environment does
        // not win over the headless run.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER;
    // Video is left out here and started on its own below, so that a missing display gets its own
    // message and a headless run does not need one. The second attempt drops audio alone.
    if (SDL_Init(flags) != 0) {
        // A machine without sound still plays.
        if (SDL_Init(flags & ~SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "purro: cannot start SDL: %s\n", SDL_GetError());
            return 1;
        }
    }
    if (!headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NoWindow(SDL_GetError());
        // Starting video can succeed on a driver that shows nothing, so success alone is not
        // enough and the chosen driver is looked at as well.
        if (DrawsNowhere(SDL_GetCurrentVideoDriver()))
            return NoWindow(std::string("no display found (SDL video driver '") +
                            (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "')");
    }
    return 0;
}

eng::WorldConfig WorldConfigFor(const Options& o) {
    eng::WorldConfig cfg;
    cfg.headless = o.headless;
    cfg.fixedDeltaTime = static_cast<float>(o.dt);
    // A headless run without --seed uses 0 and so starts from the same seed each time; a windowed
    // game takes the performance counter and varies. seedGiven lets an explicit --seed 0 count in
    // both.
    cfg.seed = o.seedGiven ? o.seed : (o.headless ? 0 : SDL_GetPerformanceCounter());
    cfg.drawHeadless = o.render;
    return cfg;
}

void PrintSceneChanges(eng::World& world) {
    world.AddActiveSceneChanged([](eng::Scene*, eng::Scene* next) {
        std::printf("scene %s active at frame %lld\n", next ? next->name().c_str() : "?",
                    static_cast<long long>(eng::Time::frameCount()));
        // stdout is usually fully buffered when it goes to a file or pipe; flushing lets a reader
        // see the change as it happens.
        std::fflush(stdout);
    });
}

// The player would otherwise learn that progress is not kept only when it is gone.
void ShowSavingOff() {
    // An empty reason means that saving works. Otherwise the reason is passed along with a text
    // that tells a folder in use by another game from one that cannot be used.
    if (eng::DataDir::SavingOff().empty()) return;
    eng::ShowScreenNotice(eng::DataDir::InUseElsewhere() ? eng::Texts::Get("notice.data_in_use")
                                                         : eng::Texts::Get("notice.data_unusable"),
                          eng::DataDir::SavingOff());
}

// The fixed-step run: its frames, then the screenshot, the report and a summary line.
int RunHeadless(eng::World& world, const Options& o) {
    int rc = 0;
    long n = 0;
    // n counts the frames that really ran, so the summary stays right after an early stop: a quit
    // during the 40th frame of 600 reports 40. With --frames 0 the scene is loaded and the outputs
    // are written without a single step.
    for (; n < o.frames && !StopRequested(world) && !world.quitRequested(); ++n)
        world.Frame(static_cast<float>(o.dt));
    // Reached after an early stop too. A failed screenshot sets the exit code but does not return,
    // so the report and the summary still follow.
    if (!o.screenshot.empty()) {
        if (world.CaptureScreenshot(o.screenshot)) std::printf("screenshot %s\n", o.screenshot.c_str());
        else {
            std::fprintf(stderr, "purro: could not write the screenshot %s\n", o.screenshot.c_str());
            rc = 1;
        }
    }
    if (!o.report.empty()) {
        std::string why;
        if (purro::WriteRunReport(o.report, &why)) std::printf("report %s\n", o.report.c_str());
        else {
            std::fprintf(stderr, "purro: could not write the report %s: %s\n", o.report.c_str(), why.c_str());
            rc = 1;
        }
    }
    // Errors counted by the world during the frames make the exit code 1 even if all outputs were
    // written, so a script can rely on the code alone.
    if (world.hookErrors() > 0) {
        std::printf("ran %ld frames with %lld errors\n", n, static_cast<long long>(world.hookErrors()));
        rc = 1;
    } else {
        std::printf("ran %ld frames\n", n);
    }
    return rc;
}

// The game window's loop at real time, paced to the target frame rate, until the player quits.
int RunWindowed(eng::World& world) {
    int rc = 0;
    SDL_Window* plainWindow = nullptr;
    // A plain window is opened only if the world does not own one, and the same pointer decides
    // whether it is destroyed here at the end.
    if (!world.WindowOwned()) {
        plainWindow = SDL_CreateWindow("Purro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                       SDL_WINDOW_RESIZABLE);
        if (!plainWindow) {
            std::fprintf(stderr, "purro: cannot open the game window: %s\n", SDL_GetError());
            rc = 1;
            // With the quit requested the loop below does not run a frame, and the function leaves
            // by its normal end with code 1.
            world.RequestQuit();
        }
    }
    // Read right before the loop, so the time spent loading the first scene does not count as part
    // of the first frame's dt.
    Uint64 freq = SDL_GetPerformanceFrequency(), last = SDL_GetPerformanceCounter();
    eng::FramePacer pacer;
    while (!StopRequested(world) && !world.quitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        // Counter ticks over ticks per second give seconds: 20,000 ticks at 1,000,000 per second
        // are 0.02. The division is done in double because an integer one would give 0 for any
        // frame shorter than a second.
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        world.Frame(dt);
        // The target rate is read again each turn, so a change made during play applies to the
        // very next wait.
        pacer.Wait(eng::FramePacer::RateFor(eng::App::TargetFrameRate()));
    }
    if (plainWindow) SDL_DestroyWindow(plainWindow);
    return rc;
}

int RunGame(const Options& o) {
    if (int rc = StartSdl(o.headless)) return rc;
    // Declared outside the world's block because the world is handed a pointer to it; it has to
    // outlive the world.
    eng::InputReplay replay;
    if (!o.input.empty()) {
        eng::ContentErrors errors;
        if (!replay.LoadFile(o.input, errors)) {
            PrintErrors(errors);
            SDL_Quit();
            return 1;
        }
    }
    int rc = 0;
    {
        // The inner block destroys the world, and whatever it tears down with it, before SDL_Quit
        // below.
        eng::World world(WorldConfigFor(o));
        if (!o.input.empty()) world.SetReplay(&replay);
        if (o.headless) PrintSceneChanges(world);
        // Runs once the world exists and before the first scene is loaded; the start scene is
        // worked out after it.
        eng::RuntimeInit::RunBeforeSceneLoad();
        std::string first = o.scene.empty() ? eng::Settings::StartScene() : o.scene;
        ShowSavingOff();
        if (!world.LoadFirstScene(first)) {
            std::fprintf(stderr, "purro: cannot load the scene '%s'\n", first.c_str());
            rc = 1;
        } else {
            rc = o.headless ? RunHeadless(world, o) : RunWindowed(world);
        }
    }
    SDL_Quit();
    return rc;
}

}  // namespace

// Exit codes: 0 for success, 1 for a failed start, check or run, 2 for bad arguments. Where
// several modes are given, the order of the tests below decides: help, version, check,
// bench-stress, render-audio, then the game.
int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseArgs(argc, argv, o, error)) {
        std::fprintf(stderr, "purro: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (o.help) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (o.version) {
        std::printf("purro %s\n", std::string(eng::App::Version()).c_str());
        return 0;
    }
    // The assets and data folders are fixed before any branch, since the checks, the tools and the
    // game all work from them.
    eng::Resources::SetAssetsDir(FindAssets(o.assets, argv[0]));
    if (!o.dataDir.empty()) eng::DataDir::SetOverride(o.dataDir);
    if (o.check) return RunCheck();
    if (o.benchStress) return RunBenchStress(o);
    if (o.renderAudio) return eng::RenderClipsToWav(eng::Resources::AssetsDir().string(), o.renderAudioDir);

    // Installed before the content check, so a signal that arrives during it is remembered and
    // seen just before RunGame.
    InstallStopSignals();
    // Before anything is read or saved: a second game on one data folder plays without saving.
    if (!eng::DataDir::Claim())
        std::fprintf(stderr, "purro: %s; this game will not be saved\n", eng::DataDir::SavingOff().c_str());
    // What the start needs is checked now; the rest when first loaded (`purro check` checks it all).
    // Broken content the start needs stops the game with what is wrong.
    eng::ContentErrors errors = eng::Resources::CheckForStart(o.scene);
    if (!errors.empty()) {
        PrintErrors(errors);
        std::fprintf(stderr, "purro: the game content has %zu problem%s; not starting\n", errors.size(),
                     errors.size() == 1 ? "" : "s");
        return 1;
    }
    if (g_stopSignal) return 0;  // stopped before anything started
    return RunGame(o);
}

// The shipped game drawn with SDL's software renderer, against the cost of one pass over the
// frame: `blend floor ms` is one full-screen 1280x720 alpha-blended texture copy.
//
// A 3,600-frame run of the main game by the scripted player (hold Right, tap Space once a
// second, seed 1) is replayed drawn and undrawn, and the title is drawn while it idles. Each
// session runs in a child process of its own (this binary again, with PURRO_RUN_SESSION set),
// so that every load is a first load, as in a player's run, and the peak memory is the run's.
// The floor is sampled between the session's frames, in the same process, so that both see
// the same machine load.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/player_data_manager.h"
#include "platform/app/data_dir.h"
#include "platform/app/screen.h"
#include "platform/content/resources.h"
#include "platform/content/settings.h"
#include "platform/core/world.h"
#include "platform/graphics/render_system.h"
#include "platform/input/input_replay.h"
#include "platform/render/painter.h"
#include "platform/render/render_device.h"

// The benchmark binary plays two roles, picked from its environment while static objects are set
// up. Without PURRO_RUN_SESSION it registers BM_RunDraw, which starts the drawn, undrawn and title
// sessions one after another through Spawn. A child finds both PURRO_RUN_ variables set and
// registers BM_RunSession, which plays one session in RunSession and writes its figures to the
// file the parent named. Spawn reads that file into a Session, and BM_RunDraw turns the three
// results into ratios. The text file is the only channel for figures, so a key written on one side
// must be spelled the same on the other.
extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace r = eng::render;

constexpr int kRunFrames = 3600;
constexpr int kWindow = 60;  // frames: one second of play
// The title runs 300 + 600 = 900 frames, and only the last 600 are recorded.
constexpr int kTitleWarmup = 300, kTitleFrames = 600;

// CPU time of the whole process, all its threads together, so time spent sleeping or waiting for a
// core is not counted.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Takes its own copy because it sorts. An even count gives the mean of the middle two: {4, 1, 3,
// 2} gives 2.5. An empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// Highest mean over any run of `window` consecutive frames, kept as a sliding sum. With window 2,
// {1, 5, 3} gives sums 6 and 8, so the result is 4. A list shorter than the window falls back to
// its plain mean. The window must be above zero.
double HeaviestWindow(const std::vector<double>& v, int window) {
    if (v.size() < static_cast<size_t>(window)) return Mean(v);
    double sum = 0, best = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        sum += v[i];
        // The frame that has just left the window is taken off, so the sum holds at most `window`
        // values.
        if (i >= static_cast<size_t>(window)) sum -= v[i - window];
        if (i + 1 >= static_cast<size_t>(window)) best = std::max(best, sum / window);
    }
    return best;
}

// One full-screen alpha-blended copy on its own 1280x720 software renderer.
class BlendFloor {
public:
    BlendFloor() {
        device_ = r::RenderDevice::CreateHeadless();
        // Without a device texture_ stays null, Sample does nothing and Ms returns 0.
        if (!device_) return;
        SDL_Renderer* ren = device_->Renderer();
        const int w = r::kReferenceWidth, h = r::kReferenceHeight;
        texture_ = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        std::vector<Uint32> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)  // every alpha from clear to opaque, so no copy is skipped
                pixels[static_cast<size_t>(y) * w + x] = (static_cast<Uint32>((x + y) & 255) << 24) |
                                                         (static_cast<Uint32>(x & 255) << 16) |
                                                         (static_cast<Uint32>(y & 255) << 8) | 0x40u;
        // The last argument is the length of a row in bytes: four for each ARGB pixel.
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        // Three copies warm things up, and their times are thrown away so that first-use costs
        // stay out of the median.
        for (int i = 0; i < 3; ++i) Sample();
        samples_.clear();
    }
    // The body runs before the members are released, so the texture is destroyed while device_
    // still holds its renderer.
    ~BlendFloor() {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    void Sample() {
        if (!texture_) return;
        double t0 = ProcessSeconds();
        SDL_RenderCopy(device_->Renderer(), texture_, nullptr, nullptr);
        // SDL may queue render commands, so the flush is what brings the actual blending inside
        // the timed span.
        SDL_RenderFlush(device_->Renderer());
        samples_.push_back(1e3 * (ProcessSeconds() - t0));
    }
    double Ms() const { return Median(samples_); }

private:
    std::unique_ptr<r::RenderDevice> device_;
    SDL_Texture* texture_ = nullptr;
    std::vector<double> samples_;
};

const char* kScriptedPlayer = "0 key down Right\n";

// Adds one tap a second to the held Right key, each lasting a tenth of a second: second 1 gives "1
// key down Space" and "1.1 key up Space".
std::string ScriptedPlayer(int seconds) {
    std::string s = kScriptedPlayer;
    for (int t = 1; t <= seconds; ++t)
        s += std::to_string(t) + " key down Space\n" + std::to_string(t) + ".1 key up Space\n";
    return s;
}

// VmHWM is the kernel's high-water mark of resident memory, in kB. Skipping 6 characters passes
// the label, and atol skips the blanks after it. Gives 0 if the line is not found.
long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// ------------------------------------------------------------------ the child's side

struct PictureCounts {
    double hits = 0, lookups = 0;
};

// Every outcome of a lookup counts, not just hits: 95 hits, 3 bakes, 1 deferred and 1 refused make
// 100 lookups. Both figures stay 0 when there is no render system or painter.
PictureCounts CountsNow() {
    PictureCounts c;
    if (auto* rs = eng::RenderSystem::Get(); rs && rs->painter()) {
        const r::MeshTextureStats& s = rs->painter()->PictureCache().Stats();
        c.hits = static_cast<double>(s.hits);
        c.lookups = static_cast<double>(s.hits + s.bakes + s.deferred + s.refused);
    }
    return c;
}

// Runs one session in this process and writes its figures, one `key value` a line, then the
// frame times, one a line after `frames`.
void RunSession(const std::string& kind, const std::string& outFile) {
    // The process id in the name keeps sessions apart.
    const fs::path data = fs::temp_directory_path() / ("purro-bench-run-" + std::to_string(getpid()));
    eng::DataDir::SetOverride(data);
    eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    // SDL reads the driver names when a subsystem starts, so both must be set before SDL_Init. The
    // final 1 replaces inherited values.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_AUDIO);
    const bool title = kind == "title";
    const std::string scene = title ? std::string() : "S_PurroMain";
    std::ofstream out(outFile);
    eng::ContentErrors errors = eng::Resources::CheckForStart(scene);
    // Returning here leaves out the `frames` line. The process can still exit with 0, so that
    // missing line is how Spawn learns that the session failed.
    if (!errors.empty()) {
        out << "error " << errors.front().ToString() << "\n";
        return;
    }
    BlendFloor floor;
    std::vector<double> ms;
    PictureCounts atFloor2, atEnd;
    bool floor2Seen = false;
    {
        eng::WorldConfig cfg;
        cfg.headless = true;
        cfg.seed = 1;
        // The drawn and undrawn runs differ only in this flag; seed, script and time step are the
        // same.
        cfg.drawHeadless = kind != "undrawn";
        eng::World world(cfg);
        eng::InputReplay replay;
        if (!title) {
            // One second more than the run's 60, so the taps do not stop before the last frame.
            replay.LoadText(ScriptedPlayer(kRunFrames / 60 + 1), "scripted player", errors);
            world.SetReplay(&replay);
        }
        eng::RuntimeInit::RunBeforeSceneLoad();
        world.LoadFirstScene(title ? eng::Settings::StartScene() : scene);
        const int frames = title ? kTitleWarmup + kTitleFrames : kRunFrames;
        for (int i = 0; i < frames; ++i) {
            double t0 = ProcessSeconds();
            // The step is fixed rather than measured, so a slow machine plays the same 60 seconds
            // of game time as a fast one.
            world.Frame(1.f / 60);
            double t = 1e3 * (ProcessSeconds() - t0);
            if (!title || i >= kTitleWarmup) ms.push_back(t);
            // Sampled after the frame's time is taken, so the copy is not charged to the game.
            // Every 30th frame gives 120 samples in a run and 30 on the title.
            if (i % 30 == 0) floor.Sample();
            // Taken once, on the first frame that ends with the map floor above 1. Subtracting
            // this snapshot later leaves out the lookups made while the cache was still filling.
            if (!floor2Seen) {
                auto* run = C_PlayerDataManager::Instance();
                if (run && run->GetMapFloor() > 1) {
                    floor2Seen = true;
                    atFloor2 = CountsNow();
                }
            }
        }
        // Must be read inside this block, while the world and its render system still exist.
        atEnd = CountsNow();
        out << "hook_errors " << world.hookErrors() << "\n";
        if (auto* run = C_PlayerDataManager::Instance()) out << "floor " << run->GetMapFloor() << "\n";
        if (auto* rs = eng::RenderSystem::Get(); rs && rs->painter()) {
            const r::MeshTextureStats& s = rs->painter()->PictureCache().Stats();
            out << "picture_bytes " << s.bytes << "\npicture_entries " << s.entries << "\npicture_evictions "
                << s.evictions << "\npicture_bakes " << s.bakes << "\npicture_hits " << s.hits
                << "\npicture_deferred " << s.deferred << "\npicture_refused " << s.refused << "\n";
            const r::MeshTextureStats& p = rs->painter()->PartCache().Stats();
            out << "part_bakes " << p.bakes << "\npart_hits " << p.hits << "\npart_bytes " << p.bytes
                << "\npart_deferred " << p.deferred << "\n";
            const r::DrawStats& d = rs->painter()->Stats();
            out << "draw_calls " << d.calls << "\ndrawn_sprites " << d.sprites << "\n";
        }
    }
    out << "blend_floor_ms " << floor.Ms() << "\n";
    out << "peak_rss_kb " << PeakRssKb() << "\n";
    out << "hit_rate " << (atEnd.lookups > 0 ? atEnd.hits / atEnd.lookups : 0) << "\n";
    // With 990 hits in 1,000 lookups at the snapshot and 2,985 in 3,000 at the end, the rate is
    // 1,995 / 2,000 = 0.9975. No lookups after the snapshot count as 1, since nothing missed. The
    // key is left out if the second floor was never reached.
    const double dh = atEnd.hits - atFloor2.hits, dl = atEnd.lookups - atFloor2.lookups;
    if (floor2Seen) out << "hit_rate_after_first_floor " << (dl > 0 ? dh / dl : 1) << "\n";
    // All the times go on one line, because Spawn reads numbers from the rest of this line until
    // it ends.
    out << "frames";
    for (double t : ms) out << " " << t;
    out << "\n";
    // Taking an error code keeps a failed clean-up from throwing.
    std::error_code ec;
    fs::remove_all(data, ec);
}

void BM_RunSession(benchmark::State& state) {
    // Both variables are known to be set, since g_child registers this benchmark only then.
    for (auto _ : state) RunSession(std::getenv("PURRO_RUN_SESSION"), std::getenv("PURRO_RUN_OUT"));
}

// Registers during static initialisation, before the library picks what to run. One iteration is
// fixed because a second would no longer be a first load and would overwrite the output file.
[[maybe_unused]] const bool g_child = [] {
    if (std::getenv("PURRO_RUN_SESSION") && std::getenv("PURRO_RUN_OUT"))
        benchmark::RegisterBenchmark("BM_RunSession", BM_RunSession)->Iterations(1);
    return true;
}();

// ------------------------------------------------------------------ the parent's side

struct Session {
    // Read with operator[], so a figure the child did not write comes out as 0.
    std::map<std::string, double> figures;
    std::vector<double> frames;
    bool ok = false;
};

// Runs one session to its end and collects its output. A failure is printed here and returned as
// ok == false.
Session Spawn(const std::string& kind) {
    Session s;
    const fs::path out = fs::temp_directory_path() / ("purro-bench-" + kind + "-" + std::to_string(getpid()));
    std::vector<std::string> env;
    // Inherited PURRO_RUN_ entries are dropped, so the child cannot find an older value ahead of
    // the ones added below.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("PURRO_RUN_", 0) != 0) env.push_back(*e);
    env.push_back("PURRO_RUN_SESSION=" + kind);
    env.push_back("PURRO_RUN_OUT=" + out.string());
    // These pointers lead into the strings of env, which must therefore stay unchanged until the
    // child has started. The list ends with a null, as posix_spawn expects.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The link is resolved in the parent, giving the child the path of this same binary. The slash
    // in the filter matches the "/iterations:1" that the library adds to the registered name.
    std::string exe = fs::read_symlink("/proc/self/exe").string(),
                filter = "--benchmark_filter=^BM_RunSession/";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child's own benchmark report is discarded so that it does not mix with the figures
    // printed here.
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself, and there is then no child to wait for.
    if (rc != 0) {
        std::printf("cannot start the %s session\n", kind.c_str());
        return s;
    }
    int status = 0;
    // Waiting here means that the output file is complete when read, and that sessions never
    // compete with each other for the machine.
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (key == "frames") {
            for (double t; ls >> t;) s.frames.push_back(t);
        } else if (key == "error") {
            std::printf("%s session: %s\n", kind.c_str(), line.c_str() + 6);
        } else {
            double v = 0;
            ls >> v;
            s.figures[key] = v;
        }
    }
    std::error_code ec;
    fs::remove(out, ec);
    // A clean exit is not enough, since a content error also ends normally. Requiring frames also
    // lets BM_RunDraw dereference max_element.
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !s.frames.empty();
    if (!s.ok) std::printf("the %s session failed\n", kind.c_str());
    return s;
}

void BM_RunDraw(benchmark::State& state) {
    for (auto _ : state) {
        Session drawn = Spawn("drawn"), undrawn = Spawn("undrawn"), title = Spawn("title");
        if (!drawn.ok || !undrawn.ok || !title.ok) {
            state.SkipWithError("a session failed");
            return;
        }
        // Each session is divided by the floor measured in its own process. A floor of 0.5 ms and
        // a mean frame of 1.5 ms give a ratio of 3: the frame costs as much as three full-screen
        // blends.
        const double floorMs = drawn.figures["blend_floor_ms"];
        const double runMs = Mean(drawn.frames), windowMs = HeaviestWindow(drawn.frames, kWindow);
        const double titleMs = Mean(title.frames), titleFloor = title.figures["blend_floor_ms"];
        // Taken from the undrawn run, so this ratio shows spikes in the game's own step, not in
        // drawing.
        const double worst = *std::max_element(undrawn.frames.begin(), undrawn.frames.end());
        const double median = Median(undrawn.frames);
        const double drawnWorst = *std::max_element(drawn.frames.begin(), drawn.frames.end());
        std::printf("blend floor ms: %.3f (%.3f in the title's session)\n", floorMs, titleFloor);
        std::printf("run draw ms: %.3f, heaviest %d-frame window %.3f, worst frame %.1f\n", runMs, kWindow,
                    windowMs, drawnWorst);
        std::printf("run draw ratio: %.2f (at most 4), heaviest window %.2f (at most 6)\n", runMs / floorMs,
                    windowMs / floorMs);
        std::printf("title idle ms: %.3f\ntitle idle ratio: %.2f (at most 1)\n", titleMs,
                    titleMs / titleFloor);
        std::printf("worst frame ratio: %.1f (at most 20): worst %.2f ms, median %.3f ms, undrawn\n",
                    worst / median, worst, median);
        std::printf("picture cache hit rate: %.4f after the first floor, %.4f over the run (at least 0.99)\n",
                    drawn.figures["hit_rate_after_first_floor"], drawn.figures["hit_rate"]);
        std::printf("  %g pictures made, %g evicted, %g kept in %.1f MB at the end; floor %g reached\n",
                    drawn.figures["picture_bakes"], drawn.figures["picture_evictions"],
                    drawn.figures["picture_entries"], drawn.figures["picture_bytes"] / (1 << 20),
                    drawn.figures["floor"]);
        std::printf(
            "  misses: %g made, %g drawn as the mesh while a new size settles, %g refused (too large or "
            "sparse)\n",
            drawn.figures["picture_bakes"], drawn.figures["picture_deferred"],
            drawn.figures["picture_refused"]);
        std::printf(
            "tile-map squares: %g made, %g drawn from the cache, %g drawn as the mesh until made; %.1f MB\n",
            drawn.figures["part_bakes"], drawn.figures["part_hits"], drawn.figures["part_deferred"],
            drawn.figures["part_bytes"] / (1 << 20));
        // The draw counts are totals for the session, so they are divided by the number of
        // recorded frames.
        const double frames = static_cast<double>(drawn.frames.size());
        std::printf("draw calls a frame: %.0f (SDL_RenderGeometry and copies), for %.0f sprites\n",
                    drawn.figures["draw_calls"] / frames, drawn.figures["drawn_sprites"] / frames);
        std::printf("run peak memory MB: %.1f drawn (at most 80), %.1f undrawn\n",
                    drawn.figures["peak_rss_kb"] / 1024, undrawn.figures["peak_rss_kb"] / 1024);
        state.counters["blend_floor_ms"] = floorMs;
        state.counters["run_draw_ratio"] = runMs / floorMs;
        state.counters["window_ratio"] = windowMs / floorMs;
        state.counters["title_idle_ratio"] = titleMs / titleFloor;
        state.counters["worst_frame_ratio"] = worst / median;
        state.counters["hit_rate"] = drawn.figures["hit_rate_after_first_floor"];
        state.counters["peak_mb"] = drawn.figures["peak_rss_kb"] / 1024;
        state.counters["draw_calls"] = drawn.figures["draw_calls"] / frames;
    }
}

// Tests the variable that g_child needs, so one process never registers both roles and a child
// cannot spawn children of its own.
[[maybe_unused]] const bool g_parent = [] {
    if (!std::getenv("PURRO_RUN_SESSION"))
        benchmark::RegisterBenchmark("BM_RunDraw", BM_RunDraw)->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

// A long run of the main game by the scripted player (hold Right, tap Space once a second,
// seed 1) that survives: settings.yaml's debug switch player_unhurt is on. It times the frames'
// logic (no drawing) in a window at the start and one at the end of 54,000 frames (15 minutes),
// with the live objects then: what a run leaves behind (bursts, drops of deleted floors) shows
// as a cost that grows with the run.
//
//   build/purro_bench --benchmark_filter=LongRunOverTime
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/data_dir.h"
#include "platform/app/screen.h"
#include "platform/content/resources.h"
#include "platform/content/settings.h"
#include "platform/core/world.h"
#include "platform/input/input_replay.h"

namespace {

constexpr int kFrames = 54000;
constexpr int kWindow = 600;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

int LiveObjects(const eng::World& world) {
    int n = 0;
    world.ForEachObject([&](const eng::GameObject* g) { n += !g->destroyPending(); });
    return n;
}

void BM_LongRunOverTime(benchmark::State& state) {
    auto data = std::filesystem::temp_directory_path() / "purro-bench-long-run";
    eng::DataDir::SetOverride(data);
    eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    std::ifstream file(PURRO_SOURCE_ASSETS "/settings.yaml");
    std::stringstream text;
    text << file.rdbuf();
    std::string settings = text.str();
    const std::string off = "player_unhurt: false", on = "player_unhurt: true";
    if (auto at = settings.find(off); at != std::string::npos) settings.replace(at, off.size(), on);
    std::string bot = "0.1 key down Right\n";
    for (int s = 1; s <= kFrames / 60 + 1; ++s)
        bot += std::to_string(s) + ".0 key down Space\n" + std::to_string(s) + ".1 key up Space\n";
    for (auto _ : state) {
        eng::ContentErrors errors;
        eng::Settings::LoadFromText(settings, "settings.yaml", errors);
        if (eng::Settings::String("debug.player_unhurt") != "true") {
            state.SkipWithError("settings.yaml has no debug.player_unhurt switch");
            break;
        }
        double early = 0, late = 0;
        int earlyObjects = 0, lateObjects = 0;
        {
            eng::WorldConfig cfg;
            cfg.seed = 1;
            eng::World world(cfg);
            eng::InputReplay replay;
            replay.LoadText(bot, "scripted player", errors);
            world.SetReplay(&replay);
            eng::RuntimeInit::RunBeforeSceneLoad();
            world.LoadFirstScene("S_PurroMain");
            for (int i = 0; i < kFrames; ++i) {
                const bool timed = (i >= 3600 - kWindow && i < 3600) || i >= kFrames - kWindow;
                double t0 = timed ? ThreadSeconds() : 0;
                world.Frame(1.f / 60);
                if (!timed) continue;
                (i < 3600 ? early : late) += ThreadSeconds() - t0;
                if (i == 3599) earlyObjects = LiveObjects(world);
            }
            lateObjects = LiveObjects(world);
        }
        early *= 1e3 / kWindow;
        late *= 1e3 / kWindow;
        std::printf("long run ms/frame at 3,600 frames %.3f (%d objects), at %d frames %.3f (%d objects)\n",
                    early, earlyObjects, kFrames, late, lateObjects);
        state.counters["growth"] = late / early;
        state.counters["objects_growth"] = static_cast<double>(lateObjects) / earlyObjects;
    }
    eng::Resources::ClearCache();
    eng::Settings::ResetToDefaults();
    eng::DataDir::ClearOverride();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_LongRunOverTime)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

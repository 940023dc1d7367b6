// What a progress save (made at every floor clear and evolution) costs the frame that makes it:
// one frame of the shipped manager scene with no save, with the progress save (the record's text
// is made on the frame, the disk is written by the store's writer thread), and with the run-end
// save that waits for the disk (backup, write, fsync, rename). Besides the mean, frame_ms_p99 and
// frame_ms_max give the slow frames; a progress save should add at most 2 ms to a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/manager_objects.h"
#include "base/player_data_manager.h"
#include "platform/app/data_dir.h"
#include "platform/save/save_data.h"

namespace {

void BM_FrameWithProgressSave(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "purro-bench-save-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    eng::DataDir::SetOverride(folder);
    eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    eng::ContentErrors errors;
    eng::Settings::Load((eng::Resources::AssetsDir() / "settings.yaml").string(), errors);
    const int mode = static_cast<int>(state.range(0));
    std::vector<double> frames;
    {
        eng::World world;
        ManagerSceneAutoLoader::LoadManagerScene();
        world.RunFrames(1);
        C_PlayerDataManager* data = C_PlayerDataManager::Instance();
        data->m_UnlockStoryList.assign(40, "Story_Unlocked");  // a record late in the game
        data->PlayerDataSave();
        for (auto _ : state) {
            data->m_BagCoin += 1;
            const auto start = std::chrono::steady_clock::now();
            if (mode == 1) data->PlayerProgressSave();
            if (mode == 2) data->PlayerDataSave();
            world.Frame(1.f / 60);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            frames.push_back(seconds);
            // The writer finishes between clears, as it does in play.
            eng::SaveData::Default().WaitForWrites();
        }
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["frame_ms_p99"] = frames[frames.size() * 99 / 100] * 1000;
        state.counters["frame_ms_max"] = frames.back() * 1000;
    }
    eng::Resources::ClearCache();
    eng::Settings::ResetToDefaults();
    eng::DataDir::ClearOverride();
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_FrameWithProgressSave)
    ->ArgName("none0_progress1_runend2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

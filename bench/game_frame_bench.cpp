// The game frame's every-frame costs: the player look-up that several components make every
// frame (with one dead registry entry per earlier run), a cached manager read, and one whole
// frame of the persistent managers of the shipped manager scene with the feed busy.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "characters/chara_manager.h"
#include "base/manager_objects.h"
#include "base/player_data_manager.h"
#include "messages/game_message_manager.h"
#include "platform/app/data_dir.h"

namespace {

void BM_PlayerLookUpAfterRuns(benchmark::State& state) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    auto* charas = world.CreateGameObject("CharaManager")->AddComponent<C_CharaManager>();
    const int runs = static_cast<int>(state.range(0));
    for (int i = 0; i < runs; ++i) {
        auto* p = world.CreateGameObject("Chara_Player1");
        charas->m_CharaObjList.emplace_back(p);
        if (i + 1 < runs) world.Destroy(p);
    }
    world.RunFrames(1);
    for (auto _ : state) benchmark::DoNotOptimize(charas->GetCharaObjSearch("Chara_Player1"));
}
BENCHMARK(BM_PlayerLookUpAfterRuns)->Arg(1)->Arg(20)->Arg(200);

void BM_ManagerInstanceRead(benchmark::State& state) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    world.CreateGameObject("CharaManager")->AddComponent<C_CharaManager>();
    for (auto _ : state) benchmark::DoNotOptimize(C_CharaManager::Instance());
}
BENCHMARK(BM_ManagerInstanceRead);

// One frame (no drawing) of the shipped manager scene: run state, feed with its labels and
// windows rising, pick-up counters, scene manager, ads; a line is queued every frame.
void BM_ManagerSceneFrame(benchmark::State& state) {
    auto data = std::filesystem::temp_directory_path() / "purro-bench-frame";
    eng::DataDir::SetOverride(data);
    eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    eng::ContentErrors errors;
    eng::Settings::Load((eng::Resources::AssetsDir() / "settings.yaml").string(), errors);
    {
        eng::World world;
        ManagerSceneAutoLoader::LoadManagerScene();
        auto* feed = C_GameMessageManager::Instance();
        feed->m_TextPushTimerMax = 0.05f;  // many windows at once
        world.RunFrames(1);
        for (auto _ : state) {
            feed->CreateGameMessage("DODネットワークに侵入成功しました。");
            world.Frame(1.f / 60);
            if (feed->m_MessageList.size() > 100) feed->DestroyMassage();
        }
    }
    eng::Resources::ClearCache();
    eng::Settings::ResetToDefaults();
    eng::DataDir::ClearOverride();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_ManagerSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

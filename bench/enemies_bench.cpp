// Enemies at scale: 300 of the eight shipped kinds on one long floor with the player among
// them, every one running its AI table and firing its weapons (shots, hits and all), in the
// shipped manager scene. One whole frame (no drawing), physics included.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/manager_objects.h"
#include "characters/chara_manager.h"
#include "combat/object_status.h"
#include "enemies/chara_ai_system.h"
#include "platform/app/data_dir.h"
#include "platform/physics/physics.h"

namespace {

const char* kKinds[] = {"Chara_Enemy01_Walker",  "Chara_Enemy02_Hopper", "Chara_Enemy03_Flyer",
                        "Chara_Enemy04_Charger", "Chara_Enemy05_Turret", "Chara_Enemy06_Shield",
                        "Chara_Enemy07_Swarm",   "Chara_Enemy08_Sniper"};

void BM_EnemiesOnOneFloor(benchmark::State& state) {
    auto data = std::filesystem::temp_directory_path() / "purro-bench-enemies";
    eng::DataDir::SetOverride(data);
    eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    eng::ContentErrors errors;
    eng::Settings::Load((eng::Resources::AssetsDir() / "settings.yaml").string(), errors);
    const int count = static_cast<int>(state.range(0));
    {
        eng::World world;
        ManagerSceneAutoLoader::LoadManagerScene();
        world.RunFrames(1);
        // The floor: 240 units long, a wall at each end.
        eng::GameObject* floor = world.CreateGameObject("Floor");
        floor->SetTag("Map_Floor");
        floor->SetLayer(eng::Settings::NameToLayer("Map"));
        auto* ground = floor->AddComponent<eng::BoxCollider2D>();
        ground->SetSize({240, 1});
        ground->SetOffset({0, -0.5f});
        // Players every 8 units, so that every enemy has one within its search range.
        std::vector<eng::GameObject*> players;
        for (float x = -116; x <= 116; x += 8) {
            auto* p = world.CreateGameObject("Chara_Player1");
            p->SetTag("Chara_Player");
            p->SetLayer(eng::Settings::NameToLayer("Player"));
            p->transform()->SetPosition({x, 0.4f, 0});
            auto* st = p->AddComponent<C_ObjectStatus>();
            st->m_HitPointMAX = st->m_HitPoint = 1e9f;
            p->AddComponent<eng::BoxCollider2D>()->SetSize({0.8f, 0.8f});
            players.push_back(p);
        }
        for (int i = 0; i < count; ++i) {
            const auto tmpl = eng::Resources::LoadTemplate(std::string("Prefab/Chara/") + kKinds[i % 8]);
            const float x = -118 + 236.f * (i + 0.5f) / count;
            eng::GameObject* e = world.Instantiate(tmpl->root(), eng::Vector3{x, 1.5f, 0}, 0);
            e->GetComponent<C_ObjectStatus>()->m_HitPointMAX = 1e9f;
            e->GetComponent<C_ObjectStatus>()->m_HitPoint = 1e9f;
        }
        world.RunFrames(120);  // everyone has found a target and settled into its table
        int64_t attacks = 0;
        for (auto _ : state) world.Frame(1.f / 60);
        for (auto* ai : world.FindObjectsOfType<C_CharaAISystem>()) attacks += ai->attackCount();
        state.counters["enemies"] = static_cast<double>(world.FindObjectsOfType<C_CharaAISystem>().size());
        state.counters["attacks"] = static_cast<double>(attacks);
    }
    eng::Resources::ClearCache();
    eng::Settings::ResetToDefaults();
    eng::DataDir::ClearOverride();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_EnemiesOnOneFloor)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

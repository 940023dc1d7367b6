// The floors' figures in the run report: floors cleared, key targets destroyed, boss floors
// reached and the names of the floors passed.
#include "floors/floor_stats.h"
#include "run/run_report.h"

namespace {
const bool kReport = purro::RegisterRunReport(60, [](YAML::Node& root) {
    const FloorStats& s = FloorStats::Run();
    YAML::Node floors;
    floors["cleared"] = s.cleared;
    floors["key_targets_destroyed"] = s.keyTargetsDestroyed;
    floors["boss_floors"] = s.bossFloors;
    YAML::Node passed(YAML::NodeType::Sequence);
    for (const std::string& name : s.passed) passed.push_back(name);
    floors["passed"] = passed;
    YAML::Node objects(YAML::NodeType::Sequence);
    for (int n : s.battleStartObjects) objects.push_back(n);
    floors["objects_at_battle_start"] = objects;
    YAML::Node spawners;
    spawners["triggered"] = s.spawnersTriggered;
    spawners["spawned"] = s.spawnerSpawns;
    spawners["cleared"] = s.spawnersCleared;
    floors["spawners"] = spawners;
    floors["mover_units"] = s.moverUnits;
    root["floors"] = floors;
});
}  // namespace

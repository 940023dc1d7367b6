/*
 * Collects enemy and boss figures during a run and writes them into the run report. The Note
 * functions update two maps, one by enemy kind and one by boss name, and the two callbacks
 * registered at the bottom read them when the report is built. A change of active scene empties
 * both maps, provided WatchRunStarts has been called while the player data manager exists.
 */
#include "enemies/enemy_report.h"

#include "base/player_data_manager.h"
#include "platform/engine.h"
#include "run/run_report.h"

namespace purro::enemies {
namespace {
// A static inside the function is built on first use, so static initialisers in other files can't
// reach the map too early.
std::map<std::string, KindStats>& KindMap() {
    static std::map<std::string, KindStats> m;
    return m;
}
std::map<std::string, BossStats>& BossMap() {
    static std::map<std::string, BossStats> m;
    return m;
}
}  // namespace

void WatchRunStarts() {
    // A run starts with the load of its scene; the listener lives as long as the run state.
    static uint64_t watchedFor = 0;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // Each enemy calls this from its Start; comparing the instance ID keeps a second listener from
    // being added for the same manager, while a new manager gets its own.
    if (!data || data->instanceId() == watchedFor) return;
    watchedFor = data->instanceId();
    eng::World::Current().AddActiveSceneChanged([](eng::Scene*, eng::Scene*) { ResetStats(); }, data);
}

void NoteSpawn(const std::string& kind) { ++KindMap()[kind].spawned; }
void NoteGone(const std::string& kind, bool defeated) {
    auto& k = KindMap()[kind];
    ++k.gone;
    // An enemy removed with hit points left counts as gone but not as defeated.
    if (defeated) ++k.defeated;
}
void NoteAttack(const std::string& kind) { ++KindMap()[kind].attacks; }
void NoteBarShown(const std::string& kind) { ++KindMap()[kind].barsShown; }
void NoteBoss(const eng::GameObject* boss, int phase, float hitPoints) {
    if (!boss) return;
    // Keyed by object name and overwritten on each call, so two bosses of the same name share one
    // entry holding the latest values.
    auto& b = BossMap()[boss->name()];
    b.phase = phase;
    b.hit_points = hitPoints;
    eng::Vector3 at = boss->transform()->position();
    b.x = at.x;
    b.y = at.y;
}

const std::map<std::string, KindStats>& Kinds() { return KindMap(); }
const std::map<std::string, BossStats>& Bosses() { return BossMap(); }
void ResetStats() {
    KindMap().clear();
    BossMap().clear();
}

namespace {
const bool kEnemiesReport = purro::RegisterRunReport(50, [](YAML::Node& root) {
    // Typed as a map from the start, so a run without enemies writes an empty map rather than
    // null.
    YAML::Node enemies(YAML::NodeType::Map);
    for (const auto& [kind, k] : KindMap()) {
        enemies[kind]["live"] = k.live();
        enemies[kind]["defeated"] = k.defeated;
        enemies[kind]["attacks"] = k.attacks;
        enemies[kind]["bars_shown"] = k.barsShown;
    }
    root["enemies"] = enemies;
});
const bool kBossesReport = purro::RegisterRunReport(55, [](YAML::Node& root) {
    YAML::Node bosses(YAML::NodeType::Map);
    for (const auto& [name, b] : BossMap()) {
        bosses[name]["phase"] = b.phase;
        bosses[name]["hit_points"] = b.hit_points;
        bosses[name]["x"] = b.x;
        bosses[name]["y"] = b.y;
    }
    root["bosses"] = bosses;
});
}  // namespace

}  // namespace purro::enemies

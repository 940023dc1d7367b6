/*
 * Gathers the run report from callbacks registered during static initialisation and turns it into
 * a YAML tree, a text or a file. Every build calls the contributors again in ascending order and
 * hands each the same root map, so figures are read afresh and a key written twice keeps the later
 * value. The registrars at the end add the run state and the object counts by that same route.
 */
#include "run/run_report.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "characters/chara_obj.h"
#include "platform/app/atomic_file.h"
#include "weapons/weapon_manager.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody2d.h"

namespace purro {
namespace {

struct Contributor {
    int order;
    RunReportFill fill;
};

// A function-local static is created on first use. Registrars in other source files may run before
// this file's own statics exist, and a plain global list might not be constructed yet.
std::vector<Contributor>& Contributors() {
    static std::vector<Contributor> list;
    return list;
}

}  // namespace

bool RegisterRunReport(int order, RunReportFill fill) {
    auto& list = Contributors();
    // Stable: after every contributor of the same or a lower order.
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const Contributor& c) { return o < c.order; });
    // With orders 10, 30 and 30 in the list, a new 30 goes behind the second 30 and a 20 goes
    // between 10 and 30.
    list.insert(at, Contributor{order, std::move(fill)});
    return true;
}

YAML::Node BuildRunReport() {
    YAML::Node root(YAML::NodeType::Map);
    eng::World* world = eng::World::CurrentOrNull();
    // Without a world or an active scene the report is still built, with an empty scene name.
    eng::Scene* scene = world ? world->GetActiveScene() : nullptr;
    root["scene"] = scene ? scene->name() : std::string();
    root["frame"] = static_cast<long long>(eng::Time::frameCount());
    for (auto& c : Contributors()) c.fill(root);
    return root;
}

std::string RunReportText() {
    YAML::Emitter out;
    out << BuildRunReport();
    return std::string(out.c_str()) + "\n";
}

bool WriteRunReport(const std::string& path, std::string* error) {
    return eng::WriteFileAtomic(path, RunReportText(), error);
}

}  // namespace purro

// ---------------------------------------------------------------- the run state's figures

namespace {

const bool kRunReport = purro::RegisterRunReport(10, [](YAML::Node& root) {
    YAML::Node run(YAML::NodeType::Map);
    // Each figure has a fallback for missing player data, so the keys under "run" are present in
    // every report.
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    run["score"] = data ? data->m_Score : 0;
    run["high_score"] = data ? data->m_HighScore : 0;
    run["coins"] = data ? data->m_BagCoin : 0;
    run["floor"] = data ? data->m_MapFloor : 0;
    run["game_level"] = data ? data->m_GameLevel : 0;
    run["purronomin"] = data ? data->m_Purronomin : 0;
    run["form"] = data && data->m_NowCharaEvolution ? data->m_NowCharaEvolution->m_Name : std::string();
    run["result_open"] = data && data->m_ResultObj && data->m_ResultObj->activeInHierarchy();
    root["run"] = run;
});

const bool kCountsReport = purro::RegisterRunReport(30, [](YAML::Node& root) {
    YAML::Node counts(YAML::NodeType::Map);
    int characters = 0;
    // An object marked for destruction can still be in the list, so it is left out here, as it is
    // from the shots and objects below.
    if (C_CharaManager* charas = C_CharaManager::Instance())
        for (const auto& c : charas->m_CharaObjList)
            if (c && !c->destroyPending()) ++characters;
    int shots = 0;
    if (C_WeaponManager* weapons = C_WeaponManager::Instance(); weapons && weapons->m_BulletParent)
        for (const auto& child : weapons->m_BulletParent->children())
            if (!child->destroyPending()) ++shots;
    counts["characters"] = characters;
    counts["shots"] = shots;
    counts["enemies_defeated"] = C_CharaObj::Stats().enemiesDefeated;
    // Every live object of every loaded scene: what a long run leaves behind shows here.
    int objects = 0;
    // Empty until a body is found, which keeps "no bodies" apart from a body at height 0. Bodies
    // at 2 and -7 report -7; with none the key is written as null.
    std::optional<float> lowest;  // of the objects with a rigid body: nothing falls for ever
    if (eng::World* world = eng::World::CurrentOrNull())
        world->ForEachObject([&](const eng::GameObject* g) {
            if (g->destroyPending()) return;
            ++objects;
            if (g->GetComponent<eng::Rigidbody2D>()) {
                float y = g->transform()->position().y;
                lowest = lowest ? std::min(*lowest, y) : y;
            }
        });
    counts["objects"] = objects;
    if (lowest) counts["lowest_body_y"] = *lowest;
    else counts["lowest_body_y"] = YAML::Node();
    root["counts"] = counts;
});

}  // namespace

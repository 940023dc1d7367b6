// The player's figures in the run report.
#include "characters/chara_manager.h"
#include "base/player_names.h"
#include "characters/chara_obj.h"
#include "run/run_report.h"

namespace {

// The lambda builds its figures from two sources: the live player object, and the static run
// record, which does not depend on that object.
const bool kPlayerReport = purro::RegisterRunReport(20, [](YAML::Node& root) {
    YAML::Node player(YAML::NodeType::Map);
    C_CharaManager* charas = C_CharaManager::Instance();
    // Manager, object and components may each be null; position and hit points then read 0 and
    // alive reads false.
    eng::GameObject* p = charas ? charas->GetCharaObjSearch(purro::kPlayerCharaName) : nullptr;
    auto* st = p ? p->GetComponent<C_ObjectStatus>() : nullptr;
    auto* obj = p ? p->GetComponent<C_CharaObj>() : nullptr;
    const C_CharaObj::RunStats& stats = C_CharaObj::Stats();
    eng::Vector3 at = p ? p->transform()->position() : eng::Vector3{};
    player["hit_points"] = st ? st->m_HitPoint : 0.f;
    player["hit_points_max"] = st ? st->m_HitPointMAX : 0.f;
    player["x"] = at.x;
    player["y"] = at.y;
    // Reads 0 until a player has started, whatever maxY holds by then.
    player["max_y"] = stats.started ? stats.maxY : 0.f;
    player["alive"] = obj && obj->m_Alive == C_CharaObj::EN_CharaAlive::Alive;
    player["jumps"] = stats.jumps;
    player["damage_taken"] = stats.damageTaken;
    player["death_frame"] = stats.deathFrame;
    root["player"] = player;
});

}  // namespace

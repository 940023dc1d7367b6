#include "floors/wall_obj.h"

#include <algorithm>
#include <cmath>

#include "base/player_data_manager.h"
#include "combat/hit_damage.h"
#include "floors/map_obj.h"
#include "floors/map_system_manager.h"
#include "platform/animation/animator.h"

PURRO_REGISTER_COMPONENT(C_WallObj)

void C_WallObj::SetMoveFlg(bool on) {
    for (auto& child : gameObject()->children())
        if (auto* anim = child->GetComponent<eng::Animator>()) anim->SetBool("MoveFlg", on);
}

// The wall's hurting (C_HitDamage on the same object) counts only while the wall runs, and
// the player's hit record says it was the wall.
void C_WallObj::Awake() {
    if (auto* hit = GetComponent<C_HitDamage>()) {
        hit->m_ContactGate = this;
        hit->m_Cause = purro::PlayerHit::Kind::Wall;
    }
}

void C_WallObj::OnEnable() { SetMoveFlg(true); }
void C_WallObj::OnDisable() { SetMoveFlg(false); }

float C_WallObj::Pace(int gameLevel) const {
    float pace = m_MoveSpeed + m_LevelMoveSpeed * static_cast<float>(std::max(gameLevel, 0));
    return std::min(pace, std::max(m_MoveSpeedMax, m_MoveSpeed)) * m_FloorPaceRate;
}

void C_WallObj::Update() {
    C_MapSystemManager* floors = C_MapSystemManager::Instance();
    if (!floors) return;
    // Once a floor is cleared the wall heads on into the floor made after it: a player who
    // lingers at the gate is pressed on into the next battle.
    const eng::Ref<eng::GameObject>& newest =
        floors->m_NextMapMasterObj ? floors->m_NextMapMasterObj : floors->m_NowMapMasterObj;
    if (!newest) return;
    auto* map = newest->GetComponent<C_MapObj>();
    if (!map || !map->m_EndPoint) return;
    float endX = map->m_EndPoint->transform()->position().x;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (endX - kStopBeforeEnd < transform()->position().x) return;
    if (std::fabs(eng::Time::timeScale()) < 1e-6f) return;
    if (data && data->m_GameOverFlg) return;
    float step = Pace(data ? data->m_GameLevel : 0) * eng::Time::deltaTime();
    eng::Vector2 along = transform()->right() * step;
    transform()->SetPosition(transform()->position() + eng::Vector3{along.x, along.y, 0});
}

/*
 * Moves the wall along its own right direction each frame, reading the current floor's end point
 * afresh so that a change of floor is picked up. Enabling or disabling the component switches the
 * children's move animation.
 */
#include "floors/wall_obj.h"

#include <cmath>

#include "base/player_data_manager.h"
#include "floors/map_obj.h"
#include "floors/map_system_manager.h"
#include "platform/animation/animator.h"

PURRO_REGISTER_COMPONENT(C_WallObj)

void C_WallObj::SetMoveFlg(bool on) {
    for (auto& child : gameObject()->children())
        if (auto* anim = child->GetComponent<eng::Animator>()) anim->SetBool("MoveFlg", on);
}

void C_WallObj::OnEnable() { SetMoveFlg(true); }
void C_WallObj::OnDisable() { SetMoveFlg(false); }

void C_WallObj::Update() {
    C_MapSystemManager* floors = C_MapSystemManager::Instance();
    if (!floors || !floors->m_NowMapMasterObj) return;
    auto* map = floors->m_NowMapMasterObj->GetComponent<C_MapObj>();
    if (!map || !map->m_EndPoint) return;
    float endX = map->m_EndPoint->transform()->position().x;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // With the end at x 50, movement stops once the wall is past 47.
    if (endX - kStopBeforeEnd < transform()->position().x) return;
    // The step ignores delta time, so a pause must be tested explicitly.
    if (std::fabs(eng::Time::timeScale()) < 1e-6f) return;
    if (data && data->m_GameOverFlg) return;
    eng::Vector2 along = transform()->right() * kStep;
    transform()->SetPosition(transform()->position() + eng::Vector3{along.x, along.y, 0});
}

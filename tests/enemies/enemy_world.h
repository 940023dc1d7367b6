#pragma once
// A headless world with one character built in code for the AI, boss and ghost tests: its
// C_CharaObj is switched off so that the requests the AI writes stay readable after a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "enemies/chara_ai_system.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace enemy_test {

using AI = C_CharaAISystem;
using Kind = C_CharaAISystem::en_CharaAction;

inline AI::C_GOID Go(int id, bool down = false, bool up = false, float dis = 0) {
    AI::C_GOID g;
    g.m_ID = id;
    g.m_DisDownFlg = down;
    g.m_DisUpFlg = up;
    g.m_Dis = dis;
    return g;
}

inline AI::C_AIAction Row(int id, Kind kind, std::vector<AI::C_GOID> next, float time = 0,
                          bool timerEnd = false) {
    AI::C_AIAction a;
    a.m_ID = id;
    a.m_Action = kind;
    a.m_GOIDList = std::move(next);
    a.m_Time = time;
    a.m_TimerEndFlg = timerEnd;
    return a;
}

class EnemyWorldTest : public ::testing::Test {
protected:
    eng::World world;
    eng::GameObject* chara = nullptr;
    C_CharaObj* obj = nullptr;
    C_CharaStatus* status = nullptr;
    C_ObjectStatus* objSt = nullptr;

    // A character at `pos`; `live` keeps its character step running (physics tests).
    eng::GameObject* MakeChara(eng::Vector2 pos, bool live = false) {
        eng::Random::InitState(7);
        chara = world.CreateGameObject("Enemy");
        chara->SetTag("Chara_Enemy");
        chara->transform()->SetPosition({pos.x, pos.y, 0});
        chara->AddComponent<eng::Rigidbody2D>();
        obj = chara->AddComponent<C_CharaObj>();
        status = chara->AddComponent<C_CharaStatus>();
        objSt = chara->AddComponent<C_ObjectStatus>();
        objSt->m_HitPointMAX = objSt->m_HitPoint = 100;
        status->m_MoveSpeed = 1;
        if (!live) obj->SetEnabled(false);
        return chara;
    }
    eng::GameObject* MakeTarget(eng::Vector2 pos, const std::string& tag = "Chara_Player",
                                const std::string& name = "Player") {
        auto* t = world.CreateGameObject(name);
        t->SetTag(tag);
        t->transform()->SetPosition({pos.x, pos.y, 0});
        return t;
    }
    AI* AddAI(std::vector<AI::C_AIAction> rows, int startId = 1) {
        auto* ai = chara->AddComponent<AI>();
        ai->m_AIActionList = std::move(rows);
        ai->m_StartID = startId;
        return ai;
    }
    // Runs frames and clears the requests the disabled character step would have consumed.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            obj->m_MoveVec = {0, 0};
            world.RunFrames(1);
        }
    }
};

}  // namespace enemy_test

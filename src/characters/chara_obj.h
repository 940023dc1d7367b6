#pragma once
// Makes a scene object a living character: regenerates, dies with its effect and score, breaks
// armour, turns the button state into fire requests, faces, jumps and pushes its rigid body.
// Input (player) or AI (enemies) writes the requests during the frame; they last one step.
#include <string>

#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody2d.h"

class C_CharaObj : public eng::Component {
    PURRO_COMPONENT(C_CharaObj)
public:
    enum class EN_CharaMoveVec { Idle = 0, Right = 1, Left = 2, Up = 3, Down = 4 };
    enum class EN_CharaAlive { Alive = 0, Dead = 1 };

    eng::Vector2 m_MoveVec;  // movement request of this frame; cleared after the step
    int m_JumpCounter = 0;   // frames until the next jump may start
    eng::Ref<C_CharaStatus> m_CharaStatus;
    eng::Ref<eng::Rigidbody2D> m_CharaRigidbody;
    eng::Ref<C_ObjectStatus> m_ObjectStatus;
    eng::Ref<eng::GameObject> m_FlipChara;   // mirrored by its local x scale
    eng::Ref<eng::GameObject> m_HitViewObj;  // shows the hit area (player only); may be empty
    EN_CharaMoveVec m_CharaLookVec = EN_CharaMoveVec::Idle;
    EN_CharaMoveVec m_CharaMoveVec = EN_CharaMoveVec::Idle;
    float m_CharaMoveEffectCounter = 0;
    EN_CharaAlive m_Alive = EN_CharaAlive::Alive;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MoveVec);
        PURRO_FIELD(m_JumpCounter);
        PURRO_FIELD(m_CharaStatus);
        PURRO_FIELD(m_CharaRigidbody);
        PURRO_FIELD(m_ObjectStatus);
        PURRO_FIELD(m_FlipChara);
        PURRO_FIELD(m_HitViewObj);
        PURRO_FIELD(m_CharaLookVec);
        PURRO_FIELD(m_CharaMoveVec);
        PURRO_FIELD(m_CharaMoveEffectCounter);
        PURRO_FIELD(m_Alive);
    }

    // Figures of the current run, reset when the player's character starts (each run start).
    struct RunStats {
        float maxY = 0;             // highest the player stood
        int jumps = 0;              // jumps the player started
        float damageTaken = 0;      // hit points the player lost
        int enemiesDefeated = 0;    // deaths of characters other than the player
        long long deathFrame = -1;  // frame of the player's first death, -1 while it has not died
        bool started = false;       // a player has started since the process began
    };
    static RunStats& Stats();

    static constexpr const char* kDestroySound = "IMPACT_Energy_Solid_09_mono";

    void Start() override;
    void Update() override;

private:
    void PlayerDead();
    void RetornCheckpoint();
    void DeathSequence();
    void BreakArmour();
    void RequestFire(eng::GameObject* weapon, C_ObjectStatus::PushFlg push) const;
    void TrackPlayer();

    float m_LastHitPoint = 0;  // the player's hit points at the end of the last step
    bool m_Unhurt = false;     // the debug switch debug.player_unhurt of settings.yaml
};

PURRO_ENUM(C_CharaObj::EN_CharaMoveVec, Idle, Right, Left, Up, Down)
PURRO_ENUM(C_CharaObj::EN_CharaAlive, Alive, Dead)

#pragma once
// The map wall: creeps forward through an ordinary floor while its battle runs, and stops for
// good 3 units before the floor's end. Its hurting is the contact damage on the same object.
// Its pace is in units per second, so it presses alike at any frame rate, and quickens with the
// game level.
#include "platform/engine.h"

class C_WallObj : public eng::Component {
    PURRO_COMPONENT(C_WallObj)
public:
    static constexpr float kStopBeforeEnd = 3;

    float m_MoveSpeed = 0.18f;     // units a second at game level 0
    float m_LevelMoveSpeed = 0;    // added for each game level
    float m_MoveSpeedMax = 0.18f;  // the pace never passes this

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MoveSpeed, eng::checks::Range(0.0f, 50.0f));
        PURRO_FIELD(m_LevelMoveSpeed, eng::checks::Range(0.0f, 50.0f));
        PURRO_FIELD(m_MoveSpeedMax, eng::checks::Range(0.0f, 50.0f));
    }

    // Set by each battle that starts: how much of its pace the wall keeps on that floor.
    float m_FloorPaceRate = 1;

    // Units a second at the run's game level.
    float Pace(int gameLevel) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetMoveFlg(bool on);
};

#pragma once
// The map wall: creeps forward through an ordinary floor while its battle runs, and stops for
// good 3 units before the floor's end. Its hurting is the contact damage on the same object.
#include "platform/engine.h"

class C_WallObj : public eng::Component {
    PURRO_COMPONENT(C_WallObj)
public:
    // Per frame, not per second: 0.18 units a second at 60 frames a second.
    static constexpr float kStep = 0.003f;
    static constexpr float kStopBeforeEnd = 3;

    template <class V>
    void Fields(V&) {}

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetMoveFlg(bool on);
};

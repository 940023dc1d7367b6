#pragma once
// The input manager of a run: turns the player's devices into the requests of the character
// it is given.
#include "platform/engine.h"

class C_InputManager : public eng::Component {
    PURRO_COMPONENT(C_InputManager)
public:
    eng::Ref<eng::GameObject> m_UI_TargetCir;
    eng::Ref<eng::GameObject> Player1;
    float m_LongPushTimer = 0;
    float m_LongPushTimerMax = 2;
    float m_MoveButtonInputXMin = 0;
    float m_MoveButtonInputYMin = 0;
    eng::Ref<eng::GameObject> m_TouchSeting1ButtonObj;
    eng::Ref<eng::GameObject> m_MouseSeting1ButtonObj;

    template <class V>
    void Fields(V& v) {
        v("m_UI_TargetCir", m_UI_TargetCir);
        v("Player1", Player1);
        v("m_LongPushTimer", m_LongPushTimer);
        v("m_LongPushTimerMax", m_LongPushTimerMax);
        v("m_MoveButtonInputXMin", m_MoveButtonInputXMin);
        v("m_MoveButtonInputYMin", m_MoveButtonInputYMin);
        v("m_TouchSeting1ButtonObj", m_TouchSeting1ButtonObj);
        v("m_MouseSeting1ButtonObj", m_MouseSeting1ButtonObj);
    }
};

#pragma once
// The input manager of a run: turns the player's devices into the requests of the character
// it is given (movement, facing, aim, jump and the attack button state). It never moves
// anything itself; the character and its weapons act on what it writes.
#include <memory>
#include <optional>

#include "input/input_player_action.h"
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
    std::unique_ptr<C_InputPlayerAct::C_InputPlayerAction> m_InputPlayerAct;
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

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void PlayerInput();
    void PlayerInputControl();
    void PlayerMouseKeyboardControl() {}

    // The mouse aims while its left button is held over the game (not over UI, not on a touch
    // control): the attack stick then points from the player to the pointer. Nothing when the
    // mouse is not aiming.
    std::optional<eng::Vector2> MouseAim() const;

private:
    // The options' control mode sets whether the player starts with automatic attack.
    void ApplyControlMode();
    bool m_MouseAimedLastFrame = false;
    eng::Ref<eng::GameObject> m_ModeAppliedTo;
};

// Touch-gesture flags; nothing fills or reads them.
class C_InputStatus : public eng::Component {
    PURRO_COMPONENT(C_InputStatus)
public:
    bool m_FlickFlg = false;
    bool m_UPFlickFlg = false;
    bool m_DOWNFlickFlg = false;
    bool m_RIGHTFlickFlg = false;
    bool m_LEFTFlickFlg = false;
    eng::Vector2 m_FlickMove;
    eng::Vector2 m_TouchPos;
    bool m_SwipeFlg = false;
    bool m_LongTapFlg = false;
    float m_TapTimer = 0;

    template <class V>
    void Fields(V& v) {
        v("m_FlickFlg", m_FlickFlg);
        v("m_UPFlickFlg", m_UPFlickFlg);
        v("m_DOWNFlickFlg", m_DOWNFlickFlg);
        v("m_RIGHTFlickFlg", m_RIGHTFlickFlg);
        v("m_LEFTFlickFlg", m_LEFTFlickFlg);
        v("m_FlickMove", m_FlickMove);
        v("m_TouchPos", m_TouchPos);
        v("m_SwipeFlg", m_SwipeFlg);
        v("m_LongTapFlg", m_LongTapFlg);
        v("m_TapTimer", m_TapTimer);
    }

    void Start() override { FlickStatus_Reset(); }
    void FlickStatus_Reset();
};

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
        PURRO_FIELD(m_UI_TargetCir);
        PURRO_FIELD(Player1);
        PURRO_FIELD(m_LongPushTimer);
        PURRO_FIELD(m_LongPushTimerMax);
        PURRO_FIELD(m_MoveButtonInputXMin);
        PURRO_FIELD(m_MoveButtonInputYMin);
        PURRO_FIELD(m_TouchSeting1ButtonObj);
        PURRO_FIELD(m_MouseSeting1ButtonObj);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void PlayerInput();
    // The actions that press the HUD's buttons: weapon switch, zoom, automatic attack.
    void PlayerButtons();
    void PlayerInputControl();
    void PlayerMouseKeyboardControl() {}

    // The mouse aims while its left button is held over the game (not over UI, not on a touch
    // control): the attack stick then points from the player to the pointer. Nothing when the
    // mouse is not aiming.
    std::optional<eng::Vector2> MouseAim() const;

private:
    void LoadBindings();
    std::string m_BindingsLoaded;  // the saved bindings the set holds
    // The options' control mode sets whether the player starts with automatic attack.
    void ApplyControlMode();
    bool m_MouseAimedLastFrame = false;
    bool m_ManualFiredLastFrame = false;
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
        PURRO_FIELD(m_FlickFlg);
        PURRO_FIELD(m_UPFlickFlg);
        PURRO_FIELD(m_DOWNFlickFlg);
        PURRO_FIELD(m_RIGHTFlickFlg);
        PURRO_FIELD(m_LEFTFlickFlg);
        PURRO_FIELD(m_FlickMove);
        PURRO_FIELD(m_TouchPos);
        PURRO_FIELD(m_SwipeFlg);
        PURRO_FIELD(m_LongTapFlg);
        PURRO_FIELD(m_TapTimer);
    }

    void Start() override { FlickStatus_Reset(); }
    void FlickStatus_Reset();
};

#pragma once
// The on-screen controls of the main game that are the game's own: the visual joystick under
// the finger over its spinning base, the auto-attack toggle, the two hold toggles, the panel
// button, the drag-and-drop weapon button, and the switch that shows all of them for touch
// input. Moving and aiming reach the character through the touch sticks and buttons of the
// input package (see the input manager); these controls show and toggle.
#include <string>
#include <vector>

#include "characters/chara_status.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

// Shows the stick under the finger: hidden (scale 0) except between a press and its release.
class Joystick : public eng::Component {
    PURRO_COMPONENT(Joystick)
public:
    eng::Ref<eng::GameObject> _stick;
    static constexpr const char* STICK_NAME = "Stick";
    float _radius = 100;
    eng::Vector2 _position;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(_stick);
        PURRO_FIELD(_radius);
        PURRO_FIELD(_position);
    }

    // The stick offset over the radius: each part in [-1, 1], length at most 1.
    eng::Vector2 Position() const { return _position; }
    void SetStickPosition(eng::Vector3 p);  // the `_stickPosition` setter
    bool IsInitialized();
    void InitIfNeeded();

    void Awake() override;
    // Shown when it appears during a press (the touch that brought the controls up), once the
    // controls beside it are in place to tell whether the press is theirs.
    void OnEnable() override { m_PressPending = true; }
    void Update() override;
    void OnBeginPress();
    void OnDrag(eng::Vector2 delta);
    void OnEndDrag();
    void OnEndPress();
    // The pointer as a local point of the joystick's own rectangle.
    eng::Vector3 GetTouchPointInWorld() const;

private:
    bool m_PressPending = false;
};

// Slowly spins the joystick's base.
class C_JoyStickBaseEffect : public eng::Component {
    PURRO_COMPONENT(C_JoyStickBaseEffect)
public:
    static constexpr float kDegreesPerSecond = 30;
    template <class V>
    void Fields(V&) {}
    void Update() override;
};

class C_KayController : public eng::Component {
    PURRO_COMPONENT(C_KayController)
public:
    template <class V>
    void Fields(V&) {}
};

// Turns the player's automatic attack on and off, at most once per cool-down.
class C_UI_AutoAttackButton : public eng::Component {
    PURRO_COMPONENT(C_UI_AutoAttackButton)
public:
    float m_PushCoolDown = 0.7f;
    float m_PushCoolDownCounter = 0;
    eng::SpriteRef m_ON_Graphic;
    eng::SpriteRef m_OFF_Graphic;
    eng::Ref<C_CharaStatus> m_CharaSt;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_PushCoolDown);
        PURRO_FIELD(m_PushCoolDownCounter);
        PURRO_FIELD(m_ON_Graphic);
        PURRO_FIELD(m_OFF_Graphic);
        PURRO_FIELD(m_CharaSt);
    }
    template <class V>
    static void Methods(V& v) {
        v("PushSwitch", &C_UI_AutoAttackButton::PushSwitch);
    }

    void Update() override;
    void PushSwitch();
};

// Holds the status gauges where the layout puts them, or lets them drop under physics.
class C_UIHoldButton : public eng::Component {
    PURRO_COMPONENT(C_UIHoldButton)
public:
    struct C_UIHoldObj {
        eng::Ref<eng::GameObject> m_UIObj;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_UIObj);
        }
    };
    struct C_UIHoldObjList {
        std::vector<C_UIHoldObj> m_List;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_List);
        }
    };

    eng::SpriteRef m_ON_Graphic;
    eng::SpriteRef m_OFF_Graphic;
    bool m_UIHoldFlg = true;
    eng::Ref<eng::GameObject> m_CharaStatusUIAll;
    float m_PushCoolDown = 0.7f;
    float m_PushCoolDownCounter = 0;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ON_Graphic);
        PURRO_FIELD(m_OFF_Graphic);
        PURRO_FIELD(m_UIHoldFlg);
        PURRO_FIELD(m_CharaStatusUIAll);
        PURRO_FIELD(m_PushCoolDown);
        PURRO_FIELD(m_PushCoolDownCounter);
    }
    template <class V>
    static void Methods(V& v) {
        v("PushSwitch", &C_UIHoldButton::PushSwitch);
    }

    void Start() override;
    void Update() override;
    void PushSwitch();

private:
    void SimulateGauges(bool simulated);
};

// A UI element with a 2D body that a button pins (kinematic) or lets go.
class C_UI_Hold : public eng::Component {
    PURRO_COMPONENT(C_UI_Hold)
public:
    bool m_UIHoldFlg = false;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_UIHoldFlg);
    }
    template <class V>
    static void Methods(V& v) {
        v("PushSwitch", &C_UI_Hold::PushSwitch);
    }
    void PushSwitch();
};

// Opens and closes panels: sets each listed object active or inactive.
class C_SetActiveButtonAction : public eng::Component {
    PURRO_COMPONENT(C_SetActiveButtonAction)
public:
    struct C_SetActiveObj {
        eng::Ref<eng::GameObject> m_Obj;
        bool m_SetActive = false;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Obj);
            PURRO_FIELD(m_SetActive);
        }
    };
    std::vector<C_SetActiveObj> m_SetActiveObjList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_SetActiveObjList);
    }
    template <class V>
    static void Methods(V& v) {
        v("DoSetActiveAction", &C_SetActiveButtonAction::DoSetActiveAction);
    }
    void DoSetActiveAction();
};

// A button that can be dragged onto the right weapon slot; anywhere else it springs back.
class C_DragButtonObject : public eng::Component,
                           public eng::IBeginDragHandler,
                           public eng::IDragHandler,
                           public eng::IEndDragHandler,
                           public eng::IDropHandler {
    PURRO_COMPONENT(C_DragButtonObject)
public:
    static constexpr const char* kDropTag = "UIWeaponSlot_Right";
    eng::Ref<eng::Transform> m_SetPointTran;
    eng::Ref<eng::Transform> m_CanvasTran;
    eng::Vector2 prevPos;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_SetPointTran);
        PURRO_FIELD(m_CanvasTran);
        PURRO_FIELD(prevPos);
    }

    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
    void OnDrop(eng::PointerEventData& e) override;
};

// Drop targets that only note a drop.
class C_DropButtonObject : public eng::Component, public eng::IDropHandler {
    PURRO_COMPONENT(C_DropButtonObject)
public:
    template <class V>
    void Fields(V&) {}
    void OnDrop(eng::PointerEventData& e) override;
};

class C_DropButtonObj : public eng::Component {
    PURRO_COMPONENT(C_DropButtonObj)
public:
    template <class V>
    void Fields(V&) {}
};

class C_ItemButton : public eng::Component {
    PURRO_COMPONENT(C_ItemButton)
public:
    eng::Ref<eng::RichText> m_ItemNameText;
    eng::Ref<eng::RichText> m_IDNumText;
    eng::Ref<eng::RichText> m_StoryText;
    eng::Ref<eng::GameObject> m_BuyObj;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ItemNameText);
        PURRO_FIELD(m_IDNumText);
        PURRO_FIELD(m_StoryText);
        PURRO_FIELD(m_BuyObj);
    }
};

// Shows its m_Controls while the player plays by touch: a finger has touched the screen, or
// the run's input mode is Touch on a machine with a touch screen. Hidden otherwise, so a
// desktop player sees the game alone, and once the run is over.
class C_TouchControlsShow : public eng::Component {
    PURRO_COMPONENT(C_TouchControlsShow)
public:
    eng::Ref<eng::GameObject> m_Controls;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Controls);
    }
    void Start() override { Update(); }
    void Update() override;
    static bool TouchInput();
};

namespace purro {
// A touch screen is connected (the opening lines and the controls follow it).
bool TouchScreenPresent();
}  // namespace purro

/*
 * Turns touch events and button pushes into changes on screen and in a few flags. Joystick
 * subscribes to the touch source in Awake; presses, drags and releases then place, clamp or hide
 * its stick. The toggles flip a flag in PushSwitch and swap a sprite or change physics bodies, two
 * of them limited by a counter that Update runs down. C_TouchControlsShow decides each frame
 * whether the controls are active, and the run report reads that state back.
 */
#include "input/touch_controls.h"

#include <SDL.h>

#include <cmath>

#include "base/player_names.h"
#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "platform/input/input_system.h"
#include "platform/input/input_touch_controls.h"
#include "platform/input/touch_event_source.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "run/run_report.h"

PURRO_REGISTER_COMPONENT(Joystick)
PURRO_REGISTER_COMPONENT(C_JoyStickBaseEffect)
PURRO_REGISTER_COMPONENT(C_KayController)
PURRO_REGISTER_COMPONENT(C_UI_AutoAttackButton)
PURRO_REGISTER_COMPONENT(C_UIHoldButton)
PURRO_REGISTER_COMPONENT(C_UI_Hold)
PURRO_REGISTER_COMPONENT(C_SetActiveButtonAction)
PURRO_REGISTER_COMPONENT(C_DragButtonObject)
PURRO_REGISTER_COMPONENT(C_DropButtonObject)
PURRO_REGISTER_COMPONENT(C_DropButtonObj)
PURRO_REGISTER_COMPONENT(C_ItemButton)
PURRO_REGISTER_COMPONENT(C_TouchControlsShow)

// ---------------------------------------------------------------- joystick

void Joystick::SetStickPosition(eng::Vector3 p) {
    if (_stick) _stick->transform()->SetLocalPosition(p);
    // Offset over radius: with _radius 100, a stick at (50, -100) gives (0.5, -1). _radius must
    // not be zero, and the caller keeps p within it, as OnDrag does.
    _position = {p.x / _radius, p.y / _radius};
}

// Also fills _stick as it tests: when the reference is empty, a child named STICK_NAME is adopted,
// so InitIfNeeded builds a new stick only if neither exists.
bool Joystick::IsInitialized() {
    if (_stick) return true;
    if (eng::Transform* t = transform()->Find(STICK_NAME)) {
        _stick = t->gameObject();
        return true;
    }
    return false;
}

void Joystick::InitIfNeeded() {
    if (IsInitialized()) return;
    eng::GameObject* stick = eng::World::Current().CreateGameObject(STICK_NAME, transform());
    stick->AddComponent<eng::RectTransform>();
    stick->AddComponent<eng::Image>();
    _stick = stick;
    SetStickPosition({0, 0, 0});
}

void Joystick::Awake() {
    InitIfNeeded();
    // Touches pass through the stick picture to the controls beneath.
    if (auto* img = _stick->GetComponent<eng::Image>()) img->raycastTarget = false;
    // Scale 0 hides the joystick while the object stays active, and Update reads it as the sign
    // that no press is being shown.
    transform()->SetLocalScale({0, 0, 0});
    eng::TouchEventSource* source = eng::TouchEventSource::InstanceOrNull();
    if (!source) return;
    source->AddBeginPress([this] { OnBeginPress(); }, this);
    source->AddEndPress([this] { OnEndPress(); }, this);
    source->AddEndDrag([this] { OnEndDrag(); }, this);
    source->AddDrag([this](eng::Vector2 d) { OnDrag(d); }, this);
}

void Joystick::Update() {
    if (!m_PressPending) return;
    // Cleared before the tests below, so each enabling gets one attempt; a later press arrives
    // through the touch source's begin event.
    m_PressPending = false;
    eng::TouchEventSource* source = eng::TouchEventSource::InstanceOrNull();
    if (!source || !source->pressed() || transform()->localScale().x != 0) return;
    // A press that a button control now lies under is the button's.
    if (eng::InputSystem* input = eng::InputSystem::Current())
        if (const eng::TouchControl* c = input->ControlAt(source->pointerPosition()); c && !c->passThrough)
            return;
    OnBeginPress();
}

void Joystick::OnBeginPress() {
    if (!isActiveAndEnabled()) return;
    transform()->SetLocalScale({1, 1, 1});
    // The order matters: a scale of 0 would leave no usable local point, and from local position
    // zero the pointer's local point is the position that puts the joystick under the finger.
    transform()->SetLocalPosition({0, 0, 0});
    transform()->SetLocalPosition(GetTouchPointInWorld());
    SetStickPosition({0, 0, 0});
}

void Joystick::OnDrag(eng::Vector2) {
    if (!isActiveAndEnabled()) return;
    eng::Vector3 p = GetTouchPointInWorld();
    // A pointer beyond the radius is pulled back to the rim in the same direction: with _radius
    // 100, (300, 400) has length 500 and becomes (60, 80), so Position() gives (0.6, 0.8).
    if (std::sqrt(p.x * p.x + p.y * p.y) > _radius) {
        float a = std::atan2(p.y, p.x);
        p = {_radius * std::cos(a), _radius * std::sin(a), 0};
    }
    SetStickPosition(p);
}

void Joystick::OnEndDrag() {
    SetStickPosition({0, 0, 0});
    transform()->SetLocalScale({0, 0, 0});
}

void Joystick::OnEndPress() { OnEndDrag(); }

eng::Vector3 Joystick::GetTouchPointInWorld() const {
    eng::TouchEventSource* source = eng::TouchEventSource::InstanceOrNull();
    if (!source) return {};
    eng::Vector2 screen = eng::UISystem::ScreenFromReference(source->pointerPosition());
    eng::Vector2 local;
    eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(transform(), screen, local);
    return {local.x, local.y, 0};
}

void C_JoyStickBaseEffect::Update() {
    eng::Vector3 e = transform()->eulerAngles();
    // At 30 degrees per second a turn takes 12 seconds at any frame rate; a frame of 0.02 s adds
    // 0.6 degrees.
    transform()->SetRotationZ(e.z + kDegreesPerSecond * eng::Time::deltaTime());
}

// ---------------------------------------------------------------- toggles

namespace {

void ShowSprite(eng::Component* on, const eng::SpriteRef& sprite) {
    if (auto* img = on->GetComponent<eng::Image>()) img->sprite = sprite;
}

// A UI element that physics moves collides as the rectangle it is drawn in (canvas pixels),
// whatever size the layout gave it.
void FitBoxToRect(eng::GameObject* go) {
    auto* box = go->GetComponent<eng::BoxCollider2D>();
    auto* rt = go->GetComponent<eng::RectTransform>();
    if (!box || !rt) return;
    eng::Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    box->SetSize(r.size());
    // The offset carries the box to the drawn area: a rectangle from (0, 0) to (100, 40) gives
    // size (100, 40) and offset (50, 20).
    box->SetOffset(r.center());
}

}  // namespace

void C_UI_AutoAttackButton::Update() {
    m_PushCoolDownCounter -= eng::Time::deltaTime();
    if (!m_CharaSt)
        if (C_CharaManager* charas = C_CharaManager::Instance())
            if (eng::GameObject* p = charas->GetCharaObjSearch(purro::kPlayerCharaName))
                m_CharaSt = p->GetComponent<C_CharaStatus>();
    // The picture follows the player's mode from the first frame, whatever set it (the
    // options' control mode, a key).
    if (m_CharaSt) ShowSprite(this, m_CharaSt->m_AutoAttackModeFlg ? m_ON_Graphic : m_OFF_Graphic);
}

void C_UI_AutoAttackButton::PushSwitch() {
    // Until the player is found the button does nothing.
    if (m_PushCoolDownCounter > 0 || !m_CharaSt) return;
    // With the default 0.7, a second push within 0.7 s returns above without touching the mode or
    // the picture.
    m_PushCoolDownCounter = m_PushCoolDown;
    if (m_CharaSt->m_AutoAttackModeFlg) {
        ShowSprite(this, m_OFF_Graphic);
        m_CharaSt->m_AutoAttackModeFlg = false;
    } else {
        ShowSprite(this, m_ON_Graphic);
        m_CharaSt->m_AutoAttackModeFlg = true;
    }
}

// Bodies already in the wanted state are skipped, which lets Update call this every frame without
// refitting boxes. A box is fitted before its body starts to simulate, so it collides at the drawn
// size from the first step.
void C_UIHoldButton::SimulateGauges(bool simulated) {
    if (!m_CharaStatusUIAll) return;
    for (const auto& child : m_CharaStatusUIAll->children()) {
        auto* body = child->GetComponent<eng::Rigidbody2D>();
        if (!body || body->simulated() == simulated) continue;
        if (simulated) FitBoxToRect(child.get());
        body->SetSimulated(simulated);
    }
}

// Physics starts off whatever m_UIHoldFlg says; the first Update then brings the bodies into line
// with the flag.
void C_UIHoldButton::Start() { SimulateGauges(false); }

void C_UIHoldButton::Update() {
    m_PushCoolDownCounter -= eng::Time::deltaTime();
    // Panels added since (a weapon an evolution brings) follow the switch as it stands.
    SimulateGauges(!m_UIHoldFlg);
}

void C_UIHoldButton::PushSwitch() {
    if (m_PushCoolDownCounter > 0) return;
    m_PushCoolDownCounter = m_PushCoolDown;
    if (m_UIHoldFlg) {
        ShowSprite(this, m_OFF_Graphic);
        m_UIHoldFlg = false;
        SimulateGauges(true);
    } else {
        ShowSprite(this, m_ON_Graphic);
        m_UIHoldFlg = true;
        SimulateGauges(false);
    }
}

// Has no cool-down, so each call flips the flag, even on an object without a body.
void C_UI_Hold::PushSwitch() {
    auto* body = GetComponent<eng::Rigidbody2D>();
    if (m_UIHoldFlg) {
        if (body) {
            FitBoxToRect(gameObject());
            body->SetIsKinematic(false);
        }
        m_UIHoldFlg = false;
    } else {
        if (body) {
            body->SetIsKinematic(true);
            // Pinned where it is: a kinematic body would keep the speed of its fall.
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
        m_UIHoldFlg = true;
    }
}

// Sets states rather than toggling them, so a second call gives the same result; if an object is
// listed twice, the later record wins.
void C_SetActiveButtonAction::DoSetActiveAction() {
    for (auto& rec : m_SetActiveObjList)
        if (rec.m_Obj) rec.m_Obj->SetActive(rec.m_SetActive);
}

// ---------------------------------------------------------------- drag and drop

void C_DragButtonObject::OnBeginDrag(eng::PointerEventData&) {
    eng::Vector3 p = transform()->position();
    prevPos = {p.x, p.y};
}

void C_DragButtonObject::OnDrag(eng::PointerEventData& e) {
    transform()->SetPosition({e.position.x, e.position.y, 0});
}

void C_DragButtonObject::OnEndDrag(eng::PointerEventData&) {
    transform()->SetPosition({prevPos.x, prevPos.y, 0});
}

void C_DragButtonObject::OnDrop(eng::PointerEventData& e) {
    eng::UISystem* ui = eng::UISystem::Current();
    if (!ui) return;
    eng::Log::Info("hit");
    for (const eng::RaycastResult& hit : ui->RaycastAll(e.position)) {
        if (!hit.gameObject || !hit.gameObject->CompareTag(kDropTag)) continue;
        // The loop goes on after a match, so with several tagged objects under the pointer the
        // last one in the list decides the position.
        transform()->SetPosition(hit.gameObject->transform()->position());
        // Settled: no more dragging, and no return to where the drag began.
        SetEnabled(false);
    }
}

void C_DropButtonObject::OnDrop(eng::PointerEventData& e) {
    if (eng::UISystem* ui = eng::UISystem::Current()) ui->RaycastAll(e.position);
    eng::Log::Info("hit");
}

// ---------------------------------------------------------------- showing the controls

namespace {

// Whether the touch controls show, and whether they hold the aim stick of manual attack.
const bool kReport = purro::RegisterRunReport(97, [](YAML::Node& root) {
    eng::World* world = eng::World::CurrentOrNull();
    C_TouchControlsShow* show = world ? world->FindObjectOfType<C_TouchControlsShow>() : nullptr;
    // activeInHierarchy is false also when a parent is inactive, unlike the activeSelf that Update
    // compares; aim_stick stays false while the controls are hidden.
    const bool shown = show && show->m_Controls && show->m_Controls->activeInHierarchy();
    bool aim = false;
    if (shown)
        for (eng::TouchStick* s : show->m_Controls->GetComponentsInChildren<eng::TouchStick>())
            aim = aim || s->stick == eng::TouchStickTarget::RightStick;
    root["touch"]["shown"] = shown;
    root["touch"]["aim_stick"] = aim;
});

}  // namespace

bool purro::TouchScreenPresent() { return SDL_GetNumTouchDevices() > 0; }

bool C_TouchControlsShow::TouchInput() {
    eng::InputSystem* input = eng::InputSystem::Current();
    // A finger seen is enough by itself, whatever the input mode and even without player data.
    if (input && input->fingerSeen()) return true;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    return data && data->m_NowInputMode == C_PlayerDataManager::EN_InputMode::Touch &&
           purro::TouchScreenPresent();
}

void C_TouchControlsShow::Update() {
    if (!m_Controls) return;
    // Once the run is over the result screen takes the touches.
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // Game over outranks touch: with TouchInput() true and m_GameOverFlg true this is false.
    // Missing player data counts as a run still going.
    bool show = TouchInput() && !(data && data->m_GameOverFlg);
    if (m_Controls->activeSelf() != show) m_Controls->SetActive(show);
}

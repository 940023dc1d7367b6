#include "input/input_manager.h"

#include <cmath>

#include "base/player_data_manager.h"
#include "camera/camera_targets.h"
#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "messages/game_message_manager.h"
#include "base/player_data_manager.h"
#include "platform/content/texts.h"
#include "platform/graphics/camera.h"
#include "platform/input/input_system.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/core/raw_input.h"
#include "platform/ui/ui.h"
#include "weapons/weapon_slot.h"

PURRO_REGISTER_COMPONENT(C_InputManager)
PURRO_REGISTER_COMPONENT(C_InputStatus)

namespace {
constexpr float kJumpStickMin = 0.5f;
}  // namespace

void C_InputStatus::FlickStatus_Reset() {
    m_FlickFlg = m_UPFlickFlg = m_DOWNFlickFlg = m_RIGHTFlickFlg = m_LEFTFlickFlg = false;
    m_FlickMove = {0, 0};
    m_TouchPos = {0, 0};
    m_SwipeFlg = m_LongTapFlg = false;
    m_TapTimer = 0;
}

void C_InputManager::OnEnable() {
    m_InputPlayerAct = C_InputPlayerAct::C_InputPlayerAction::CreateWithDefaultBindings();
    m_BindingsLoaded.clear();
    LoadBindings();
}

void C_InputManager::LoadBindings() {
    // The player's own bindings from the key settings, kept between starts; the key settings
    // opened from the pause menu change them during a run.
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!data || !m_InputPlayerAct || data->m_InputBindings == m_BindingsLoaded) return;
    m_BindingsLoaded = data->m_InputBindings;
    m_InputPlayerAct->ResetBindings();
    if (m_BindingsLoaded.empty()) return;
    eng::ContentErrors errors;
    if (!m_InputPlayerAct->Load(m_BindingsLoaded, errors, "savedata.yaml (key m_InputBindings)"))
        for (const auto& e : errors) eng::Log::Error(e.ToString());
}

void C_InputManager::OnDisable() {
    // Destroy needs the object, so it comes before the pointer is dropped. PlayerInputControl
    // tests the pointer for null.
    if (m_InputPlayerAct) m_InputPlayerAct->Destroy();
    m_InputPlayerAct.reset();
}

void C_InputManager::Update() {
    LoadBindings();
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (data && data->m_GameOverFlg) return;
    if (!Player1) return;
    if (m_ModeAppliedTo.get() != Player1.get()) ApplyControlMode();
    PlayerInput();
}

void C_InputManager::ApplyControlMode() {
    m_ModeAppliedTo = Player1;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    auto* status = Player1->GetComponent<C_CharaStatus>();
    if (!data || !status) return;
    status->m_AutoAttackModeFlg =
        data->m_OptionData.m_ControlMode == C_PlayerDataManager::EN_ControlMode::AutoAttack;
}

void C_InputManager::PlayerInput() {
    PlayerButtons();
    PlayerInputControl();
}

void C_InputManager::PlayerButtons() {
    if (!m_InputPlayerAct) return;
    const auto& act = *m_InputPlayerAct;
    eng::World& world = eng::World::Current();
    // The HUD's own buttons do the work, with their cool-downs and sounds.
    if (act.WeaponSwitch->WasPressed())
        if (auto* button = world.FindObjectOfType<C_WeaponSlotChangeButton>()) button->WeaponSlotChange();
    if (act.Zoom->WasPressed())
        if (auto* button = world.FindObjectOfType<C_UICameraZoomButton>()) button->PushCameraZoomButton();
    if (act.AutoAttack->WasPressed())
        if (auto* status = Player1->GetComponent<C_CharaStatus>()) {
            status->m_AutoAttackModeFlg = !status->m_AutoAttackModeFlg;
            if (auto* feed = C_GameMessageManager::Instance())
                feed->CreateGameMessage(eng::Texts::Get(
                    status->m_AutoAttackModeFlg ? "feed.auto_attack_on" : "feed.auto_attack_off"));
        }
}

std::optional<eng::Vector2> C_InputManager::MouseAim() const {
    eng::InputSystem* input = eng::InputSystem::Current();
    if (!input || !Player1 || !input->GetMouseButton(eng::MouseControl::LeftButton)) return std::nullopt;
    eng::Vector2 pointer = eng::RawInput::pointerPosition();
    if (input->ControlAt(pointer)) return std::nullopt;  // the mouse works a touch control
    if (auto* ui = eng::UISystem::Current(); ui && ui->IsPointerOverGameObject()) return std::nullopt;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return std::nullopt;
    eng::Vector2 world = cam->ScreenToWorldMatrix().Apply(pointer);
    eng::Vector3 p = Player1->transform()->position();
    eng::Vector2 d{world.x - p.x, world.y - p.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A pointer on the player has no direction, and dividing by so small a length would blow up.
    // The zero vector still counts as aiming, unlike nullopt.
    if (len < 1e-4f) return eng::Vector2{0, 0};
    // Scaled to length 1: a pointer 3 right and 4 up of the player gives (0.6, 0.8).
    return eng::Vector2{d.x / len, d.y / len};
}

void C_InputManager::PlayerInputControl() {
    if (!m_InputPlayerAct) return;
    auto* status = Player1->GetComponent<C_CharaStatus>();
    auto* objStatus = Player1->GetComponent<C_ObjectStatus>();
    auto* chara = Player1->GetComponent<C_CharaObj>();
    if (!status || !objStatus || !chara) return;
    const auto& act = *m_InputPlayerAct;
    const eng::Vector2 move = act.Move->Value();
    const std::optional<eng::Vector2> mouseAim = MouseAim();
    // Without automatic attack the attack key is a trigger: the weapons fire while it is held,
    // aimed by the mouse or the attack stick, else the way the character faces.
    const bool manualFire = !status->m_AutoAttackModeFlg && act.AttackButton->IsPressed();
    const bool attackPressed = act.Attack->IsPressed() || mouseAim.has_value() || manualFire;
    eng::Vector2 attack = mouseAim ? *mouseAim : act.Attack->Value();
    if (manualFire && !mouseAim && !act.Attack->IsPressed())
        attack = {chara->m_CharaLookVec == C_CharaObj::EN_CharaMoveVec::Left ? -1.f : 1.f, 0};
    const bool attackReleased = act.Attack->WasReleased() || (m_MouseAimedLastFrame && !mouseAim) ||
                                (m_ManualFiredLastFrame && !manualFire);
    m_MouseAimedLastFrame = mouseAim.has_value();
    m_ManualFiredLastFrame = manualFire;
    const float speed = status->m_MoveSpeed;

    // 1. Flying: the stick moves vertically too, without gravity.
    if (status->m_FlyFlg) {
        if (auto* body = Player1->GetComponent<eng::Rigidbody2D>()) body->SetGravityScale(0);
        chara->m_MoveVec.y = move.y * speed * speed;
    }
    // Walking: the jump is held while its action is. A stick must point mostly up to jump,
    // so that walking with a slightly raised stick does not hop.
    status->m_JumpFlg = !status->m_FlyFlg && act.Jump->Value() >= kJumpStickMin;

    // 2. Horizontal move, assigned every frame.
    if (!objStatus->m_SetPosMoveFlg) chara->m_MoveVec.x = move.x * speed * speed;

    // 3. Manual aim.
    if (attackPressed) {
        status->m_AttackVec.x = attack.x;
        status->m_AttackVec.y = attack.y;
        status->m_ManualAttackFlg = true;
    } else {
        status->m_ManualAttackFlg = false;
    }

    // 4. Melee direction, kept while the stick points straight up or down.
    if (attack.x > 0 || attack.x < 0) status->m_ShortAttackPos = {attack.x, attack.y, 0};

    // 5. Push state of the attack input.
    using Push = C_ObjectStatus::PushFlg;
    if (attackPressed || act.AttackButton->IsPressed()) {
        objStatus->m_MovePos = {move.x, move.y, 0};
        m_LongPushTimer += eng::Time::deltaTime();
        // Aiming by hand needs no long press: the weapons fire from the first frame.
        if (m_LongPushTimer > m_LongPushTimerMax || (attackPressed && !status->m_AutoAttackModeFlg))
            objStatus->m_PushFlg = Push::PushLong;
    } else if (attackReleased || act.AttackButton->WasReleased()) {
        // A long press ends in a release though the character spent its state every frame
        // (the weapons fired on release wait for it); a shorter one is a tap.
        const bool held = m_LongPushTimer > m_LongPushTimerMax || objStatus->m_PushFlg != Push::NonPush;
        objStatus->m_PushFlg = held ? Push::PushEnd : Push::PushStart;
    } else {
        m_LongPushTimer = 0;
    }

    // 6. Directions.
    using Vec = C_CharaObj::EN_CharaMoveVec;
    if (!act.Move->IsPressed()) {
        chara->m_CharaMoveVec = Vec::Idle;
        return;
    }
    if (objStatus->m_PushFlg == Push::NonPush) {
        Vec dir = Vec::Idle;
        if (move.x < -m_MoveButtonInputXMin) dir = Vec::Left;
        else if (move.x > m_MoveButtonInputXMin) dir = Vec::Right;
        else if (move.y < -m_MoveButtonInputYMin) dir = Vec::Down;
        else if (move.y > m_MoveButtonInputYMin) dir = Vec::Up;
        if (dir != Vec::Idle) {
            chara->m_CharaLookVec = dir;
            chara->m_CharaMoveVec = dir;
        } else {
            chara->m_CharaLookVec = Vec::Idle;
        }
    }
    objStatus->m_MovePos = {move.x, move.y, 0};
}

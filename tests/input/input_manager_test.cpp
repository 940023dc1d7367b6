#include "input/input_manager.h"

#include <gtest/gtest.h>

#include "characters/chara_fixture.h"
#include "platform/graphics/camera.h"
#include "platform/input/input.h"
#include "platform/input/input_test_util.h"
#include "platform/core/log.h"
#include "platform/input/touch_event_source.h"

using namespace eng;
using namespace input_test;
using Look = C_CharaObj::EN_CharaMoveVec;
using Push = C_ObjectStatus::PushFlg;

namespace {

constexpr SDL_JoystickID kManagerPad = 21;

struct InputTest : ::testing::Test, testing_support::CharaWorld {
    testing_support::CharaParts p;
    C_InputManager* input = nullptr;

    void SetUp() override {
        p = Chara("Chara_Player1", "Chara_Player");
        // A speed other than 1 keeps the plain and the squared value apart: 1.2 against 1.44.
        p.chara->m_MoveSpeed = 1.2f;
        input = world->CreateGameObject("GO_InputManager")->AddComponent<C_InputManager>();
        // The stick has to go beyond these limits before an axis picks a direction: 0.2 sideways,
        // 0.5 up or down. The pad and dead zone tests choose their stick values around them.
        input->m_MoveButtonInputXMin = 0.2f;
        input->m_MoveButtonInputYMin = 0.5f;
        input->Player1 = p.go;
    }
    // Dead zones belong to InputDevices and not to the world, so a test that widens them would
    // change the stick values of later tests if they were not put back.
    void TearDown() override {
        InputDevices::SetDeadZone(DeadZoneTarget::LeftStick, {0.2f, 0.9f});
        InputDevices::SetDeadZone(DeadZoneTarget::RightStick, {0.2f, 0.9f});
    }
    void Send(const SDL_Event& e) { world->DispatchEvent(e); }
    void KeyDown(SDL_Scancode k) { Send(Key(k, true)); }
    void KeyUp(SDL_Scancode k) { Send(Key(k, false)); }
    // The character keeps its step off where a test reads what the input manager wrote
    // before the character would spend it.
    void HoldCharacter() { p.obj->SetEnabled(false); }
    // Horizontal movement is the stick's x times the squared speed. With 1.2 a full push gives
    // 1.44 and a push of 0.3 gives 0.432.
    float Speed2() const { return p.chara->m_MoveSpeed * p.chara->m_MoveSpeed; }
};

}  // namespace

TEST_F(InputTest, KeysMoveFaceAndJump) {
    HoldCharacter();
    struct Case {
        std::vector<SDL_Scancode> keys;
        float moveX;
        Look look;
        bool jump;
    };
    // Look::Idle in a row means that the look direction is not checked. Space alone does not turn
    // the character, so whatever the row before left behind is still there.
    const Case cases[] = {
        {{SDL_SCANCODE_RIGHT}, 1, Look::Right, false},
        {{SDL_SCANCODE_D}, 1, Look::Right, false},
        {{SDL_SCANCODE_LEFT}, -1, Look::Left, false},
        {{SDL_SCANCODE_A}, -1, Look::Left, false},
        {{SDL_SCANCODE_S}, 0, Look::Down, false},
        {{SDL_SCANCODE_UP}, 0, Look::Up, true},
        {{SDL_SCANCODE_W}, 0, Look::Up, true},
        {{SDL_SCANCODE_SPACE}, 0, Look::Idle, true},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE}, 1, Look::Right, true},
    };
    for (const auto& k : cases) {
        for (auto key : k.keys) KeyDown(key);
        Frame();
        EXPECT_NEAR(p.obj->m_MoveVec.x, k.moveX * Speed2(), 1e-4)
            << k.keys.size() << " keys, first " << k.keys[0];
        EXPECT_EQ(p.chara->m_JumpFlg, k.jump) << k.keys[0];
        if (k.look != Look::Idle) {
            EXPECT_EQ(p.obj->m_CharaLookVec, k.look) << k.keys[0];
            EXPECT_EQ(p.obj->m_CharaMoveVec, k.look) << k.keys[0];
        }
        // Everything is released and a frame is run, so the next row starts from a neutral stick
        // and a lowered jump flag.
        for (auto key : k.keys) KeyUp(key);
        Frame();
        EXPECT_FLOAT_EQ(p.obj->m_MoveVec.x, 0) << "a released stick writes 0";
        EXPECT_FALSE(p.chara->m_JumpFlg);
        EXPECT_EQ(p.obj->m_CharaMoveVec, Look::Idle) << "moving stops at once";
    }
    // The look direction stays after release, so the character keeps facing its way.
    KeyDown(SDL_SCANCODE_LEFT);
    Frame();
    KeyUp(SDL_SCANCODE_LEFT);
    Frame();
    EXPECT_EQ(p.obj->m_CharaLookVec, Look::Left);
}

TEST_F(InputTest, HoldingRightWalksTheCharacterRight) {
    // Unlike the tests around it, this one leaves the character enabled, so the movement written
    // by the input manager is really spent and shows up in the position.
    p.go->transform()->SetPosition({0, 0, 0});
    KeyDown(SDL_SCANCODE_RIGHT);
    Frames(60);
    EXPECT_GT(p.go->transform()->position().x, 0.5f);
    EXPECT_FLOAT_EQ(p.flip->transform()->localScale().x, -1) << "faces right";
}

TEST_F(InputTest, FireButtonStateFromTapsAndHolds) {
    HoldCharacter();
    // A tap: PushStart at the release.
    KeyDown(SDL_SCANCODE_Z);
    Frame();
    EXPECT_EQ(p.status->m_PushFlg, Push::NonPush);
    KeyUp(SDL_SCANCODE_Z);
    Frame();
    EXPECT_EQ(p.status->m_PushFlg, Push::PushStart);
    // The character is switched off and does not consume the state, so it is cleared here.
    // Otherwise the next check for NonPush would see the old tap.
    p.status->m_PushFlg = Push::NonPush;

    // 1.5 s with a 2 s long press: never PushLong; PushStart at release; the timer stops
    // in the release frame and returns to 0 after.
    KeyDown(SDL_SCANCODE_Z);
    // Frames advance by 1/60 s, so 90 of them make 1.5 s, short of the 2 s that count as a long
    // press.
    Frames(90);
    EXPECT_EQ(p.status->m_PushFlg, Push::NonPush);
    KeyUp(SDL_SCANCODE_Z);
    Frame();
    EXPECT_EQ(p.status->m_PushFlg, Push::PushStart);
    // The tolerance of 0.02 s covers one frame of 1/60 s, about 0.017, so it does not matter
    // whether the press or the release frame is counted.
    EXPECT_NEAR(input->m_LongPushTimer, 1.5f, 0.02f);
    Frame();
    EXPECT_FLOAT_EQ(input->m_LongPushTimer, 0);
    p.status->m_PushFlg = Push::NonPush;

    // 3 s: PushLong after 2 s; while it is set the stick turns nobody, but m_MovePos follows.
    KeyDown(SDL_SCANCODE_Z);
    // 119 frames are about 1.98 s, just below the limit. The two that follow make 121, about 2.02
    // s, so the switch to PushLong is caught between them with a frame to spare for rounding.
    Frames(119);
    EXPECT_EQ(p.status->m_PushFlg, Push::NonPush);
    Frames(2);
    EXPECT_EQ(p.status->m_PushFlg, Push::PushLong);
    // Set by hand to the side opposite the key pressed next, so a turn to the left during the long
    // press would show.
    p.obj->m_CharaLookVec = Look::Right;
    KeyDown(SDL_SCANCODE_LEFT);
    Frames(10);
    EXPECT_EQ(p.obj->m_CharaLookVec, Look::Right);
    EXPECT_FLOAT_EQ(p.status->m_MovePos.x, -1);
    KeyUp(SDL_SCANCODE_LEFT);
    KeyUp(SDL_SCANCODE_Z);
    Frame();
    // A release after PushLong gives PushEnd, whereas the shorter presses above gave PushStart.
    EXPECT_EQ(p.status->m_PushFlg, Push::PushEnd);
}

TEST_F(InputTest, AHoldEndsInAReleaseThoughTheCharacterSpendsItsStateEveryFrame) {
    HoldCharacter();
    // The character's step clears the state every frame, as in play: a hold past the long press
    // must still end in PushEnd, which the weapons fired on release wait for; a tap after it is
    // a tap again.
    KeyDown(SDL_SCANCODE_Z);
    for (int i = 0; i < 150; ++i) {
        Frame();
        if (i > 125) {
            EXPECT_EQ(p.status->m_PushFlg, Push::PushLong) << "frame " << i;
        }
        p.status->m_PushFlg = Push::NonPush;
    }
    KeyUp(SDL_SCANCODE_Z);
    Frame();
    EXPECT_EQ(p.status->m_PushFlg, Push::PushEnd);
    p.status->m_PushFlg = Push::NonPush;
    Frame();
    KeyDown(SDL_SCANCODE_Z);
    Frame();
    p.status->m_PushFlg = Push::NonPush;
    KeyUp(SDL_SCANCODE_Z);
    Frame();
    EXPECT_EQ(p.status->m_PushFlg, Push::PushStart);
}

TEST_F(InputTest, PadSticksAndButtonsReachTheCharacter) {
    HoldCharacter();
    InputDevices::SetDeadZone(DeadZoneTarget::LeftStick, {0, 1});
    InputDevices::SetDeadZone(DeadZoneTarget::RightStick, {0, 1});
    Send(PadAdded(kManagerPad));
    // Horizontal wins over vertical outside its dead zone, however far the stick is up.
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_LEFTX, 0.3f));
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_LEFTY, 0.9f));  // SDL's y grows downwards: down
    Frame();
    EXPECT_EQ(p.obj->m_CharaLookVec, Look::Right);
    EXPECT_NEAR(p.obj->m_MoveVec.x, 0.3f * Speed2(), 1e-3);
    EXPECT_NEAR(p.status->m_MovePos.y, -0.9f, 1e-3);
    EXPECT_FALSE(p.chara->m_JumpFlg);

    // The right stick aims; straight up keeps the melee direction.
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_RIGHTX, -0.6f));
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_RIGHTY, -0.8f));
    Frame();
    EXPECT_TRUE(p.chara->m_ManualAttackFlg);
    EXPECT_NEAR(p.chara->m_AttackVec.x, -0.6f, 1e-3);
    EXPECT_NEAR(p.chara->m_AttackVec.y, 0.8f, 1e-3);
    EXPECT_NEAR(p.chara->m_ShortAttackPos.x, -0.6f, 1e-3);
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_RIGHTX, 0));
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_RIGHTY, -1));
    Frame();
    EXPECT_NEAR(p.chara->m_AttackVec.x, 0, 1e-3);
    EXPECT_NEAR(p.chara->m_AttackVec.y, 1, 1e-3);
    EXPECT_NEAR(p.chara->m_ShortAttackPos.x, -0.6f, 1e-3) << "a vertical aim keeps the melee direction";
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_RIGHTY, 0));
    Frame();
    EXPECT_FALSE(p.chara->m_ManualAttackFlg);
    EXPECT_NEAR(p.chara->m_AttackVec.y, 1, 1e-3) << "the aim is kept";

    // Button 2 jumps, button 1 fires (the release of the aim left a state the character
    // would have spent).
    p.status->m_PushFlg = Push::NonPush;
    Send(PadButton(kManagerPad, SDL_CONTROLLER_BUTTON_B, true));
    Frame();
    EXPECT_TRUE(p.chara->m_JumpFlg);
    Send(PadButton(kManagerPad, SDL_CONTROLLER_BUTTON_B, false));
    Send(PadButton(kManagerPad, SDL_CONTROLLER_BUTTON_A, true));
    Frame();
    EXPECT_FALSE(p.chara->m_JumpFlg);
    Send(PadButton(kManagerPad, SDL_CONTROLLER_BUTTON_A, false));
    Frame();
    EXPECT_EQ(p.status->m_PushFlg, Push::PushStart);

    // Left stick up jumps too, when it points mostly up.
    p.status->m_PushFlg = Push::NonPush;
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_LEFTX, 0.9f));
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_LEFTY, -0.3f));
    Frame();
    EXPECT_FALSE(p.chara->m_JumpFlg) << "walking with the stick a little raised";
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_LEFTX, 0));
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_LEFTY, -1));
    Frame();
    EXPECT_TRUE(p.chara->m_JumpFlg);
    EXPECT_EQ(p.obj->m_CharaLookVec, Look::Up);
}

TEST_F(InputTest, DeadZoneEdgesLeaveTheDirections) {
    HoldCharacter();
    InputDevices::SetDeadZone(DeadZoneTarget::LeftStick, {0, 1});
    Send(PadAdded(kManagerPad));
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_LEFTX, 0.5f));
    Frame();
    ASSERT_EQ(p.obj->m_CharaMoveVec, Look::Right);
    input->m_MoveButtonInputXMin = input->m_InputPlayerAct->Move->X();  // exactly on the edge
    Send(PadAxis(kManagerPad, SDL_CONTROLLER_AXIS_LEFTY, -0.1f));
    Frame();
    EXPECT_EQ(p.obj->m_CharaLookVec, Look::Idle);
    EXPECT_EQ(p.obj->m_CharaMoveVec, Look::Right) << "the move direction is kept";
}

TEST_F(InputTest, FlyingMovesVerticallyWithSquaredSpeedAndNoGravity) {
    HoldCharacter();
    // 3 squared is 9, so the vertical check below cannot pass with the plain speed.
    p.chara->m_MoveSpeed = 3;
    p.chara->m_FlyFlg = true;
    // Given a value other than 0 first, so the check below shows that flying itself takes gravity
    // away.
    p.body->SetGravityScale(1);
    KeyDown(SDL_SCANCODE_UP);
    Frame();
    EXPECT_FLOAT_EQ(p.obj->m_MoveVec.y, 9);
    EXPECT_FLOAT_EQ(p.body->gravityScale(), 0);
    EXPECT_FALSE(p.chara->m_JumpFlg) << "up flies rather than jumps";
}

TEST_F(InputTest, SetPositionMoveIgnoresHorizontalInputOnly) {
    HoldCharacter();
    Frame();  // the status clears the flag before its first frame
    p.status->m_SetPosMoveFlg = true;
    // A value the stick could not produce: left would write -1.44 and a released stick 0. If 0.7
    // survives, x was not written, while the look direction still turns.
    p.obj->m_MoveVec.x = 0.7f;
    KeyDown(SDL_SCANCODE_LEFT);
    Frame();
    EXPECT_FLOAT_EQ(p.obj->m_MoveVec.x, 0.7f);
    EXPECT_EQ(p.obj->m_CharaLookVec, Look::Left);
}

TEST_F(InputTest, AfterGameOverNothingIsWritten) {
    HoldCharacter();
    KeyDown(SDL_SCANCODE_RIGHT);
    KeyDown(SDL_SCANCODE_Z);
    Frames(3);
    // The keys change after this point, so later writes would show: releasing Z would give
    // PushStart, and left would turn the character. The last movement is not zeroed either; it
    // stays as it was when the run ended.
    m.data->m_GameOverFlg = true;
    KeyUp(SDL_SCANCODE_RIGHT);
    KeyUp(SDL_SCANCODE_Z);
    KeyDown(SDL_SCANCODE_LEFT);
    Frames(3);
    EXPECT_EQ(p.obj->m_CharaLookVec, Look::Right);
    EXPECT_EQ(p.status->m_PushFlg, Push::NonPush);
    EXPECT_GT(p.obj->m_MoveVec.x, 0);
}

TEST_F(InputTest, TouchStickAndButtonsDriveThePadControls) {
    HoldCharacter();
    auto* stick = world->CreateGameObject("Stick")->AddComponent<TouchStick>();
    stick->area = {0, 200, 640, 520};
    auto* jump = world->CreateGameObject("JumpButton")->AddComponent<TouchButton>();
    jump->area = {1100, 560, 120, 120};
    jump->control = PadControl::Action2;
    // No control is set for this button, unlike the jump button, so the check for PushStart below
    // also relies on its default being the fire control.
    auto* fire = world->CreateGameObject("FireButton")->AddComponent<TouchButton>();
    fire->area = {960, 560, 120, 120};
    Frame();
    // Finger 1 holds the stick until the end while fingers 2 and 3 press the buttons, so each
    // touch has to be followed by its own id.
    Send(Finger(SDL_FINGERDOWN, 1, 200, 500));
    Send(Finger(SDL_FINGERMOTION, 1, 300, 500));  // a full push to the right
    Frame();
    EXPECT_NEAR(p.obj->m_MoveVec.x, Speed2(), 1e-3);
    EXPECT_EQ(p.obj->m_CharaLookVec, Look::Right);
    Send(Finger(SDL_FINGERDOWN, 2, 1150, 600));
    Frame();
    EXPECT_TRUE(p.chara->m_JumpFlg);
    Send(Finger(SDL_FINGERUP, 2, 1150, 600));
    // Put down in the same frame in which finger 2 leaves the jump button. The fire state is then
    // read after this finger is lifted, since a tap counts at its release.
    Send(Finger(SDL_FINGERDOWN, 3, 1000, 600));
    Frame();
    Send(Finger(SDL_FINGERUP, 3, 1000, 600));
    Frame();
    EXPECT_EQ(p.status->m_PushFlg, Push::PushStart);
    Send(Finger(SDL_FINGERUP, 1, 300, 500));
    Frame();
    EXPECT_FLOAT_EQ(p.obj->m_MoveVec.x, 0);
}

TEST_F(InputTest, TheMouseAimsFromThePlayerToThePointer) {
    HoldCharacter();
    GameObject* cam = world->CreateGameObject("MainCamera");
    // The tag makes this the main camera, which is needed to turn the pointer's window position
    // into a direction from the player.
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    p.go->transform()->SetPosition({0, 0, 0});
    Frame();
    // Screen centre is the player; the pointer right of and above it.
    Send(MouseMove(1000, 160));
    Send(Mouse(SDL_BUTTON_LEFT, true, 1000, 160));
    Frame();
    EXPECT_TRUE(p.chara->m_ManualAttackFlg);
    EXPECT_GT(p.chara->m_AttackVec.x, 0.5f);
    // Window y grows downwards, so a pointer above the centre has a small y and must still give a
    // positive aim.
    EXPECT_GT(p.chara->m_AttackVec.y, 0.2f);
    Vector2 aim{p.chara->m_AttackVec.x, p.chara->m_AttackVec.y};
    // The squared length must be 1: the aim is a direction, and the pointer's distance from the
    // player has no effect on it.
    EXPECT_NEAR(aim.x * aim.x + aim.y * aim.y, 1, 1e-3);
    Send(Mouse(SDL_BUTTON_LEFT, false, 1000, 160));
    Frame();
    EXPECT_FALSE(p.chara->m_ManualAttackFlg);
    EXPECT_EQ(p.status->m_PushFlg, Push::PushStart) << "letting go is a release of the attack stick";
}

TEST_F(InputTest, ActionSetDefaultsAndRebindingRules) {
    auto set = C_InputPlayerAct::C_InputPlayerAction::CreateWithDefaultBindings();
    std::vector<std::string> names;
    for (auto* a : set->Actions()) names.push_back(a->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Fire", "Move Left", "Move Right", "Move Up", "Move Down",
                                               "Attack Left", "Attack Right", "Attack Up", "Attack Down",
                                               "Jump", "Weapon Switch", "Zoom", "Auto Attack"}));
    // Every action a HUD button does has a key and a pad button of its own, none shared.
    for (const eng::PlayerAction* a : {set->WeaponSwitch, set->Zoom, set->AutoAttack}) {
        int keys = 0, pads = 0;
        for (const BindingSource& b : a->Bindings()) {
            keys += b.kind() == BindingSource::Kind::Key;
            pads += b.kind() == BindingSource::Kind::Pad;
            for (const eng::PlayerAction* other : set->Actions()) {
                if (other != a) {
                    EXPECT_FALSE(other->HasBinding(b)) << a->Name() << " shares " << b.Name();
                }
            }
        }
        EXPECT_GE(keys, 1) << a->Name();
        EXPECT_GE(pads, 1) << a->Name();
    }
    EXPECT_EQ(set->MoveUp->Bindings(),
              (std::vector<BindingSource>{BindingSource::Key(SDL_SCANCODE_W),
                                          BindingSource::Pad(PadControl::LeftStickUp),
                                          BindingSource::Key(SDL_SCANCODE_UP)}));
    EXPECT_EQ(set->AttackButton->Bindings(),
              (std::vector<BindingSource>{BindingSource::Key(SDL_SCANCODE_Z),
                                          BindingSource::Pad(PadControl::Action1)}));
    EXPECT_TRUE(set->Jump->HasBinding(BindingSource::Key(SDL_SCANCODE_SPACE)));
    EXPECT_TRUE(set->Jump->HasBinding(BindingSource::Pad(PadControl::Action2)));
    EXPECT_FALSE(set->HasBinding(BindingSource::Mouse(MouseControl::LeftButton)))
        << "no mouse button by default";
    EXPECT_TRUE(set->listenOptions.includeMouseButtons);
    // The limit holds the defaults, so the game's own record of them loads at the next start.
    for (const auto* a : set->Actions())
        EXPECT_LE(static_cast<int>(a->DefaultBindings().size()), set->listenOptions.maxAllowedBindings)
            << a->Name();
    {
        auto fresh = C_InputPlayerAct::C_InputPlayerAction::CreateWithDefaultBindings();
        eng::ContentErrors errors;
        EXPECT_TRUE(fresh->Load(set->Save(), errors, "savedata.yaml"))
            << (errors.empty() ? "" : errors[0].ToString());
    }

    // Escape is refused and ends the listening; another key is bound and taken off elsewhere.
    set->AttackButton->ListenForBinding();
    Send(Key(SDL_SCANCODE_ESCAPE, true));
    Frame();
    EXPECT_FALSE(set->AttackButton->IsListeningForBinding());
    EXPECT_FALSE(set->AttackButton->HasBinding(BindingSource::Key(SDL_SCANCODE_ESCAPE)));
    Send(Key(SDL_SCANCODE_ESCAPE, false));
    Frame();
    set->AttackButton->ListenForBinding();
    Send(Key(SDL_SCANCODE_D, true));
    Frame();
    EXPECT_TRUE(set->AttackButton->HasBinding(BindingSource::Key(SDL_SCANCODE_D)));
    EXPECT_FALSE(set->MoveRight->HasBinding(BindingSource::Key(SDL_SCANCODE_D)));
}

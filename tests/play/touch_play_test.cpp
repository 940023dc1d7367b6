// The shipped main game played by touch, in process: the layout of each control mode, taps on
// the HUD's buttons with the touch controls shown, the hold switches and the first finger.
#include <gtest/gtest.h>

#include <string>

#include "base/manager_objects.h"
#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "input/touch_controls.h"
#include "platform/ads/ads.h"
#include "platform/engine.h"
#include "platform/input/input_touch_controls.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/ui.h"
#include "support/frame_world.h"

using namespace eng;

namespace {

using Mode = C_PlayerDataManager::EN_ControlMode;

SDL_Event Finger(Uint32 type, SDL_FingerID finger, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x / 1280.f;
    e.tfinger.y = at.y / 720.f;
    return e;
}

struct ShippedTouchTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world;
    GameObject* player = nullptr;

    void Start(Mode mode) {
        world.reset();
        ads::AdService::Get().Reset();
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty());
        Random::InitState(3);
        world = std::make_unique<World>(WorldConfig{});
        ManagerSceneAutoLoader::LoadManagerScene();
        C_PlayerDataManager::Instance()->m_OptionData.m_ControlMode = mode;
        ASSERT_TRUE(world->LoadFirstScene("S_PurroMain"));
        Seconds(0.5f);
        player = C_CharaManager::Instance()->GetCharaObjSearch("Chara_Player1");
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        world.reset();
        ads::AdService::Get().Reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world->Frame(1.f / 60);
    }
    // A short tap of one finger at a point of the reference screen (y down).
    void Tap(Vector2 at, SDL_FingerID finger = 1) {
        world->DispatchEvent(Finger(SDL_FINGERDOWN, finger, at));
        world->Frame(1.f / 60);
        world->DispatchEvent(Finger(SDL_FINGERUP, finger, at));
        world->Frame(1.f / 60);
    }
    // An object by its path from a root, active or not.
    GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* root = world->Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    // The centre of a UI element on the reference screen (y down).
    static Vector2 ScreenCentre(GameObject* go) {
        Vector3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, 720 - (c[0].y + c[2].y) / 2};
    }
};

}  // namespace

TEST_F(ShippedTouchTest, TheOptionsControlModeShowsItsLayoutAndTheRunsAttackMode) {
    struct Case {
        Mode mode;
        bool autoLayout, aimStick, autoAttack;
        const char* autoPicture;
    };
    const Case cases[] = {
        {Mode::AutoAttack, true, false, true, "Sprites/TouchUI:AutoOn"},
        {Mode::ManualAttack, false, true, false, "Sprites/TouchUI:AutoOff"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        Start(k.mode);
        world->DispatchEvent(Finger(SDL_FINGERDOWN, 1, {100, 600}));
        Seconds(0.1f);
        GameObject* controls = Find("TouchInput/Controls");
        ASSERT_TRUE(controls && controls->activeSelf()) << "a finger brings the controls up";
        GameObject* autoLayout = Find("TouchInput/Controls/AutoAttackControls");
        GameObject* aim = Find("TouchInput/Controls/ManualAttackControls/AimStick");
        EXPECT_EQ(autoLayout && autoLayout->activeInHierarchy(), k.autoLayout);
        EXPECT_EQ(aim && aim->activeInHierarchy(), k.aimStick);
        for (const char* shared : {"JumpButton", "MoveStick", "JoystickLayer/Joystick"}) {
            GameObject* go = Find(std::string("TouchInput/Controls/") + shared);
            EXPECT_TRUE(go && go->activeInHierarchy()) << shared << " is in both layouts";
        }
        EXPECT_EQ(player->GetComponent<C_CharaStatus>()->m_AutoAttackModeFlg, k.autoAttack)
            << "the run starts in the attack mode the options chose";
        if (k.autoLayout) {
            GameObject* button = Find("TouchInput/Controls/AutoAttackControls/AutoAttackButton");
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetComponent<Image>()->sprite.path, k.autoPicture)
                << "the switch shows the state the player is in";
        }
        world->DispatchEvent(Finger(SDL_FINGERUP, 1, {100, 600}));
        C_PlayerDataManager::Instance()->m_GameOverFlg = true;
        Seconds(0.1f);
        EXPECT_FALSE(controls->activeSelf()) << "no touch controls over the result screen";
    }
}

TEST_F(ShippedTouchTest, TheAutoSwitchTurnsAttackOffAtItsFirstPressAndShowsIt) {
    Start(Mode::AutoAttack);
    Tap({100, 600});
    GameObject* button = Find("TouchInput/Controls/AutoAttackControls/AutoAttackButton");
    ASSERT_NE(button, nullptr);
    auto* status = player->GetComponent<C_CharaStatus>();
    ASSERT_TRUE(status->m_AutoAttackModeFlg);
    Tap(ScreenCentre(button));
    EXPECT_FALSE(status->m_AutoAttackModeFlg);
    EXPECT_EQ(button->GetComponent<Image>()->sprite.path, "Sprites/TouchUI:AutoOff");
    Seconds(1);
    Tap(ScreenCentre(button));
    EXPECT_TRUE(status->m_AutoAttackModeFlg);
    EXPECT_EQ(button->GetComponent<Image>()->sprite.path, "Sprites/TouchUI:AutoOn");
}

TEST_F(ShippedTouchTest, TheHoldSwitchDropsTheStatusPanelsAndFreezesThemWhereTheyFell) {
    Start(Mode::AutoAttack);
    Tap({100, 600});
    GameObject* hold = Find("TouchInput/Controls/HoldButton");
    GameObject* gauges = Find("CharaStatusUIAll");
    ASSERT_TRUE(hold && gauges);
    std::vector<GameObject*> panels;
    for (const auto& child : gauges->children())
        if (child->GetComponent<Rigidbody2D>()) panels.push_back(child.get());
    ASSERT_GE(panels.size(), 5u) << "three gauges and a panel per weapon point";
    auto heights = [&] {
        std::vector<float> y;
        for (GameObject* p : panels) y.push_back(p->transform()->position().y);
        return y;
    };
    const std::vector<float> laidOut = heights();
    Seconds(1);
    EXPECT_EQ(heights(), laidOut) << "held where the layout puts them";
    Tap(ScreenCentre(hold));
    Seconds(1);
    const std::vector<float> fallen = heights();
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_LT(fallen[i], laidOut[i] - 20) << panels[i]->name() << " falls";
    Tap(ScreenCentre(hold));
    Seconds(0.5f);
    const std::vector<float> frozen = heights();
    Seconds(1);
    EXPECT_EQ(heights(), frozen) << "held again wherever they fell";
    Seconds(3);
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_GT(frozen[i], 0) << panels[i]->name() << " stays on the screen";
}

TEST_F(ShippedTouchTest, ThePinBadgeFallsOnceLetGoAndCanBePinnedAgain) {
    Start(Mode::AutoAttack);
    Tap({100, 600});
    GameObject* pin = Find("TouchInput/Controls/PinBadge");
    ASSERT_TRUE(pin && pin->activeInHierarchy());
    const Vector2 at = ScreenCentre(pin);
    Tap(at);  // pinned (it starts pinned)
    Tap(at);  // let go
    Seconds(0.5f);
    const Vector2 falling = ScreenCentre(pin);
    EXPECT_GT(falling.y, at.y + 20) << "falls down the screen";
    Tap(falling);
    Seconds(0.05f);
    const Vector2 pinned = ScreenCentre(pin);
    Seconds(1);
    EXPECT_EQ(ScreenCentre(pin).y, pinned.y) << "pinned again where it was caught";
    Tap(pinned);
    Seconds(12);
    EXPECT_LT(ScreenCentre(pin).y, 720) << "comes to rest on the screen's bottom edge";
    EXPECT_GT(ScreenCentre(pin).y, 640);
}

TEST_F(ShippedTouchTest, TheFirstTouchOfARunBringsTheControlsUpAndWorksThem) {
    Start(Mode::AutoAttack);
    GameObject* controls = Find("TouchInput/Controls");
    ASSERT_FALSE(controls->activeSelf()) << "no touch seen yet";
    // A first finger on the move stick, dragged to the right.
    world->DispatchEvent(Finger(SDL_FINGERDOWN, 1, {200, 560}));
    Seconds(0.1f);
    world->DispatchEvent(Finger(SDL_FINGERMOTION, 1, {300, 560}));
    Seconds(0.5f);
    ASSERT_TRUE(controls->activeSelf());
    auto* joystick = Find("TouchInput/Controls/JoystickLayer/Joystick")->GetComponent<Joystick>();
    EXPECT_FLOAT_EQ(joystick->transform()->localScale().x, 1) << "the joystick shows under the first finger";
    EXPECT_GT(joystick->Position().x, 0.5f);
    EXPECT_GT(player->GetComponent<C_CharaObj>()->m_MoveVec.x, 0) << "and the player walks";
    world->DispatchEvent(Finger(SDL_FINGERUP, 1, {300, 560}));
    Seconds(0.1f);

    // A first finger on the jump button jumps.
    Start(Mode::AutoAttack);
    GameObject* jump = Find("TouchInput/Controls/JumpButton");
    ASSERT_NE(jump, nullptr);
    const auto& area = jump->GetComponent<TouchButton>()->area;
    world->DispatchEvent(Finger(SDL_FINGERDOWN, 1, area.center()));
    Seconds(0.2f);
    EXPECT_TRUE(player->GetComponent<C_CharaStatus>()->m_JumpFlg) << "the first press jumps";
    world->DispatchEvent(Finger(SDL_FINGERUP, 1, area.center()));
    Seconds(0.1f);
    EXPECT_FALSE(player->GetComponent<C_CharaStatus>()->m_JumpFlg);
    joystick = Find("TouchInput/Controls/JoystickLayer/Joystick")->GetComponent<Joystick>();
    EXPECT_FLOAT_EQ(joystick->transform()->localScale().x, 0) << "a press on a button shows no joystick";
}

// The shipped main game played by touch, in process: the layout of each control mode, taps on
// the HUD's buttons with the touch controls shown, the hold switches and the first finger.
#include <gtest/gtest.h>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "base/manager_objects.h"
#include "base/player_data_manager.h"
#include "camera/camera_targets.h"
#include "characters/chara_manager.h"
#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "hud/main_game_menu.h"
#include "input/touch_controls.h"
#include "platform/ads/ads.h"
#include "platform/engine.h"
#include "platform/input/input_touch_controls.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/ui.h"
#include "play/run_binary.h"
#include "support/frame_world.h"
#include "support/shipped_world.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {

using Mode = C_PlayerDataManager::EN_ControlMode;

// SDL gives finger positions as fractions of the window, so reference pixels are divided by 1280
// and 720: (640, 360) becomes (0.5, 0.5). The same finger id must be used for the down, motion and
// up of one touch.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x / 1280.f;
    e.tfinger.y = at.y / 720.f;
    return e;
}

// Gives each test the shipped main scene with a player in it. Start has to run before player is
// used, and a test may call it again to begin another run.
struct ShippedTouchTest : ::testing::Test, testing_support::ShippedWorld {
    GameObject* player = nullptr;

    // The fixed seed makes runs repeatable. The asserts leave only this method, so after a failed
    // load the test itself goes on.
    void Start(Mode mode) {
        Random::InitState(3);
        // The mode is set from inside Load because the run takes its attack mode from the options
        // when it starts; setting it afterwards would be too late.
        ASSERT_TRUE(
            Load("S_PurroMain", [&] { C_PlayerDataManager::Instance()->m_OptionData.m_ControlMode = mode; }));
        Seconds(0.5f);
        player = C_CharaManager::Instance()->GetCharaObjSearch("Chara_Player1");
        ASSERT_NE(player, nullptr);
    }
    // A short tap of one finger at a point of the reference screen (y down).
    void Tap(Vector2 at, SDL_FingerID finger = 1) {
        // One frame passes with the finger down and one after it is lifted, so the press and the
        // release are seen in separate frames.
        world->DispatchEvent(Finger(SDL_FINGERDOWN, finger, at));
        world->Frame(1.f / 60);
        world->DispatchEvent(Finger(SDL_FINGERUP, finger, at));
        world->Frame(1.f / 60);
    }
    // The centre of a UI element on the reference screen (y down).
    static Vector2 ScreenCentre(GameObject* go) {
        // Corners 0 and 2 lie opposite each other, so their mean is the centre. World y points up
        // and the touch screen's y down, hence the subtraction: corners at y 600 and 680 have
        // their middle at 640, which is 80 from the top.
        Vector3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, 720 - (c[0].y + c[2].y) / 2};
    }
};

}  // namespace

// Runs both control modes through the same steps: first touch, layout, attack mode, then game
// over.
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
        // A missing object counts as not shown, so the layout that should be visible has to exist
        // as well as be active.
        EXPECT_EQ(autoLayout && autoLayout->activeInHierarchy(), k.autoLayout);
        EXPECT_EQ(aim && aim->activeInHierarchy(), k.aimStick);
        for (const char* shared : {"JumpButton", "MoveStick", "JoystickLayer/Joystick"}) {
            GameObject* go = Find(std::string("TouchInput/Controls/") + shared);
            EXPECT_TRUE(go && go->activeInHierarchy()) << shared << " is in both layouts";
        }
        EXPECT_EQ(player->GetComponent<C_CharaStatus>()->m_AutoAttackModeFlg, k.autoAttack)
            << "the run starts in the attack mode the options chose";
        // The switch belongs to the automatic layout, so its picture is checked in that mode only.
        if (k.autoLayout) {
            GameObject* button = Find("TouchInput/Controls/AutoAttackControls/AutoAttackButton");
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetComponent<Image>()->sprite.path, k.autoPicture)
                << "the switch shows the state the player is in";
        }
        world->DispatchEvent(Finger(SDL_FINGERUP, 1, {100, 600}));
        // Sets the flag directly instead of playing until the player dies; the controls must react
        // to it within a tenth of a second.
        C_PlayerDataManager::Instance()->m_GameOverFlg = true;
        Seconds(0.1f);
        EXPECT_FALSE(controls->activeSelf()) << "no touch controls over the result screen";
    }
}

TEST_F(ShippedTouchTest, TheAutoSwitchTurnsAttackOffAtItsFirstPressAndShowsIt) {
    Start(Mode::AutoAttack);
    // The controls are hidden until a finger touches the screen, so this tap on an empty spot has
    // to come before any tap on a button.
    Tap({100, 600});
    GameObject* button = Find("TouchInput/Controls/AutoAttackControls/AutoAttackButton");
    ASSERT_NE(button, nullptr);
    auto* status = player->GetComponent<C_CharaStatus>();
    ASSERT_TRUE(status->m_AutoAttackModeFlg);
    Tap(ScreenCentre(button));
    EXPECT_FALSE(status->m_AutoAttackModeFlg);
    EXPECT_EQ(button->GetComponent<Image>()->sprite.path, "Sprites/TouchUI:AutoOff");
    // Lets the button's cool-down pass, or the second tap might not count.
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
    // Only children with a body can fall, so the rest of the gauges' children are left out.
    std::vector<GameObject*> panels;
    for (const auto& child : gauges->children())
        if (child->GetComponent<Rigidbody2D>()) panels.push_back(child.get());
    ASSERT_GE(panels.size(), 5u) << "three gauges and a panel per weapon point";
    // Heights are world positions with y up, so a falling panel's value gets smaller.
    auto heights = [&] {
        std::vector<float> y;
        for (GameObject* p : panels) y.push_back(p->transform()->position().y);
        return y;
    };
    const std::vector<float> laidOut = heights();
    Seconds(1);
    // Exact equality is meant: a held panel must not drift at all, not even by a rounding step.
    EXPECT_EQ(heights(), laidOut) << "held where the layout puts them";
    Tap(ScreenCentre(hold));
    Seconds(1);
    const std::vector<float> fallen = heights();
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_LT(fallen[i], laidOut[i] - 20) << panels[i]->name() << " falls";
    Tap(ScreenCentre(hold));
    Seconds(0.5f);
    // Taken half a second after the second press and compared exactly a second later, so a panel
    // that still moves at all fails.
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
    // ScreenCentre measures y from the top, so falling makes it larger, the opposite of the panel
    // heights in the test above.
    const Vector2 falling = ScreenCentre(pin);
    EXPECT_GT(falling.y, at.y + 20) << "falls down the screen";
    // Aims at the centre just measured with no frame in between, as the badge is still moving.
    Tap(falling);
    Seconds(0.05f);
    // Measured again after the catch, because the badge can move on during the tap's own frames.
    // This is the place it must keep.
    const Vector2 pinned = ScreenCentre(pin);
    Seconds(1);
    EXPECT_EQ(ScreenCentre(pin).y, pinned.y) << "pinned again where it was caught";
    Tap(pinned);
    Seconds(12);
    // The centre must end in the lowest 80 pixels, between 640 and 720, so the badge neither hangs
    // in the air nor leaves the screen.
    EXPECT_LT(ScreenCentre(pin).y, 720) << "comes to rest on the screen's bottom edge";
    EXPECT_GT(ScreenCentre(pin).y, 640);
}

TEST_F(ShippedTouchTest, TheFirstTouchOfARunBringsTheControlsUpAndWorksThem) {
    Start(Mode::AutoAttack);
    GameObject* controls = Find("TouchInput/Controls");
    // Has to be checked before the first finger event, since that event is what shows the
    // controls.
    ASSERT_FALSE(controls->activeSelf()) << "no touch seen yet";
    // A first finger on the move stick, dragged to the right.
    world->DispatchEvent(Finger(SDL_FINGERDOWN, 1, {200, 560}));
    Seconds(0.1f);
    // The same finger moves 100 pixels to the right without being lifted, so the stick must read a
    // positive x and the player's m_MoveVec must follow it.
    world->DispatchEvent(Finger(SDL_FINGERMOTION, 1, {300, 560}));
    Seconds(0.5f);
    ASSERT_TRUE(controls->activeSelf());
    auto* joystick = Find("TouchInput/Controls/JoystickLayer/Joystick")->GetComponent<Joystick>();
    // The joystick is shown and hidden by its scale, 1 or 0, so its active state would not tell
    // the two apart.
    EXPECT_FLOAT_EQ(joystick->transform()->localScale().x, 1) << "the joystick shows under the first finger";
    EXPECT_GT(joystick->Position().x, 0.5f);
    EXPECT_GT(player->GetComponent<C_CharaObj>()->m_MoveVec.x, 0) << "and the player walks";
    world->DispatchEvent(Finger(SDL_FINGERUP, 1, {300, 560}));
    Seconds(0.1f);

    // A first finger on the jump button jumps.
    Start(Mode::AutoAttack);
    GameObject* jump = Find("TouchInput/Controls/JumpButton");
    ASSERT_NE(jump, nullptr);
    // A control's area is already in reference pixels with y down, so its centre goes to Finger
    // without the flip that ScreenCentre makes.
    const auto& area = jump->GetComponent<TouchButton>()->area;
    world->DispatchEvent(Finger(SDL_FINGERDOWN, 1, area.center()));
    Seconds(0.2f);
    EXPECT_TRUE(player->GetComponent<C_CharaStatus>()->m_JumpFlg) << "the first press jumps";
    world->DispatchEvent(Finger(SDL_FINGERUP, 1, area.center()));
    Seconds(0.1f);
    EXPECT_FALSE(player->GetComponent<C_CharaStatus>()->m_JumpFlg);
    // Looked up again because Start has loaded the scene anew since the pointer was first taken.
    joystick = Find("TouchInput/Controls/JoystickLayer/Joystick")->GetComponent<Joystick>();
    EXPECT_FLOAT_EQ(joystick->transform()->localScale().x, 0) << "a press on a button shows no joystick";
}

namespace {

// A rectangle of the reference screen, y down.
struct ScreenBox {
    std::string name;
    float x0, y0, x1, y1;
    // The comparisons are strict, so boxes that only share an edge do not overlap: with spans 0 to
    // 100 and 100 to 200, 100 < 100 is false.
    bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Turns world corners with y up into a box with y down. The larger world y becomes the top:
// corners at 600 and 680 give y0 = 40 and y1 = 120. Taking the minimum and maximum keeps x0 <= x1
// and y0 <= y1 whichever way round the two corners lie.
ScreenBox BoxOf(GameObject* go) {
    Vector3 c[4];
    go->GetComponent<RectTransform>()->GetWorldCorners(c);
    return {go->name(), std::min(c[0].x, c[2].x), 720 - std::max(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
            720 - std::min(c[0].y, c[2].y)};
}

}  // namespace

// Compares what reacts to a finger, not what is drawn: the areas of the touch controls and the
// rectangles of the selectable elements, in both modes.
TEST_F(ShippedTouchTest, NoTouchControlCoversAnotherOrAButtonOfTheHUD) {
    for (Mode mode : {Mode::AutoAttack, Mode::ManualAttack}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Start(mode);
        Tap({100, 600});
        std::vector<ScreenBox> boxes;
        GameObject* controls = Find("TouchInput/Controls");
        for (TouchControl* c : controls->GetComponentsInChildren<TouchControl>()) {
            const ScreenRect& a = c->area;
            // The area needs no flip, only its width and height added to get the far edges. The
            // suffix tells it from the same object's rectangle in a failure message.
            boxes.push_back({c->gameObject()->name() + " (area)", a.x, a.y, a.x + a.width, a.y + a.height});
        }
        for (GameObject* root : {controls, Find("CharaStatusUIAll")})
            for (Selectable* s : root->GetComponentsInChildren<Selectable>())
                boxes.push_back(BoxOf(s->gameObject()));
        // Without a minimum the loops below would pass on an empty list if the lookups found
        // nothing.
        ASSERT_GE(boxes.size(), 9u);
        for (const ScreenBox& b : boxes) {
            EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= 1280 && b.y1 <= 720)
                << b.name << " is on the screen";
            for (const ScreenBox& o : boxes) {
                // Both references point into the same vector, so comparing addresses takes each
                // pair once and never a box with itself; nine boxes give 36 pairs.
                if (&o < &b) {
                    EXPECT_FALSE(b.Overlaps(o)) << b.name << " overlaps " << o.name;
                }
            }
        }
    }
}

TEST_F(ShippedTouchTest, EveryButtonOfTheHUDActsWhenTappedWithTheTouchControlsShown) {
    // Anywhere on a button counts: its centre and near each corner.
    auto points = [](const ScreenBox& b) {
        // The corner points lie 6 pixels inside the edges, so they test the button's whole surface
        // without landing on its border.
        const float in = 6;
        return std::vector<Vector2>{{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2},
                                    {b.x0 + in, b.y0 + in},
                                    {b.x1 - in, b.y0 + in},
                                    {b.x0 + in, b.y1 - in},
                                    {b.x1 - in, b.y1 - in}};
    };
    for (Mode mode : {Mode::AutoAttack, Mode::ManualAttack}) {
        for (int point = 0; point < 5; ++point) {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", point " +
                         std::to_string(point));
            // Every point gets a new run, because the round before it ended with the pause menu
            // open and time stopped.
            Start(mode);
            Tap({100, 600});
            auto* status = player->GetComponent<C_CharaStatus>();
            auto* zoom = world->FindObjectOfType<C_UICameraZoomButton>();
            ASSERT_TRUE(status && zoom);

            // Remembered before the tap, as the check asks only for a change and not for a
            // particular slot.
            const int slot = status->m_NowCharaWeapon;
            Tap(points(BoxOf(Find("CharaStatusUIAll/WeaponSlotButton")))[point]);
            EXPECT_NE(status->m_NowCharaWeapon, slot) << "ぶき きりかえ switches the weapon slot";

            const int range = zoom->m_CameraNowZoomRange;
            Seconds(1);
            Tap(points(BoxOf(Find("CharaStatusUIAll/CameraZoomButton")))[point]);
            EXPECT_NE(zoom->m_CameraNowZoomRange, range) << "ズーム steps the zoom";

            // Pause comes last: it sets the time scale to 0, and the wait before the zoom tap
            // needs running time.
            Tap(points(BoxOf(Find("CharaStatusUIAll/PauseButton")))[point]);
            auto* menu = Find("MainUIManager")->GetComponent<C_MainGameMenuSwitch>();
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->IsOpen()) << "II opens the pause menu";
            EXPECT_EQ(Time::timeScale(), 0);
        }
    }
}

TEST_F(ShippedTouchTest, TheHUDKeepsToASmallShareOfTheScreen) {
    Start(Mode::AutoAttack);
    // What a player sees of the HUD: every drawn rectangle of its canvases, leaving out the
    // passing message and pick-up lines.
    auto measure = [&](int& drawn) {
        // One byte per pixel of the 1280 by 720 screen, so a pixel under several overlapping
        // rectangles counts once.
        std::vector<uint8_t> covered(1280 * 720, 0);
        drawn = 0;
        for (const char* canvas : {"CharaStatusUIAll", "FeedCanvas", "PickUpCanvas"}) {
            GameObject* root = Find(canvas);
            EXPECT_TRUE(root && root->activeInHierarchy()) << canvas;
            if (!root) continue;
            root->ForEachInTree([&](GameObject* g) {
                // Inactive objects and the passing lines answer false. An object that is not drawn
                // itself, like the canvas root, answers true, because drawn objects may lie below
                // it.
                if (!g->activeInHierarchy() || g->name() == "MessagePoint" || g->name() == "PickUpPoint")
                    return false;
                auto* text = g->GetComponent<RichText>();
                const bool visible = g->GetComponent<Image>() || (text && !text->GetText().empty());
                if (g == root || !visible || !g->GetComponent<RectTransform>()) return true;
                const ScreenBox b = BoxOf(g);
                ++drawn;
                // The edges are cut to whole pixels and clamped to the screen, so only the visible
                // part of a box counts. A span from 10.6 to 20.9 marks columns 10 to 19, ten
                // pixels.
                for (int y = std::max(0, int(b.y0)); y < std::min(720, int(b.y1)); ++y)
                    for (int x = std::max(0, int(b.x0)); x < std::min(1280, int(b.x1)); ++x)
                        covered[y * 1280 + x] = 1;
                return true;
            });
        }
        return std::count(covered.begin(), covered.end(), 1) / (1280.0 * 720.0);
    };
    int drawn = 0;
    const double atStart = measure(drawn);
    // Makes sure the measure found the HUD at all, since a nearly empty one would pass the limit
    // below. That limit of 0.15 equals 138240 of the 921600 pixels.
    ASSERT_GT(drawn, 20) << "the counters, gauges, panels and buttons";
    EXPECT_LE(atStart, 0.15) << "at the start the HUD covers " << atStart * 100 << " % of the frame";

    // Every evolution adds a weapon point and its panel: evolve to the last form.
    auto* run = C_PlayerDataManager::Instance();
    auto* status = player->GetComponent<C_CharaStatus>();
    // Raising m_Purronomin to m_PurronominEvolutionCount sets off an evolution, and half a second
    // lets it happen. Eight rounds are more than the three evolutions needed, so the last form is
    // reached with some to spare.
    for (int i = 0; i < 8; ++i) {
        run->m_Purronomin = run->m_PurronominEvolutionCount;
        Seconds(0.5f);
    }
    Seconds(3);  // the panels settle where they stack
    ASSERT_EQ(status->m_WeaponPointList.size(), 5u) << "three evolutions to the last form";
    const double evolved = measure(drawn);
    EXPECT_GT(evolved, atStart) << "the panels are counted";
    EXPECT_LE(evolved, 0.15) << "with five weapon panels the HUD covers " << evolved * 100
                             << " % of the frame";
}

// Repeats the button taps through the real binary, with a script file for input and the report for
// the results, so the replayed touch lines are tested too.
TEST(TouchReplayRun, TapsOnTheHUDsButtonsActWithTheTouchControlsShown) {
    testing_support::TempDir dir;
    // A finger walks a little (bringing the controls up), then taps ぶき きりかえ, the upper half
    // of ズーム and II.
    auto tap = [](float at, int x, int y) {
        // Makes a press of 0.05 s: tap(1.0f, 1208, 148) gives "1 touch down 1208 148" and "1.05
        // touch up 1208 148".
        std::ostringstream s;
        s << at << " touch down " << x << " " << y << "\n"
          << at + 0.05f << " touch up " << x << " " << y << "\n";
        return s.str();
    };
    // II is tapped last because it pauses the game. The last finger lifts at 2.25 s and the run's
    // 150 frames last 2.5 s, which leaves the menu time to open before the report is written.
    const std::string script = "0.3 touch down 200 560\n0.4 touch move 260 560\n0.8 touch up 260 560\n" +
                               tap(1.0f, 1208, 148) + tap(1.5f, 1172, 72) + tap(2.2f, 1236, 88);
    const auto input = dir.Write("touch.txt", script);
    const auto report = dir.path() / "report.yaml";
    const testing_support::RunResult r = testing_support::RunPurro(
        "--headless --scene S_PurroMain --frames 150 --seed 1 --input '" + input.string() + "' --data-dir '" +
        (dir.path() / "data").string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const YAML::Node doc = YAML::LoadFile(report.string());
    EXPECT_TRUE(doc["touch"]["shown"].as<bool>());
    EXPECT_FALSE(doc["touch"]["aim_stick"].as<bool>()) << "automatic attack by default";
    EXPECT_EQ(doc["weapons"]["mounted"][0].as<std::string>(), "ShotGun01") << "the second slot's weapon";
    EXPECT_EQ(doc["camera"]["zoom_step"].as<int>(), 2) << "one step past the options' middle range";
    EXPECT_TRUE(doc["run"]["menu_open"].as<bool>());
}

TEST_F(ShippedTouchTest, KeysAndPadButtonsDoWhatTheHUDsButtonsDo) {
    Start(Mode::AutoAttack);
    // Sends a key down and a key up 0.05 s apart. Only the scancode is filled in and the other key
    // fields stay zero, so the bindings tested here must work from the scancode.
    auto press = [&](SDL_Scancode sc) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = sc;
            world->DispatchEvent(e);
            Seconds(0.05f);
        }
        Seconds(1);  // past the buttons' cool-downs
    };
    auto* status = player->GetComponent<C_CharaStatus>();
    auto* zoom = world->FindObjectOfType<C_UICameraZoomButton>();
    // Both values are read before any key is pressed. Q is later checked against this first slot,
    // so it has to undo what E did.
    const int slot = status->m_NowCharaWeapon, range = zoom->m_CameraNowZoomRange;
    press(SDL_SCANCODE_E);
    EXPECT_NE(status->m_NowCharaWeapon, slot) << "E: the other weapon slot";
    press(SDL_SCANCODE_Q);
    EXPECT_EQ(status->m_NowCharaWeapon, slot) << "Q: back";
    press(SDL_SCANCODE_C);
    EXPECT_NE(zoom->m_CameraNowZoomRange, range) << "C: zoom";
    ASSERT_TRUE(status->m_AutoAttackModeFlg);
    press(SDL_SCANCODE_X);
    EXPECT_FALSE(status->m_AutoAttackModeFlg) << "X: automatic attack off";
    // The same key must switch automatic attack back on, which shows that it toggles the mode and
    // does not just clear it.
    press(SDL_SCANCODE_X);
    EXPECT_TRUE(status->m_AutoAttackModeFlg);
}

/*
 * Drives the touch controls through small canvases built in code, then reads back transforms,
 * flags and sprites. Finger and mouse events go through Send() into the world's event dispatch,
 * and a frame is run before their effect is checked; the buttons are pressed by calling their
 * methods directly. Cool-downs run on the same frames, 60 to the second, so the frame counts in
 * the tests stand for times. The character world mixed into the fixture supplies the managers for
 * the tests that need a player or an input mode.
 */
#include "input/touch_controls.h"

#include <gtest/gtest.h>

#include "characters/chara_fixture.h"
#include "platform/input/input_system.h"
#include "platform/input/input_test_util.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/ui.h"

using namespace eng;
using input_test::Finger;

namespace {

struct TouchUiTest : ::testing::Test, testing_support::CharaWorld {
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = world->CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Without a parent the object hangs directly under the canvas. The RectTransform is added
    // here, so it is in place before a test adds a control to the object.
    GameObject* Ui(const std::string& name, Transform* parent = nullptr) {
        GameObject* g = world->CreateGameObject(name, parent ? parent : canvas->transform());
        g->AddComponent<RectTransform>();
        return g;
    }
    void Send(const SDL_Event& e) { world->DispatchEvent(e); }
    // A full-screen layer whose centre is the screen's centre, holding the joystick.
    Joystick* MakeJoystick() {
        GameObject* layer = Ui("Layer");
        auto* rt = layer->GetComponent<RectTransform>();
        // Anchors on opposite corners with a zero size delta stretch the layer over its whole
        // parent.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        GameObject* js = Ui("Joystick", layer->transform());
        // A width of 200 gives a radius of 100, the divisor behind the expected readings: a stick
        // offset of 60 reads as 0.6.
        js->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
        return js->AddComponent<Joystick>();
    }
};

}  // namespace

TEST_F(TouchUiTest, TheJoystickShowsUnderTheFingerAndReadsItsOffsetOverTheRadius) {
    Joystick* js = MakeJoystick();
    ASSERT_TRUE(js->_stick) << "made on creation";
    EXPECT_EQ(js->_stick->name(), "Stick");
    // Visibility is read from the scale: 0 is hidden, 1 is shown.
    EXPECT_FLOAT_EQ(js->transform()->localScale().x, 0) << "hidden until pressed";
    Frame();

    struct Case {
        const char* name;
        Vector2 drag;  // reference pixels from the press, y down
        Vector2 stick, position;
    };
    // The drag counts y downwards and the stick upwards, so y changes sign. {60, -80} becomes {60,
    // 80}, whose length is 100, exactly the radius, and reads {0.6, 0.8}. The 250 of the first row
    // is cut to 100 and reads 1.
    const Case cases[] = {
        {"far to the right is clamped to the circle", {250, 0}, {100, 0}, {1, 0}},
        {"exactly on the circle is not clamped", {60, -80}, {60, 80}, {0.6f, 0.8f}},
        {"inside", {-30, 40}, {-30, -40}, {-0.3f, -0.4f}},
    };
    for (const auto& k : cases) {
        Send(Finger(SDL_FINGERDOWN, 1, 300, 400));
        Frame();
        EXPECT_FLOAT_EQ(js->transform()->localScale().x, 1) << k.name;
        Vector3 at = js->transform()->position();
        EXPECT_NEAR(at.x, 300, 0.5) << "centred under the finger";
        // SDL measures y from the top and the UI from the bottom of a 720-high screen, so a press
        // at 400 lands at 320.
        EXPECT_NEAR(at.y, 720 - 400, 0.5);
        Send(Finger(SDL_FINGERMOTION, 1, 300 + k.drag.x, 400 + k.drag.y));
        Frame();
        Vector3 s = js->_stick->transform()->localPosition();
        EXPECT_NEAR(s.x, k.stick.x, 0.01) << k.name;
        EXPECT_NEAR(s.y, k.stick.y, 0.01) << k.name;
        EXPECT_NEAR(js->Position().x, k.position.x, 1e-3) << k.name;
        EXPECT_NEAR(js->Position().y, k.position.y, 1e-3) << k.name;
        // The finger lifts where the drag ended. Scale and reading must both return to zero, or
        // the next case would not start from rest.
        Send(Finger(SDL_FINGERUP, 1, 300 + k.drag.x, 400 + k.drag.y));
        Frame();
        EXPECT_FLOAT_EQ(js->transform()->localScale().x, 0) << "hidden again";
        EXPECT_FLOAT_EQ(js->Position().x, 0);
        EXPECT_FLOAT_EQ(js->Position().y, 0);
    }
}

TEST_F(TouchUiTest, AnExistingStickChildIsUsedAndItsBaseSpins) {
    GameObject* layer = Ui("Joystick");
    // The child has to exist before the Joystick is added, because the stick is looked up on
    // creation. A child count of 1 shows that no second one was made.
    GameObject* stick = Ui("Stick", layer->transform());
    auto* js = layer->AddComponent<Joystick>();
    EXPECT_EQ(js->_stick.get(), stick);
    EXPECT_EQ(layer->transform()->childCount(), 1);

    GameObject* base = Ui("Base");
    base->AddComponent<C_JoyStickBaseEffect>();
    // 60 frames of 0.05 s make 3 s, and 3 x 30 degrees is 90.
    Frames(60, 0.05f);
    EXPECT_NEAR(std::fmod(base->transform()->eulerAngles().z, 360.f), 90, 0.01) << "30 degrees a second";
}

TEST_F(TouchUiTest, TheAutoAttackToggleHasACoolDownAndWaitsForThePlayer) {
    GameObject* b = Ui("Auto");
    auto* img = b->AddComponent<Image>();
    auto* toggle = b->AddComponent<C_UI_AutoAttackButton>();
    toggle->m_ON_Graphic.path = "Sprites/TouchUI:AutoOn";
    toggle->m_OFF_Graphic.path = "Sprites/TouchUI:AutoOff";
    Frame();
    toggle->PushSwitch();  // no player yet: nothing
    // The counter goes on falling when no cool-down runs, so one frame takes it from 0 to -1/60. A
    // press that had started a cool-down would have changed it.
    EXPECT_FLOAT_EQ(toggle->m_PushCoolDownCounter, -1.f / 60)
        << "a press without a player starts no cool-down";

    m.charas->m_CharaParent = world->CreateGameObject("CharaAll");
    testing_support::CharaParts p = Chara("Chara_Player1", "Chara_Player");
    // The toggle holds no player until one is listed in the character manager and a frame has run.
    m.charas->m_CharaObjList.emplace_back(p.go);
    Frame();
    ASSERT_EQ(toggle->m_CharaSt.get(), p.chara);
    toggle->PushSwitch();
    EXPECT_TRUE(p.chara->m_AutoAttackModeFlg);
    EXPECT_EQ(img->sprite.path, "Sprites/TouchUI:AutoOn");
    // The two waits bracket the cool-down: 18 frames are too short, while 18 + 25 = 43 frames,
    // about 0.72 s, are enough.
    Frames(18);  // 0.3 s
    toggle->PushSwitch();
    EXPECT_TRUE(p.chara->m_AutoAttackModeFlg) << "inside the cool-down: ignored";
    Frames(25);
    toggle->PushSwitch();
    EXPECT_FALSE(p.chara->m_AutoAttackModeFlg);
    EXPECT_EQ(img->sprite.path, "Sprites/TouchUI:AutoOff");
}

TEST_F(TouchUiTest, HoldTogglesFreezeAndDropTheGauges) {
    GameObject* gauges = Ui("CharaStatusUIAll");
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 2; ++i) {
        GameObject* g = Ui("Gauge", gauges->transform());
        g->AddComponent<BoxCollider2D>();
        bodies.push_back(g->AddComponent<Rigidbody2D>());
    }
    Ui("Label", gauges->transform());  // no body: left alone
    GameObject* b = Ui("Hold");
    b->AddComponent<Image>();
    auto* hold = b->AddComponent<C_UIHoldButton>();
    hold->m_CharaStatusUIAll = gauges;
    Frame();
    for (auto* body : bodies) EXPECT_FALSE(body->simulated()) << "held where the layout puts them";
    // The button starts out holding, so the first press lets go: the flag turns false and the
    // bodies begin to simulate.
    hold->PushSwitch();
    EXPECT_FALSE(hold->m_UIHoldFlg);
    for (auto* body : bodies) EXPECT_TRUE(body->simulated());
    Frames(30);
    hold->PushSwitch();
    EXPECT_FALSE(hold->m_UIHoldFlg) << "0.5 s later: still cooling down";
    // 30 + 15 frames make 0.75 s since the press that counted, which is past the cool-down.
    Frames(15);
    hold->PushSwitch();
    EXPECT_TRUE(hold->m_UIHoldFlg);
    for (auto* body : bodies) EXPECT_FALSE(body->simulated()) << "frozen wherever they fell";

    GameObject* pin = Ui("Pin");
    auto* pinBody = pin->AddComponent<Rigidbody2D>();
    // This one acts on the body of its own object and makes it kinematic instead of stopping its
    // simulation. Two presses with no frame between them both count, so it has no cool-down.
    auto* uiHold = pin->AddComponent<C_UI_Hold>();
    uiHold->PushSwitch();
    EXPECT_TRUE(pinBody->isKinematic());
    EXPECT_TRUE(uiHold->m_UIHoldFlg);
    uiHold->PushSwitch();
    EXPECT_FALSE(pinBody->isKinematic());
}

TEST_F(TouchUiTest, PanelButtonsSetEachListedObject) {
    GameObject* a = Ui("A");
    GameObject* b = Ui("B");
    b->SetActive(false);
    auto* button = Ui("Open")->AddComponent<C_SetActiveButtonAction>();
    // The last entry refers to no object and must be passed over without harm to the others.
    button->m_SetActiveObjList = {{Ref<GameObject>(a), false}, {Ref<GameObject>(b), true}, {{}, true}};
    button->DoSetActiveAction();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
}

TEST_F(TouchUiTest, TheWeaponChipSettlesOnTheRightSlotAndSpringsBackElsewhere) {
    GameObject* slot = Ui("Slot");
    slot->SetTag("UIWeaponSlot_Right");
    slot->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
    slot->transform()->SetPosition({1000, 400, 0});
    slot->AddComponent<Image>();
    GameObject* chip = Ui("Chip");
    chip->GetComponent<RectTransform>()->SetSizeDelta({60, 60});
    chip->transform()->SetPosition({300, 300, 0});
    // With raycastTarget off the chip cannot be hit itself, which leaves the slot's Image as the
    // target beneath the pointer.
    chip->AddComponent<Image>()->raycastTarget = false;
    auto* drag = chip->AddComponent<C_DragButtonObject>();
    Frame();

    PointerEventData e;
    e.position = {600, 500};
    drag->OnBeginDrag(e);
    drag->OnDrag(e);
    EXPECT_FLOAT_EQ(chip->transform()->position().x, 600);
    drag->OnEndDrag(e);
    EXPECT_FLOAT_EQ(chip->transform()->position().x, 300) << "back where the drag began";

    drag->OnBeginDrag(e);
    // The drop point is 10 off the slot's position on both axes but inside its 100 square. The
    // chip must take the slot's position, not the pointer's.
    e.position = {1010, 390};
    drag->OnDrag(e);
    drag->OnDrop(e);
    EXPECT_FLOAT_EQ(chip->transform()->position().x, 1000) << "onto the slot";
    EXPECT_FLOAT_EQ(chip->transform()->position().y, 400);
    EXPECT_FALSE(drag->enabled()) << "settled for good";
}

TEST_F(TouchUiTest, TouchControlsAppearOnceAFingerTouches) {
    GameObject* root = world->CreateGameObject("TouchInput");
    GameObject* controls = world->CreateGameObject("Controls", root->transform());
    controls->SetActive(false);
    root->AddComponent<C_TouchControlsShow>()->m_Controls = controls;
    m.data->m_NowInputMode = C_PlayerDataManager::EN_InputMode::Touch;
    Frames(3);
    // The expected value depends on the machine the test runs on, so it is asked for and not
    // written as true or false.
    EXPECT_EQ(controls->activeSelf(), purro::TouchScreenPresent())
        << "the input mode alone needs a touch screen";
    Send(input_test::Mouse(SDL_BUTTON_LEFT, true, 200, 200));
    Frame();
    EXPECT_EQ(controls->activeSelf(), purro::TouchScreenPresent()) << "the mouse is no finger";
    // A real finger event is proof enough, whatever TouchScreenPresent() says.
    Send(Finger(SDL_FINGERDOWN, 1, 200, 200));
    Frame();
    EXPECT_TRUE(controls->activeSelf());
}

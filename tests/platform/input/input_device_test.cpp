/*
 * Runs the controller code against pads that SDL itself reports, so device detection, type, button
 * labels, unplugging and rebinding go through SDL rather than hand-made events. Plug attaches a
 * virtual joystick and runs a frame so the world can open it; Press sets a button and runs
 * another, after which the set's edges can be read. A separate test checks the dead zone function
 * on plain numbers, without a world.
 */
#include <gtest/gtest.h>

#include "platform/input/input_test_util.h"

using namespace input_test;
using eng::BindingSource;
using eng::InputDevices;
using eng::PadControl;

namespace {

// Real SDL game controllers, made with SDL's virtual joysticks: they arrive through SDL's
// event queue and the frame's polling like a pad plugged into the machine.
class VirtualPadTest : public ::testing::Test {
protected:
    std::unique_ptr<InputWorld> w;
    std::unique_ptr<PlayerControls> set;

    // A skip returns before the world and set are made, and TearDown still runs, so it has to work
    // with both pointers empty.
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "no game controller support: " << SDL_GetError();
        w = std::make_unique<InputWorld>();
        set = PlayerControls::CreateWithDefaultBindings();
        set->listenOptions.includeUnknownControllers = false;
    }
    void TearDown() override {
        // Taken down in the reverse order of use: the set, its world, the opened controllers, then
        // SDL's devices and subsystem.
        set.reset();
        w.reset();
        eng::RawInput::Reset();  // closes the controllers before SDL goes
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Plugs in a pad SDL identifies by its USB ids; returns its joystick once the world saw it.
    SDL_Joystick* Plug(Uint16 vendor, Uint16 product, const char* name) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = 15;
        d.vendor_id = vendor;
        d.product_id = product;
        d.name = name;
        int index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0) return nullptr;
        // The index is only a position in SDL's device list and can shift, so the lasting instance
        // id is taken at once.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        w->Step();
        // SDL finds a joystick by instance id only while it is open, so this gives null if the
        // Step above did not open the pad.
        return SDL_JoystickFromInstanceID(id);
    }
    void Press(SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
        w->Step();
    }
};

}  // namespace

TEST_F(VirtualPadTest, APlayStationPadIsKnownAndLabelledAsOne) {
    SDL_Joystick* j = Plug(0x054c, 0x09cc, "Test DualShock");
    ASSERT_NE(j, nullptr) << SDL_GetError();
    ASSERT_EQ(InputDevices::All().size(), 1u);
    const eng::InputDevice& pad = InputDevices::All()[0];
    EXPECT_EQ(pad.type(), SDL_CONTROLLER_TYPE_PS4);
    EXPECT_TRUE(pad.IsKnownType());
    EXPECT_EQ(pad.style(), eng::PadStyle::PlayStation);

    Press(j, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(set->AttackButton->WasPressed());
    EXPECT_EQ(InputDevices::Active().slot(), 0);
    // Name without a style follows the active pad, which the press above made this one; the same
    // control reads "A" in the Xbox test.
    EXPECT_EQ(BindingSource::Pad(PadControl::Action1).Name(), "Cross");
    Press(j, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(set->AttackButton->WasReleased());

    // Known pads are heard without including unknown ones.
    eng::LogCapture log;
    set->AttackUp->ListenForBinding();
    Press(j, SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_TRUE(set->AttackUp->HasBinding(BindingSource::Pad(PadControl::Action4)));
    EXPECT_TRUE(log.Contains("Binding added... " + pad.name() + ": Triangle")) << pad.name();
}

TEST_F(VirtualPadTest, UnpluggingMidPressReleasesAndPluggingAgainWorks) {
    SDL_Joystick* j = Plug(0x045e, 0x02ea, "Test Xbox");
    ASSERT_NE(j, nullptr) << SDL_GetError();
    EXPECT_EQ(InputDevices::All()[0].style(), eng::PadStyle::Xbox);
    Press(j, SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(set->AttackButton->IsPressed());
    // The button is still down when the pad goes, so the release edge below comes from the removal
    // alone.
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
    w->Step();
    EXPECT_TRUE(InputDevices::All().empty());
    EXPECT_TRUE(set->AttackButton->WasReleased());
    EXPECT_TRUE(InputDevices::Active().IsNull());

    // The old pointer belonged to the removed joystick, so the new one must replace it before the
    // next Press.
    j = Plug(0x045e, 0x02ea, "Test Xbox");
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(InputDevices::All().size(), 1u);
    Press(j, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(set->AttackButton->WasPressed());
    EXPECT_EQ(BindingSource::Pad(PadControl::Action1).Name(), "A");
}

TEST(DeadZoneFunction, ZeroInsideRescaledOutside) {
    struct Case {
        float in, out;
    };
    // (0.55 - 0.2) / (0.9 - 0.2) = 0.5, and 2 is cut to 1.
    const eng::DeadZone dz{0.2f, 0.9f};
    for (Case c : std::vector<Case>{
             {0, 0}, {0.2f, 0}, {-0.2f, 0}, {0.55f, 0.5f}, {-0.55f, -0.5f}, {0.9f, 1}, {2.f, 1}}) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(eng::ApplyDeadZone(c.in, dz), c.out, 1e-5f);
    }
    // Round: only the length is rescaled.
    eng::Vector2 v = eng::ApplyDeadZone(eng::Vector2{0.33f, 0.44f}, dz);  // length 0.55
    // The length goes from 0.55 to 0.5, so both parts shrink by the same factor: 0.33 * 0.5 / 0.55
    // = 0.3.
    EXPECT_NEAR(v.x, 0.3f, 1e-5f);
    EXPECT_NEAR(v.y, 0.4f, 1e-5f);
}

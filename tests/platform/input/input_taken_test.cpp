// A system can take input events for itself, and RawInput can let go of everything held.
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

// Claims key presses only, and only while `taking` is set, so a release goes on to the others even
// then. `seen` keeps the type of each event handed to OnEvent, in order, which lets a test compare
// the whole delivery at once.
struct Taker : eng::System {
    bool taking = false;
    std::vector<Uint32> seen;
    const char* name() const override { return "taker"; }
    bool TakesEvent(const SDL_Event& e) override { return taking && e.type == SDL_KEYDOWN; }
    void OnEvent(const SDL_Event& e) override { seen.push_back(e.type); }
};

struct Watcher : eng::System {
    std::vector<Uint32> seen;
    const char* name() const override { return "watcher"; }
    int order() const override { return 10; }
    void OnEvent(const SDL_Event& e) override { seen.push_back(e.type); }
};

// `key.state` and `key.repeat` stay 0 whatever the type, so a press made here is told from a
// release by `type` alone.
SDL_Event Key(Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    return e;
}

TEST(InputTaken, ATakenEventReachesOnlyTheSystemThatTookIt) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    // The world takes ownership and hands back a base pointer; the cast is valid because the
    // object was made as a Taker on this very line. Both pointers are good only while `world`
    // lives.
    auto* taker = static_cast<Taker*>(world.AddSystem(std::make_unique<Taker>()));
    auto* watcher = static_cast<Watcher*>(world.AddSystem(std::make_unique<Watcher>()));
    taker->taking = true;
    world.DispatchEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    // A taken press must leave the global key state alone as well as the other systems, yet the
    // taker itself still gets it through OnEvent.
    EXPECT_FALSE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT));
    EXPECT_TRUE(watcher->seen.empty());
    EXPECT_EQ(taker->seen, std::vector<Uint32>{SDL_KEYDOWN});

    world.DispatchEvent(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT));  // not taken
    EXPECT_EQ(watcher->seen, std::vector<Uint32>{SDL_KEYUP});
    // The press sent next equals the first one, so the flag alone decides that it now reaches
    // RawInput.
    taker->taking = false;
    world.DispatchEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    EXPECT_TRUE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT));
}

TEST(InputTaken, ReleaseAllLetsGoWithReleaseEdges) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    world.DispatchEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    world.DispatchEvent(m);
    // Without this check the EXPECT_FALSE after ReleaseAll would also pass if the press had never
    // arrived.
    ASSERT_TRUE(eng::RawInput::GetKey(SDL_SCANCODE_SPACE));
    eng::RawInput::ReleaseAll();
    EXPECT_FALSE(eng::RawInput::GetKey(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(eng::RawInput::GetKeyUp(SDL_SCANCODE_SPACE));
    // SDL numbers the left button 1, while RawInput counts mouse buttons from 0.
    EXPECT_FALSE(eng::RawInput::GetMouseButton(0));
    EXPECT_TRUE(eng::RawInput::GetMouseButtonUp(0));
    EXPECT_FALSE(eng::RawInput::GetKeyUp(SDL_SCANCODE_A)) << "nothing else gets an edge";
}

// What ReleaseAll let go of comes back when play resumes, unless it was really released (or the
// stick moved) in between.
TEST(InputTaken, RestoreHeldGivesBackWhatIsStillHeld) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    // RawInput is static and outlives each test's world, so keys held by an earlier test could
    // still be down here.
    eng::RawInput::Reset();
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERDEVICEADDED;
    // 7 is the joystick id that the later pad events must repeat; the queries below use the pad's
    // index, which is 0.
    pad.cdevice.which = 7;
    world.DispatchEvent(pad);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 7;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    world.DispatchEvent(button);
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.which = 7;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = 32767;
    world.DispatchEvent(stick);
    // Only the axis changes: `value` is still 32767, so both X and Y are now at full deflection.
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    world.DispatchEvent(stick);
    world.DispatchEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    world.DispatchEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    eng::RawInput::BeginFrame();

    eng::RawInput::ReleaseAll();
    EXPECT_FALSE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT));
    EXPECT_EQ(eng::RawInput::GetPadAxis(0, SDL_CONTROLLER_AXIS_LEFTX), 0);
    // Meanwhile: Space is let go of for real, the stick's Y moves back to the middle.
    world.DispatchEvent(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
    // The event still names pad 7 and LEFTY, so only Y returns to the middle. X gets no event and
    // counts as still held over.
    stick.caxis.value = 0;
    world.DispatchEvent(stick);
    eng::RawInput::BeginFrame();

    // Right, button A and the stick's X had no event since ReleaseAll and come back. Space was
    // released and Y was centred, so those two stay at rest.
    eng::RawInput::RestoreHeld();
    EXPECT_TRUE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT));
    EXPECT_TRUE(eng::RawInput::GetKeyDown(SDL_SCANCODE_RIGHT)) << "as if pressed now";
    EXPECT_FALSE(eng::RawInput::GetKey(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(eng::RawInput::GetPadButton(0, SDL_CONTROLLER_BUTTON_A));
    EXPECT_FLOAT_EQ(eng::RawInput::GetPadAxis(0, SDL_CONTROLLER_AXIS_LEFTX), 1);
    EXPECT_EQ(eng::RawInput::GetPadAxis(0, SDL_CONTROLLER_AXIS_LEFTY), 0);

    // Once given back, a second restore changes nothing; a release reads as one.
    world.DispatchEvent(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT));
    eng::RawInput::RestoreHeld();
    EXPECT_FALSE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT));
    EXPECT_TRUE(eng::RawInput::GetKeyUp(SDL_SCANCODE_RIGHT));
    // Button A and the stick's X are still held at this point and would leak into the next test
    // through the static state.
    eng::RawInput::Reset();
}

}  // namespace

// The cost of input in one frame: four pads, a touch stick and button, and one action set of
// nine actions and two vectors (the game's size), idle and while listening for a binding.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine.h"
#include "platform/input/input.h"

namespace {

// Feeds made-up controller events to a world and times the frames that process them. The rig holds
// the world, its input system, the pads, the touch controls and this action set, whose bindings
// tie keys and sticks to named actions. Each timed pass dispatches one stick movement and then
// runs a frame, either with the actions simply being read or with one action listening for a new
// binding. The rig adds the input system before it makes the set, and announces the pads last.
class BenchControls : public eng::PlayerActionSet {
public:
    eng::PlayerAction* fire = CreatePlayerAction("Fire");
    eng::PlayerAction* ml = CreatePlayerAction("Move Left");
    eng::PlayerAction* mr = CreatePlayerAction("Move Right");
    eng::PlayerAction* mu = CreatePlayerAction("Move Up");
    eng::PlayerAction* md = CreatePlayerAction("Move Down");
    eng::PlayerAction* al = CreatePlayerAction("Attack Left");
    eng::PlayerAction* ar = CreatePlayerAction("Attack Right");
    eng::PlayerAction* au = CreatePlayerAction("Attack Up");
    eng::PlayerAction* ad = CreatePlayerAction("Attack Down");
    // Members are initialised in the order they are declared, so the single actions must stand
    // above the pairs built from them. The arguments run left, right, down, up, while the actions
    // above are declared with up before down.
    eng::PlayerTwoAxisAction* move = CreateTwoAxisPlayerAction(ml, mr, md, mu);
    eng::PlayerTwoAxisAction* attack = CreateTwoAxisPlayerAction(al, ar, ad, au);
    BenchControls() {
        using eng::PadControl;
        fire->AddDefaultBinding(SDL_SCANCODE_Z);
        fire->AddDefaultBinding(PadControl::Action1);
        // Each move direction gets a key and a left stick direction; the overload is chosen by the
        // type of the argument. The attack directions further down get the right stick only.
        for (auto [a, k, p] : {std::tuple{ml, SDL_SCANCODE_A, PadControl::LeftStickLeft},
                               std::tuple{mr, SDL_SCANCODE_D, PadControl::LeftStickRight},
                               std::tuple{mu, SDL_SCANCODE_W, PadControl::LeftStickUp},
                               std::tuple{md, SDL_SCANCODE_S, PadControl::LeftStickDown}}) {
            a->AddDefaultBinding(k);
            a->AddDefaultBinding(p);
        }
        al->AddDefaultBinding(PadControl::RightStickLeft);
        ar->AddDefaultBinding(PadControl::RightStickRight);
        au->AddDefaultBinding(PadControl::RightStickUp);
        ad->AddDefaultBinding(PadControl::RightStickDown);
    }
};

struct Rig {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    // Held by pointer so that it can be made in the constructor body, after the input system has
    // been added. Declared after the world, it is destroyed before it.
    std::unique_ptr<BenchControls> set;
    Rig() {
        world.AddSystem(std::make_unique<eng::InputSystem>(world));
        set = std::make_unique<BenchControls>();
        // The ids 1 to 4 must match those that Wiggle computes, or its movements would name pads
        // that were not announced.
        for (SDL_JoystickID id = 1; id <= 4; ++id) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERDEVICEADDED;
            e.cdevice.which = id;
            world.DispatchEvent(e);
        }
        auto* stick = world.CreateGameObject("stick")->AddComponent<eng::TouchStick>();
        stick->area = {0, 0, 640, 720};
        auto* button = world.CreateGameObject("button")->AddComponent<eng::TouchButton>();
        button->area = {1100, 540, 120, 120};
    }
    // Picks the pad from i % 4 and the side from i % 2, so successive calls move different pads in
    // opposite directions: i = 4 sends -30000 to pad 1, i = 5 sends 30000 to pad 2. Both values
    // fit the signed 16-bit axis range, close to its ends.
    void Wiggle(int64_t i) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 1 + static_cast<SDL_JoystickID>(i % 4);
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = static_cast<Sint16>((i % 2) ? 30000 : -30000);
        world.DispatchEvent(e);
    }
};

void BM_InputFrame(benchmark::State& state) {
    Rig rig;
    int64_t i = 0;
    for (auto _ : state) {
        rig.Wiggle(i++);
        rig.world.Frame(1.f / 60.f);
        benchmark::DoNotOptimize(rig.set->move->Value());
    }
}
BENCHMARK(BM_InputFrame);

void BM_InputFrameListening(benchmark::State& state) {
    Rig rig;
    // A reference, so the changes below reach the set's own options; they are made before
    // listening starts.
    auto& o = rig.set->listenOptions;
    o.includeMouseButtons = o.includeUnknownControllers = true;
    o.maxAllowedBindings = 4;
    o.onBindingAdded = nullptr;  // no log lines in the measurement
    o.onBindingRejected = nullptr;
    rig.set->fire->ListenForBinding();
    int64_t i = 0;
    for (auto _ : state) {
        rig.Wiggle(i++);  // every wiggle is a new input, heard (bound or rejected)
        rig.world.Frame(1.f / 60.f);
        // Listening can end during a frame, so it is started again here to keep the next pass
        // measuring the listening state rather than the idle one.
        if (!rig.set->IsListeningForBinding()) rig.set->fire->ListenForBinding();
    }
}
BENCHMARK(BM_InputFrameListening);

}  // namespace

// The UI work of one frame for a menu of 50 controls (buttons with captions, toggles,
// sliders, switches, gauges, a scroll list): idle, with the pointer moving over it, with
// navigation keys, and (apart, as drawing) the UI pass into an off-screen target.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/graphics/render_system.h"
#include "platform/ui/ui.h"

namespace {

// Builds the menu as YAML, 20 + 10 + 10 + 5 + 5 = 50 controls. The spaces in the strings are the
// nesting, so a changed indent moves a component or child elsewhere.
std::string Menu() {
    std::string y = "name: Menu\ncomponents: [{ type: Canvas, firstSelected: B0 }]\nchildren:\n";
    // Five columns 250 apart and ten rows 62 apart: i = 27 is column 2, row 5, at [0, -10].
    auto place = [](int i) {
        int col = i % 5, row = i / 5;
        return "[" + std::to_string(-500 + col * 250) + ", " + std::to_string(300 - row * 62) + "]";
    };
    // Runs on through all the loops while k restarts, so names count from 0 for each kind but no
    // two controls share a cell.
    int i = 0;
    // The captions are not raycast targets, which leaves the pointer to the button. B0 is also the
    // canvas's first selection, so the name must stay.
    for (int k = 0; k < 20; ++k, ++i)
        y += "  - name: B" + std::to_string(k) +
             "\n    components:\n      - { type: RectTransform, sizeDelta: [220, 54], anchoredPosition: " +
             place(i) +
             " }\n      - { type: Image, imageType: Sliced }\n      - { type: Button }\n"
             "      - { type: RichText, text: \"ボタン " +
             std::to_string(k) + "\", fontSize: 24, alignment: Center, raycastTarget: false }\n";
    for (int k = 0; k < 10; ++k, ++i)
        y += "  - name: T" + std::to_string(k) +
             "\n    components:\n      - { type: RectTransform, sizeDelta: [220, 44], anchoredPosition: " +
             place(i) +
             " }\n      - { type: Toggle, isOn: true }\n    children:\n      - name: Label\n"
             "        components: [{ type: RectTransform, sizeDelta: [160, 44], anchoredPosition: [30, 0] }, "
             "{ type: RichText, text: 効果音, fontSize: 24, raycastTarget: false }]\n";
    for (int k = 0; k < 10; ++k, ++i)
        y += "  - name: S" + std::to_string(k) +
             "\n    components:\n      - { type: RectTransform, sizeDelta: [220, 40], anchoredPosition: " +
             place(i) + " }\n      - { type: Slider, maxValue: 100, value: 40 }\n";
    for (int k = 0; k < 5; ++k, ++i)
        y += "  - name: W" + std::to_string(k) +
             "\n    components:\n      - { type: RectTransform, sizeDelta: [100, 44], anchoredPosition: " +
             place(i) + " }\n      - { type: OnOffSwitch, isOn: true }\n";
    for (int k = 0; k < 5; ++k, ++i)
        y += "  - name: P" + std::to_string(k) +
             "\n    components:\n      - { type: RectTransform, sizeDelta: [220, 28], anchoredPosition: " +
             place(i) + " }\n      - { type: ProgressBar, currentPercent: 60, showLabel: true }\n";
    return y;
}

// The world is made without its own systems, so a frame measures just those added here. Both
// system pointers are borrowed from the world.
struct Rig {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    eng::UISystem* ui = nullptr;
    eng::RenderSystem* render = nullptr;
    std::shared_ptr<eng::Template> menu;
    // Without drawing, render stays null and must not be used.
    explicit Rig(bool drawing = false) {
        if (drawing)
            render =
                static_cast<eng::RenderSystem*>(world.AddSystem(std::make_unique<eng::RenderSystem>(world)));
        ui = static_cast<eng::UISystem*>(world.AddSystem(std::make_unique<eng::UISystem>(world)));
        eng::ContentErrors errors;
        menu = eng::Resources::ParseTemplate(Menu(), "bench menu", errors);
        // A menu that fails to parse stops the run, as timing an empty world would give a figure
        // that looks valid.
        if (!menu) throw std::runtime_error(errors.empty() ? "menu" : errors[0].ToString());
        world.Instantiate(menu->root());
        // Two untimed frames, so the work of the first frames after instantiation stays out of the
        // results.
        world.RunFrames(2);
    }
};

void BM_UIFrameIdle(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) rig.world.Frame(1.f / 60.f);
    // Reported so that a change in the size of the menu shows beside the time.
    state.counters["elements"] = static_cast<double>(rig.ui->elements().size());
}
BENCHMARK(BM_UIFrameIdle)->Unit(benchmark::kMicrosecond);

void BM_UIFramePointerMoving(benchmark::State& state) {
    Rig rig;
    int64_t i = 0;
    for (auto _ : state) {
        // Across the grid, over buttons, toggles and sliders, a click every 16th frame.
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // The steps 37 and 23 share no factor with 1000 and 560, so the pointer visits many places
        // before repeating. At i = 30 it is at x = 140 + 110 = 250 and y = 60 + 130 = 190.
        e.motion.x = static_cast<Sint32>(140 + (i * 37) % 1000);
        e.motion.y = static_cast<Sint32>(60 + (i * 23) % 560);
        rig.world.DispatchEvent(e);
        // Press and release both arrive before the frame runs, at the spot the motion event has
        // just moved to.
        if (i % 16 == 0) {
            SDL_Event b{};
            b.type = SDL_MOUSEBUTTONDOWN;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.x = e.motion.x;
            b.button.y = e.motion.y;
            rig.world.DispatchEvent(b);
            b.type = SDL_MOUSEBUTTONUP;
            rig.world.DispatchEvent(b);
        }
        rig.world.Frame(1.f / 60.f);
        ++i;
    }
}
BENCHMARK(BM_UIFramePointerMoving)->Unit(benchmark::kMicrosecond);

// Each key is down for one frame and up in the next, so one move takes two iterations and the time
// is the average of both.
void BM_UIFrameNavigating(benchmark::State& state) {
    Rig rig;
    const SDL_Scancode keys[] = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP};
    int64_t i = 0;
    for (auto _ : state) {
        SDL_Event e{};
        e.type = (i % 2 == 0) ? SDL_KEYDOWN : SDL_KEYUP;
        // Halving i gives the press and its release the same key: 0 and 1 are right, 2 and 3 down,
        // and after eight frames the cycle starts again.
        e.key.keysym.scancode = keys[(i / 2) % 4];
        rig.world.DispatchEvent(e);
        rig.world.Frame(1.f / 60.f);
        ++i;
    }
}
BENCHMARK(BM_UIFrameNavigating)->Unit(benchmark::kMicrosecond);

// Drawing, for reference: the whole UI pass into the software renderer.
void BM_UIDraw(benchmark::State& state) {
    // Drawing must be asked for here, since the loop uses render. The world's own frame is not
    // run, so its update work is not in the time.
    Rig rig(true);
    for (auto _ : state) rig.render->DrawFrame();
}
BENCHMARK(BM_UIDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

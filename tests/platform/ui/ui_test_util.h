/*
 * Gives UI tests a world of their own, a loader for YAML and helpers that turn canvas points into
 * SDL events. A test usually loads its elements, runs a frame so that they are laid out, then
 * sends input and looks at the result. Single events are queued with Send and need a Frame after
 * them; the gestures built on top, such as Press and Drag, run their own frames. A probe component
 * notes which handlers were called and with what values.
 */
#pragma once
// A world with the UI system, UI built from a few lines of YAML, and pointer, key and pad input
// sent as device events. Positions are canvas points: reference pixels, y up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace ui_test {

using eng::Vector2;

// Records the handlers bound to it, in call order: "Click", "Named:x", "Count:3", ...
class UITestProbe : public eng::Component {
    PURRO_COMPONENT(UITestProbe)
public:
    std::vector<std::string> calls;
    template <class V>
    void Fields(V&) {}
    // Publishes the handlers under the names that YAML bindings use, as in "method: Count, arg:
    // 4". A handler left out here cannot be bound that way.
    template <class V>
    static void Methods(V& v) {
        v("Click", &UITestProbe::Click);
        v("Named", &UITestProbe::Named);
        v("Count", &UITestProbe::Count);
        v("Amount", &UITestProbe::Amount);
        v("Flag", &UITestProbe::Flag);
        v("Throw", &UITestProbe::Throw);
    }
    void Click() { calls.push_back("Click"); }
    void Named(std::string s) { calls.push_back("Named:" + s); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    void Amount(float f);
    void Flag(bool b) { calls.push_back(std::string("Flag:") + (b ? "true" : "false")); }
    // Records nothing; it exists to see how a caller copes with a handler that fails.
    void Throw() { throw std::runtime_error("handler failed"); }
};

class UIFixture : public ::testing::Test {
protected:
    eng::World world;

    eng::UISystem* ui() { return world.GetSystem<eng::UISystem>(); }

    // Instantiates a template given as YAML (references are paths below its root).
    eng::GameObject* Load(const std::string& yaml) {
        // Each content error becomes a test failure, but the test goes on; null comes back when no
        // template could be made. The template is kept in templates_ so that it lives as long as
        // the fixture.
        eng::ContentErrors errors;
        auto t = eng::Resources::ParseTemplate(yaml, "ui_test.yaml", errors);
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        if (!t) return nullptr;
        templates_.push_back(t);
        return world.Instantiate(t->root());
    }
    eng::GameObject* Find(const std::string& path) { return world.Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        // A wrong path is reported with its text and gives null instead of a crash inside this
        // helper.
        eng::GameObject* g = Find(path);
        EXPECT_NE(g, nullptr) << path;
        return g ? g->GetComponent<T>() : nullptr;
    }

    void Frame(int n = 1) { world.RunFrames(n); }
    void Send(const SDL_Event& e) { world.DispatchEvent(e); }

    // SDL counts y downwards, so the height is flipped: canvas (640, 480) becomes row 240.
    // Fractions are cut off.
    static SDL_Event MouseButton(bool down, Vector2 p) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(p.x);
        e.button.y = static_cast<Sint32>(720 - p.y);
        return e;
    }
    static SDL_Event MouseMotion(Vector2 p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Sint32>(p.x);
        e.motion.y = static_cast<Sint32>(720 - p.y);
        return e;
    }
    // SDL gives touch positions as fractions of the window, so canvas (640, 180) becomes (0.5,
    // 0.75).
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, Vector2 p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / 1280.f;
        e.tfinger.y = (720 - p.y) / 720.f;
        return e;
    }
    // Fills in the scancode but not the key symbol, so code under test must read the scancode.
    static SDL_Event KeyEvent(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        return e;
    }
    // Whole notches: a value such as 0.5 is cut to 0. Negative values scroll towards the user.
    static SDL_Event Wheel(float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return e;
    }

    void MoveTo(Vector2 p) {
        Send(MouseMotion(p));
        Frame();
    }
    // The motion goes first so that the pointer is already at p when the button goes down; both
    // are handled in the same frame.
    void Press(Vector2 p) {
        Send(MouseMotion(p));
        Send(MouseButton(true, p));
        Frame();
    }
    void Release(Vector2 p) {
        Send(MouseMotion(p));
        Send(MouseButton(false, p));
        Frame();
    }
    // Takes two frames, so press and release are never seen in the same one.
    void Click(Vector2 p) {
        Press(p);
        Release(p);
    }
    // Press, move in steps to `to`, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        // From y 400 to 500 in 5 steps the pointer stops at 420, 440, 460, 480 and 500, with one
        // frame at each. Press and release add two more frames. Step size matters to tests,
        // because scrolling counts from the move that begins the drag.
        Press(from);
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Release(to);
    }
    // Down and up fall in separate frames, so the key is held for one whole frame.
    void Key(SDL_Scancode sc) {
        Send(KeyEvent(sc, true));
        Frame();
        Send(KeyEvent(sc, false));
        Frame();
    }
    // Canvas point of an element's centre.
    static Vector2 Centre(eng::GameObject* g) {
        // Starts from the rectangle's centre rather than the transform's position, which would be
        // the pivot and may lie at an edge.
        eng::Rect r = eng::UIRectOf(g);
        return g->transform()->TransformPoint(r.center());
    }

private:
    // Shared ownership of the loaded templates for the length of the test.
    std::vector<std::shared_ptr<eng::Template>> templates_;
};

}  // namespace ui_test

// The UI system's focus and navigation: the focused control, moves between controls by
// keys, the d-pad or the stick, submit and cancel.
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/raw_input.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system_shared.h"

namespace eng {

using namespace ui_system;

namespace {

// The larger of the stick's two axes must reach this value to count as a direction: 0.49 is
// ignored, 0.5 moves.
constexpr float kStickThreshold = 0.5f;

// Unit steps with y up, as canvas space has it; None gives the zero vector.
Vector2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left: return {-1, 0};
        case MoveDirection::Right: return {1, 0};
        case MoveDirection::Up: return {0, 1};
        case MoveDirection::Down: return {0, -1};
        case MoveDirection::None: break;
    }
    return {};
}

}  // namespace

// The new focus is stored before either handler runs, so OnDeselect already sees it. Passing null
// clears the focus, and passing the focused object again sends nothing.
void UISystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    selected_ = go;
    if (old)
        Execute<IDeselectHandler>(world_, dirty_, old, "OnDeselect",
                                  [&](IDeselectHandler* h) { h->OnDeselect(); });
    // OnDeselect may have moved the focus elsewhere or destroyed the new object; OnSelect is then
    // not sent from here.
    if (go && selected_.get() == go)
        Execute<ISelectHandler>(world_, dirty_, go, "OnSelect", [&](ISelectHandler* h) { h->OnSelect(); });
}

// Goes on past the first list it finds, so with nested lists the inner one scrolls first and then
// each enabled one around it.
void UISystem::ScrollIntoView(GameObject* go) {
    for (GameObject* g = go ? go->parent() : nullptr; g; g = g->parent())
        for (auto* sr : g->GetComponents<ScrollRect>())
            if (sr->isActiveAndEnabled()) sr->ScrollTo(go);
}

Selectable* UISystem::FindSelectable(Selectable* from, MoveDirection dir) {
    if (!from || dir == MoveDirection::None) return nullptr;
    const Navigation& nav = from->navigation;
    switch (nav.mode) {
        case NavigationMode::None: return nullptr;
        case NavigationMode::Explicit: {
            const Ref<GameObject>* to = dir == MoveDirection::Up     ? &nav.selectOnUp
                                        : dir == MoveDirection::Down ? &nav.selectOnDown
                                        : dir == MoveDirection::Left ? &nav.selectOnLeft
                                                                     : &nav.selectOnRight;
            Selectable* s = SelectableOn(to->get());
            // An explicit link is final: if it is empty or its control is not usable there is no
            // move, and the search by position below is not tried.
            return Usable(s) ? s : nullptr;
        }
        case NavigationMode::Horizontal:
            // The mode only rules out directions. For Left and Right the target is still found by
            // position, as in Automatic.
            if (dir == MoveDirection::Up || dir == MoveDirection::Down) return nullptr;
            break;
        case NavigationMode::Vertical:
            if (dir == MoveDirection::Left || dir == MoveDirection::Right) return nullptr;
            break;
        case NavigationMode::Automatic: break;
    }
    Vector2 d = DirectionVector(dir);
    GameObject* fromGo = from->gameObject();
    Affine2 m = fromGo->transform()->WorldMatrix();
    Rect r = UIRectOf(fromGo);
    // The box is axis-aligned even when the control is rotated or scaled, so its half width and
    // half height reach the edge in each of the four directions.
    Rect box = CanvasBounds(m, r);
    // From the middle of the edge that faces the direction.
    Vector2 edge = box.center() + Vector2{d.x * box.width * 0.5f, d.y * box.height * 0.5f};
    Canvas* root = CanvasOf(fromGo);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : selectables_) {
        if (s == from || !Usable(s) || s->gameObject()->destroyPending()) continue;
        if (CanvasOf(s->gameObject()) != root) continue;
        const GameObject* g = s->gameObject();
        Rect sr = CanvasBounds(g->transform()->WorldMatrix(), UIRectOf(g));
        Vector2 v = sr.center() - edge;
        float dot = Vector2::Dot(d, v);
        // Drops controls whose center lies behind the edge or exactly level with it; only those
        // ahead compete.
        if (dot <= 0) continue;
        // The score is the cosine of the angle to the direction divided by the distance, so near
        // and straight ahead wins. Moving right, a center at (100, 0) from the edge scores
        // 100/10000 = 0.01, one at (60, 80) scores 0.006 and one at (40, 20) scores 40/2000 = 0.02
        // and is chosen. The floor keeps a center almost on the edge from dividing by nearly zero.
        float score = dot / std::max(1e-3f, v.sqrMagnitude());
        // On equal scores the control that comes earlier in selectables_ stays.
        if (!best || score > bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

// Does not check the present focus itself: Navigate calls it only when the focused object has no
// enabled control. Among canvases with a usable first control the highest sortingOrder wins, then
// the latest enabled: with orders 0, 5, 5 and serials 9, 3, 4 the third is taken.
void UISystem::SelectFirstIfNone() {
    Canvas* newest = nullptr;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && Usable(SelectableOn(c->firstSelected.get())) &&
            (!newest || c->sortingOrder > newest->sortingOrder ||
             (c->sortingOrder == newest->sortingOrder && c->enableSerial() > newest->enableSerial())))
            newest = c;
    if (!newest) return;
    SetSelectedGameObject(newest->firstSelected.get());
    focusVisible_ = true;
    ScrollIntoView(newest->firstSelected.get());
}

// A move is offered in turn to the control itself, to the move handlers on its object and last to
// the search for a neighbour. The first that uses it ends the chain.
void UISystem::Navigate(MoveDirection dir) {
    if (dir == MoveDirection::None) return;
    Selectable* cur = SelectableOn(selected_.get());
    if (!cur || !cur->isActiveAndEnabled()) {
        SelectFirstIfNone();
        return;
    }
    if (!focusVisible_) {
        // The first move after using the pointer only shows where the focus is.
        focusVisible_ = true;
        return;
    }
    // HandleMove and the handlers may destroy the control. This reference then turns empty, and
    // the checks of it below keep cur from being used afterwards.
    Ref<Selectable> keep(cur);
    bool used = false;
    world_.SafeCall(cur, "OnMove", [&] { used = cur->HandleMove(dir); });
    dirty_ = true;
    if (used) AddCue(Cue::Move);
    if (used || !keep) return;
    AxisEventData ev;
    ev.moveDir = dir;
    ev.moveVector = DirectionVector(dir);
    Execute<IMoveHandler>(world_, dirty_, cur->gameObject(), "OnMove",
                          [&](IMoveHandler* h) { h->OnMove(ev); });
    // A handler that marks the event as used keeps the focus where it is.
    if (ev.used || !keep) return;
    if (Selectable* next = FindSelectable(cur, dir)) {
        SetSelectedGameObject(next->gameObject());
        ScrollIntoView(next->gameObject());
        AddCue(Cue::Move);
    }
}

void UISystem::Submit() {
    GameObject* go = selected_.get();
    if (!go || !go->activeInHierarchy()) return;
    // Unlike the first move after pointer use, a submit both shows the focus and acts at once.
    focusVisible_ = true;
    Execute<ISubmitHandler>(world_, dirty_, go, "OnSubmit", [&](ISubmitHandler* h) { h->OnSubmit(); });
}

// Handlers on the focused object come first; if even one ran, no back button is pressed.
void UISystem::Cancel() {
    if (GameObject* go = selected_.get(); go && go->activeInHierarchy())
        if (Execute<ICancelHandler>(world_, dirty_, go, "OnCancel",
                                    [&](ICancelHandler* h) { h->OnCancel(); }))
            return;
    // The back button of the topmost screen that has one.
    std::vector<Canvas*> order;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) order.push_back(c);
    // Topmost first: higher sortingOrder, then the canvas enabled later.
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->enableSerial() > b->enableSerial();
    });
    for (Canvas* c : order) {
        Button* back = nullptr;
        if (GameObject* named = c->backButton.get(); named && named->activeInHierarchy())
            back = named->GetComponent<Button>();
        // The canvas's own backButton has priority. Markers in its children are searched only when
        // that is unset, inactive or without a Button.
        if (!back)
            for (BackButton* marker : c->gameObject()->GetComponentsInChildren<BackButton>())
                if (marker->isActiveAndEnabled())
                    if (Button* b = marker->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
                        back = b;
                        break;
                    }
        // A screen without a usable back button does not stop the search; the next one below is
        // asked.
        if (!back || !back->isActiveAndEnabled() || !back->IsInteractable()) continue;
        Ref<Button> keep(back);
        // The flash and the cue come before Press, because the click may destroy the button.
        back->FlashPressed();
        AddCue(Cue::Cancel);
        world_.SafeCall(back, "onClick", [&] { back->Press(); });
        dirty_ = true;
        return;
    }
}

// Keeps heldDir_, nextRepeat_ and lastStick_ between calls to tell a new push from a held one.
// Moves are handled before submit and cancel, so a submit in the same frame goes to the newly
// focused control.
void UISystem::ReadNavigationInput() {
    auto anyPad = [](SDL_GameControllerButton b, bool (*fn)(int, SDL_GameControllerButton)) {
        for (int i = 0; i < RawInput::kMaxPads; ++i)
            if (RawInput::padConnected(i) && fn(i, b)) return true;
        return false;
    };
    // The first connected pad pushed far enough decides. The larger axis gives the direction and a
    // tie goes to the horizontal: (0.6, -0.8) is Up, (0.7, 0.7) is Right.
    auto stick = [] {
        for (int i = 0; i < RawInput::kMaxPads; ++i) {
            if (!RawInput::padConnected(i)) continue;
            float x = RawInput::GetPadAxis(i, SDL_CONTROLLER_AXIS_LEFTX);
            float y = RawInput::GetPadAxis(i, SDL_CONTROLLER_AXIS_LEFTY);
            if (std::max(std::fabs(x), std::fabs(y)) < kStickThreshold) continue;
            if (std::fabs(x) >= std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
            return y > 0 ? MoveDirection::Down : MoveDirection::Up;  // the pad's y points down
        }
        return MoveDirection::None;
    };
    struct Binding {
        MoveDirection dir;
        SDL_Scancode key;
        SDL_GameControllerButton pad;
    };
    static const Binding kBindings[] = {
        {MoveDirection::Up, SDL_SCANCODE_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {MoveDirection::Down, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {MoveDirection::Left, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {MoveDirection::Right, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    MoveDirection stickNow = stick();
    MoveDirection fresh = MoveDirection::None;
    // There is no break, so when several directions go down in one frame the last in the table
    // wins.
    for (const Binding& b : kBindings)
        if (RawInput::GetKeyDown(b.key) || anyPad(b.pad, RawInput::GetPadButtonDown)) fresh = b.dir;
    // The stick has no press event, so a change of its direction stands in for one. Rolling from
    // Right to Up moves at once, while resting at Right is left to the repeat below. Keys and
    // d-pad go first.
    if (fresh == MoveDirection::None && stickNow != MoveDirection::None && stickNow != lastStick_)
        fresh = stickNow;
    lastStick_ = stickNow;
    // Any device can keep the direction alive, not just the one that started it.
    auto held = [&](MoveDirection dir) {
        for (const Binding& b : kBindings)
            if (b.dir == dir && (RawInput::GetKey(b.key) || anyPad(b.pad, RawInput::GetPadButton)))
                return true;
        return stickNow == dir;
    };
    const float now = Time::unscaledTime();
    if (fresh != MoveDirection::None) {
        heldDir_ = fresh;
        // With a delay of 0.5 and an interval of 0.1, a direction held from time 0 moves at 0,
        // about 0.5, about 0.6 and so on.
        nextRepeat_ = now + repeatDelay;
        Navigate(fresh);
    } else if (heldDir_ != MoveDirection::None && held(heldDir_)) {
        if (now >= nextRepeat_) {
            // Counted from now and not from the time that was due, so a long frame gives one move
            // instead of a burst to catch up.
            nextRepeat_ = now + repeatInterval;
            Navigate(heldDir_);
        }
    } else {
        heldDir_ = MoveDirection::None;
    }
    if (RawInput::GetKeyDown(SDL_SCANCODE_RETURN) || RawInput::GetKeyDown(SDL_SCANCODE_KP_ENTER) ||
        RawInput::GetKeyDown(SDL_SCANCODE_SPACE) ||
        anyPad(SDL_CONTROLLER_BUTTON_A, RawInput::GetPadButtonDown))
        Submit();
    if (RawInput::GetKeyDown(SDL_SCANCODE_ESCAPE) ||
        anyPad(SDL_CONTROLLER_BUTTON_B, RawInput::GetPadButtonDown))
        Cancel();
}

}  // namespace eng

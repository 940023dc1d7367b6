// The UI system's pointer events: device events queued as they come, then presses, clicks,
// drags, drops, hover and the wheel for the mouse and every finger.
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system_shared.h"

namespace eng {

using namespace ui_system;

namespace {

constexpr float kDoubleClickTime = 0.3f;

// Handlers of interface I on one object: every enabled component on an active object.
template <class I>
bool HasHandler(const GameObject* g) {
    // An object waiting to be destroyed takes no new events, though it may still be in the tree.
    if (!g || !g->activeInHierarchy() || g->destroyPending()) return false;
    for (auto& c : g->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The object itself or its nearest parent that handles I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
    // For a label inside a button inside a list, a click finds the button while the wheel finds
    // the list, provided only the list handles scrolling.
    for (GameObject* g = go; g; g = g->parent())
        if (HasHandler<I>(g)) return g;
    return nullptr;
}

}  // namespace

// Only queues; no handler runs here. The position is stored with each event, so ProcessEvents
// later works with where the pointer was at that moment.
void UISystem::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; only the left button presses UI.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            queue_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? QueuedEvent::Down : QueuedEvent::Up,
                              kMouse,
                              PointerScreenPosition(),
                              {}});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Only the last entry may be merged, so a move never jumps over a press or release:
            // Move, Down, Move, Move leaves three entries, the last with the newest position.
            if (!queue_.empty() && queue_.back().kind == QueuedEvent::Move && queue_.back().pointer == kMouse)
                queue_.back().position = PointerScreenPosition();  // one move per burst is enough
            else queue_.push_back({QueuedEvent::Move, kMouse, PointerScreenPosition(), {}});
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL reports a flipped wheel with both axes reversed; the factor turns them back.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            queue_.push_back({QueuedEvent::Wheel,
                              kMouse,
                              PointerScreenPosition(),
                              {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // SDL gives finger positions as fractions of the window, so (0.5, 0.5) becomes the
            // middle of the reference canvas before the conversion to screen space.
            Vector2 p = ScreenFromReference({e.tfinger.x * kCanvasWidth, e.tfinger.y * kCanvasHeight});
            auto kind = e.type == SDL_FINGERDOWN ? QueuedEvent::Down
                        : e.type == SDL_FINGERUP ? QueuedEvent::Up
                                                 : QueuedEvent::Move;
            // Finger ids are never negative; the mouse keeps -1.
            int64_t id =
                static_cast<int64_t>(e.tfinger.fingerId < 0 ? -e.tfinger.fingerId : e.tfinger.fingerId);
            queue_.push_back({kind, id, p, {}});
            break;
        }
        default: break;
    }
}

// Makes the record on a pointer's first event. Records are held by unique_ptr, so a returned
// reference stays valid when the vector grows, until that record is erased.
UISystem::PointerState& UISystem::Pointer(int64_t id) {
    for (auto& p : pointers_)
        if (p->id == id) return *p;
    auto p = std::make_unique<PointerState>();
    p->id = id;
    p->touch = id != kMouse;
    p->data.pointerId = id;
    pointers_.push_back(std::move(p));
    return *pointers_.back();
}

void UISystem::ProcessEvents() {
    std::vector<QueuedEvent> events;
    // The queue is emptied before any handler runs, so an event queued meanwhile waits for the
    // next call and cannot disturb this loop.
    events.swap(queue_);
    for (const QueuedEvent& q : events) {
        PointerState& p = Pointer(q.pointer);
        switch (q.kind) {
            case QueuedEvent::Down:
                if (p.down) PointerUp(p, p.data.position, PointerButton::Left);  // a release went missing
                PointerDown(p, q.position, PointerButton::Left);
                break;
            case QueuedEvent::Move: PointerMove(p, q.position); break;
            case QueuedEvent::Up:
                // A release without a known press is ignored.
                if (p.down) PointerUp(p, q.position, PointerButton::Left);
                break;
            case QueuedEvent::Wheel: PointerScroll(p, q.position, q.wheel); break;
        }
        // A finger's record lasts only while it is pressed, and p must not be used after this. The
        // mouse's record stays, since it carries the hover between presses.
        if (p.touch && !p.down) std::erase_if(pointers_, [&](auto& s) { return s.get() == &p; });
    }
}

// Compares the old and new chains from the object up to its root. Exits are sent before enters,
// each from the innermost object outwards, and objects in both chains get neither: going from one
// button to another in the same panel leaves the first and enters the second, and the panel hears
// nothing.
void UISystem::UpdateHover(PointerState& p, GameObject* over) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* g = over; g; g = g->parent()) chain.emplace_back(g);
    auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* g) {
        return std::any_of(list.begin(), list.end(), [g](const Ref<GameObject>& r) { return r.get() == g; });
    };
    PointerEventData& d = p.data;
    // A copy, because p.hovered takes the new chain before the handlers run. The references in
    // both lists turn empty for objects that a handler destroys, and those are skipped.
    auto old = p.hovered;
    p.hovered = chain;
    d.pointerEnter = over;
    for (auto& r : old)
        if (GameObject* g = r.get(); g && !contains(chain, g))
            Execute<IPointerExitHandler>(world_, dirty_, g, "OnPointerExit",
                                         [&](IPointerExitHandler* h) { h->OnPointerExit(d); });
    for (auto& r : chain)
        if (GameObject* g = r.get(); g && !contains(old, g))
            Execute<IPointerEnterHandler>(world_, dirty_, g, "OnPointerEnter",
                                          [&](IPointerEnterHandler* h) { h->OnPointerEnter(d); });
}

void UISystem::PointerDown(PointerState& p, Vector2 pos, PointerButton button) {
    PointerEventData& d = p.data;
    d.button = button;
    // Must come before the position is overwritten on the next line.
    d.delta = pos - d.position;
    d.position = pos;
    d.pressPosition = pos;
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    d.dragging = false;
    RaycastResult hit;
    Raycast(pos, &hit);
    d.pointerCurrentRaycast = hit;
    d.pointerPressRaycast = hit;
    Ref<GameObject> over(hit.gameObject);
    // Pointer use hides the focus; the next move by keys or pad brings it back.
    focusVisible_ = false;
    UpdateHover(p, over.get());
    // Pressing elsewhere than on the focused control takes the focus away.
    if (GetEventHandler<ISelectHandler>(over.get()) != selected_.get()) SetSelectedGameObject(nullptr);
    // Held by reference: a handler may destroy its own object on the spot.
    Ref<GameObject> press(GetEventHandler<IPointerDownHandler>(over.get()));
    // Without a press handler the nearest click handler counts as the pressed object, so that
    // PointerUp can still match it and send the click.
    if (press)
        Execute<IPointerDownHandler>(world_, dirty_, press.get(), "OnPointerDown",
                                     [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
    else press = GetEventHandler<IPointerClickHandler>(over.get());
    float now = Time::unscaledTime();
    if (press && press.get() == d.pointerPress.get() && now - d.clickTime < kDoubleClickTime) ++d.clickCount;
    else d.clickCount = 1;
    // Empty if OnPointerDown destroyed the object; the release then sends it nothing.
    d.pointerPress = press.get();
    d.rawPointerPress = over;
    // Looked up apart from the press, so a button in a list can be the pressed object while the
    // list is the one to drag.
    d.pointerDrag = GetEventHandler<IDragHandler>(over.get());
    if (GameObject* drag = d.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(
            world_, dirty_, drag, "OnInitializePotentialDrag",
            [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
    p.down = true;
}

void UISystem::PointerMove(PointerState& p, Vector2 pos) {
    PointerEventData& d = p.data;
    d.delta = pos - d.position;
    d.position = pos;
    RaycastResult hit;
    Raycast(pos, &hit);
    d.pointerCurrentRaycast = hit;
    // The mouse hovers at all times, a finger only while it is down.
    if (!p.touch || p.down) UpdateHover(p, hit.gameObject);
    if (!p.down) return;
    if (!d.pointerDrag) return;
    // Measured from the press and not from the last move, so slow movement adds up: with a
    // threshold of 10, a press at (100, 100) starts to drag at (106, 108).
    if (!d.dragging && (!d.useDragThreshold || Vector2::Distance(pos, d.pressPosition) >= dragThreshold_)) {
        Ref<GameObject> drag = d.pointerDrag;
        Execute<IBeginDragHandler>(world_, dirty_, drag.get(), "OnBeginDrag",
                                   [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
        // Set after OnBeginDrag, so its handlers still see dragging as false. The first OnDrag
        // follows in this same move.
        d.dragging = true;
        // A drag that another object takes ends the press without a click.
        if (GameObject* press = d.pointerPress.get(); press && press != drag.get()) {
            Execute<IPointerUpHandler>(world_, dirty_, press, "OnPointerUp",
                                       [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
            // With the press cleared here, PointerUp sends neither a second OnPointerUp nor a
            // click.
            d.eligibleForClick = false;
            d.pointerPress.Reset();
            d.rawPointerPress.Reset();
        }
    }
    // The drag object is read again, since the handlers above may have destroyed it.
    if (d.dragging)
        if (GameObject* dr = d.pointerDrag.get())
            Execute<IDragHandler>(world_, dirty_, dr, "OnDrag", [&](IDragHandler* h) { h->OnDrag(d); });
}

void UISystem::PointerUp(PointerState& p, Vector2 pos, PointerButton button) {
    PointerEventData& d = p.data;
    d.button = button;
    // A release at a new place first counts as a move, so the hover is current and a drag can
    // still begin or advance before it ends.
    if (pos != d.position) PointerMove(p, pos);
    d.delta = {};
    RaycastResult hit;
    Raycast(pos, &hit);
    d.pointerCurrentRaycast = hit;
    Ref<GameObject> over(hit.gameObject);
    Ref<GameObject> clickHandler(GetEventHandler<IPointerClickHandler>(over.get()));
    if (Ref<GameObject> press = d.pointerPress) {
        Execute<IPointerUpHandler>(world_, dirty_, press.get(), "OnPointerUp",
                                   [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
        // A click needs the release over the same click handler that was pressed: down on A and up
        // on B clicks neither. The press is tested again because OnPointerUp may have destroyed
        // it.
        if (d.eligibleForClick && press && press.get() == clickHandler.get())
            Execute<IPointerClickHandler>(world_, dirty_, press.get(), "OnPointerClick",
                                          [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
    }
    if (d.dragging && d.pointerDrag) {
        // The drop comes before the end of the drag, while pointerDrag and dragging are still set
        // for the target to read.
        if (GameObject* target = GetEventHandler<IDropHandler>(over.get()))
            Execute<IDropHandler>(world_, dirty_, target, "OnDrop", [&](IDropHandler* h) { h->OnDrop(d); });
        if (GameObject* drag = d.pointerDrag.get())
            Execute<IEndDragHandler>(world_, dirty_, drag, "OnEndDrag",
                                     [&](IEndDragHandler* h) { h->OnEndDrag(d); });
    }
    // The press and drag state is cleared only now, because all handlers above receive this data.
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
    d.dragging = false;
    d.eligibleForClick = false;
    p.down = false;
    // A lifted finger is over nothing, so the whole chain gets its exits before ProcessEvents
    // drops the record.
    if (p.touch) UpdateHover(p, nullptr);
}

void UISystem::PointerScroll(PointerState& p, Vector2 pos, Vector2 delta) {
    PointerEventData& d = p.data;
    if (pos != d.position) PointerMove(p, pos);
    RaycastResult hit;
    Raycast(pos, &hit);
    d.pointerCurrentRaycast = hit;
    d.scrollDelta = delta;
    if (GameObject* target = GetEventHandler<IScrollHandler>(hit.gameObject))
        Execute<IScrollHandler>(world_, dirty_, target, "OnScroll",
                                [&](IScrollHandler* h) { h->OnScroll(d); });
    // Reset so that later events of this pointer do not carry an old wheel step.
    d.scrollDelta = {};
}

}  // namespace eng

#pragma once
// What the UI system's files share: the pointer records, the mouse's pointer id and the
// lookups of controls and handlers that several steps of a frame use.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace eng {

namespace ui_system {

constexpr int64_t kMouse = -1;

inline Selectable* SelectableOn(const GameObject* go) {
    if (!go) return nullptr;
    for (UIBehaviour* ub : go->GetComponents<UIBehaviour>())
        if (Selectable* s = ub->AsSelectable()) return s;
    return nullptr;
}

inline bool Usable(const Selectable* s) {
    return s && s->isActiveAndEnabled() && s->IsInteractable() && s->navigation.mode != NavigationMode::None;
}

// The canvas-space box around a rect placed by m.
inline Rect CanvasBounds(const Affine2& m, const Rect& r) {
    Vector2 c[4] = {m.Apply(r.min()), m.Apply({r.xMax(), r.yMin()}), m.Apply(r.max()),
                    m.Apply({r.xMin(), r.yMax()})};
    Vector2 lo = c[0], hi = c[0];
    for (Vector2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

// Runs the handlers of I on one object, each inside the world's error guard; false when it
// has none.
template <class I, class F>
bool Execute(World& world, bool& dirty, GameObject* target, const char* hook, F&& call) {
    if (!target) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    bool any = false;
    for (auto& r : handlers) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        I* h = dynamic_cast<I*>(c);
        any = true;
        world.SafeCall(c, hook, [&] { call(h); });
    }
    if (any) dirty = true;
    return any;
}

}  // namespace ui_system

struct UISystem::QueuedEvent {
    enum Kind { Down, Move, Up, Wheel } kind;
    int64_t pointer;
    Vector2 position;
    Vector2 wheel;
};

struct UISystem::PointerState {
    int64_t id = ui_system::kMouse;
    bool touch = false;
    bool down = false;
    PointerEventData data;
    std::vector<Ref<GameObject>> hovered;  // the object under the pointer and its parents
};

}  // namespace eng

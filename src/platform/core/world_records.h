#pragma once
// The world's own bookkeeping: routines, delayed calls, delayed destroys and scene listeners.
#include <functional>

#include "platform/core/world.h"

namespace eng {

struct World::RoutineEntry {
    uint64_t id;
    Ref<Component> owner;
    Routine routine;
    bool running = false;
    bool stopped = false;
};

struct World::InvokeEntry {
    Ref<Component> owner;
    std::function<void()> fn;
    float at;
    int64_t setFrame;
    bool cancelled = false;
};

struct World::DelayedDestroy {
    Ref<Object> target;
    float at;
};

struct World::Listener {
    int id;
    SceneChanged fn;
    Ref<Object> owner;
    bool hasOwner;
};

}  // namespace eng

// Timed routines and delayed calls, resumed at their step of the frame.
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world_records.h"

namespace eng {

// The id returned stays harmless after the routine has ended: StopRoutine then finds a stopped
// entry or none at all.
RoutineId World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.handle()) return {};
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = owner;
    e->routine = std::move(routine);
    // The first run may start other routines and so grow routines_. The entry is held by a
    // unique_ptr and doesn't move, so this pointer stays valid.
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    // The routine runs at once up to its first wait.
    raw->running = true;
    raw->routine.handle().resume();
    raw->running = false;
    auto& p = raw->routine.handle().promise();
    // The promise has kept the exception that ended the routine; rethrowing it here gives access
    // to its message for the log.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            LogHookError(owner, "coroutine", ex.what());
        } catch (...) {
            LogHookError(owner, "coroutine", "unknown error");
        }
        raw->stopped = true;
    }
    if (raw->routine.done()) raw->stopped = true;
    return {raw->id};
}

// Only sets a mark, because a routine may stop itself or others while it is running. RunRoutines
// removes the entry later.
void World::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e && e->id == id.value) e->stopped = true;
}

void World::StopRoutines(Component* owner) {
    for (auto& e : routines_)
        if (e && e->owner.get() == owner) e->stopped = true;
}

size_t World::routineCount() const {
    size_t n = 0;
    for (auto& e : routines_)
        if (e && !e->stopped) ++n;
    return n;
}

void World::RunRoutines() {
    const int64_t frame = Time::frameCount();
    // Routines started during this pass have already run to their first wait, so the pass leaves
    // them out.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (!e || e->stopped) continue;
        Component* owner = e->owner.get();
        // A routine whose owner is gone or inactive ends for good. The owner's enabled flag plays
        // no part.
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            e->stopped = true;
            continue;
        }
        auto& p = e->routine.handle().promise();
        const WaitState& w = p.wait;
        // A wait set in frame 12 is looked at in frame 13 at the earliest, so a routine advances
        // at most once per frame here.
        if (w.setFrame >= frame) continue;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::Frame: ready = true; break;
            case WaitKind::GameSeconds: ready = Time::time() >= w.until; break;
            case WaitKind::RealSeconds: ready = Time::unscaledTime() >= w.until; break;
            // A missing predicate counts as fulfilled; one that throws ends the routine.
            case WaitKind::Until: try { ready = !w.predicate || w.predicate();
                } catch (const std::exception& ex) {
                    LogHookError(owner, "coroutine condition", ex.what());
                    e->stopped = true;
                }
                break;
        }
        if (!ready || e->stopped) continue;
        e->running = true;
        e->routine.handle().resume();
        e = routines_[i].get();  // the vector may have grown, the entry itself stays put
        e->running = false;
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                // The owner is read afresh, since the routine may have destroyed it while running.
                LogHookError(e->owner.get(), "coroutine", ex.what());
            } catch (...) {
                LogHookError(e->owner.get(), "coroutine", "unknown error");
            }
            e->stopped = true;
        }
        if (e->routine.done()) e->stopped = true;
    }
    // Erased only after the loop, so the indices stay valid, and never while an entry is running,
    // as its coroutine frame is still in use.
    std::erase_if(routines_, [](auto& e) { return !e || (e->stopped && !e->running); });
}

// A negative delay counts as zero, and the recorded frame still holds the call back: with delay 0
// in frame 40 it runs in frame 41 at the earliest.
void World::AddInvoke(Component* owner, std::function<void()> fn, float delay) {
    invokes_.push_back(std::make_unique<InvokeEntry>(
        InvokeEntry{owner, std::move(fn), Time::time() + std::max(0.f, delay), Time::frameCount()}));
}

void World::CancelInvokes(Component* owner) {
    for (auto& e : invokes_)
        if (e && e->owner.get() == owner) e->cancelled = true;
}

bool World::HasInvokes(const Component* owner) const {
    for (auto& e : invokes_)
        if (e && !e->cancelled && e->owner.get() == owner) return true;
    return false;
}

// Unlike a routine, a delayed call still runs when its owner is inactive; only a freed owner drops
// it.
void World::RunInvokes() {
    const int64_t frame = Time::frameCount();
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeEntry* e = invokes_[i].get();
        if (e->cancelled) continue;
        Component* owner = e->owner.get();
        if (!owner) {
            e->cancelled = true;
            continue;
        }
        if (e->setFrame >= frame || Time::time() < e->at) continue;
        // Marked before the call, so that HasInvokes inside the function no longer counts it. The
        // function may add itself again; the new entry lies beyond n and waits for a later pass.
        e->cancelled = true;
        auto fn = std::move(e->fn);
        SafeCall(owner, "Invoke", [&] { fn(); });
    }
    std::erase_if(invokes_, [](auto& e) { return e->cancelled; });
}

}  // namespace eng

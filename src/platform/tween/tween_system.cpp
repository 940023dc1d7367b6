/*
 * Moves every live tween, sequence and delayed call forward once a frame and runs their callbacks.
 * Records sit in slots addressed by index and generation; a Tween handle holds those two numbers
 * plus its system's serial and looks the record up again on each call, so a stale handle does
 * nothing. Advance steps the root tweens through Goto, which turns time into a loop and a
 * fraction; for a sequence it goes on through SequenceGoto and MoveItems, which call Goto for the
 * children. Callbacks may kill any tween, so the code looks a record up again after running one.
 * Release only marks a slot dead, and FreePending recycles it when the outermost pass ends.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tween_core.h"
#include "platform/core/world.h"

namespace eng {

namespace detail {

// One entry of a sequence, either a child tween or a callback. The time `at` is in seconds from
// the start of one pass of the sequence.
struct SeqItem {
    uint32_t index = 0, gen = 0;  // the tween, unless this is a callback
    bool isCallback = false;
    // Keeps a callback from running twice in one pass; cleared when the sequence is rewound or a
    // new forward pass begins.
    bool fired = false;
    double at = 0;
    std::function<void()> callback;
};

// One record serves three kinds: a value tween has a plugin, a sequence has items, and a delayed
// call has neither, only a duration and an onComplete.
struct TweenCore {
    uint32_t index = 0, gen = 0;
    bool isSequence = false;
    // Set once the tween belongs to a sequence. Advance then skips it and its time comes from
    // MoveItems.
    bool nested = false;
    bool started = false;  // start values read, OnStart ran
    bool ended = false;    // inside a sequence: reached its end in this pass
    bool paused = false;
    bool realTime = false;
    // Tells a tween whose target has gone from one that never had any; `target` tests false in
    // both cases.
    bool hasTarget = false;
    bool targetLost = false;
    bool busy = false;               // inside its own update or completion
    bool completeRequested = false;  // Complete() from its own callback: done once it returns
    bool completeWithCallbacks = true;
    Ease ease = kDefaultEase;
    EaseParams easeParams;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    // Loops already reported through onStepComplete; Goto catches this up to the loop it has
    // reached.
    int completedLoops = 0;
    float delay = 0;
    double duration = 0;  // one loop
    double elapsed = 0;   // since creation, delay included
    Ref<Object> target;
    // Kept beside the reference so that tweens can be found by id alone.
    uint64_t targetId = 0;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;
    std::unique_ptr<TweenPlugin> plugin;
    // sequences
    std::vector<SeqItem> items;
    // Start of the tween added last, which is where Join puts the next one. Intervals and
    // callbacks leave it alone.
    double lastAt = 0;
    // The pass the items currently stand in, and below it their position within that pass.
    // Comparing the new position with seqPos decides whether items play forward or backward.
    int seqLoop = 0;
    double seqPos = 0;
};

}  // namespace detail

using detail::TweenCore;

namespace {

// Times within this of an end count as reaching it, so that durations come out in whole
// frames despite float frame steps.
constexpr double kEps = 1e-5;

// A function-local static, so the list exists as soon as anything first asks for it. Handles find
// their system here by serial.
std::vector<TweenSystem*>& LiveSystems() {
    static std::vector<TweenSystem*> v;
    return v;
}
// Starts at 1 because Tween::Owner reads serial 0 as a handle without a system.
uint32_t g_nextSerial = 1;

// Delay plus all loops: a delay of 0.5 and 3 loops of 2 seconds give 6.5. An endless tween (loops
// -1) counts as one loop.
double FullDuration(const TweenCore& c) { return c.delay + c.duration * std::max(c.loops, 1); }

}  // namespace

PURRO_REGISTER_SYSTEM(TweenSystem)

// ---------------------------------------------------------------- system

TweenSystem::TweenSystem(World& world) : world_(world), serial_(g_nextSerial++) {
    LiveSystems().push_back(this);
}

// From here on, handles carrying this serial find no owner and their calls do nothing.
TweenSystem::~TweenSystem() { std::erase(LiveSystems(), this); }

// Finds the system of the current world, or logs an error and returns null, which callers must
// check.
TweenSystem* TweenSystem::Current() {
    World* w = World::CurrentOrNull();
    if (!w) {
        Log::Error("Tweens need a running world");
        return nullptr;
    }
    auto& live = LiveSystems();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (&(*it)->world_ == w) return *it;
    Log::Error("This world has no tween system: the tween or delayed call is ignored");
    return nullptr;
}

// Passes both clocks on, since each root tween chooses its own through realTime.
void TweenSystem::AfterRoutines() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

// Returns null once the slot was released, even if it has been reused since, because releasing
// changes the generation.
TweenCore* TweenSystem::Lookup(uint32_t index, uint32_t gen) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return (s.live && s.gen == gen) ? s.core.get() : nullptr;
}

// Takes a free slot or adds one and points the handle at it. Each record is allocated on its own,
// so its address holds when slots_ grows, which happens when a callback creates tweens while Goto
// still has a reference.
TweenCore* TweenSystem::NewCore(Tween& handle) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().core = std::make_unique<TweenCore>();
    }
    Slot& s = slots_[index];
    s.live = true;
    TweenCore* c = s.core.get();
    c->index = index;
    c->gen = s.gen;
    // New tweens all begin as roots; one added to a sequence later is dropped from this list at
    // the end of a pass.
    roots_.push_back(index);
    handle.system_ = serial_;
    handle.index_ = index;
    handle.gen_ = s.gen;
    return c;
}

Tween TweenSystem::Create(std::unique_ptr<TweenPlugin> plugin, float duration, Object* target) {
    Tween t;
    TweenCore* c = NewCore(t);
    c->plugin = std::move(plugin);
    c->duration = std::max(0.f, duration);
    if (target) {
        c->hasTarget = true;
        c->target = target;
        c->targetId = target->instanceId();
    }
    return t;
}

Sequence TweenSystem::CreateSequence() {
    Sequence s;
    TweenCore* c = NewCore(s);
    c->isSequence = true;
    return s;
}

// With no plugin and no items, Goto merely measures the time and runs fn as onComplete. Killing
// the tween without completing it drops the call.
Tween TweenSystem::CreateDelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
    Tween t;
    TweenCore* c = NewCore(t);
    c->duration = std::max(0.f, seconds);
    c->realTime = ignoreTimeScale;
    c->onComplete = std::move(fn);
    return t;
}

void TweenSystem::Call(const std::function<void()>& fn, const char* what) {
    // A copy, so that a callback may replace or end its own tween while it runs.
    std::function<void()> f = fn;
    world_.SafeCall(nullptr, what, f);
}

void TweenSystem::Advance(float gameDelta, float realDelta) {
    ++passDepth_;
    // Tweens created by callbacks during this pass start advancing in the next frame.
    const size_t n = roots_.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = roots_[i];
        if (!slots_[index].live) continue;
        TweenCore* c = slots_[index].core.get();
        // Remembered so that the lookup after Goto can tell whether a callback released this
        // tween.
        const uint32_t gen = c->gen;
        if (c->nested) continue;
        // A lost target ends the tween without any callbacks.
        if (c->hasTarget && !c->target) {
            Release(*c);
            continue;
        }
        if (c->paused) continue;
        const float step = c->realTime ? realDelta : gameDelta;
        // On a stopped clock nothing happens at all: a tween does not start, and even one of zero
        // length waits for a frame with time in it.
        if (step <= 0) continue;
        c->elapsed += step;
        c->busy = true;
        bool done = Goto(*c, c->elapsed, true);
        c->busy = false;
        if (!Lookup(index, gen)) continue;
        // Completion asked for during Goto was only noted, because the tween was busy; it is
        // carried out now.
        if (done || c->targetLost) Release(*c);
        else if (c->completeRequested) CompleteCore(*c, c->completeWithCallbacks);
    }
    --passDepth_;
    // Only the outermost pass tidies up, since an outer loop is still indexing roots_ and may hold
    // references to records. Dead indices leave roots_ before their slots can be reused; otherwise
    // a reused index would be listed twice and advance twice a frame.
    if (passDepth_ == 0) {
        std::erase_if(roots_, [this](uint32_t i) { return !slots_[i].live || slots_[i].core->nested; });
        FreePending();
    }
}

// Plays tween c to `time` (seconds since its creation, delay included). Returns true once it
// has reached its end (or lost its target).
bool TweenSystem::Goto(TweenCore& c, double time, bool callbacks) {
    const uint32_t index = c.index, gen = c.gen;
    auto alive = [&] { return Lookup(index, gen) != nullptr; };
    if (c.hasTarget && !c.target) {
        c.targetLost = true;
        return true;
    }
    double local = time - c.delay;
    if (!c.started) {
        // Still in the delay: nothing is captured or applied, so the start values are those found
        // when the delay runs out.
        if (local < -kEps) return false;
        c.started = true;
        // Happens once in a tween's life. Rewind leaves `started` set, so later loops reuse the
        // same start values.
        if (c.plugin) c.plugin->Capture();
        if (callbacks && c.onStart) {
            Call(c.onStart, "tween OnStart");
            if (!alive()) return true;
        }
    }
    if (local < 0) local = 0;

    // Split the time into a loop number and a fraction of it. With d = 2 and 3 loops, local = 5
    // gives loop 2 and frac 0.5; local = 6 is the end and gives loop 2 with frac 1.
    int loop = 0;
    double frac = 1;
    bool end = false;
    const double d = c.duration;
    if (d <= kEps) {
        // An empty tween ends at once, wherever its loops would have left it.
        loop = std::max(c.loops, 1) - 1;
        // An endless tween of no length also ends here, as its loop count is taken as 1.
        end = true;
    } else if (c.loops < 0) {
        double q = std::floor(local / d);
        // Capped so that the cast to int cannot overflow; frac still uses the uncapped quotient.
        loop = q > 1e9 ? 1000000000 : static_cast<int>(q);
        frac = local / d - q;
    } else if (local >= d * c.loops - kEps) {
        loop = c.loops - 1;
        end = true;
    } else {
        double q = std::floor(local / d);
        // Guards against rounding in the division: the loop never passes the last one and the
        // fraction never passes 1.
        loop = std::min(static_cast<int>(q), c.loops - 1);
        frac = std::min(1.0, local / d - loop);
    }
    // Odd loops of a yoyo run back: frac 0.25 becomes 0.75 before easing. A yoyo with an even
    // number of loops therefore ends on its start value.
    const bool backwards = c.loopType == LoopType::Yoyo && loop % 2 == 1;

    if (c.isSequence) {
        // The sequence gets the plain loop and fraction, as it works out direction itself. Its own
        // ease is not applied; only the children's are.
        SequenceGoto(c, loop, frac, callbacks);
        if (!alive()) return true;
    } else if (c.plugin) {
        float f = static_cast<float>(backwards ? 1 - frac : frac);
        c.plugin->Apply(Evaluate(c.ease, f, c.easeParams));
    }
    if (callbacks && c.onUpdate) {
        Call(c.onUpdate, "tween OnUpdate");
        if (!alive()) return true;
    }
    // A long frame can cross several loops, and onStepComplete then runs once for each of them.
    // Midway through loop 2 the count is 2; at the end it is the full number.
    const int finished = end ? std::max(c.loops, 1) : loop;
    while (c.completedLoops < finished) {
        ++c.completedLoops;
        if (callbacks && c.onStepComplete) {
            Call(c.onStepComplete, "tween OnStepComplete");
            if (!alive()) return true;
        }
    }
    // Runs last, after the final value has been applied and the last step reported.
    if (end && callbacks && c.onComplete) Call(c.onComplete, "tween OnComplete");
    return end;
}

// Walks through every pass boundary between the old and the new time, so items near the end of a
// pass are not skipped. For a restarting sequence with d = 2, going from 1.5 in loop 0 to 0.5 in
// loop 1 moves the items to 2, rewinds them, then moves them to 0.5.
void TweenSystem::SequenceGoto(TweenCore& c, int loop, double frac, bool callbacks) {
    const uint32_t index = c.index, gen = c.gen;
    const bool yoyo = c.loopType == LoopType::Yoyo;
    const double d = c.duration;
    while (c.seqLoop < loop) {
        // Finish the pass in progress, then turn round (yoyo) or start over (restart).
        MoveItems(c, yoyo && c.seqLoop % 2 == 1 ? 0 : d, callbacks);
        if (!Lookup(index, gen)) return;
        ++c.seqLoop;
        if (!yoyo) {
            // Rewound last to first, so that when several children drive the same property the
            // earliest one writes its start value last.
            for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
                it->fired = false;
                if (TweenCore* ch = it->isCallback ? nullptr : Lookup(it->index, it->gen)) Rewind(*ch);
            }
            c.seqPos = 0;
        } else if (c.seqLoop % 2 == 0) {
            // Callbacks run on forward passes only, so they are armed again when an even loop
            // begins.
            for (auto& it : c.items) it.fired = false;
        }
    }
    // On the way back the position is mirrored: with d = 4, frac 0.25 means position 3.
    const double pos = yoyo && loop % 2 == 1 ? (1 - frac) * d : frac * d;
    MoveItems(c, pos, callbacks);
}

// Brings the items to `pos` in the current pass. Forward, they are handled in the order they were
// added, not by start time, so two callbacks due in the same step run in that order.
void TweenSystem::MoveItems(TweenCore& c, double pos, bool callbacks) {
    const uint32_t index = c.index, gen = c.gen;
    const bool forward = pos >= c.seqPos;
    c.seqPos = pos;
    if (forward) {
        for (size_t i = 0; i < c.items.size(); ++i) {
            // This reference survives the callbacks because a started sequence refuses new items,
            // so the vector cannot grow here.
            detail::SeqItem& it = c.items[i];
            if (it.isCallback) {
                if (it.fired || pos < it.at - kEps) continue;
                // Marked even when callbacks are off, so a silent completion passes over it for
                // good.
                it.fired = true;
                if (callbacks && it.callback) {
                    Call(it.callback, "sequence callback");
                    if (!Lookup(index, gen)) return;
                }
                continue;
            }
            TweenCore* ch = Lookup(it.index, it.gen);
            // Children that have ended are not applied again, which leaves the property free for a
            // later child that drives it.
            if (!ch || ch->ended || pos < it.at - kEps) continue;
            // The child's own time, its delay included: pos 3 and at 2 give 1. The clamp makes a
            // step past the child's end land exactly on it.
            double t = std::clamp(pos - it.at, 0.0, FullDuration(*ch));
            bool done = Goto(*ch, t, callbacks);
            if (!Lookup(index, gen)) return;
            if (done && Lookup(it.index, it.gen)) ch->ended = true;
        }
    } else {
        // Undone last to first, so the earliest child has the final say on a shared property. The
        // children's callbacks stay silent on the way back.
        for (size_t i = c.items.size(); i-- > 0;) {
            detail::SeqItem& it = c.items[i];
            if (it.isCallback) continue;
            TweenCore* ch = Lookup(it.index, it.gen);
            // A child that never started has no captured values, so there is nothing to undo.
            if (!ch || !ch->started || ch->targetLost) continue;
            double full = FullDuration(*ch);
            double t = std::clamp(pos - it.at, 0.0, full);
            Goto(*ch, t, false);
            if (!Lookup(index, gen)) return;
            // Clearing the flag lets the next forward pass play the child again.
            if (Lookup(it.index, it.gen)) ch->ended = t >= full - kEps;
        }
    }
}

// Puts a tween, or a sequence with all its children, back to its start without running callbacks.
// Children that have not started are not applied, since they have captured nothing.
void TweenSystem::Rewind(TweenCore& c) {
    if (c.targetLost) return;
    if (c.isSequence) {
        for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
            it->fired = false;
            if (TweenCore* ch = it->isCallback ? nullptr : Lookup(it->index, it->gen)) Rewind(*ch);
        }
        c.seqLoop = 0;
        c.seqPos = 0;
    } else if (c.plugin && c.started && (!c.hasTarget || c.target)) {
        c.plugin->Apply(Evaluate(c.ease, 0, c.easeParams));
    }
    c.completedLoops = 0;
    c.ended = false;
}

// Jumps to the end and releases the tween. One still in its delay is started on the way, so its
// start values are captured first.
void TweenSystem::CompleteCore(TweenCore& c, bool withCallbacks) {
    if (c.nested) {
        Log::Warning("A tween inside a sequence cannot be completed on its own; complete the sequence");
        return;
    }
    // An endless tween has no end to jump to, so it is left running.
    if (c.loops < 0) return;
    // Called from inside its own update: only note the request, because releasing it here would
    // cut short the Goto further up the stack.
    if (c.busy) {
        c.completeRequested = true;
        c.completeWithCallbacks = withCallbacks;
        return;
    }
    if (c.hasTarget && !c.target) {
        Release(c);
        return;
    }
    const uint32_t index = c.index, gen = c.gen;
    c.elapsed = FullDuration(c);
    c.busy = true;
    Goto(c, c.elapsed, withCallbacks);
    c.busy = false;
    // A callback may already have killed it.
    if (Lookup(index, gen)) Release(c);
}

// Ends a tween and, for a sequence, all its children. No callbacks run. Raising the generation
// makes every handle to it stale at once, and a second call finds the slot dead and returns.
void TweenSystem::Release(TweenCore& c) {
    Slot& s = slots_[c.index];
    if (!s.live || s.gen != c.gen) return;
    s.live = false;
    // Skips 0 on wraparound, as that is the generation an unset record or item carries.
    if (++s.gen == 0) s.gen = 1;
    for (auto& it : c.items)
        if (!it.isCallback)
            if (TweenCore* ch = Lookup(it.index, it.gen)) Release(*ch);
    // The record itself stays until the end of the pass: its callbacks may still be running.
    pendingFree_.push_back(c.index);
}

// Clearing the record also destroys its callbacks and plugin, so whatever they captured is held
// until this point rather than until Release.
void TweenSystem::FreePending() {
    for (uint32_t index : pendingFree_) {
        Slot& s = slots_[index];
        if (s.live) continue;
        *s.core = TweenCore{};
        freeSlots_.push_back(index);
    }
    pendingFree_.clear();
}

int TweenSystem::Kill(const Object* target, bool complete) {
    return target ? KillById(target->instanceId(), complete) : 0;
}

int TweenSystem::Complete(const Object* target, bool withCallbacks) {
    return target ? CompleteById(target->instanceId(), withCallbacks) : 0;
}

// Searches all slots rather than roots_, so children of sequences are found too. Matches are
// collected first because completing one runs callbacks that may create or kill others.
int TweenSystem::KillById(uint64_t id, bool complete) {
    if (id == 0) return 0;
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].core->hasTarget && slots_[i].core->targetId == id)
            found.push_back({i, slots_[i].gen});
    int n = 0;
    for (auto [index, gen] : found) {
        TweenCore* c = Lookup(index, gen);
        if (!c) continue;
        ++n;
        // A child cannot be completed on its own and is simply released; its sequence keeps its
        // length and skips the entry.
        if (complete && !c->nested) {
            CompleteCore(*c, true);
            // It is inside its own callback and will complete once that returns, so it must not be
            // released yet.
            if ((c = Lookup(index, gen)) && c->completeRequested) continue;
        }
        if ((c = Lookup(index, gen))) Release(*c);
    }
    return n;
}

// Children of sequences and endless tweens are passed over and not counted.
int TweenSystem::CompleteById(uint64_t id, bool withCallbacks) {
    if (id == 0) return 0;
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t i : roots_) {
        const Slot& s = slots_[i];
        if (s.live && !s.core->nested && s.core->hasTarget && s.core->targetId == id)
            found.push_back({i, s.gen});
    }
    int n = 0;
    for (auto [index, gen] : found) {
        TweenCore* c = Lookup(index, gen);
        if (!c || c->loops < 0) continue;
        CompleteCore(*c, withCallbacks);
        ++n;
    }
    return n;
}

int TweenSystem::KillAll(bool complete) {
    // Only roots are listed, since releasing a sequence releases its children.
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t i : roots_)
        if (slots_[i].live && !slots_[i].core->nested) found.push_back({i, slots_[i].gen});
    int n = 0;
    for (auto [index, gen] : found) {
        TweenCore* c = Lookup(index, gen);
        if (!c) continue;
        if (complete) CompleteCore(*c, true);
        if ((c = Lookup(index, gen))) Release(*c);
        ++n;
    }
    return n;
}

// Includes paused tweens and those still in their delay. The live check matters because released
// ones stay in roots_ until a pass ends.
int TweenSystem::ActiveCount() const {
    int n = 0;
    for (uint32_t i : roots_)
        if (slots_[i].live && !slots_[i].core->nested) ++n;
    return n;
}

// ---------------------------------------------------------------- handles

TweenSystem* Tween::Owner() const {
    if (system_ == 0) return nullptr;
    // Matched by serial rather than by pointer, so a handle that outlives its system cannot be
    // mistaken for one of a newer system at the same address.
    for (TweenSystem* s : LiveSystems())
        if (s->serial_ == system_) return s;
    return nullptr;
}

// Looked up afresh by every handle method. Do not keep the pointer across a callback, which may
// release the tween.
TweenCore* Tween::Core() const {
    TweenSystem* s = Owner();
    return s ? s->Lookup(index_, gen_) : nullptr;
}

bool Tween::IsActive() const { return Core() != nullptr; }

bool Tween::IsPlaying() const {
    TweenCore* c = Core();
    return c && !c->paused;
}

bool Tween::IsStarted() const {
    TweenCore* c = Core();
    return c && c->started;
}

bool Tween::IsNested() const {
    TweenCore* c = Core();
    return c && c->nested;
}

// Length of one loop without the delay; for a sequence it grows as items are added.
float Tween::Duration() const {
    TweenCore* c = Core();
    return c ? static_cast<float>(c->duration) : 0.f;
}

int Tween::CompletedLoops() const {
    TweenCore* c = Core();
    return c ? c->completedLoops : 0;
}

namespace {
// Timing of a tween is fixed once it plays or sits inside a sequence (which has laid it out).
bool TimingLocked(const TweenCore* c, const char* what) {
    if (!c) return true;
    if (c->started || c->nested) {
        Log::Warning(std::string("Tween.") + what +
                     " ignored: the tween has started or is inside a sequence");
        return true;
    }
    return false;
}
}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = Core()) c->ease = ease;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenCore* c = Core()) {
        c->ease = ease;
        // One argument fills both fields, so the caller need not say which of them the ease uses.
        c->easeParams.overshoot = overshootOrAmplitude;
        c->easeParams.amplitude = overshootOrAmplitude;
        c->easeParams.period = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    TweenCore* c = Core();
    if (!TimingLocked(c, "SetDelay")) c->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    TweenCore* c = Core();
    if (!TimingLocked(c, "SetLoops")) {
        // Any negative count means endless and is stored as -1; 0 becomes 1.
        c->loops = loops < 0 ? -1 : std::max(loops, 1);
        c->loopType = type;
    }
    return *this;
}

// Only Advance reads this, so a tween inside a sequence follows the sequence's clock.
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenCore* c = Core()) c->realTime = ignoreTimeScale;
    return *this;
}

// Changes which object the tween lives and is found by, not what it animates: the plugin stays as
// it was. Null removes the tie.
Tween& Tween::SetTarget(Object* target) {
    if (TweenCore* c = Core()) {
        c->hasTarget = target != nullptr;
        c->target = target;
        c->targetId = target ? target->instanceId() : 0;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onStepComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::Pause() {
    if (TweenCore* c = Core()) c->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (TweenCore* c = Core()) c->paused = false;
    return *this;
}

void Tween::Complete(bool withCallbacks) {
    // Owner() cannot be null here, as Core() has just found the record through it.
    if (TweenCore* c = Core()) Owner()->CompleteCore(*c, withCallbacks);
}

void Tween::Kill(bool complete) {
    TweenCore* c = Core();
    if (!c) return;
    TweenSystem* s = Owner();
    if (complete && !c->nested) {
        s->CompleteCore(*c, true);
        if ((c = Core()) && c->completeRequested) return;  // asked from its own callback
    }
    if ((c = Core())) s->Release(*c);
}

// ---------------------------------------------------------------- sequences

bool Sequence::Add(Tween t, float at, bool join) {
    TweenCore* seq = Core();
    if (!seq) return false;
    if (seq->started || seq->nested) {
        Log::Warning("Cannot add to a sequence that has started or sits inside another sequence");
        return false;
    }
    TweenCore* ch = t.Core();
    // Slot numbers mean something only within one system, so a handle from another one must be
    // refused.
    if (!ch || t.system_ != system_) {
        Log::Warning("Cannot add a tween that has ended (or belongs to another world) to a sequence");
        return false;
    }
    if (ch == seq || ch->nested || ch->started) {
        Log::Warning("Cannot add a tween that has started or already sits in a sequence");
        return false;
    }
    if (ch->loops < 0) {
        Log::Warning("A tween that loops forever plays once inside a sequence");
        ch->loops = 1;
    }
    // Advance stops driving it from now on, even while its index is still in roots_.
    ch->nested = true;
    const double start = join ? seq->lastAt : std::max(0.f, at);
    detail::SeqItem item;
    item.index = t.index_;
    item.gen = t.gen_;
    item.at = start;
    seq->items.push_back(std::move(item));
    seq->lastAt = start;
    // Grows only if the child ends later: a 2 second sequence given a child at 1.5 with a delay of
    // 0.25 and a length of 1 becomes 2.75 long.
    seq->duration = std::max(seq->duration, start + FullDuration(*ch));
    return true;
}

// Starts at the current end, trailing intervals included.
Sequence& Sequence::Append(Tween t) {
    if (TweenCore* c = Core()) Add(t, static_cast<float>(c->duration), false);
    return *this;
}

// Starts together with the tween added last, or at 0 if there is none.
Sequence& Sequence::Join(Tween t) {
    Add(t, 0, true);
    return *this;
}

// A negative time counts as 0. A Join that follows lines up with this tween.
Sequence& Sequence::Insert(float atSeconds, Tween t) {
    Add(t, atSeconds, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenCore* c = Core();
    // Lengthening the sequence is all it takes: the next Append starts at the new end, and with
    // none the gap is a wait before completion.
    if (c && !TimingLocked(c, "AppendInterval")) c->duration += std::max(0.f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenCore* c = Core();
    if (c) InsertCallback(static_cast<float>(c->duration), std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    TweenCore* c = Core();
    if (!c || TimingLocked(c, "InsertCallback")) return *this;
    detail::SeqItem item;
    item.isCallback = true;
    item.at = std::max(0.f, atSeconds);
    item.callback = std::move(fn);
    // A callback placed past the end lengthens the sequence, so that its time is reached.
    c->duration = std::max(c->duration, item.at);
    c->items.push_back(std::move(item));
    return *this;
}

}  // namespace eng

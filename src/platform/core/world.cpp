/*
 * Drives the life of a world: setup, the fixed sequence of steps that makes up a frame, and
 * teardown. Hooks run through SafeCall, and those called every frame go through rosters that hold
 * just the components whose type overrides them. Destruction is queued while hooks run and carried
 * out near the end of the frame, after which the rosters may be packed. The newest world is the
 * current one, and the clock, random numbers and raw input are shared static state that each new
 * world resets.
 */
#include "platform/core/world.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world_records.h"
#include "platform/core/raw_input.h"

namespace eng {

namespace {
World* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 20;
// Components created by before-first-frame hooks start in the same frame, up to this many
// rounds of it; the rest wait for the next frame.
constexpr int kStartRounds = 8;
}  // namespace

namespace detail {
int64_t CurrentFrame() { return Time::frameCount(); }
float CurrentGameTime() { return Time::time(); }
float CurrentRealTime() { return Time::unscaledTime(); }
}  // namespace detail

World::World(WorldConfig config) : config_(config) {
    // Worlds nest like a stack: the destructor puts the previous one back, so they must be
    // destroyed in the reverse order of creation.
    previous_ = g_current;
    g_current = this;
    Time::Reset();
    Random::InitState(config_.seed);
    RawInput::Reset();
    auto untitled = std::make_unique<Scene>("Untitled");
    // Marked loaded at once because root objects take their activity from this flag; in an
    // unloaded scene they would stay inactive and never wake.
    untitled->loaded_ = true;
    activeScene_ = untitled.get();
    scenes_.push_back(std::move(untitled));
    ddol_ = std::make_unique<Scene>("DontDestroyOnLoad");
    ddol_->loaded_ = true;
    if (config_.createSystems) {
        for (auto& f : SystemRegistry::All()) systems_.push_back(f(*this));
        // Systems are called in this order throughout the frame. The sort is stable, so those with
        // equal order() keep the order in which they were registered.
        std::stable_sort(systems_.begin(), systems_.end(),
                         [](auto& a, auto& b) { return a->order() < b->order(); });
    }
}

World::~World() {
    // With this set, a LoadScene call made by a destruction hook does not load at once.
    inFrame_ = true;
    shuttingDown_ = true;
    // Run the destruction hooks of everything still alive (saving on quit relies on them).
    for (auto& s : scenes_) UnloadScene(s.get());
    UnloadScene(ddol_.get());
    // Carries out what the hooks above queued. The systems must still exist here, since they are
    // told of each destroyed component; that is why they are cleared last.
    RunDestruction();
    routines_.clear();
    invokes_.clear();
    loads_.clear();
    scenes_.clear();
    ddol_.reset();
    systems_.clear();
    g_current = previous_;
}

World& World::Current() {
    if (!g_current) throw MissingReferenceError("no world is running");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

System* World::AddSystem(std::unique_ptr<System> s) {
    System* raw = s.get();
    systems_.push_back(std::move(s));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](auto& a, auto& b) { return a->order() < b->order(); });
    return raw;
}

bool World::WindowOwned() const {
    for (auto& s : systems_)
        if (s->ownsWindow()) return true;
    return false;
}

bool World::CaptureScreenshot(const std::string& path, int superSize) {
    for (auto& s : systems_)
        if (s->CaptureScreenshot(path, superSize)) return true;
    return false;
}

void World::LogHookError(Component* c, const char* hook, const char* what) {
    // A null component leaves just the hook name in the message; otherwise it reads like
    // "Exception in Type.Update on 'Name': reason".
    ++hookErrors_;
    std::string who =
        c ? c->Type().name + "." + hook + " on '" + c->gameObject()->name() + "'" : std::string(hook);
    Log::Error("Exception in " + who + ": " + what);
}

// ---------------------------------------------------------------- frame

void World::RunFrames(int count) {
    // The quit flag is tested between frames, so the frame in which quitting is requested still
    // runs to its end.
    for (int i = 0; i < count && !quit_; ++i) Frame(config_.fixedDeltaTime);
}

void World::Frame(float realElapsed) {
    inFrame_ = true;
    // 1. input (edges of events dispatched since the last frame are still set)
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) DispatchEvent(e);
    }
    // Runs before Time::BeginFrame, so the source gets the clock as the previous frame left it.
    if (replay_) replay_->Feed(*this, Time::unscaledTime());
    for (auto& s : systems_) s->BeginFrame();

    // 2. time
    Time::BeginFrame(realElapsed);

    // 3. physics, in fixed steps of game time
    fixedAccumulator_ += Time::deltaTime();
    const float fixed = Time::fixedDeltaTime();
    int steps = 0;
    // Leftover time is carried over: with a step of 0.02, a frame of 0.05 runs two steps and keeps
    // 0.01, and the next such frame has 0.06 and runs three. The small tolerance keeps rounding
    // from delaying a step that is due by a frame. A step of zero runs none.
    while (fixed > 0 && fixedAccumulator_ + 1e-6f >= fixed && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixed;
        ++steps;
        Time::SetInFixedStep(true);
        RunFrameHook(kFixedUpdateRoster, "FixedUpdate", &Component::FixedUpdate);
        for (auto& s : systems_) s->BeforePhysicsStep();
        for (auto& s : systems_) s->PhysicsStep(fixed);
        Time::SetInFixedStep(false);
    }
    // At the limit the backlog is dropped, so that one long stall does not make the following
    // frames run the maximum too.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;

    // 4. before-first-frame hooks
    for (int round = 0; round < kStartRounds && !pendingStart_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        // The list is taken out first because the hooks below can wake components, which appends
        // to pendingStart_ while the batch is being walked.
        batch.swap(pendingStart_);
        std::vector<Ref<Component>> later;
        for (auto& r : batch) {
            Component* c = r.get();
            // A component can be listed twice, as NotifyEnabledChanged adds it again; the started_
            // test keeps Start to one call.
            if (!c || c->started_) continue;
            if (c->isActiveAndEnabled() && !c->destroyPending_) {
                c->started_ = true;
                SafeCall(c, "Start", [c] { c->Start(); });
            } else {
                // Inactive or disabled components stay pending until they can start. Those being
                // destroyed also land here and drop out once their reference is null.
                later.push_back(r);
            }
        }
        // Components created during these hooks start in the same frame, the others wait.
        if (pendingStart_.empty()) {
            pendingStart_ = std::move(later);
            break;
        }
        pendingStart_.insert(pendingStart_.end(), later.begin(), later.end());
        if (round == kStartRounds - 1) break;
    }

    // 5. per-frame hooks
    RunFrameHook(kUpdateRoster, "Update", &Component::Update);

    // 6. routines, delayed calls, tweens
    RunRoutines();
    RunInvokes();
    for (auto& s : systems_) s->AfterRoutines();

    // 7. late hooks
    RunFrameHook(kLateUpdateRoster, "LateUpdate", &Component::LateUpdate);
    for (auto& s : systems_) s->LateUpdate();

    // 8. destruction, scene changes
    for (auto& d : delayedDestroy_) {
        // Destroy without a delay just queues the target, so this loop does not change
        // delayedDestroy_ while walking it, and the RunDestruction below frees the target in this
        // same frame.
        if (d && Time::time() >= d->at) {
            if (Object* o = d->target.get()) {
                if (auto* go = dynamic_cast<GameObject*>(o)) Destroy(go);
                else if (auto* c = dynamic_cast<Component*>(o)) Destroy(c);
            }
            d.reset();
        }
    }
    // Also drops entries whose target was destroyed some other way before its time came.
    std::erase_if(delayedDestroy_, [](auto& d) { return !d || !d->target; });
    RunDestruction();
    AdvanceSceneLoads();
    // The second pass frees what was queued while scenes changed, so it does not live into the
    // next frame.
    RunDestruction();
    PackRosters();
    for (auto& s : systems_) s->EndOfFrame();

    // 9. render
    if (!config_.headless || config_.drawHeadless)
        for (auto& s : systems_) s->Render();
    // Edges are cleared after the frame has seen them, not before the next one starts, so that
    // events dispatched between frames count for the next frame.
    RawInput::BeginFrame();
    inFrame_ = false;
}

void World::RunFrameHook(Roster roster, const char* name, void (Component::*hook)()) {
    const std::vector<Component*>& members = rosters_[roster].members;
    // Components that wake during these hooks have theirs from the next pass on.
    const size_t n = members.size();
    // Walked by index, since a hook may wake components and make the vector reallocate. A
    // component destroyed meanwhile leaves a null, so the places of the others do not shift.
    for (size_t i = 0; i < n; ++i) {
        Component* c = members[i];
        if (c && c->started_ && !c->destroyPending_ && c->isActiveAndEnabled())
            SafeCall(c, name, [c, hook] { (c->*hook)(); });
    }
}

void World::Enlist(Component* c) {
    // The component remembers its place in each list, so Unlist can clear it without a search.
    c->worldIndex_ = components_.size();
    components_.push_back(c);
    const TypeInfo& type = c->Type();
    for (int bit = 0; bit < 6; ++bit)
        if (type.contactHooks & (1u << bit)) ++contactHandlers_[bit];
    const uint8_t overridden = type.frameHooks;
    constexpr uint8_t kBits[kRosterCount] = {hooks::kFixedUpdate, hooks::kUpdate, hooks::kLateUpdate};
    for (int r = 0; r < kRosterCount; ++r) {
        if (!(overridden & kBits[r])) continue;
        c->rosterIndex_[r] = static_cast<uint32_t>(rosters_[r].members.size());
        rosters_[r].members.push_back(c);
    }
}

void World::Unlist(Component* c) {
    if (c->worldIndex_ == SIZE_MAX) return;  // never woke
    // The place is checked to hold this very component before it is cleared, so a stale index
    // cannot wipe out another one.
    if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) {
        components_[c->worldIndex_] = nullptr;
        ++nullComponents_;
    }
    c->worldIndex_ = SIZE_MAX;
    const TypeInfo& type = c->Type();
    for (int bit = 0; bit < 6; ++bit)
        if (type.contactHooks & (1u << bit)) --contactHandlers_[bit];
    for (int r = 0; r < kRosterCount; ++r) {
        uint32_t& at = c->rosterIndex_[r];
        auto& members = rosters_[r].members;
        if (at < members.size() && members[at] == c) {
            members[at] = nullptr;
            ++rosters_[r].holes;
        }
        at = UINT32_MAX;
    }
}

size_t World::ContactHandlers(uint8_t hook) const {
    size_t n = 0;
    for (int bit = 0; bit < 6; ++bit)
        if (hook & (1u << bit)) n += contactHandlers_[bit];
    return n;
}

size_t World::frameHookSlots() const {
    size_t n = components_.size();
    for (const HookRoster& r : rosters_) n += r.members.size();
    return n;
}

void World::PackRosters() {
    // Packed once holes are the most of a list, so that many destroyed objects cost one pass.
    if (nullComponents_ > 64 && nullComponents_ * 2 > components_.size()) {
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
        nullComponents_ = 0;
    }
    for (int r = 0; r < kRosterCount; ++r) {
        HookRoster& roster = rosters_[r];
        if (roster.holes <= 64 || roster.holes * 2 <= roster.members.size()) continue;
        std::erase(roster.members, nullptr);
        // Every survivor may have moved, so its stored index must be rewritten or Unlist would
        // miss it later.
        for (size_t i = 0; i < roster.members.size(); ++i)
            roster.members[i]->rosterIndex_[r] = static_cast<uint32_t>(i);
        roster.holes = 0;
    }
}

void World::DispatchEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) quit_ = true;
    // The first system that claims an event gets it alone, and neither raw input nor the other
    // systems see it. A quit event has already set the flag by then.
    for (auto& s : systems_)
        if (s->TakesEvent(e)) {
            s->OnEvent(e);
            return;
        }
    // Raw input is updated first, so systems that read it in OnEvent see the state with this event
    // included.
    RawInput::HandleEvent(e);
    for (auto& s : systems_) s->OnEvent(e);
}

}  // namespace eng

#include "platform/core/world.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/input_replay.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/raw_input.h"
#include "platform/content/resources.h"
#include "platform/core/time.h"

namespace eng {

namespace {
World* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 20;
constexpr size_t kClonesPerFrame = 32;
}  // namespace

namespace detail {
int64_t CurrentFrame() { return Time::frameCount(); }
float CurrentGameTime() { return Time::time(); }
float CurrentRealTime() { return Time::unscaledTime(); }
}  // namespace detail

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

World::World(WorldConfig config) : config_(config) {
    previous_ = g_current;
    g_current = this;
    Time::Reset();
    Random::InitState(config_.seed);
    RawInput::Reset();
    auto untitled = std::make_unique<Scene>("Untitled");
    untitled->loaded_ = true;
    activeScene_ = untitled.get();
    scenes_.push_back(std::move(untitled));
    ddol_ = std::make_unique<Scene>("DontDestroyOnLoad");
    ddol_->loaded_ = true;
    if (config_.createSystems) {
        for (auto& f : SystemRegistry::All()) systems_.push_back(f(*this));
        std::stable_sort(systems_.begin(), systems_.end(),
                         [](auto& a, auto& b) { return a->order() < b->order(); });
    }
}

World::~World() {
    inFrame_ = true;
    shuttingDown_ = true;
    // Run the destruction hooks of everything still alive (saving on quit relies on them).
    for (auto& s : scenes_) UnloadScene(s.get());
    UnloadScene(ddol_.get());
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
    std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a->order() < b->order(); });
    return raw;
}

void World::LogHookError(Component* c, const char* hook, const char* what) {
    ++hookErrors_;
    std::string who = c ? c->Type().name + "." + hook + " on '" + c->gameObject()->name() + "'" : std::string(hook);
    Log::Error("Exception in " + who + ": " + what);
}

// ---------------------------------------------------------------- frame

void World::RunFrames(int count) {
    for (int i = 0; i < count && !quit_; ++i) Frame(config_.fixedDeltaTime);
}

void World::Frame(float realElapsed) {
    inFrame_ = true;
    // 1. input (edges of events dispatched since the last frame are still set)
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) DispatchEvent(e);
    }
    if (replay_) replay_->Feed(*this, Time::unscaledTime());
    for (auto& s : systems_) s->BeginFrame();

    // 2. time
    Time::BeginFrame(realElapsed);

    // 3. physics, in fixed steps of game time
    fixedAccumulator_ += Time::deltaTime();
    const float fixed = Time::fixedDeltaTime();
    int steps = 0;
    while (fixed > 0 && fixedAccumulator_ + 1e-6f >= fixed && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixed;
        ++steps;
        Time::SetInFixedStep(true);
        RunFrameHook(kFixedUpdateRoster, "FixedUpdate", &Component::FixedUpdate);
        for (auto& s : systems_) s->BeforePhysicsStep();
        for (auto& s : systems_) s->PhysicsStep(fixed);
        Time::SetInFixedStep(false);
    }
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;

    // 4. before-first-frame hooks
    for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        std::vector<Ref<Component>> later;
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c || c->started_) continue;
            if (c->isActiveAndEnabled() && !c->destroyPending_) {
                c->started_ = true;
                SafeCall(c, "Start", [c] { c->Start(); });
            } else {
                later.push_back(r);
            }
        }
        // Components created during these hooks start in the same frame, the others wait.
        if (pendingStart_.empty()) {
            pendingStart_ = std::move(later);
            break;
        }
        pendingStart_.insert(pendingStart_.end(), later.begin(), later.end());
        if (round == 7) break;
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
        if (d && Time::time() >= d->at) {
            if (Object* o = d->target.get()) {
                if (auto* go = dynamic_cast<GameObject*>(o)) Destroy(go);
                else if (auto* c = dynamic_cast<Component*>(o)) Destroy(c);
            }
            d.reset();
        }
    }
    std::erase_if(delayedDestroy_, [](auto& d) { return !d || !d->target; });
    RunDestruction();
    AdvanceSceneLoads();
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
    for (size_t i = 0; i < n; ++i) {
        Component* c = members[i];
        if (c && c->started_ && !c->destroyPending_ && c->isActiveAndEnabled())
            SafeCall(c, name, [c, hook] { (c->*hook)(); });
    }
}

void World::Enlist(Component* c) {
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
        for (size_t i = 0; i < roster.members.size(); ++i)
            roster.members[i]->rosterIndex_[r] = static_cast<uint32_t>(i);
        roster.holes = 0;
    }
}

void World::DispatchEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) quit_ = true;
    for (auto& s : systems_)
        if (s->TakesEvent(e)) {
            s->OnEvent(e);
            return;
        }
    RawInput::HandleEvent(e);
    for (auto& s : systems_) s->OnEvent(e);
}

// ---------------------------------------------------------------- objects

void World::PlaceInScene(GameObject* go, Scene* scene) {
    go->scene_ = scene;
    scene->roots_.push_back(std::unique_ptr<GameObject>(go));
}

GameObject* World::CreateGameObject(const std::string& name, Transform* parent) {
    auto* go = new GameObject(name);
    if (parent) {
        go->parent_ = parent->gameObject();
        parent->gameObject()->children_.push_back(std::unique_ptr<GameObject>(go));
    } else {
        PlaceInScene(go, activeScene_ ? activeScene_ : scenes_.front().get());
    }
    GameObject* p = go->parent_;
    go->RefreshActiveInHierarchy(p ? p->activeInHierarchy_ : go->scene_->loaded_);
    if (go->activeInHierarchy_) Awaken(go);
    return go;
}

GameObject* World::CloneTree(const GameObject* src, RemapTable& table) {
    return GameObject::CloneTree(src, table, false).release();
}

GameObject* World::CloneAndPlace(const GameObject* original, Transform* parent) {
    RemapTable table;
    GameObject* clone = CloneTree(original, table);
    GameObject::RemapTree(clone, table);
    if (parent) {
        clone->parent_ = parent->gameObject();
        parent->gameObject()->children_.push_back(std::unique_ptr<GameObject>(clone));
    } else {
        PlaceInScene(clone, activeScene_ ? activeScene_ : scenes_.front().get());
    }
    return clone;
}

GameObject* World::Awake(GameObject* clone) {
    GameObject* p = clone->parent_;
    clone->RefreshActiveInHierarchy(p ? p->activeInHierarchy_ : clone->scene()->loaded_);
    if (clone->activeInHierarchy_) Awaken(clone);
    return clone;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    Vector3 wp = original->transform()->position();
    float wz = original->transform()->eulerAngles().z;
    GameObject* clone = CloneAndPlace(original, parent);
    if (parent && worldPositionStays) {
        clone->transform_->SetPosition(wp);
        clone->transform_->SetRotationZ(wz);
    }
    return Awake(clone);
}

GameObject* World::Instantiate(const GameObject* original, Vector3 position, float rotationZ, Transform* parent) {
    if (!original) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    // Placed before the creation hooks run, so that they see the final position.
    GameObject* clone = CloneAndPlace(original, parent);
    clone->transform_->SetPosition(position);
    clone->transform_->SetRotationZ(rotationZ);
    return Awake(clone);
}

GameObject* World::Instantiate(const PrefabRef& prefab, Vector3 position, float rotationZ, Transform* parent) {
    GameObject* root = prefab.get();
    if (!root) {
        Log::Error("The object template '" + prefab.path + "' you want to instantiate is missing.");
        return nullptr;
    }
    return Instantiate(root, position, rotationZ, parent);
}

void World::Awaken(GameObject* root) {
    std::vector<GameObject*> objs;
    root->ForEachInTree([&](GameObject* g) {
        if (!g->activeInHierarchy_) return false;
        objs.push_back(g);
        return true;
    });
    for (GameObject* g : objs) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (!g->activeInHierarchy_) break;
            Component* c = g->components_[i].get();
            if (c->destroyPending_) continue;
            if (!c->awakened_) {
                c->awakened_ = true;
                Enlist(c);
                pendingStart_.push_back(c);
                SafeCall(c, "Awake", [c] { c->Awake(); });
            }
            if (c->enabled_ && !c->enabledCalled_ && g->activeInHierarchy_) EnableComponent(c);
        }
    }
}

void World::EnableComponent(Component* c) {
    c->enabledCalled_ = true;
    SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
    c->enabledCalled_ = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::NotifyComponentAdded(Component* c) {
    if (!c->gameObject()->activeInHierarchy_ || c->awakened_) return;
    c->awakened_ = true;
    Enlist(c);
    pendingStart_.push_back(c);
    SafeCall(c, "Awake", [c] { c->Awake(); });
    if (c->enabled_ && !c->enabledCalled_ && c->gameObject()->activeInHierarchy_) EnableComponent(c);
}

void World::NotifyEnabledChanged(Component* c) {
    GameObject* g = c->gameObject();
    if (!g->activeInHierarchy_ || !c->awakened_) return;
    if (c->enabled_ && !c->enabledCalled_) {
        EnableComponent(c);
        if (!c->started_) pendingStart_.push_back(c);
    } else if (!c->enabled_ && c->enabledCalled_) {
        DisableComponent(c);
    }
}

void World::NotifyActiveChanged(GameObject* go, bool /*wasActive*/) {
    std::vector<std::pair<GameObject*, bool>> before;
    go->ForEachInTree([&](GameObject* g) { before.push_back({g, g->activeInHierarchy_}); });
    GameObject* p = go->parent_;
    Scene* s = go->scene();
    go->RefreshActiveInHierarchy(p ? p->activeInHierarchy_ : (s && s->loaded_));
    bool anyChange = false;
    for (auto& [g, was] : before) {
        if (was == g->activeInHierarchy_) continue;
        anyChange = true;
        if (!g->activeInHierarchy_) {
            for (auto& c : g->components_) {
                if (c->enabledCalled_) DisableComponent(c.get());
                StopRoutines(c.get());
            }
        }
    }
    // Activation runs top-down so that parents wake before their children.
    for (auto& [g, was] : before)
        if (!was && g->activeInHierarchy_) Awaken(g);
    if (anyChange)
        for (auto& sys : systems_) sys->OnActiveChanged(go);
}

void World::NotifyLayerChanged(GameObject* go) {
    for (auto& s : systems_) s->OnLayerChanged(go);
}

void World::Destroy(GameObject* go, float delay) {
    if (!go || go->isTemplate_) return;
    if (delay > 0) {
        delayedDestroy_.push_back(std::make_unique<DelayedDestroy>(DelayedDestroy{go, Time::time() + delay}));
        return;
    }
    if (go->destroyPending_) return;
    // Always at the end of the (next) frame, so that a hook may destroy its own object safely.
    go->ForEachInTree([](GameObject* g) { g->destroyPending_ = true; });
    destroyQueue_.push_back(Ref<Object>(go));
}

void World::Destroy(Component* c, float delay) {
    if (!c || c->gameObject()->isTemplate_) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Destroying the transform of '" + c->gameObject()->name() + "' is not permitted.");
        return;
    }
    if (delay > 0) {
        delayedDestroy_.push_back(std::make_unique<DelayedDestroy>(DelayedDestroy{c, Time::time() + delay}));
        return;
    }
    if (c->destroyPending_) return;
    c->destroyPending_ = true;
    destroyQueue_.push_back(Ref<Object>(c));
}

void World::DestroyImmediate(GameObject* go) {
    if (!go || go->isTemplate_) return;
    DestroyNow(go);
}

void World::RunDestruction() {
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& r : batch) {
            Object* o = r.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
        }
    }
}

void World::DestroyNow(GameObject* go) {
    if (go->destroyed_) return;
    std::vector<GameObject*> objs;
    go->ForEachInTree([&](GameObject* g) { objs.push_back(g); });
    for (GameObject* g : objs) {
        g->destroyed_ = true;
        g->destroyPending_ = true;
    }
    std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->enabledCalled_) DisableComponent(c);
        }
    }
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awakened_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (auto& c : g->components_) {
            for (auto& s : systems_) s->OnComponentDestroyed(c.get());
            StopRoutines(c.get());
            Unlist(c.get());
        }
    }
    if (!refs.front()) return;  // a hook destroyed it already
    // Detach from the owner and free the whole subtree.
    std::unique_ptr<GameObject> owned;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == go) {
                owned = std::move(*it);
                list.erase(it);
                return;
            }
    };
    if (go->parent_) take(go->parent_->children_);
    else if (go->scene_) take(go->scene_->roots_);
    owned.reset();
}

void World::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject();
    Ref<Component> keep(c);
    if (c->enabledCalled_) DisableComponent(c);
    if (keep && c->awakened_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    if (!keep) return;
    for (auto& s : systems_) s->OnComponentDestroyed(c);
    StopRoutines(c);
    Unlist(c);
    auto& list = g->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go;
    while (root->parent_) root = root->parent_;
    if (root != go) Log::Warning("DontDestroyOnLoad only works for root objects; keeping the root of '" + go->name() + "'");
    Scene* s = root->scene_;
    if (!s || s == ddol_.get()) return;
    for (auto it = s->roots_.begin(); it != s->roots_.end(); ++it)
        if (it->get() == root) {
            auto owned = std::move(*it);
            s->roots_.erase(it);
            root->scene_ = ddol_.get();
            ddol_->roots_.push_back(std::move(owned));
            return;
        }
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject* g) {
        if (!g->activeInHierarchy_) return false;
        if (g->tag_ == tag && !g->destroyed_) out.push_back(g);
        return true;
    });
    return out;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

GameObject* World::Find(const std::string& name) const {
    if (name.find('/') != std::string::npos) {
        std::string first = name.substr(0, name.find('/'));
        std::string rest = name.substr(first.size() + 1);
        GameObject* found = nullptr;
        auto search = [&](const Scene* s) {
            for (auto& r : s->roots())
                if (!found && r->name() == first && r->activeInHierarchy())
                    if (Transform* t = r->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                        found = t->gameObject();
        };
        for (auto& s : scenes_) search(s.get());
        search(ddol_.get());
        return found;
    }
    GameObject* found = nullptr;
    ForEachObject([&](GameObject* g) {
        if (found || !g->activeInHierarchy_) return false;
        if (g->name_ == name) found = g;
        return true;
    });
    return found;
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.handle()) return {};
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = owner;
    e->routine = std::move(routine);
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    // The routine runs at once up to its first wait.
    raw->running = true;
    raw->routine.handle().resume();
    raw->running = false;
    auto& p = raw->routine.handle().promise();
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
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (!e || e->stopped) continue;
        Component* owner = e->owner.get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            e->stopped = true;
            continue;
        }
        auto& p = e->routine.handle().promise();
        const WaitState& w = p.wait;
        if (w.setFrame >= frame) continue;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::Frame: ready = true; break;
            case WaitKind::GameSeconds: ready = Time::time() >= w.until; break;
            case WaitKind::RealSeconds: ready = Time::unscaledTime() >= w.until; break;
            case WaitKind::Until:
                try {
                    ready = !w.predicate || w.predicate();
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
                LogHookError(e->owner.get(), "coroutine", ex.what());
            } catch (...) {
                LogHookError(e->owner.get(), "coroutine", "unknown error");
            }
            e->stopped = true;
        }
        if (e->routine.done()) e->stopped = true;
    }
    std::erase_if(routines_, [](auto& e) { return !e || (e->stopped && !e->running); });
}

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
        e->cancelled = true;
        auto fn = std::move(e->fn);
        SafeCall(owner, "Invoke", [&] { fn(); });
    }
    std::erase_if(invokes_, [](auto& e) { return e->cancelled; });
}

// ---------------------------------------------------------------- scenes

Scene* World::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name_ == name && s->loaded_) return s.get();
    return nullptr;
}

bool World::SetActiveScene(Scene* s) {
    if (!s || !s->loaded_ || s == ddol_.get()) return false;
    Scene* prev = activeScene_;
    if (prev == s) return true;
    activeScene_ = s;
    auto listeners = sceneListeners_.size();
    for (size_t i = 0; i < listeners; ++i) {
        Listener* l = sceneListeners_[i].get();
        if (l->hasOwner && !l->owner) continue;
        try {
            l->fn(prev, s);
        } catch (const std::exception& ex) {
            LogHookError(nullptr, "activeSceneChanged", ex.what());
        }
    }
    std::erase_if(sceneListeners_, [](auto& l) { return l->hasOwner && !l->owner; });
    return true;
}

int World::AddActiveSceneChanged(SceneChanged fn, Object* owner) {
    int id = nextListenerId_++;
    sceneListeners_.push_back(std::make_unique<Listener>(Listener{id, std::move(fn), Ref<Object>(owner), owner != nullptr}));
    return id;
}

void World::RemoveActiveSceneChanged(int id) {
    std::erase_if(sceneListeners_, [id](auto& l) { return l->id == id; });
}

bool World::LoadScene(const std::string& name, LoadSceneMode mode) {
    AsyncOperation* op = LoadSceneAsync(name, mode);
    if (!op) return false;
    // Inside a frame, the load completes at the end of this frame.
    op->stage_ = -1;
    if (!inFrame_) AdvanceSceneLoads();
    return !op->failed_;
}

AsyncOperation* World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!Resources::SceneExists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no scene file of that name");
        return nullptr;
    }
    auto op = std::make_unique<AsyncOperation>();
    op->sceneName_ = name;
    op->mode_ = mode;
    loads_.push_back(std::move(op));
    return loads_.back().get();
}

void World::AdvanceSceneLoads() {
    for (size_t i = 0; i < loads_.size(); ++i) {
        AsyncOperation& op = *loads_[i];
        if (op.done_) continue;
        bool immediate = op.stage_ == -1;
        do {
            if (op.stage_ <= 0) {
                op.asset_ = Resources::LoadScene(op.sceneName_);
                if (!op.asset_) {
                    op.failed_ = op.done_ = true;
                    Log::Error("Scene '" + op.sceneName_ + "' failed to load");
                    break;
                }
                op.staged_ = std::make_unique<Scene>(op.sceneName_);
                op.stage_ = 1;
                op.progress_ = 0.3f;
                if (!immediate) break;
            }
            if (op.stage_ == 1) {
                auto& roots = op.asset_->roots();
                size_t end = immediate ? roots.size() : std::min(roots.size(), op.cloned_ + kClonesPerFrame);
                for (; op.cloned_ < end; ++op.cloned_) {
                    RemapTable table;
                    GameObject* clone = CloneTree(roots[op.cloned_].get(), table);
                    clone->scene_ = op.staged_.get();
                    op.staged_->roots_.push_back(std::unique_ptr<GameObject>(clone));
                    // References between roots of a scene are remapped after all are cloned.
                }
                op.progress_ = roots.empty() ? 0.9f : 0.3f + 0.6f * static_cast<float>(op.cloned_) / roots.size();
                if (op.cloned_ >= roots.size()) {
                    op.stage_ = 2;
                    op.progress_ = 0.9f;
                }
                if (!immediate) break;
            }
            if (op.stage_ == 2) {
                // Activation happens in request order, and only when allowed.
                bool earlierPending = false;
                for (size_t j = 0; j < i; ++j) earlierPending = earlierPending || !loads_[j]->done_;
                if (earlierPending || (!op.allowSceneActivation && !immediate)) break;
                ActivateStaged(op);
            }
        } while (false);
    }
}

bool World::ActivateStaged(AsyncOperation& op) {
    // Remap references across the scene's roots, which were cloned one by one.
    RemapTable table;
    {
        auto& srcRoots = op.asset_->roots();
        auto& dstRoots = op.staged_->roots_;
        std::function<void(const GameObject*, GameObject*)> pair = [&](const GameObject* s, GameObject* d) {
            table[s] = d;
            table[s->transform()] = d->transform();
            size_t ci = 0;
            for (auto& c : s->components_) {
                if (c.get() == s->transform()) continue;
                while (ci < d->components_.size() && d->components_[ci].get() == d->transform()) ++ci;
                if (ci < d->components_.size()) table[c.get()] = d->components_[ci++].get();
            }
            for (size_t k = 0; k < s->children_.size() && k < d->children_.size(); ++k)
                pair(s->children_[k].get(), d->children_[k].get());
        };
        for (size_t k = 0; k < srcRoots.size() && k < dstRoots.size(); ++k) pair(srcRoots[k].get(), dstRoots[k].get());
        for (auto& r : dstRoots) GameObject::RemapTree(r.get(), table);
    }
    Scene* prevActive = activeScene_;
    if (op.mode_ == LoadSceneMode::Single) {
        for (auto& s : scenes_) UnloadScene(s.get());
        RunDestruction();
        scenes_.clear();
        prevActive = nullptr;
        activeScene_ = nullptr;
    } else {
        // The empty placeholder scene of a fresh world goes away with the first real scene.
        for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
            if ((*it)->name_ == "Untitled" && (*it)->roots_.empty()) {
                if (activeScene_ == it->get()) {
                    activeScene_ = nullptr;
                    prevActive = nullptr;
                }
                scenes_.erase(it);
                break;
            }
    }
    Scene* s = op.staged_.get();
    s->loaded_ = true;
    scenes_.push_back(std::move(op.staged_));
    std::vector<GameObject*> roots = s->GetRootGameObjects();
    bool becomesActive = op.mode_ == LoadSceneMode::Single || !activeScene_;
    if (becomesActive) activeScene_ = s;
    for (GameObject* r : roots) r->RefreshActiveInHierarchy(true);
    for (GameObject* r : roots)
        if (r->activeInHierarchy_ && !r->destroyed_) Awaken(r);
    op.progress_ = 1.f;
    op.done_ = true;
    op.asset_.reset();
    if (becomesActive) {
        activeScene_ = prevActive;
        SetActiveScene(s);
    }
    return true;
}

bool World::LoadFirstScene(const std::string& name) {
    if (!LoadScene(name, LoadSceneMode::Additive)) return false;
    if (!inFrame_) return SetActiveScene(GetSceneByName(name));
    return true;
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

void World::UnloadScene(Scene* s) {
    if (!s) return;
    std::vector<Ref<GameObject>> roots;
    for (auto& r : s->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (GameObject* g = r.get()) DestroyNow(g);
    s->loaded_ = false;
}

}  // namespace eng

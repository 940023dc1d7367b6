#pragma once
// The running game world: scenes, objects, the frame, routines and delayed calls.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/type_info.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/system.h"

union SDL_Event;

namespace eng {

struct WorldConfig {
    bool headless = true;
    float fixedDeltaTime = 1.f / 60.f;  // frame step of headless runs
    uint64_t seed = 0;
    bool createSystems = true;  // tests may build a bare world
    bool drawHeadless = false;  // headless runs draw every frame off-screen (to measure drawing)
};

class World;

// A reference to an object template by path, as content's PrefabRef is: get() finds the
// template's root, or null when it is missing.
template <class R>
concept TemplateReference = requires(const R& r) {
    { r.get() } -> std::convertible_to<GameObject*>;
    { r.path } -> std::convertible_to<std::string>;
};

// Feeds recorded events into the world at the start of each frame, before the systems see it
// (the input replay of --input, input/input_replay.h).
class FrameEventSource {
public:
    virtual ~FrameEventSource() = default;
    virtual void Feed(World& world, float realTime) = 0;
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    const WorldConfig& config() const { return config_; }

    // One whole frame; realElapsed is the real time since the last one.
    void Frame(float realElapsed);
    // Frames with the fixed headless step.
    void RunFrames(int count);
    bool inFrame() const { return inFrame_; }

    // ---- objects ----
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject* original, Vector3 position, float rotationZ,
                            Transform* parent = nullptr);
    // An instance of a template named by path (content's PrefabRef); null, with a log line
    // naming the path, when the template is missing.
    template <TemplateReference R>
    GameObject* Instantiate(const R& prefab, Vector3 position, float rotationZ, Transform* parent = nullptr) {
        return InstantiateTemplate(prefab.get(), prefab.path, position, rotationZ, parent);
    }
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    void DestroyImmediate(GameObject* go);
    void DontDestroyOnLoad(GameObject* go);

    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* FindWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& name) const;  // active object by name or path
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every object of every loaded scene, in the fixed find order.
    template <class F>
    void ForEachObject(F&& f) const;

    // ---- scenes ----
    Scene* GetActiveScene() const { return activeScene_; }
    bool SetActiveScene(Scene* s);
    Scene* GetSceneByName(const std::string& name) const;  // loaded scenes only; nullptr when none
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* GetSceneAt(int i) const { return scenes_[i].get(); }
    Scene* dontDestroyOnLoadScene() const { return ddol_.get(); }
    // Synchronous: at once outside a frame, else at the end of the current frame.
    bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperation* LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    using SceneChanged = std::function<void(Scene* previous, Scene* next)>;
    // The listener is dropped when its owner is destroyed (owner may be null: lives forever).
    int AddActiveSceneChanged(SceneChanged fn, Object* owner = nullptr);
    void RemoveActiveSceneChanged(int id);

    // ---- routines and delayed calls (used through Component) ----
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(Component* owner);
    void AddInvoke(Component* owner, std::function<void()> fn, float delay);
    void CancelInvokes(Component* owner);
    bool HasInvokes(const Component* owner) const;
    size_t routineCount() const;

    // ---- systems and events ----
    template <class S>
    S* GetSystem() const;
    System* AddSystem(std::unique_ptr<System> s);
    void DispatchEvent(const SDL_Event& e);
    void RequestQuit() { quit_ = true; }
    void SetReplay(FrameEventSource* replay) { replay_ = replay; }
    // Loads the first scene of the game next to those already loaded and makes it active.
    bool LoadFirstScene(const std::string& name);
    // Asks the systems to write the last frame to a PNG file; false when none can.
    bool CaptureScreenshot(const std::string& path, int superSize = 1);
    bool WindowOwned() const;
    bool quitRequested() const { return quit_; }
    // True while the world is being torn down (the destruction hooks of quitting run then).
    bool shuttingDown() const { return shuttingDown_; }

    // Notifications from objects.
    void NotifyActiveChanged(GameObject* go, bool wasActive);
    void NotifyEnabledChanged(Component* c);
    void NotifyLayerChanged(GameObject* go);
    void NotifyComponentAdded(Component* c);

    // Runs a hook; an exception is logged with the component and the hook, and play goes on.
    template <class F>
    void SafeCall(Component* c, const char* hook, F&& f);
    int64_t hookErrors() const { return hookErrors_; }
    // Awake components whose type overrides a contact hook (one bit of eng::hooks): the
    // physics skips the work for contacts that nobody could hear.
    size_t ContactHandlers(uint8_t hook) const;
    // Component places the per-frame loops walk, holes of destroyed components included.
    size_t frameHookSlots() const;

private:
    GameObject* InstantiateTemplate(GameObject* root, const std::string& path, Vector3 position,
                                    float rotationZ, Transform* parent);
    struct RoutineEntry;
    struct InvokeEntry;
    struct DelayedDestroy;
    struct Listener;
    void PlaceInScene(GameObject* go, Scene* scene);
    // Awake and enable hooks for the active objects of a tree that have not had them, parents first.
    void WakeTree(GameObject* root);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunDestruction();
    void RunRoutines();
    void RunInvokes();
    void AdvanceSceneLoads();
    bool ActivateStaged(AsyncOperation& op);
    void UnloadScene(Scene* s);
    GameObject* CloneTree(const GameObject* src, RemapTable& table);
    GameObject* CloneAndPlace(const GameObject* original, Transform* parent);
    // A clone just placed in a scene or under a parent: takes its activity from there and
    // wakes it when active.
    GameObject* ActivateClone(GameObject* clone);
    // Frame hooks go only to components whose type overrides them: one roster per hook, in
    // the order the components woke (the order of components_). A destroyed component
    // leaves a hole until the end of the frame.
    enum Roster : uint8_t { kFixedUpdateRoster, kUpdateRoster, kLateUpdateRoster, kRosterCount };
    struct HookRoster {
        std::vector<Component*> members;
        size_t holes = 0;
    };
    void RunFrameHook(Roster roster, const char* name, void (Component::*hook)());
    void Enlist(Component* c);  // on waking: into components_ and the rosters of its hooks
    void Unlist(Component* c);
    void PackRosters();
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void LogHookError(Component* c, const char* hook, const char* what);

    WorldConfig config_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> ddol_;
    Scene* activeScene_ = nullptr;
    std::vector<Component*> components_;  // creation order; null where destroyed
    size_t nullComponents_ = 0;
    HookRoster rosters_[kRosterCount];
    size_t contactHandlers_[6] = {};  // by the bit of the contact hook
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::unique_ptr<DelayedDestroy>> delayedDestroy_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    std::vector<std::unique_ptr<Listener>> sceneListeners_;
    std::vector<std::unique_ptr<AsyncOperation>> loads_;
    uint64_t nextRoutineId_ = 1;
    int nextListenerId_ = 1;
    float fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool quit_ = false;
    bool shuttingDown_ = false;
    int64_t hookErrors_ = 0;
    World* previous_ = nullptr;
    FrameEventSource* replay_ = nullptr;
};

// ---- templates ----

template <class S>
S* World::GetSystem() const {
    for (auto& s : systems_)
        if (auto* p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
}

template <class F>
void World::SafeCall(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogHookError(c, hook, e.what());
    }
}

template <class F>
void World::ForEachObject(F&& f) const {
    auto walk = [&](const Scene* s) {
        if (!s) return;
        for (size_t i = 0; i < s->roots().size(); ++i) s->roots()[i]->ForEachInTree(f);
    };
    for (auto& s : scenes_) walk(s.get());
    walk(ddol_.get());
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_) {
        if (!c || c->destroyPending_) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : components_) {
        if (!c || c->destroyPending_) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

// Free functions in the style game code expects.
template <TemplateReference R>
GameObject* Instantiate(const R& p, Vector3 pos, float rotZ, Transform* parent = nullptr) {
    return World::Current().Instantiate(p, pos, rotZ, parent);
}
inline GameObject* Instantiate(const GameObject* original, Vector3 pos, float rotZ,
                               Transform* parent = nullptr) {
    return World::Current().Instantiate(original, pos, rotZ, parent);
}
inline GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}
inline void Destroy(GameObject* go, float delay = 0) { World::Current().Destroy(go, delay); }
inline void Destroy(Component* c, float delay = 0) { World::Current().Destroy(c, delay); }
inline void DontDestroyOnLoad(GameObject* go) { World::Current().DontDestroyOnLoad(go); }

}  // namespace eng

// Scenes: the active scene and its listeners, loading (at once or a few roots a frame),
// activation and unloading.
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_source.h"
#include "platform/core/world_records.h"

namespace eng {

namespace {
constexpr size_t kClonesPerFrame = 32;  // roots cloned per frame by a scene load in the background
}  // namespace

// Unloaded scenes are skipped, and a scene still being staged isn't in scenes_ yet, so neither is
// found here. If two loaded scenes share a name, the one earlier in scenes_ wins.
Scene* World::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name_ == name && s->loaded_) return s.get();
    return nullptr;
}

// Refuses null, an unloaded scene and ddol_. Choosing the scene that is already active succeeds
// without calling a listener.
bool World::SetActiveScene(Scene* s) {
    if (!s || !s->loaded_ || s == ddol_.get()) return false;
    Scene* prev = activeScene_;
    if (prev == s) return true;
    activeScene_ = s;
    // The count is taken before the calls, so a listener added by a callback is first told about
    // the next change.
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
    // Entries whose owner has died go only after the loop, because erasing inside it would shift
    // the indices. Listeners added without an owner stay until they are removed by id.
    std::erase_if(sceneListeners_, [](auto& l) { return l->hasOwner && !l->owner; });
    return true;
}

// An empty Ref can mean "no owner was given" or "the owner has died". hasOwner records which, so
// only the second kind is skipped and dropped by SetActiveScene.
int World::AddActiveSceneChanged(SceneChanged fn, Object* owner) {
    int id = nextListenerId_++;
    sceneListeners_.push_back(
        std::make_unique<Listener>(Listener{id, std::move(fn), Ref<Object>(owner), owner != nullptr}));
    return id;
}

void World::RemoveActiveSceneChanged(int id) {
    std::erase_if(sceneListeners_, [id](auto& l) { return l->id == id; });
}

bool World::LoadScene(const std::string& name, LoadSceneMode mode) {
    AsyncOperation* op = LoadSceneAsync(name, mode);
    // Stage -1 marks the load as immediate, which lets AdvanceSceneLoads run its stages in one
    // call. Inside a frame, a true result only says that the load was accepted, as the scene isn't
    // there yet.
    if (!op) return false;
    // Inside a frame, the load completes at the end of this frame.
    op->stage_ = -1;
    if (!inFrame_) AdvanceSceneLoads();
    return !op->failed_;
}

// Only queues the request; the reading and cloning happen in AdvanceSceneLoads. loads_ owns the
// operation on the heap, so the returned pointer survives growth of the vector. An unknown name
// gives null and queues nothing.
AsyncOperation* World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    const SceneSource* scenes = SceneSource::Installed();
    if (!scenes || !scenes->SceneExists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no scene file of that name");
        return nullptr;
    }
    auto op = std::make_unique<AsyncOperation>();
    op->sceneName_ = name;
    op->mode_ = mode;
    loads_.push_back(std::move(op));
    return loads_.back().get();
}

// Moves each unfinished load on by one stage: read the asset, clone the roots, activate. A
// background load with 70 roots takes one call to read, three to clone 32, 32 and 6 roots, and at
// the earliest a fifth to activate. An immediate load falls through the stages in a single call.
void World::AdvanceSceneLoads() {
    for (size_t i = 0; i < loads_.size(); ++i) {
        AsyncOperation& op = *loads_[i];
        if (op.done_) continue;
        bool immediate = op.stage_ == -1;
        do {
            if (op.stage_ <= 0) {
                const SceneSource* scenes = SceneSource::Installed();
                op.asset_ = scenes ? scenes->LoadScene(op.sceneName_) : nullptr;
                if (!op.asset_) {
                    // A failed load also counts as done, so it doesn't hold back the activation of
                    // later ones.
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
                    // This table lasts for one root only. ActivateStaged builds another that spans
                    // the whole scene.
                    RemapTable table;
                    GameObject* clone = CloneTree(roots[op.cloned_].get(), table);
                    clone->scene_ = op.staged_.get();
                    op.staged_->roots_.push_back(std::unique_ptr<GameObject>(clone));
                    // References between roots of a scene are remapped after all are cloned.
                }
                // With 32 of 70 roots cloned this gives 0.3 + 0.6 * 32 / 70, about 0.57. An empty
                // scene takes the fixed value, which avoids dividing by zero.
                op.progress_ =
                    roots.empty() ? 0.9f : 0.3f + 0.6f * static_cast<float>(op.cloned_) / roots.size();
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

// Turns a staged scene into a live one. The order matters: references are remapped first, then old
// scenes make way, then the scene is registered, and only then do its objects wake and the
// listeners hear of it.
bool World::ActivateStaged(AsyncOperation& op) {
    // Remap references across the scene's roots, which were cloned one by one.
    RemapTable table;
    {
        auto& srcRoots = op.asset_->roots();
        auto& dstRoots = op.staged_->roots_;
        // Walks source and clone side by side and records which object became which. Transforms
        // are paired directly and skipped in both component lists, so the others match by order:
        // A, B in the source map to the first and second non-transform components of the clone.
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
        for (size_t k = 0; k < srcRoots.size() && k < dstRoots.size(); ++k)
            pair(srcRoots[k].get(), dstRoots[k].get());
        // Runs only once the table covers all the roots, since a reference in the first root may
        // point into the last.
        for (auto& r : dstRoots) GameObject::RemapTree(r.get(), table);
    }
    Scene* prevActive = activeScene_;
    if (op.mode_ == LoadSceneMode::Single) {
        for (auto& s : scenes_) UnloadScene(s.get());
        // Destruction runs while the old Scene objects still exist; clear() then frees them. Both
        // active-scene pointers are nulled because they would otherwise dangle.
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
                // Erasing invalidates the iterator, so the loop has to stop here.
                scenes_.erase(it);
                break;
            }
    }
    Scene* s = op.staged_.get();
    s->loaded_ = true;
    scenes_.push_back(std::move(op.staged_));
    // Works on a copy of the root list, since waking objects may add or remove roots.
    std::vector<GameObject*> roots = s->GetRootGameObjects();
    bool becomesActive = op.mode_ == LoadSceneMode::Single || !activeScene_;
    // Set before anything wakes, so that code run by WakeTree already sees the new active scene.
    if (becomesActive) activeScene_ = s;
    // The active state of all roots is refreshed before the first one wakes, so a waking object
    // finds the other roots up to date. The destroyed_ test passes over roots marked in the
    // meantime.
    for (GameObject* r : roots) r->RefreshActiveInHierarchy(true);
    for (GameObject* r : roots)
        if (r->activeInHierarchy_ && !r->destroyed_) WakeTree(r);
    op.progress_ = 1.f;
    op.done_ = true;
    op.asset_.reset();
    if (becomesActive) {
        // SetActiveScene returns early when the scene is already active, so the earlier value is
        // put back to make it notify. That value is null whenever this branch runs, so listeners
        // get null as the previous scene.
        activeScene_ = prevActive;
        SetActiveScene(s);
    }
    return true;
}

bool World::LoadFirstScene(const std::string& name) {
    if (!LoadScene(name, LoadSceneMode::Additive)) return false;
    // Additive loading leaves an existing active scene in place, hence the explicit switch. Inside
    // a frame the scene doesn't exist yet, so the switch can't be made here.
    if (!inFrame_) return SetActiveScene(GetSceneByName(name));
    return true;
}

void World::UnloadScene(Scene* s) {
    if (!s) return;
    // Destroying a root may change roots_ or take another root with it. The loop therefore runs
    // over Refs, which read as null once their object is gone.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : s->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (GameObject* g = r.get()) DestroyNow(g);
    // From here GetSceneByName and SetActiveScene ignore the scene, though the Scene object itself
    // stays in scenes_.
    s->loaded_ = false;
}

}  // namespace eng

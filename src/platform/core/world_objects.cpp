// The world's objects: creation, templates, waking, activation, destruction and look-ups.
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world_records.h"

namespace eng {

// Takes ownership of go, which must not be held by another list, and puts it last among the
// scene's roots.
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
    // Activity comes from the parent, or for a root from whether its scene is loaded. Components
    // added afterwards are woken by NotifyComponentAdded.
    go->RefreshActiveInHierarchy(p ? p->activeInHierarchy_ : go->scene_->loaded_);
    if (go->activeInHierarchy_) WakeTree(go);
    return go;
}

GameObject* World::CloneTree(const GameObject* src, RemapTable& table) {
    return GameObject::CloneTree(src, table, false).release();
}

GameObject* World::CloneAndPlace(const GameObject* original, Transform* parent) {
    // The whole tree is cloned before any reference is remapped, because a field may point to an
    // object that comes later in the tree and is not yet in the table.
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

// Kept apart from CloneAndPlace so that callers can set the placement in between, before Awake and
// OnEnable run.
GameObject* World::ActivateClone(GameObject* clone) {
    GameObject* p = clone->parent_;
    clone->RefreshActiveInHierarchy(p ? p->activeInHierarchy_ : clone->scene()->loaded_);
    if (clone->activeInHierarchy_) WakeTree(clone);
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
    // Without this the clone keeps the original's local values. For an original at world x 5 and
    // an unrotated, unscaled parent at x 2, the clone would land at 7; SetPosition gives it local
    // x 3 instead. Scale is not adjusted.
    if (parent && worldPositionStays) {
        clone->transform_->SetPosition(wp);
        clone->transform_->SetRotationZ(wz);
    }
    return ActivateClone(clone);
}

GameObject* World::Instantiate(const GameObject* original, Vector3 position, float rotationZ,
                               Transform* parent) {
    if (!original) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    // Placed before the creation hooks run, so that they see the final position.
    GameObject* clone = CloneAndPlace(original, parent);
    clone->transform_->SetPosition(position);
    clone->transform_->SetRotationZ(rotationZ);
    return ActivateClone(clone);
}

GameObject* World::InstantiateTemplate(GameObject* root, const std::string& path, Vector3 position,
                                       float rotationZ, Transform* parent) {
    if (!root) {
        Log::Error("The object template '" + path + "' you want to instantiate is missing.");
        return nullptr;
    }
    return Instantiate(root, position, rotationZ, parent);
}

void World::WakeTree(GameObject* root) {
    std::vector<GameObject*> objs;
    // Returning false skips the children, which are inactive too when their parent is. The objects
    // are collected first because the hooks below may change the tree.
    root->ForEachInTree([&](GameObject* g) {
        if (!g->activeInHierarchy_) return false;
        objs.push_back(g);
        return true;
    });
    for (GameObject* g : objs) {
        // An Awake hook may add components to this object, so the size is read again each time and
        // no iterator is held. NotifyComponentAdded has then already woken the new one, and the
        // flags make this loop pass over it.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            // Tested again for each component, since the hook of an earlier one may have
            // deactivated the object.
            if (!g->activeInHierarchy_) break;
            Component* c = g->components_[i].get();
            if (c->destroyPending_) continue;
            if (!c->awakened_) {
                // Set before the hook runs, so that a nested activation does not call Awake twice.
                // A disabled component gets Awake as well, but its OnEnable waits until it is
                // enabled.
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
    // enabledCalled_ records which of the two hooks ran last, so that OnEnable and OnDisable
    // alternate. It changes before the hook, so a nested notification sees the new state.
    c->enabledCalled_ = true;
    SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
    c->enabledCalled_ = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::NotifyComponentAdded(Component* c) {
    // On an inactive object nothing happens yet: WakeTree picks the component up when the object
    // becomes active.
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
        // It may still be in the list from waking; the frame loop ignores the second entry once it
        // has started.
        if (!c->started_) pendingStart_.push_back(c);
    } else if (!c->enabled_ && c->enabledCalled_) {
        DisableComponent(c);
    }
}

void World::NotifyActiveChanged(GameObject* go, bool /*wasActive*/) {
    std::vector<std::pair<GameObject*, bool>> before;
    // The old activity is noted before the refresh, so hooks go just to objects whose effective
    // state changed. A child that is switched off itself stays inactive when its parent is
    // activated and gets none.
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
                // Deactivating an object stops the routines of all its components, even disabled
                // ones. Disabling a single component, in NotifyEnabledChanged, does not.
                StopRoutines(c.get());
            }
        }
    }
    // Activation runs top-down so that parents wake before their children.
    for (auto& [g, was] : before)
        if (!was && g->activeInHierarchy_) WakeTree(g);
    // The systems are told once, with the top of the changed tree. Nothing is sent when no
    // effective state changed, as when an object is switched on under an inactive parent.
    if (anyChange)
        for (auto& sys : systems_) sys->OnActiveChanged(go);
}

void World::NotifyLayerChanged(GameObject* go) {
    for (auto& s : systems_) s->OnLayerChanged(go);
}

void World::Destroy(GameObject* go, float delay) {
    if (!go || go->isTemplate_) return;
    if (delay > 0) {
        // destroyPending_ is not set yet, so the object goes on running its hooks until the time
        // comes.
        delayedDestroy_.push_back(std::make_unique<DelayedDestroy>(DelayedDestroy{go, Time::time() + delay}));
        return;
    }
    // A second request is ignored. The mark is set on the whole subtree, which keeps Start and the
    // frame hooks from running on any part of it while it waits in the queue.
    if (go->destroyPending_) return;
    // Always at the end of the (next) frame, so that a hook may destroy its own object safely.
    go->ForEachInTree([](GameObject* g) { g->destroyPending_ = true; });
    destroyQueue_.push_back(Ref<Object>(go));
}

void World::Destroy(Component* c, float delay) {
    if (!c || c->gameObject()->isTemplate_) return;
    // The rest of the code uses an object's transform without a null check, so it can go only
    // together with its object.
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
    // The hooks run and the memory is freed within this call. If the object was also queued, its
    // reference there becomes null and is skipped later.
    DestroyNow(go);
}

void World::RunDestruction() {
    // Destruction hooks may queue more objects. These go into a fresh list, and the loop repeats
    // until none are left, so chained destruction finishes in one call.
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
    // The flag is set on the whole subtree before any hook runs, so a hook that destroys the same
    // object or one of its children again returns here instead of starting over.
    if (go->destroyed_) return;
    std::vector<GameObject*> objs;
    go->ForEachInTree([&](GameObject* g) { objs.push_back(g); });
    for (GameObject* g : objs) {
        g->destroyed_ = true;
        g->destroyPending_ = true;
    }
    // References rather than raw pointers, because a hook may destroy an ancestor and so free
    // these objects midway; each pass then skips the ones that are gone.
    std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        // Every OnDisable in the tree runs before the first OnDestroy, and nothing is freed until
        // all are done, so the hooks can still reach their neighbours.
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
            // A component that never woke gets no OnDestroy, which keeps the hook paired with
            // Awake.
            if (c->awakened_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (auto& c : g->components_) {
            // This comes after the hooks, which may still use the systems, and before the memory
            // is freed, so that no routine or roster is left pointing at the component.
            for (auto& s : systems_) s->OnComponentDestroyed(c.get());
            StopRoutines(c.get());
            Unlist(c.get());
        }
    }
    if (!refs.front()) return;  // a hook destroyed it already
    // Detach from the owner and free the whole subtree.
    std::unique_ptr<GameObject> owned;
    // Ownership is moved out before the entry is erased, so the subtree is freed by the reset
    // below, when the list is whole again and not in the middle of the erase.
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
    // Either hook may destroy the component or its whole object. The reference then becomes null,
    // and neither c nor g may be touched.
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
            // This frees the component, so it must follow Unlist, which still reads its type and
            // stored indices.
            list.erase(it);
            break;
        }
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // A child cannot change scene without its parent, so the whole tree is kept by moving its
    // root.
    GameObject* root = go;
    while (root->parent_) root = root->parent_;
    if (root != go)
        Log::Warning("DontDestroyOnLoad only works for root objects; keeping the root of '" + go->name() +
                     "'");
    Scene* s = root->scene_;
    // An object that is already kept is left where it is, so repeated calls have no effect.
    if (!s || s == ddol_.get()) return;
    for (auto it = s->roots_.begin(); it != s->roots_.end(); ++it)
        if (it->get() == root) {
            auto owned = std::move(*it);
            s->roots_.erase(it);
            // Only the root needs the new scene, as CreateGameObject sets scene_ just for objects
            // without a parent. Activity is not refreshed, so the move runs no hooks.
            root->scene_ = ddol_.get();
            ddol_->roots_.push_back(std::move(owned));
            return;
        }
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject* g) {
        if (!g->activeInHierarchy_) return false;
        // Objects queued for destruction are still found until they are really destroyed.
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
        // "A/B/C" splits into "A", which must be the name of an active root, and "B/C", which is
        // looked up below it. If the rest is missing there, the search goes on to the next root of
        // that name.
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
        // Once something is found, returning false cuts the rest of the walk short, so the first
        // match in find order is kept.
        if (found || !g->activeInHierarchy_) return false;
        if (g->name_ == name) found = g;
        return true;
    });
    return found;
}

}  // namespace eng

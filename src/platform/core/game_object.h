#pragma once
// Scene objects: a name, tag, layer, active flag, components (the first is the Transform)
// and owned children.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace eng {

class Scene;
using RemapTable = std::unordered_map<const Object*, Object*>;
struct TypeInfo;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // A template's own objects are never run; instances are made from them by cloning.
    bool isTemplate() const { return isTemplate_; }
    // Destroy was called and the object goes away at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);

    // Copies an object tree (fields, placement, flags); `table` maps every source object and
    // component to its copy. Call RemapTree afterwards so internal references follow.
    static std::unique_ptr<GameObject> CloneTree(const GameObject* src, RemapTable& table, bool asTemplate);
    static void RemapTree(GameObject* root, const RemapTable& table);

    // Depth-first walk over this object and its descendants.
    template <class F>
    void ForEachInTree(F&& f);

private:
    friend class World;
    friend struct ResourceBuilder;
    friend class Scene;
    friend class Transform;
    friend class Component;
    Component* AttachComponent(std::unique_ptr<Component> c);
    void SetParentInternal(GameObject* newParent);
    void RefreshActiveInHierarchy(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in a scene with active parents
    bool isTemplate_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;  // destruction hooks ran
    Transform* transform_ = nullptr;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// ---- templates ----

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->ForEachInTree([&](GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy_ && !g->isTemplate_) return false;
        for (auto* t : g->GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AttachComponent(std::make_unique<T>()));
}

// f returns bool (false: skip the subtree) or void.
template <class F>
void GameObject::ForEachInTree(F&& f) {
    if constexpr (std::is_same_v<decltype(f(this)), bool>) {
        if (!f(this)) return;
    } else {
        f(this);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(f);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace eng

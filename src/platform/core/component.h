#pragma once
// The base of every behaviour: hooks the frame calls at fixed moments.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct TypeInfo;

// Bits naming hooks, for the hooks a component type overrides (TypeInfo::frameHooks and
// contactHooks): the frame and the physics never call a hook a type leaves as it is.
namespace hooks {
constexpr uint8_t kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrame = 7;
// In the order of the contact hooks below.
constexpr uint8_t kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4, kCollisionEnter = 8,
                  kCollisionStay = 16, kCollisionExit = 32, kAllContacts = 63;
}  // namespace hooks

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Reflected type; every concrete component declares one with PURRO_COMPONENT.
    virtual const TypeInfo& Type() const = 0;

    // Hooks, in the order the frame runs them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics contacts, delivered after each physics step to every component of both objects.
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*c*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*c*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*c*/) {}

    // Convenience look-ups on the owning object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Timed routines, stopped when this object is deactivated or destroyed.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed calls in game time, by function or by the name of a reflected method.
    void Invoke(std::function<void()> fn, float delay);
    void Invoke(const std::string& method, float delay);
    void CancelInvoke();
    bool IsInvoking() const;

    bool started() const { return started_; }
    bool awakened() const { return awakened_; }

private:
    friend class GameObject;
    friend class World;
    friend struct ResourceBuilder;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyPending_ = false;
    size_t worldIndex_ = SIZE_MAX;
    uint32_t rosterIndex_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};  // in World's per-hook rosters
};

}  // namespace eng

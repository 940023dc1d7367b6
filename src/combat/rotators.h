#pragma once
// Small behaviours of object templates: a part that turns with the left stick within an arc,
// an aim point turned into a movement vector, and effects that remove themselves when done.
#include <functional>
#include <vector>

#include "platform/engine.h"

// Turns m_SetTransform towards the left stick of the active device, kept within
// [m_SetAngleMin, m_SetAngleMax] (shifted by 180 while the "Animator" child is mirrored).
class C_RotateTransform : public eng::Component {
    PURRO_COMPONENT(C_RotateTransform)
public:
    eng::Ref<eng::Transform> m_SetTransform;
    float m_SetAngleMin = 0;
    float m_SetAngleMax = 0;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_SetTransform);
        PURRO_FIELD(m_SetAngleMin);
        PURRO_FIELD(m_SetAngleMax);
    }

    void Update() override;
    // One step with the given stick; Update reads the active device's left stick.
    void Turn(eng::Vector2 stick);
};

// Points the object's C_ObjectMove at its status's target position, at the status's speed.
class C_TargetRotate : public eng::Component {
    PURRO_COMPONENT(C_TargetRotate)
public:
    float m_RotateSpeed = 0;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_RotateSpeed);
    }

    void Update() override;

private:
    eng::Vector3 m_TargetVec;
};

// Removes its object when the particle system on it has run its duration.
class EffectEndDestroy : public eng::Component {
    PURRO_COMPONENT(EffectEndDestroy)
public:
    template <class V>
    void Fields(V&) {}

    void Start() override;

    // Components that remove their object in their own way (a life timer, the end of a tween):
    // an effect template carrying one needs no EffectEndDestroy. Folders above this one add
    // theirs at start-up; the content check (effect_end_check.cpp) asks them.
    using Ender = std::function<bool(const eng::GameObject& root)>;
    static std::vector<Ender>& OtherEnders();
    // Adds component type T to OtherEnders; for a static initialiser.
    template <class T>
    static bool AddOtherEnder() {
        OtherEnders().push_back([](const eng::GameObject& g) { return g.GetComponent<T>() != nullptr; });
        return true;
    }
};

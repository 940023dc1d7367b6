/*
 * Gives engine tests components whose effects can be read from outside: one writes its hooks to a
 * shared journal, one carries fields and callable methods of many kinds, and one hands its hooks
 * to the test. Fields and methods are offered to the engine through visitor templates, so a member
 * left out of them stays plain C++ state. The journal is one list for the whole process, and
 * entries stay in it until a caller removes them.
 */
#pragma once
// Small components for engine tests: they record the hooks they see.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace testing_support {

// A shared journal of "Name.Hook" entries.
std::vector<std::string>& Journal();

class Recorder : public eng::Component {
    PURRO_COMPONENT(Recorder)
public:
    // Read afresh in each hook, so a label of A gives A.Awake, and a later change affects only the
    // entries still to come.
    std::string m_Label = "R";
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Label);
    }
    void Awake() override { Journal().push_back(m_Label + ".Awake"); }
    void OnEnable() override { Journal().push_back(m_Label + ".OnEnable"); }
    void Start() override { Journal().push_back(m_Label + ".Start"); }
    void FixedUpdate() override { Journal().push_back(m_Label + ".FixedUpdate"); }
    void Update() override { Journal().push_back(m_Label + ".Update"); }
    void LateUpdate() override { Journal().push_back(m_Label + ".LateUpdate"); }
    void OnDisable() override { Journal().push_back(m_Label + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(m_Label + ".OnDestroy"); }
};

enum class Mood { Calm = 0, Angry = 1, Sleepy = 2 };

// Element type of a list field in Holder, with a visitor of its own so that text, number and
// object reference can be reached inside each element.
struct Part {
    std::string m_Name;
    int m_Count = 0;
    eng::Ref<eng::GameObject> m_Point;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Name);
        PURRO_FIELD(m_Count);
        PURRO_FIELD(m_Point);
    }
};

// Exercises every kind of field.
class Holder : public eng::Component {
    PURRO_COMPONENT(Holder)
public:
    bool m_Flag = false;
    int m_Int = 0;
    float m_Float = 0;
    std::string m_Text;
    Mood m_Mood = Mood::Calm;
    eng::Vector2 m_Vec2;
    eng::Vector3 m_Vec3;
    eng::Color m_Color;
    std::vector<int> m_Ints;
    std::vector<Part> m_Parts;
    eng::Ref<eng::GameObject> m_Object;
    eng::Ref<Recorder> m_Recorder;
    eng::Ref<eng::Transform> m_Transform;
    eng::PrefabRef m_Prefab;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Flag);
        PURRO_FIELD(m_Int);
        PURRO_FIELD(m_Float);
        PURRO_FIELD(m_Text);
        PURRO_FIELD(m_Mood);
        PURRO_FIELD(m_Vec2);
        PURRO_FIELD(m_Vec3);
        PURRO_FIELD(m_Color);
        PURRO_FIELD(m_Ints);
        PURRO_FIELD(m_Parts);
        PURRO_FIELD(m_Object);
        PURRO_FIELD(m_Recorder);
        PURRO_FIELD(m_Transform);
        PURRO_FIELD(m_Prefab);
    }
    // These two are not visited as fields. They show whether a method was called, how often, and
    // with which last argument.
    int clicks = 0;
    int lastArg = 0;
    void OnClick() { ++clicks; }
    void OnValue(int v) { lastArg = v; }
    template <class V>
    static void Methods(V& v) {
        // Pairs a text name with the member function, one without an argument and one with an int.
        v("OnClick", &Holder::OnClick);
        v("OnValue", &Holder::OnValue);
    }
};

// Runs a callback from one of its hooks (for re-entrancy tests).
class Hooked : public eng::Component {
    PURRO_COMPONENT(Hooked)
public:
    template <class V>
    void Fields(V&) {}
    // Each may stay empty. The hooks test for that first, because calling an empty std::function
    // throws.
    std::function<void(Hooked*)> onUpdate, onDestroy, onStart;
    void Start() override {
        if (onStart) onStart(this);
    }
    void Update() override {
        if (onUpdate) onUpdate(this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(this);
    }
};

}  // namespace testing_support

// Stands outside the namespace and so spells the type in full.
PURRO_ENUM(testing_support::Mood, Calm, Angry, Sleepy)

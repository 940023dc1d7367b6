#pragma once
// The scene singleton base of every manager, with its lazy one-time initialisation.
#include <string>

#include "platform/engine.h"

class ComponentWithInit : public eng::Component {
public:
    bool _isInitialized = false;

    // The one-time set-up; overrides call the base first.
    virtual void Init() {}
    void Awake() override {}
    void InitIfNeeded() {
        if (!_isInitialized) {
            Init();
            _isInitialized = true;
        }
    }
};

template <class T>
class SingletonComponent : public ComponentWithInit {
public:
    static inline eng::Ref<T> _instance;

    // The live instance, searched for when the cached one is missing or destroyed.
    static T* Instance() {
        if (T* cached = _instance.get()) return cached;
        eng::World* world = eng::World::CurrentOrNull();
        T* found = world ? world->FindObjectOfType<T>() : nullptr;
        _instance = found;
        if (!found) {
            eng::Log::Error(T::StaticType().name + " is nothing");
            return nullptr;
        }
        found->InitIfNeeded();
        return found;
    }

    void Awake() override {
        if (Instance() != static_cast<T*>(this)) eng::Log::Error(T::StaticType().name + " is duplicated");
    }
};

#pragma once
// Engine services that take part in the frame (physics, tweens, camera, UI, audio, rendering).
// Modules register a factory; every World creates one of each.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/concat.h"

union SDL_Event;

namespace eng {

class World;
class GameObject;
class Component;

class System {
public:
    virtual ~System() = default;
    virtual const char* name() const = 0;
    // Lower runs first within each moment.
    virtual int order() const { return 0; }

    virtual void OnEvent(const SDL_Event& /*e*/) {}  // 1. input, one call per device event
    // True to take an event for itself: only its OnEvent then sees it, not the device state the
    // game reads nor the other systems (an ad shown over the game takes the input).
    virtual bool TakesEvent(const SDL_Event& /*e*/) { return false; }
    virtual void BeginFrame() {}               // 1. after the events, before time advances
    virtual void BeforePhysicsStep() {}        // 3. after the physics-step hooks
    virtual void PhysicsStep(float /*dt*/) {}  // 3. step the world, deliver contacts
    virtual void AfterRoutines() {}            // 6. tweens and delayed calls
    virtual void LateUpdate() {}               // 7. after the late hooks (camera follow)
    virtual void EndOfFrame() {}               // 8. after destruction and scene changes
    virtual void Render() {}                   // 9. not in headless runs

    // The system that opens the game window says so; others leave it to it.
    virtual bool ownsWindow() const { return false; }
    virtual bool CaptureScreenshot(const std::string& /*path*/, int /*superSize*/) { return false; }

    virtual void OnLayerChanged(GameObject* /*go*/) {}
    virtual void OnActiveChanged(GameObject* /*go*/) {}
    virtual void OnComponentDestroyed(Component* /*c*/) {}
};

class SystemRegistry {
public:
    using Factory = std::function<std::unique_ptr<System>(World&)>;
    static void Register(Factory f);
    static const std::vector<Factory>& All();
};

}  // namespace eng

// At namespace scope in a module's .cpp: PURRO_REGISTER_SYSTEM(PhysicsSystem)
#define PURRO_REGISTER_SYSTEM(S)                                                                 \
    namespace {                                                                                  \
    [[maybe_unused]] const bool PURRO_CONCAT(purro_system_, __COUNTER__) = [] {                  \
        ::eng::SystemRegistry::Register([](::eng::World& w) { return std::make_unique<S>(w); }); \
        return true;                                                                             \
    }();                                                                                         \
    }

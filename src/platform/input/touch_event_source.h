#pragma once
// Full-screen press and drag events of the primary pointer: the mouse's left button, or the
// first finger down. Touches that land on a touch control (other than one that lets them
// pass, such as a stick) are the control's alone.
//
//   eng::TouchEventSource::Instance().AddBeginPress([this] { Show(); }, this);
//   eng::TouchEventSource::Instance().AddDrag([this](eng::Vector2 delta) { Follow(); }, this);
//
// A release after a drag raises end drag, then end press.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace eng {

class World;

class TouchEventSource final : public System {
public:
    using PressHandler = std::function<void()>;
    using DragHandler = std::function<void(Vector2 delta)>;

    explicit TouchEventSource(World& world);
    ~TouchEventSource() override;
    const char* name() const override { return "touch events"; }
    // After the input system, so that the touch controls are up to date.
    int order() const override { return -90; }
    void OnEvent(const SDL_Event& e) override;

    // The source of the running world; throws MissingReferenceError when there is none.
    static TouchEventSource& Instance();
    static TouchEventSource* InstanceOrNull();

    // Each returns an id for RemoveListener. A listener with an owner is dropped once the owner
    // is destroyed; without one it lives as long as the world.
    int AddBeginPress(PressHandler fn, Object* owner = nullptr);
    int AddEndPress(PressHandler fn, Object* owner = nullptr);
    // The movement since the last begin press or drag event, in reference pixels (y down).
    int AddDrag(DragHandler fn, Object* owner = nullptr);
    int AddEndDrag(PressHandler fn, Object* owner = nullptr);
    void RemoveListener(int id);
    void RemoveListeners(const Object* owner);
    size_t listenerCount() const;

    // The primary pointer in reference pixels (1280 x 720, origin top-left): the pressing
    // pointer while there is one, else the mouse (or the last touch).
    Vector2 pointerPosition() const;
    bool pressed() const { return pressed_; }
    bool dragging() const { return dragging_; }

    // How far (reference pixels) the pointer must move from where it went down before a
    // press becomes a drag.
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float px) { dragThreshold_ = px < 0 ? 0 : px; }

private:
    enum class Kind : uint8_t { BeginPress, EndPress, Drag, EndDrag };
    struct Listener {
        int id;
        Kind kind;
        PressHandler press;
        DragHandler drag;
        Ref<Object> owner;
        bool hasOwner;
        bool removed = false;
    };
    int Add(Kind kind, PressHandler press, DragHandler drag, Object* owner);
    void Raise(Kind kind, Vector2 delta = {});
    void Down(int64_t id, Vector2 p);
    void Move(int64_t id, Vector2 p);
    void Up(int64_t id, Vector2 p);

    World& world_;
    std::vector<std::unique_ptr<Listener>> listeners_;
    int nextId_ = 1;
    int raising_ = 0;
    bool pressed_ = false, dragging_ = false;
    int64_t pointer_ = 0;
    Vector2 position_, pressStart_, lastEvent_;
    float dragThreshold_ = 8.f;
};

}  // namespace eng

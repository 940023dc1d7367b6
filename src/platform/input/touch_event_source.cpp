/*
 * Turns SDL mouse and finger events into press and drag callbacks for one pointer at a time.
 * OnEvent brings positions to reference pixels and hands them to Down, Move and Up, which keep the
 * press state in pressed_, dragging_ and pointer_ and call Raise when something is to be reported.
 * Raise walks listeners_, which handlers may change while it runs: additions go to the end, and
 * removals are only marked until the outermost Raise has finished.
 */
#include "platform/input/touch_event_source.h"

#include <algorithm>

#include "platform/input/input_system.h"
#include "platform/input/input_touch_controls.h"
#include "platform/core/raw_input.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

namespace eng {

namespace {
constexpr float kReferenceWidth = 1280.f, kReferenceHeight = 720.f;

// The cases follow the order of Kind's enumerators, since Raise passes the enumerator cast to int;
// reordering Kind means reordering these.
const char* HookName(int kind) {
    switch (kind) {
        case 0: return "OnBeginPress";
        case 1: return "OnEndPress";
        case 2: return "OnDrag";
        default: return "OnEndDrag";
    }
}
}  // namespace

TouchEventSource::TouchEventSource(World& world) : world_(world) {}
TouchEventSource::~TouchEventSource() = default;

TouchEventSource* TouchEventSource::InstanceOrNull() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<TouchEventSource>() : nullptr;
}

TouchEventSource& TouchEventSource::Instance() {
    TouchEventSource* s = InstanceOrNull();
    if (!s) throw MissingReferenceError("there is no touch event source in this world");
    return *s;
}

int TouchEventSource::Add(Kind kind, PressHandler press, DragHandler drag, Object* owner) {
    auto l = std::make_unique<Listener>();
    l->id = nextId_++;
    l->kind = kind;
    l->press = std::move(press);
    l->drag = std::move(drag);
    l->owner = Ref<Object>(owner);
    // Kept apart from the reference, because an empty owner could otherwise mean either "never had
    // one" or "destroyed since".
    l->hasOwner = owner != nullptr;
    listeners_.push_back(std::move(l));
    return listeners_.back()->id;
}

int TouchEventSource::AddBeginPress(PressHandler fn, Object* owner) {
    return Add(Kind::BeginPress, std::move(fn), {}, owner);
}
int TouchEventSource::AddEndPress(PressHandler fn, Object* owner) {
    return Add(Kind::EndPress, std::move(fn), {}, owner);
}
int TouchEventSource::AddDrag(DragHandler fn, Object* owner) {
    return Add(Kind::Drag, {}, std::move(fn), owner);
}
int TouchEventSource::AddEndDrag(PressHandler fn, Object* owner) {
    return Add(Kind::EndDrag, std::move(fn), {}, owner);
}

void TouchEventSource::RemoveListener(int id) {
    for (auto& l : listeners_)
        if (l->id == id) l->removed = true;
    // Erasing during a Raise would shift the entries its loop indexes, so there the mark alone
    // stops further calls.
    if (!raising_) std::erase_if(listeners_, [](auto& l) { return l->removed; });
}

// The hasOwner test keeps a null argument from matching listeners that were added without an
// owner.
void TouchEventSource::RemoveListeners(const Object* owner) {
    for (auto& l : listeners_)
        if (l->hasOwner && l->owner.get() == owner) l->removed = true;
    if (!raising_) std::erase_if(listeners_, [](auto& l) { return l->removed; });
}

size_t TouchEventSource::listenerCount() const {
    size_t n = 0;
    // Marked or orphaned entries can stay in the list until a Raise ends, so they are left out of
    // the count here.
    for (auto& l : listeners_)
        if (!l->removed && (!l->hasOwner || l->owner)) ++n;
    return n;
}

Vector2 TouchEventSource::pointerPosition() const {
    return pressed_ ? position_ : RawInput::pointerPosition();
}

// Handlers may cause another Raise, so raising_ is a depth, not a flag. Listeners are held by
// pointer, which keeps `l` valid when an addition makes the vector reallocate.
void TouchEventSource::Raise(Kind kind, Vector2 delta) {
    ++raising_;
    // Listeners added meanwhile wait for the next event.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
        Listener* l = listeners_[i].get();
        if (l->removed || l->kind != kind) continue;
        if (l->hasOwner && !l->owner) {
            l->removed = true;
            continue;
        }
        auto* owner = dynamic_cast<Component*>(l->owner.get());
        const char* hook = HookName(static_cast<int>(kind));
        if (kind == Kind::Drag) {
            DragHandler fn = l->drag;  // a listener may remove itself while it runs
            if (fn) world_.SafeCall(owner, hook, [&] { fn(delta); });
        } else {
            PressHandler fn = l->press;
            if (fn) world_.SafeCall(owner, hook, [&] { fn(); });
        }
    }
    if (--raising_ == 0)
        std::erase_if(listeners_, [](auto& l) { return l->removed || (l->hasOwner && !l->owner); });
}

void TouchEventSource::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can synthesize mouse events from touches; those are skipped because the finger
            // events below already report the same touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // RawInput has just converted the position to reference pixels.
            if (e.type == SDL_MOUSEBUTTONDOWN) Down(kMousePointerId, RawInput::pointerPosition());
            else Up(kMousePointerId, RawInput::pointerPosition());
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Move(kMousePointerId, RawInput::pointerPosition());
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // SDL gives finger positions as fractions of the window, so (0.5, 0.5) becomes (640,
            // 360).
            Vector2 p{e.tfinger.x * kReferenceWidth, e.tfinger.y * kReferenceHeight};
            auto id = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) Down(id, p);
            else if (e.type == SDL_FINGERMOTION) Move(id, p);
            else Up(id, p);
            break;
        }
        default: break;
    }
}

void TouchEventSource::Down(int64_t id, Vector2 p) {
    if (pressed_) return;  // a second finger does not start another press
    if (const InputSystem* input = InputSystem::Current())
        if (const TouchControl* c = input->ControlAt(p); c && !c->passThrough) return;
    // A press on a menu control belongs to the UI, not to the play field.
    if (UISystem* ui = UISystem::Current(); ui && ui->IsPointerOverUI(UISystem::ScreenFromReference(p)))
        return;
    // State is complete before handlers run, so they already see the press. A refused press leaves
    // pressed_ false, and its later moves and release are ignored.
    pressed_ = true;
    dragging_ = false;
    pointer_ = id;
    position_ = pressStart_ = lastEvent_ = p;
    Raise(Kind::BeginPress);
}

void TouchEventSource::Move(int64_t id, Vector2 p) {
    if (!pressed_ || id != pointer_) return;
    position_ = p;
    if (!dragging_) {
        float moved = Vector2::Distance(p, pressStart_);
        // With a threshold of 8, a press at x = 100 moved to 105 returns here and leaves
        // lastEvent_ at 100; moving on to 110 starts the drag with a delta of 10, so no movement
        // is lost. The zero test matters when the threshold is 0.
        if (moved <= 0 || moved < dragThreshold_) return;
        dragging_ = true;
    }
    Vector2 delta = p - lastEvent_;
    if (delta == Vector2{}) return;
    lastEvent_ = p;
    Raise(Kind::Drag, delta);
}

void TouchEventSource::Up(int64_t id, Vector2 p) {
    if (!pressed_ || id != pointer_) return;
    // The release may come from a spot the last motion did not report.
    Move(id, p);
    // Read after Move, which may itself have started the drag, and saved because the state is
    // cleared before the handlers run.
    bool wasDragging = dragging_;
    pressed_ = false;
    dragging_ = false;
    if (wasDragging) Raise(Kind::EndDrag);
    Raise(Kind::EndPress);
}

PURRO_REGISTER_SYSTEM(TouchEventSource)

}  // namespace eng

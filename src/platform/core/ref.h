#pragma once
// Identity of engine objects and weak, generation-checked references to them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

// Thrown when code uses a reference whose object is gone; the frame loop catches it
// per hook, logs it and carries on, so one broken reference never takes the game down.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }
    // Unique, increasing id: gives a fixed order to objects created at different times.
    uint64_t instanceId() const { return id_; }

private:
    uint32_t slot_;
    uint32_t gen_;
    uint64_t id_;
};

namespace detail {
bool SlotAlive(uint32_t slot, uint32_t gen);
[[noreturn]] void ThrowMissing(const char* what);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}   // NOLINT
    Ref(T* p) { Reset(p); }  // NOLINT: references are made from plain pointers everywhere
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {  // NOLINT
        Reset(o.get());
    }

    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            const Object* o = p;
            slot_ = o->slot();
            gen_ = o->generation();
        }
    }

    T* get() const { return (ptr_ && detail::SlotAlive(slot_, gen_)) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) detail::ThrowMissing(ptr_ ? "reference to a destroyed object" : "empty reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    // True when the reference was set once, whether or not its object lives.
    bool WasSet() const { return ptr_ != nullptr; }

    // Reinterpret as another type when the object really is one (like a checked cast).
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace eng

#pragma once
// Events of UI controls: handlers bound in content by object path and method name, plus
// listeners added by code.
//
//   onClick:
//     - { target: Canvas/Menu, component: C_TitleMenu, method: GameStartButtonPush }
//     - { target: Canvas/Menu, component: C_Sound, method: Play, arg: "click" }
//
// The method is one of the component's reflected methods (`static void Methods(V&)`); it takes
// nothing, or one bool, int, float or string. `arg` fixes that argument; without it a method
// that takes the event's own value (a slider's float, a toggle's bool) receives it. `target`
// may be left out for the object that carries the control, `component` for the first
// component on the target that has the method. Every binding is checked when the file loads:
// an unknown object, component or method, or an argument of the wrong kind, is a content error
// with its file and line.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/content/reflect.h"

namespace eng {

// One handler bound in content.
struct PersistentCall {
    Ref<Component> target;
    std::string method;
    MethodArg argument;  // the fixed argument, when `hasArgument`
    bool hasArgument = false;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(target);
        PURRO_FIELD(method);
    }
};

namespace detail {
template <class... A>
struct EventValue {
    static constexpr size_t kind = 0;
    static MethodArg Wrap(const A&...) { return {}; }
};
template <class A>
struct EventValue<A> {
    static constexpr size_t kind = std::is_same_v<A, bool>          ? 1
                                   : std::is_same_v<A, int>         ? 2
                                   : std::is_same_v<A, float>       ? 3
                                   : std::is_same_v<A, std::string> ? 4
                                                                    : 0;
    static MethodArg Wrap(const A& a) {
        if constexpr (kind == 0) return {};
        else return MethodArg(a);
    }
};

// Runs one bound handler through the world's error guard; false when its target is gone.
bool InvokePersistent(const PersistentCall& call, const MethodArg& eventValue, const char* eventName);

// Loads a list of bindings; `eventKind` is what the event passes (MethodArg index, 0 nothing).
void ReadPersistentCalls(const YAML::Node& n, std::vector<PersistentCall>& out, size_t eventKind,
                         LoadContext& ctx);
}  // namespace detail

// An event with zero or one argument.
template <class... A>
class UIEvent {
    static_assert(sizeof...(A) <= 1, "a UI event passes at most one value");

public:
    using Listener = std::function<void(A...)>;
    static constexpr size_t kEventKind = detail::EventValue<A...>::kind;

    std::vector<PersistentCall> calls;

    UIEvent() = default;
    // Copies (cloning a template) take the bound handlers, never the code listeners.
    UIEvent(const UIEvent& o) : calls(o.calls) {}
    UIEvent& operator=(const UIEvent& o) {
        calls = o.calls;
        return *this;
    }

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(calls);
    }

    // Returns an id for RemoveListener. A listener with an owner goes once the owner is destroyed.
    int AddListener(Listener fn, Object* owner = nullptr) {
        listeners_.push_back({nextId_, std::move(fn), Ref<Object>(owner), owner != nullptr});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    size_t GetPersistentEventCount() const { return calls.size(); }

    // Bound handlers first, in list order, then the listeners in the order they were added.
    // Works on copies: a handler may destroy the control (and this event with it).
    void Invoke(A... a) {
        std::erase_if(listeners_, [](const Entry& e) { return e.hasOwner && !e.owner; });
        MethodArg value = detail::EventValue<A...>::Wrap(a...);
        auto bound = calls;
        auto snapshot = listeners_;
        for (auto& c : bound) detail::InvokePersistent(c, value, "UI event");
        for (auto& l : snapshot) {
            if (l.hasOwner && !l.owner) continue;
            if (l.fn) l.fn(a...);
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
        Ref<Object> owner;
        bool hasOwner;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

// Picked over the generic reader for UIEvent fields (found by argument-dependent lookup).
template <class... A>
void ReadValue(const YAML::Node& n, UIEvent<A...>& out, LoadContext& ctx) {
    detail::ReadPersistentCalls(n, out.calls, UIEvent<A...>::kEventKind, ctx);
}

}  // namespace eng

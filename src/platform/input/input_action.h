#pragma once
// Action sets: named actions bound to keys, mouse buttons and pad controls, updated once per
// frame by the input system, with rebinding by listening and saved bindings.
//
//   class PlayerControls : public eng::PlayerActionSet {
//   public:
//       eng::PlayerAction* Fire = CreatePlayerAction("Fire");
//       ...
//   };
//   controls.Fire->AddDefaultBinding(SDL_SCANCODE_Z);
//   controls.Fire->AddDefaultBinding(eng::PadControl::Action1);
//   if (controls.Fire->WasPressed()) ...
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/input/input_binding.h"
#include "platform/core/math.h"

namespace eng {

class InputSystem;
class PlayerActionSet;
class PlayerAction;

enum class BindingSourceRejectionType : uint8_t {
    None,
    DuplicateBindingOnAction,     // the action already has it
    DuplicateBindingOnActionSet,  // another action of the set has it
};

struct BindingListenOptions {
    bool includeKeys = true;
    bool includeControllers = true;
    // Pads SDL cannot identify (and so cannot label) are heard only when this is set.
    bool includeUnknownControllers = false;
    bool includeMouseButtons = false;
    // When an action already has this many, the oldest binding makes way; 0: no limit.
    int maxAllowedBindings = 0;
    // A new binding is first removed from the other actions of the set.
    bool unsetDuplicateBindingsOnSet = false;
    // Without unsetting, a binding another action has is refused unless this is set.
    bool allowDuplicateBindingsPerSet = false;
    // Keys that end listening without binding anything (Escape stays the back key).
    std::vector<SDL_Scancode> cancelKeys{SDL_SCANCODE_ESCAPE};

    // Asked first about every input heard; returning false refuses it (listening goes on
    // unless the callback stops it).
    std::function<bool(PlayerAction&, const BindingSource&)> onBindingFound;
    std::function<void(PlayerAction&, const BindingSource&)> onBindingAdded = LogBindingAdded;
    std::function<void(PlayerAction&, const BindingSource&, BindingSourceRejectionType)> onBindingRejected =
        LogBindingRejected;

    // "Binding added... Keyboard: X"
    static void LogBindingAdded(PlayerAction& action, const BindingSource& binding);
    // "Binding rejected... DuplicateBindingOnAction"
    static void LogBindingRejected(PlayerAction& action, const BindingSource& binding,
                                   BindingSourceRejectionType reason);
};

// One-axis action: 0..1, the largest value of its bindings.
class PlayerAction {
public:
    PlayerAction(const PlayerAction&) = delete;
    PlayerAction& operator=(const PlayerAction&) = delete;

    const std::string& Name() const { return name_; }
    PlayerActionSet& Owner() const { return owner_; }

    float Value() const { return value_; }
    float LastValue() const { return lastValue_; }
    bool IsPressed() const { return state_; }
    bool WasPressed() const { return state_ && !lastState_; }
    bool WasReleased() const { return !state_ && lastState_; }

    // Default bindings are also the current ones until the player rebinds.
    void AddDefaultBinding(SDL_Scancode key) { AddDefaultBinding(BindingSource::Key(key)); }
    void AddDefaultBinding(PadControl control) { AddDefaultBinding(BindingSource::Pad(control)); }
    void AddDefaultBinding(MouseControl button) { AddDefaultBinding(BindingSource::Mouse(button)); }
    void AddDefaultBinding(const BindingSource& binding);

    // False when the action already has it.
    bool AddBinding(const BindingSource& binding);
    bool RemoveBinding(const BindingSource& binding);
    bool HasBinding(const BindingSource& binding) const;
    void ClearBindings();
    void ResetBindings();
    const std::vector<BindingSource>& Bindings() const { return bindings_; }
    const std::vector<BindingSource>& DefaultBindings() const { return defaults_; }

    // Binds the next input the player gives, under the set's listen options. The action
    // reads 0 while it listens.
    void ListenForBinding();
    void StopListeningForBinding();
    bool IsListeningForBinding() const;

private:
    friend class PlayerActionSet;
    PlayerAction(PlayerActionSet& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    void Update(const InputSystem* input, bool enabled);

    PlayerActionSet& owner_;
    std::string name_;
    std::vector<BindingSource> bindings_, defaults_;
    float value_ = 0, lastValue_ = 0;
    bool state_ = false, lastState_ = false;
};

// -1..1 from a negative and a positive action.
class PlayerOneAxisAction {
public:
    float Value() const { return value_; }
    float LastValue() const { return lastValue_; }
    bool IsPressed() const { return value_ != 0; }
    bool WasPressed() const { return value_ != 0 && lastValue_ == 0; }
    bool WasReleased() const { return value_ == 0 && lastValue_ != 0; }
    PlayerAction& Negative() const { return *negative_; }
    PlayerAction& Positive() const { return *positive_; }

private:
    friend class PlayerActionSet;
    PlayerOneAxisAction(PlayerAction* n, PlayerAction* p) : negative_(n), positive_(p) {}
    void Update();
    PlayerAction* negative_;
    PlayerAction* positive_;
    float value_ = 0, lastValue_ = 0;
};

// A 2D vector from four actions: X to the right, Y upwards, length at most 1.
class PlayerTwoAxisAction {
public:
    float X() const { return value_.x; }
    float Y() const { return value_.y; }
    Vector2 Value() const { return value_; }
    Vector2 LastValue() const { return lastValue_; }
    bool IsPressed() const { return state_; }
    bool WasPressed() const { return state_ && !lastState_; }
    bool WasReleased() const { return !state_ && lastState_; }
    PlayerAction& Left() const { return *left_; }
    PlayerAction& Right() const { return *right_; }
    PlayerAction& Down() const { return *down_; }
    PlayerAction& Up() const { return *up_; }

private:
    friend class PlayerActionSet;
    PlayerTwoAxisAction(PlayerAction* l, PlayerAction* r, PlayerAction* d, PlayerAction* u)
        : left_(l), right_(r), down_(d), up_(u) {}
    void Update();
    PlayerAction *left_, *right_, *down_, *up_;
    Vector2 value_, lastValue_;
    bool state_ = false, lastState_ = false;
};

class PlayerActionSet {
public:
    // Joins the running world's input system, which updates it once per frame.
    PlayerActionSet();
    virtual ~PlayerActionSet();
    PlayerActionSet(const PlayerActionSet&) = delete;
    PlayerActionSet& operator=(const PlayerActionSet&) = delete;

    // Names are unique within a set.
    PlayerAction* CreatePlayerAction(const std::string& name);
    PlayerOneAxisAction* CreateOneAxisPlayerAction(PlayerAction* negative, PlayerAction* positive);
    PlayerTwoAxisAction* CreateTwoAxisPlayerAction(PlayerAction* negativeX, PlayerAction* positiveX,
                                                   PlayerAction* negativeY, PlayerAction* positiveY);

    // In creation order.
    const std::vector<PlayerAction*>& Actions() const { return actionList_; }
    PlayerAction* GetPlayerActionByName(const std::string& name) const;

    BindingListenOptions listenOptions;

    // A disabled set reads 0 everywhere (and its edges fire once on disabling).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }

    // Reads the devices; the input system calls it once per frame, after the events.
    void Update();
    // Leaves the input system: the set is no longer updated.
    void Destroy();
    bool IsAttached() const { return input_ != nullptr; }

    bool IsListeningForBinding() const { return listening_ != nullptr; }
    PlayerAction* ListeningAction() const { return listening_; }
    void StopListeningForBinding();

    bool HasBinding(const BindingSource& binding) const;
    // Removes the binding from every action of the set.
    void RemoveBinding(const BindingSource& binding);
    void ResetBindings();

    // Every action's bindings as text (kept in the options record), and back. Loading
    // replaces the bindings of the actions it names. It reports each problem with the label
    // and line and returns false; an action whose entry has a problem keeps its bindings, the
    // others load, and a text that is not a mapping changes nothing.
    std::string Save() const;
    bool Load(const std::string& text, ContentErrors& errors, const std::string& label = "bindings");

private:
    friend class PlayerAction;
    friend class InputSystem;
    void StartListening(PlayerAction* action);
    void HandleFound(PlayerAction& action, const BindingSource& found);

    InputSystem* input_ = nullptr;
    std::vector<std::unique_ptr<PlayerAction>> actions_;
    std::vector<PlayerAction*> actionList_;
    std::vector<std::unique_ptr<PlayerOneAxisAction>> oneAxis_;
    std::vector<std::unique_ptr<PlayerTwoAxisAction>> twoAxis_;
    bool enabled_ = true;
    PlayerAction* listening_ = nullptr;
    // Inputs held when listening began (or already turned down) are not heard until released.
    std::vector<BindingSource> ignored_;
};

}  // namespace eng

PURRO_ENUM(eng::BindingSourceRejectionType, None, DuplicateBindingOnAction, DuplicateBindingOnActionSet)

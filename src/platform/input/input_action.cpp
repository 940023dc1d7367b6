/*
 * Turns raw device readings into action values and lets the player rebind actions. Each Update of
 * a set reads the bindings of its single actions first, then derives the one-axis and two-axis
 * actions from those fresh values, and last of all looks for a new binding if an action is
 * listening. Listening is state of the set, so at most one action listens at a time. Save and Load
 * carry the current bindings as YAML text, keyed by action name, and leave the defaults alone.
 */
#include "platform/input/input_action.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <stdexcept>

#include "platform/content/yaml_limits.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"

namespace eng {

// ---------------------------------------------------------------- listen options

void BindingListenOptions::LogBindingAdded(PlayerAction& /*action*/, const BindingSource& binding) {
    Log::Info("Binding added... " + binding.DeviceName() + ": " + binding.Name());
}

void BindingListenOptions::LogBindingRejected(PlayerAction& /*action*/, const BindingSource& /*binding*/,
                                              BindingSourceRejectionType reason) {
    Log::Info(std::string("Binding rejected... ") + EnumName(reason));
}

// ---------------------------------------------------------------- one action

void PlayerAction::AddDefaultBinding(const BindingSource& binding) {
    // An empty source is dropped here, so neither list ever takes one from this call. A repeated
    // default is harmless too: the search below and AddBinding both skip what is already there.
    if (binding.IsNone()) return;
    if (std::find(defaults_.begin(), defaults_.end(), binding) == defaults_.end())
        defaults_.push_back(binding);
    AddBinding(binding);
}

bool PlayerAction::AddBinding(const BindingSource& binding) {
    if (binding.IsNone() || HasBinding(binding)) return false;
    bindings_.push_back(binding);
    return true;
}

bool PlayerAction::RemoveBinding(const BindingSource& binding) {
    auto it = std::find(bindings_.begin(), bindings_.end(), binding);
    if (it == bindings_.end()) return false;
    bindings_.erase(it);
    return true;
}

bool PlayerAction::HasBinding(const BindingSource& binding) const {
    return std::find(bindings_.begin(), bindings_.end(), binding) != bindings_.end();
}

void PlayerAction::ClearBindings() { bindings_.clear(); }
// Copies the defaults over the current list, so whatever the player added is gone and removed
// defaults return. The defaults themselves stay as they are for the next reset.
void PlayerAction::ResetBindings() { bindings_ = defaults_; }

void PlayerAction::ListenForBinding() { owner_.StartListening(this); }

void PlayerAction::StopListeningForBinding() {
    // Only the listening action may stop the set; without this check, a call on one action would
    // cancel another one's listening.
    if (owner_.listening_ == this) owner_.StopListeningForBinding();
}

bool PlayerAction::IsListeningForBinding() const { return owner_.listening_ == this; }

// Keeps last frame's value and state before computing new ones, which is what WasPressed and
// WasReleased compare. The strongest binding wins rather than the sum: bindings at 1 and 0.4 give
// 1. With `enabled` false or no input system the value falls to 0, so an action that was held
// reports one release.
void PlayerAction::Update(const InputSystem* input, bool enabled) {
    lastValue_ = value_;
    lastState_ = state_;
    float v = 0;
    if (enabled && input)
        for (const BindingSource& b : bindings_) v = std::max(v, input->BindingValue(b));
    value_ = v;
    state_ = v > 0;
}

void PlayerOneAxisAction::Update() {
    lastValue_ = value_;
    // Opposite inputs cancel out: 0.75 positive against 0.25 negative gives 0.5, and both at 1
    // give 0, which reads as not pressed.
    value_ = std::clamp(positive_->Value() - negative_->Value(), -1.f, 1.f);
}

void PlayerTwoAxisAction::Update() {
    lastValue_ = value_;
    lastState_ = state_;
    // Right and up both at 1 give (1, 1), which is scaled below to about (0.71, 0.71); a shorter
    // vector such as (0.5, 0) passes unchanged.
    Vector2 v{right_->Value() - left_->Value(), up_->Value() - down_->Value()};
    // Two keys at once (or a stick and a key) never make the vector longer than a full stick.
    if (v.sqrMagnitude() > 1.f) v = v.normalized();
    value_ = v;
    state_ = v.x != 0 || v.y != 0;
}

// ---------------------------------------------------------------- the set

PlayerActionSet::PlayerActionSet() {
    // This runs before the members of a derived class are initialised, so the set is attached
    // while it still has no actions. Without a current input system it stays unattached.
    input_ = InputSystem::Current();
    if (input_) input_->Attach(this);
}

PlayerActionSet::~PlayerActionSet() { Destroy(); }

// Clearing the pointer makes a second call harmless, which matters because the destructor calls
// this again after an explicit Destroy. The actions live on until the set itself goes.
void PlayerActionSet::Destroy() {
    listening_ = nullptr;
    if (input_) input_->Detach(this);
    input_ = nullptr;
}

PlayerAction* PlayerActionSet::CreatePlayerAction(const std::string& name) {
    if (GetPlayerActionByName(name))
        throw std::invalid_argument("the action set already has an action named '" + name + "'");
    // Each action has its own allocation, so the pointers handed out stay valid while the vectors
    // grow. Plain `new` is needed because the constructor is private and open only to the set as a
    // friend.
    actions_.push_back(std::unique_ptr<PlayerAction>(new PlayerAction(*this, name)));
    actionList_.push_back(actions_.back().get());
    return actionList_.back();
}

namespace {
// Composites keep bare pointers to their parts. Parts from the same set live as long as the
// composite and are updated before it in the same Update; another set guarantees neither.
void CheckOwn(const PlayerActionSet& set, const PlayerAction* a) {
    if (!a || &a->Owner() != &set)
        throw std::invalid_argument("a composite action is made of actions of its own set");
}
}  // namespace

PlayerOneAxisAction* PlayerActionSet::CreateOneAxisPlayerAction(PlayerAction* negative,
                                                                PlayerAction* positive) {
    CheckOwn(*this, negative);
    CheckOwn(*this, positive);
    oneAxis_.push_back(std::unique_ptr<PlayerOneAxisAction>(new PlayerOneAxisAction(negative, positive)));
    return oneAxis_.back().get();
}

PlayerTwoAxisAction* PlayerActionSet::CreateTwoAxisPlayerAction(PlayerAction* negativeX,
                                                                PlayerAction* positiveX,
                                                                PlayerAction* negativeY,
                                                                PlayerAction* positiveY) {
    for (PlayerAction* a : {negativeX, positiveX, negativeY, positiveY}) CheckOwn(*this, a);
    twoAxis_.push_back(std::unique_ptr<PlayerTwoAxisAction>(
        new PlayerTwoAxisAction(negativeX, positiveX, negativeY, positiveY)));
    return twoAxis_.back().get();
}

PlayerAction* PlayerActionSet::GetPlayerActionByName(const std::string& name) const {
    for (PlayerAction* a : actionList_)
        if (a->Name() == name) return a;
    return nullptr;
}

void PlayerActionSet::Update() {
    const InputSystem* input = input_ ? input_ : InputSystem::Current();
    // The single actions must come before the composites, which read their values. The listening
    // action is updated as if disabled, so an input pressed for rebinding does not also trigger
    // it.
    for (PlayerAction* a : actionList_) a->Update(input, enabled_ && a != listening_);
    for (auto& a : oneAxis_) a->Update();
    for (auto& a : twoAxis_) a->Update();

    if (!listening_ || !input) return;
    const BindingListenOptions& o = listenOptions;
    std::vector<BindingSource> held = input->HeldSources(o.includeKeys, o.includeMouseButtons,
                                                         o.includeControllers, o.includeUnknownControllers);
    // What was held when listening began is heard again only after it is let go.
    std::erase_if(ignored_, [&](const BindingSource& b) {
        return std::find(held.begin(), held.end(), b) == held.end();
    });
    for (const BindingSource& b : held) {
        if (std::find(ignored_.begin(), ignored_.end(), b) != ignored_.end()) continue;
        // Recorded before it is handled, so an input that is refused is reported once and not
        // again on each frame it stays held. The order also matters because HandleFound may stop
        // listening, or a callback may restart it, and both replace this list.
        ignored_.push_back(b);
        HandleFound(*listening_, b);
        break;  // one input per frame
    }
}

// Listening for a second action simply takes over from the first. The snapshot covers all kinds of
// input whatever the options say, so a key still held from choosing the menu entry is not bound at
// once, even if the options change before the next Update.
void PlayerActionSet::StartListening(PlayerAction* action) {
    listening_ = action;
    ignored_.clear();
    if (const InputSystem* input = input_ ? input_ : InputSystem::Current())
        ignored_ = input->HeldSources(true, true, true, true);
}

void PlayerActionSet::StopListeningForBinding() {
    listening_ = nullptr;
    ignored_.clear();
}

// Takes one heard input through the checks in order: the callback, the cancel keys, duplicates on
// the action, duplicates on the set. A refusal returns with listening still on, so the player can
// try another input. As the callback comes first, it can refuse even a cancel key.
void PlayerActionSet::HandleFound(PlayerAction& action, const BindingSource& found) {
    BindingListenOptions& o = listenOptions;
    if (o.onBindingFound && !o.onBindingFound(action, found)) return;
    if (found.kind() == BindingSource::Kind::Key &&
        std::find(o.cancelKeys.begin(), o.cancelKeys.end(), found.key()) != o.cancelKeys.end()) {
        StopListeningForBinding();
        return;
    }
    if (action.HasBinding(found)) {
        if (o.onBindingRejected)
            o.onBindingRejected(action, found, BindingSourceRejectionType::DuplicateBindingOnAction);
        return;
    }
    // Runs before the set-wide check, which therefore finds nothing when this option is on.
    // Another action may be left without bindings.
    if (o.unsetDuplicateBindingsOnSet)
        for (PlayerAction* other : actionList_)
            if (other != &action) other->RemoveBinding(found);
    if (!o.allowDuplicateBindingsPerSet && HasBinding(found)) {
        if (o.onBindingRejected)
            o.onBindingRejected(action, found, BindingSourceRejectionType::DuplicateBindingOnActionSet);
        return;
    }
    // Ends listening before onBindingAdded is called, so that callback can start listening for the
    // next action without being undone here.
    StopListeningForBinding();
    // Makes room for one more: with a limit of 2, [A, B] loses A and becomes [B, C] once C is
    // added. A list already over the limit is trimmed as well.
    if (o.maxAllowedBindings > 0)
        while (static_cast<int>(action.bindings_.size()) >= o.maxAllowedBindings)
            action.bindings_.erase(action.bindings_.begin());
    action.bindings_.push_back(found);
    if (o.onBindingAdded) o.onBindingAdded(action, found);
}

bool PlayerActionSet::HasBinding(const BindingSource& binding) const {
    for (PlayerAction* a : actionList_)
        if (a->HasBinding(binding)) return true;
    return false;
}

void PlayerActionSet::RemoveBinding(const BindingSource& binding) {
    for (PlayerAction* a : actionList_) a->RemoveBinding(binding);
}

void PlayerActionSet::ResetBindings() {
    StopListeningForBinding();
    for (PlayerAction* a : actionList_) a->ResetBindings();
}

// ---------------------------------------------------------------- saved bindings

std::string PlayerActionSet::Save() const {
    // An action without bindings is written with an empty list. Load then clears that action,
    // whereas an action absent from the text keeps what it has.
    YAML::Emitter e;
    e << YAML::BeginMap;
    for (PlayerAction* a : actionList_) {
        e << YAML::Key << a->Name() << YAML::Value << YAML::Flow << YAML::BeginSeq;
        for (const BindingSource& b : a->Bindings()) e << b.ToText();
        e << YAML::EndSeq;
    }
    e << YAML::EndMap;
    return std::string(e.c_str()) + "\n";
}

// Works in two phases: entries are checked and collected in `loaded`, and bindings change only at
// the end. The caller's list may already hold errors, so success means that it did not grow.
bool PlayerActionSet::Load(const std::string& text, ContentErrors& errors, const std::string& label) {
    const size_t before = errors.size();
    auto fail = [&](const YAML::Node& at, const std::string& field, const std::string& message) {
        errors.push_back({label, at.IsDefined() ? at.Mark().line + 1 : 0, "", "", field, message});
    };
    YAML::Node root;
    try {
        root = LoadYaml(text);
    } catch (const YAML::Exception& ex) {
        errors.push_back({label, ex.mark.line + 1, "", "", "",
                          "the saved bindings are not valid YAML: " + YamlLoadErrorMessage(ex)});
        return false;
    }
    if (!root || root.IsNull()) return true;  // nothing saved: the bindings stay as they are
    if (!root.IsMap()) {
        fail(root, "", "expected a mapping of action names to lists of bindings");
        return false;
    }
    std::vector<std::pair<PlayerAction*, std::vector<BindingSource>>> loaded;
    std::vector<const PlayerAction*> seen;
    for (auto it = root.begin(); it != root.end(); ++it) {
        YAML::Node key = it->first, list = it->second;
        const std::string name = key.IsScalar() ? key.Scalar() : std::string();
        PlayerAction* action = GetPlayerActionByName(name);
        if (!action) {
            fail(key, name, "unknown action '" + name + "'");
            continue;
        }
        if (std::find(seen.begin(), seen.end(), action) != seen.end()) {
            // Neither entry can be trusted over the other.
            fail(key, name, "the action is listed twice");
            std::erase_if(loaded, [&](const auto& entry) { return entry.first == action; });
            continue;
        }
        // Noted before the list is checked, so a second entry counts as a repeat even when the
        // first was malformed.
        seen.push_back(action);
        if (!list.IsSequence()) {
            fail(list, name, "expected a list of bindings");
            continue;
        }
        // A problem in one action's list costs that action only: it keeps the bindings it has.
        bool sound = true;
        std::vector<BindingSource> bindings;
        // Goes on after a bad item so that one load reports the problems of the whole list.
        for (size_t i = 0; i < list.size(); ++i) {
            YAML::Node item = list[i];
            const std::string binding = item.IsScalar() ? item.Scalar() : std::string("?");
            std::optional<BindingSource> b;
            if (item.IsScalar()) b = BindingSource::FromText(binding);
            if (!b) {
                fail(item, name, "unknown binding '" + binding + "' (key:NAME, mouse:BUTTON or pad:CONTROL)");
                sound = false;
                continue;
            }
            if (std::find(bindings.begin(), bindings.end(), *b) != bindings.end()) {
                fail(item, name, "binding '" + binding + "' is listed twice");
                sound = false;
                continue;
            }
            bindings.push_back(*b);
        }
        // Unlike rebinding, loading drops nothing to fit: three bindings under a limit of 2 reject
        // the entry.
        if (listenOptions.maxAllowedBindings > 0 &&
            static_cast<int>(bindings.size()) > listenOptions.maxAllowedBindings) {
            fail(list, name,
                 std::to_string(bindings.size()) + " bindings, at most " +
                     std::to_string(listenOptions.maxAllowedBindings) + " are allowed");
            sound = false;
        }
        if (sound) loaded.emplace_back(action, std::move(bindings));
    }
    // Listening ends only when some bindings are really replaced; a text with no usable entry
    // leaves it running.
    if (!loaded.empty()) StopListeningForBinding();
    for (auto& [action, bindings] : loaded) action->bindings_ = std::move(bindings);
    return errors.size() == before;
}

}  // namespace eng

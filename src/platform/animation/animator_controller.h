#pragma once
// Animator controllers: YAML files under Resources/Animation/ that hold the parameters, the
// clips and the state machine an Animator plays.
//
//   parameters:
//     - { name: Moving, type: Bool }
//     - { name: Form, type: Int, default: 1 }
//     - { name: Hit, type: Trigger }
//   defaultState: Idle                  # the first state when left out
//   clips:
//     - name: Idle
//       length: 1                       # seconds; left out, the last key or event
//       loop: true
//       tracks:
//         - path: ""                    # the animated object: "" for the Animator's own, or a child path
//           sprite:   [{time: 0, sprite: "Sprites/Player:Form01"}]   # held until the next key
//           position: [{time: 0, value: [0, 0]}, {time: 0.5, value: [0, 0.1]}]   # local, linear
//           rotation: [{time: 0, value: 0}]                         # local z, degrees
//           scale:    [{time: 0, value: [1, 1]}]
//           alpha:    [{time: 0, value: 1}]                         # of the object's renderer
//       events:
//         - { time: 0.5, function: OnStep, int: 2 }   # or float:, string:, bool:, or no argument
//   states:
//     - name: Idle
//       clip: Idle
//       speed: 1
//       transitions:
//         - to: Run
//           conditions: [{parameter: Moving, mode: If}]
//         - to: Blink
//           hasExitTime: true
//           exitTime: 0.9                   # normalized: 1 is the end of the clip
//   anyState:                               # checked before the current state's own
//     - to: Hurt
//       conditions: [{parameter: Hit, mode: If}]
//
// Condition modes: If and IfNot (bools, triggers), Equals, NotEqual, Greater, Less (ints).
// Transitions are immediate; a transition into a state starts its clip from the beginning.
//
// An override controller swaps clips of another controller by name:
//
//   controller: Animation/Player        # the controller it overrides
//   overrides:
//     - { original: Idle, clip: Form02_Idle }
//   clips: [...]                        # the clips it brings, as above
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/math.h"
#include "platform/content/reflect.h"

namespace eng {

enum class AnimatorParameterType { Bool, Int, Trigger };
enum class AnimatorConditionMode { If, IfNot, Equals, NotEqual, Greater, Less };

}  // namespace eng

PURRO_ENUM(eng::AnimatorParameterType, Bool, Int, Trigger)
PURRO_ENUM(eng::AnimatorConditionMode, If, IfNot, Equals, NotEqual, Greater, Less)

namespace eng {

// A reference to a controller or override controller file ("Animation/Player").
struct AnimatorControllerRef : ResourceRefBase {
    static constexpr const char* kKind = "animator";
};

template <class T>
struct AnimationKey {
    float time = 0;
    T value{};
};

struct AnimationEvent {
    float time = 0;
    std::string function;
    MethodArg argument;
};

// What a clip does to one object.
struct AnimationTrack {
    std::string path;  // below the Animator's object; empty for the object itself
    std::vector<AnimationKey<std::string>> sprite;
    std::vector<AnimationKey<Vector2>> position;
    std::vector<AnimationKey<float>> rotation;
    std::vector<AnimationKey<Vector2>> scale;
    std::vector<AnimationKey<float>> alpha;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds, at least one frame (1/60 s)
    bool loop = true;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time

    // Clip time (seconds) at `time` seconds since the clip started: wrapped when looping,
    // else held at the end.
    float LocalTime(float time) const;
};

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int threshold = 0;
};

struct AnimatorTransition {
    int to = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // index into the controller's clip slots; -1 plays nothing
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    int defaultValue = 0;  // bools and triggers: 0 or 1
};

class AnimatorController {
public:
    // Loaded once per file; null (problems logged) when missing or broken. Override files
    // load as AnimatorOverrideController, not here.
    static std::shared_ptr<const AnimatorController> Load(const std::string& resourcePath);
    // Parses a controller file's text; null when it has problems, all of them in `errors`.
    static std::shared_ptr<const AnimatorController> Parse(const std::string& yamlText,
                                                           const std::string& label, ContentErrors& errors);

    // The resource path it was loaded from ("Animation/Player"); empty when parsed from text.
    const std::string& path() const { return path_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
    // The clips the states play, by clip slot (the names the states give).
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return clips_; }
    int defaultState() const { return defaultState_; }
    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;
    int FindClip(const std::string& name) const;

private:
    friend struct AnimatorLoader;
    std::string path_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    int defaultState_ = 0;
};

// Plays a controller's state machine with some of its clips swapped for others.
class AnimatorOverrideController {
public:
    explicit AnimatorOverrideController(std::shared_ptr<const AnimatorController> base);
    // Loaded once per file; null (problems logged) when missing or broken.
    static std::shared_ptr<const AnimatorOverrideController> Load(const std::string& resourcePath);
    static std::shared_ptr<const AnimatorOverrideController> Parse(const std::string& yamlText,
                                                                   const std::string& label,
                                                                   ContentErrors& errors);

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return base_; }
    // Plays `clip` wherever the base controller plays the clip named `original`; null restores it.
    // False (and logged) when the base has no such clip.
    bool SetClip(const std::string& original, std::shared_ptr<const AnimationClip> clip);
    // The clip played in the base's clip slot.
    const AnimationClip* ClipAt(int slot) const;
    // The resource path it was loaded from; empty when made in code or parsed from text.
    const std::string& path() const { return path_; }

private:
    friend struct AnimatorLoader;
    std::shared_ptr<const AnimatorController> base_;
    std::vector<std::shared_ptr<const AnimationClip>> slots_;  // null: the base's own clip
    std::vector<std::shared_ptr<const AnimationClip>> own_;    // clips the override file brings
    std::string path_;
};

// Loads either kind of file; exactly one of the two is set on success.
struct AnimatorAsset {
    std::shared_ptr<const AnimatorController> controller;
    std::shared_ptr<const AnimatorOverrideController> override;
    explicit operator bool() const { return controller || override; }
};
AnimatorAsset LoadAnimatorAsset(const std::string& resourcePath);
// Checks every file under Resources/Animation/ (for `purro check`).
void CheckAnimatorAssets(ContentErrors& errors);
void ClearAnimatorCache();

}  // namespace eng

#pragma once
// Plays an animator controller (see animator_controller.h) on its object: the state machine
// moves on by its bool, integer and trigger parameters and its exit times, and the clip of the
// current state sets sprites, local placement and alpha of the object and its children, and
// calls its events' methods by name on the components of the Animator's object.
//
//   - type: Animator
//     controller: Animation/Player      # a controller or an override controller file
//     speed: 1
//     updateMode: Normal                # or UnscaledTime (plays while the game is paused)
//
// Animators step after the per-frame hooks and the routines of a frame, in creation order,
// with the game's frame time. A component method named by an event is declared with
//   template <class V> static void Methods(V& v) { v("OnStep", &C_Foo::OnStep); }
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/content/reflect.h"
#include "platform/graphics/renderer.h"
#include "platform/core/system.h"

namespace eng {

class SpriteRenderer;
class IColorTarget;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

}  // namespace eng

PURRO_ENUM(eng::AnimatorUpdateMode, Normal, UnscaledTime)

namespace eng {

class Animator final : public Component {
    PURRO_COMPONENT(Animator)
public:
    template <class V>
    void Fields(V& v) {
        v("controller", controller_);
        render_detail::CheckedField(v, "speed", speed_, render_detail::NotNegative("speed"));
        v("updateMode", updateMode_);
    }

    // ---- controllers
    // Loads a controller or an override controller by resource path ("Animation/Player").
    // A controller over the same states as the current one (an override of it, or it again)
    // keeps the current state, its time and the parameters; any other starts afresh.
    bool SetController(const std::string& resourcePath);
    // Controllers from files are carried to copies of the object by their path; those made
    // in code are not.
    void SetRuntimeController(std::shared_ptr<const AnimatorController> controller);
    void SetOverrideController(std::shared_ptr<const AnimatorOverrideController> controller);
    // The state machine being played (an override's base), or null.
    const AnimatorController* runtimeAnimatorController() const { return base_.get(); }
    const AnimatorOverrideController* overrideController() const { return override_.get(); }
    const std::string& controllerPath() const { return controller_.path; }

    // ---- parameters (unknown names and wrong types are logged once and ignored)
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // Set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    // ---- state
    // Jumps to a state at a normalized time (0: its start, where events at 0 fire).
    void Play(const std::string& stateName, float normalizedTime = 0);
    const std::string& currentStateName() const;
    bool IsInState(const std::string& stateName) const { return base_ && currentStateName() == stateName; }
    // Seconds in the current state (scaled by the speeds); normalized: in lengths of its clip.
    float stateTime() const { return stateTime_; }
    float normalizedTime() const;
    // The clip the current state plays (after overrides), or null.
    const AnimationClip* currentClip() const;

    // 0 holds the animator where it is; below 0 counts as 0.
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s > 0 ? s : 0; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

    // Advances the animator by `dt` seconds (the frame does this).
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Binding {
        Ref<GameObject> target;
        Ref<SpriteRenderer> sprite;
        Ref<Component> colorOwner;
        IColorTarget* color = nullptr;
    };
    void Bind(std::shared_ptr<const AnimatorController> base,
              std::shared_ptr<const AnimatorOverrideController> oc);
    void EnsureLoaded();
    void Enter(int state, float time, bool fresh);
    void BindTracks();
    void Apply(float time);
    bool FireEvents(const AnimationClip& clip, float from, float to, bool inclusive);
    bool CallEvent(const AnimationClip& clip, const AnimationEvent& ev);
    bool Passes(const AnimatorTransition& t, float prevNorm, float norm, bool entered) const;
    int Parameter(const std::string& name, AnimatorParameterType want, const char* call) const;
    float ClipLength() const;

    AnimatorControllerRef controller_;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;

    std::shared_ptr<const AnimatorController> base_;
    std::shared_ptr<const AnimatorOverrideController> override_;
    std::string loadedPath_;
    bool loadTried_ = false;
    std::vector<int> values_;  // by parameter
    int state_ = -1;
    float stateTime_ = 0;
    bool fresh_ = false;       // just entered: events at the clip's start still fire
    uint64_t generation_ = 0;  // changes whenever the state or the controller does
    const AnimationClip* boundClip_ = nullptr;
    std::vector<Binding> bindings_;  // by track of boundClip_
    bool stepped_ = false;           // by the animator system this frame
    mutable std::vector<std::string> warned_;
};

// Steps every enabled Animator after the per-frame hooks and routines of a frame.
class AnimatorSystem final : public System {
public:
    explicit AnimatorSystem(World&) {}
    const char* name() const override { return "animators"; }
    int order() const override { return 10; }  // after the tweens: an animated property wins
    void AfterRoutines() override;
    static AnimatorSystem* Of(const World* world);

private:
    friend class Animator;
    std::vector<Ref<Animator>> animators_;  // in creation order
};

}  // namespace eng

/*
 * Plays a controller's state machine and puts the current clip's values on the object and its
 * children. AnimatorSystem calls Step on its enabled animators after the routines; Step adds the
 * time, fires the events passed, applies the pose and then takes at most one transition. Loading
 * and the setters end in Bind, which resets the parameters and enters the default state unless the
 * machine is the same. Events call game code that may change or destroy the animator in the middle
 * of a step, so generation_ counts each change and the callers stop when it has moved.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_targets.h"
#include "platform/core/world.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Animator)
PURRO_REGISTER_SYSTEM(AnimatorSystem)

namespace {
// Slack for comparing times: in seconds for sprite keys and events, in clip lengths for exit
// times.
constexpr float kEps = 1e-5f;
constexpr int kMaxLoopsPerStep = 64;  // events of a huge step are not replayed endlessly

template <class T>
T Lerp(const T& a, const T& b, float t) {
    if constexpr (std::is_same_v<T, float>) return a + (b - a) * t;
    else return Vector2::Lerp(a, b, t);
}

// Linear between the keys around `time`, held before the first and after the last.
template <class T>
T Sample(const std::vector<AnimationKey<T>>& keys, float time) {
    // The keys must not be empty; Apply tests that before it calls. These two returns also leave
    // only times strictly inside the range, so the search below finds a key with another one
    // before it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey<T>& k) { return t < k.time; });
    const AnimationKey<T>& b = *it;
    const AnimationKey<T>& a = *(it - 1);
    float span = b.time - a.time;
    // With keys of 10 at 1 s and 20 at 3 s, time 1.5 is a quarter of the way and gives 12.5. Where
    // two inner keys share a time the value jumps, because the search passes both and goes on from
    // the later one.
    return span > 0 ? Lerp(a.value, b.value, (time - a.time) / span) : b.value;
}

// The sprite key in force at `time`.
const std::string& SampleSprite(const std::vector<AnimationKey<std::string>>& keys, float time) {
    // The slack puts a key in force a hair early, so a sum of frame times that lands just short of
    // it does not show the old sprite for another frame.
    auto it = std::upper_bound(keys.begin(), keys.end(), time + kEps,
                               [](float t, const AnimationKey<std::string>& k) { return t < k.time; });
    return it == keys.begin() ? keys.front().value : (it - 1)->value;
}
}  // namespace

// ---------------------------------------------------------------- system

AnimatorSystem* AnimatorSystem::Of(const World* world) {
    return world ? world->GetSystem<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::AfterRoutines() {
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    // An event may enable or disable animators: walk a copy.
    std::vector<Ref<Animator>> list = animators_;
    for (auto& r : list) {
        Animator* a = r.get();
        // An animator that an earlier one's event destroyed or disabled is passed over in this
        // same walk. One enabled during the walk is not in the copy and is first stepped next
        // frame.
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Step(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                    : Time::deltaTime());
    }
}

void Animator::OnEnable() {
    if (auto* sys = AnimatorSystem::Of(World::CurrentOrNull())) {
        auto& list = sys->animators_;
        if (std::find(list.begin(), list.end(), this) == list.end()) {
            // The list stays sorted by instance id, so an animator that was disabled returns to
            // its old place: with 3 and 7 listed, 5 goes between them. If no larger id is found it
            // goes to the end.
            auto at = std::find_if(list.begin(), list.end(), [this](const Ref<Animator>& r) {
                return r && r->instanceId() > instanceId();
            });
            list.insert(at, Ref<Animator>(this));
        }
        // Keeps Update from stepping the animator a second time in the frame.
        stepped_ = true;
    } else {
        stepped_ = false;
    }
    // Binding here shows the first pose of the default state at once, before the first step.
    EnsureLoaded();
}

void Animator::OnDisable() {
    if (auto* sys = AnimatorSystem::Of(World::CurrentOrNull()))
        std::erase_if(sys->animators_, [this](const Ref<Animator>& r) { return !r || r.get() == this; });
    stepped_ = false;
}

// Without the animator system (bare test worlds) the animator steps in its own per-frame hook.
void Animator::Update() {
    if (!stepped_)
        Step(updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// ---------------------------------------------------------------- controllers

void Animator::EnsureLoaded() {
    // Each path is tried once, also when it fails, so Step can call this every frame without
    // loading or logging again. A path that has changed since is picked up at the next call.
    if (loadTried_ && loadedPath_ == controller_.path) return;
    loadTried_ = true;
    loadedPath_ = controller_.path;
    if (controller_.path.empty()) return;
    AnimatorAsset a = LoadAnimatorAsset(controller_.path);
    if (!a) return;  // the loader said why
    if (a.override) Bind(a.override->runtimeAnimatorController(), a.override);
    else Bind(a.controller, nullptr);
}

// Returns false when loading fails; the controller bound before then plays on, though
// controllerPath() already gives the new path. An empty path unbinds and counts as success.
bool Animator::SetController(const std::string& resourcePath) {
    controller_.path = resourcePath;
    loadTried_ = true;
    loadedPath_ = resourcePath;
    if (resourcePath.empty()) {
        Bind(nullptr, nullptr);
        return true;
    }
    AnimatorAsset a = LoadAnimatorAsset(resourcePath);
    if (!a) return false;
    if (a.override) Bind(a.override->runtimeAnimatorController(), a.override);
    else Bind(a.controller, nullptr);
    return true;
}

void Animator::SetRuntimeController(std::shared_ptr<const AnimatorController> controller) {
    // Marking the path as tried keeps EnsureLoaded from loading a file over the controller given
    // here.
    loadTried_ = true;
    controller_.path = loadedPath_ = controller ? controller->path() : std::string();
    Bind(std::move(controller), nullptr);
}

void Animator::SetOverrideController(std::shared_ptr<const AnimatorOverrideController> controller) {
    loadTried_ = true;
    controller_.path = loadedPath_ = controller ? controller->path() : std::string();
    // The base is fetched first because the next line moves the controller away.
    auto base = controller ? controller->runtimeAnimatorController() : nullptr;
    Bind(std::move(base), std::move(controller));
}

void Animator::Bind(std::shared_ptr<const AnimatorController> base,
                    std::shared_ptr<const AnimatorOverrideController> oc) {
    // Worked out before base_ is replaced. Sameness is that of the object, not of the path or the
    // contents; the asset cache is what makes two loads of a file give the same object.
    bool sameMachine = base && base_ && base == base_ && state_ >= 0;
    base_ = std::move(base);
    override_ = std::move(oc);
    ++generation_;
    // The old clip may be freed along with its controller and a new one may get the same address,
    // so the pointer must not be left for BindTracks to compare with.
    boundClip_ = nullptr;
    bindings_.clear();
    if (!base_) {
        state_ = -1;
        values_.clear();
        return;
    }
    if (sameMachine) {
        // Only the clips changed: carry on in the same state at the same time.
        BindTracks();
        // The time is kept in seconds, so the normalized time may change: 0.5 s is half of a 1 s
        // clip but a quarter of a 2 s one.
        Apply(stateTime_);
        return;
    }
    values_.clear();
    // values_ runs parallel to the controller's parameters, and conditions index it directly.
    // Triggers begin unset.
    for (auto& p : base_->parameters())
        values_.push_back(p.type == AnimatorParameterType::Trigger ? 0 : p.defaultValue);
    Enter(base_->defaultState(), 0, true);
}

// ---------------------------------------------------------------- parameters

int Animator::Parameter(const std::string& name, AnimatorParameterType want, const char* call) const {
    // The whole text is the key, so the same mistake made through another call is logged once
    // more. warned_ is mutable because the getters, which are const, come here too.
    auto warnOnce = [&](const std::string& text) {
        if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
        warned_.push_back(text);
        Log::Warning("Animator on '" + gameObject()->name() + "': " + text);
    };
    if (!base_) {
        warnOnce(std::string(call) + "(\"" + name + "\"): no controller is set");
        return -1;
    }
    int i = base_->FindParameter(name);
    if (i < 0) {
        warnOnce(std::string(call) + ": parameter '" + name + "' does not exist");
        return -1;
    }
    if (base_->parameters()[i].type != want) {
        warnOnce(std::string(call) + ": parameter '" + name + "' is a " +
                 EnumName(base_->parameters()[i].type));
        return -1;
    }
    return i;
}

void Animator::SetBool(const std::string& name, bool value) {
    int i = Parameter(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) values_[i] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
    int i = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[i] != 0;
}

void Animator::SetInteger(const std::string& name, int value) {
    int i = Parameter(name, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0) values_[i] = value;
}

int Animator::GetInteger(const std::string& name) const {
    int i = Parameter(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? values_[i] : 0;
}

void Animator::SetTrigger(const std::string& name) {
    int i = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) values_[i] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    int i = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) values_[i] = 0;
}

bool Animator::HasParameter(const std::string& name) const {
    return base_ && base_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- states

const std::string& Animator::currentStateName() const {
    // Gives the returned reference something that outlives the call when there is no state.
    static const std::string none;
    if (!base_ || state_ < 0) return none;
    return base_->states()[state_].name;
}

const AnimationClip* Animator::currentClip() const {
    if (!base_ || state_ < 0) return nullptr;
    // A slot is an index into the base's clips; an override uses the same numbering, so states
    // need not know about overrides. Below 0 the state has no clip.
    int slot = base_->states()[state_].clip;
    if (slot < 0) return nullptr;
    return override_ ? override_->ClipAt(slot) : base_->clips()[slot].get();
}

float Animator::ClipLength() const {
    const AnimationClip* c = currentClip();
    return c ? c->length : 1.f;  // a state without a clip counts in seconds
}

// Runs on past 1 while the state lasts: 2.5 s in a clip of 1 s gives 2.5, looped or not.
float Animator::normalizedTime() const { return state_ < 0 ? 0.f : stateTime_ / ClipLength(); }

void Animator::Play(const std::string& stateName, float normalizedTime) {
    EnsureLoaded();
    int s = base_ ? base_->FindState(stateName) : -1;
    if (s < 0) {
        Log::Warning("Animator on '" + gameObject()->name() + "': Play: there is no state '" + stateName +
                     "'");
        return;
    }
    state_ = s;  // so that ClipLength() is the new state's
    // At 0.5 a clip of 2 s starts at 1 s. Only a start at 0 counts as fresh; from any other point
    // an event exactly there does not fire.
    Enter(s, std::max(0.f, normalizedTime) * ClipLength(), normalizedTime <= 0);
}

// The generation goes up even when the state enters itself, so an event loop in progress stops
// then as well. Applying at once puts the new state's pose on the object in the same frame.
void Animator::Enter(int state, float time, bool fresh) {
    state_ = state;
    stateTime_ = time;
    fresh_ = fresh;
    ++generation_;
    BindTracks();
    Apply(stateTime_);
}

void Animator::BindTracks() {
    const AnimationClip* clip = currentClip();
    // Children and components are looked up once per clip, not every frame.
    if (clip == boundClip_ && !bindings_.empty()) return;
    boundClip_ = clip;
    bindings_.clear();
    if (!clip) return;
    for (const AnimationTrack& track : clip->tracks) {
        Binding b;
        GameObject* target = gameObject();
        if (!track.path.empty()) {
            Transform* t = transform()->Find(track.path);
            target = t ? t->gameObject() : nullptr;
            if (!target) {
                std::string text = "clip '" + clip->name + "' animates a missing child '" + track.path + "'";
                if (std::find(warned_.begin(), warned_.end(), text) == warned_.end()) {
                    warned_.push_back(text);
                    Log::Warning("Animator on '" + gameObject()->name() + "': " + text);
                }
            }
        }
        if (target) {
            b.target = target;
            b.sprite = target->GetComponent<SpriteRenderer>();
            for (auto& c : target->components())
                if (auto* ct = dynamic_cast<IColorTarget*>(c.get())) {
                    b.color = ct;
                    // The interface pointer cannot tell when its component is gone; this reference
                    // to the component can, and Apply asks it first.
                    b.colorOwner = c.get();
                    break;
                }
        }
        // Added even when the target is missing, because Apply pairs bindings with tracks by
        // index.
        bindings_.push_back(std::move(b));
    }
}

void Animator::Apply(float time) {
    const AnimationClip* clip = currentClip();
    if (!clip) return;
    if (clip != boundClip_) BindTracks();
    float t = clip->LocalTime(time);
    for (size_t i = 0; i < clip->tracks.size() && i < bindings_.size(); ++i) {
        const AnimationTrack& track = clip->tracks[i];
        Binding& b = bindings_[i];
        GameObject* go = b.target.get();
        if (!go) continue;
        Transform* tr = go->transform();
        if (!track.sprite.empty())
            if (SpriteRenderer* sr = b.sprite.get()) {
                const std::string& path = SampleSprite(track.sprite, t);
                // Sets the sprite only when the path changes, not on every step.
                if (sr->sprite().path != path) sr->SetSprite(path);
            }
        if (!track.position.empty()) {
            Vector2 p = Sample(track.position, t);
            Vector3 old = tr->localPosition();
            // Clips hold x and y only, so the object keeps its own z; rotation and scale below
            // leave the other axes alone in the same way.
            tr->SetLocalPosition({p.x, p.y, old.z});
        }
        if (!track.rotation.empty()) {
            Vector3 e = tr->localEulerAngles();
            e.z = Sample(track.rotation, t);
            tr->SetLocalEulerAngles(e);
        }
        if (!track.scale.empty()) {
            Vector2 s = Sample(track.scale, t);
            tr->SetLocalScale({s.x, s.y, tr->localScale().z});
        }
        if (!track.alpha.empty() && b.color && b.colorOwner) b.color->SetAlpha(Sample(track.alpha, t));
    }
}

// Returns false when the caller must touch nothing more, as the animator may be gone or in another
// state. An event without a receiver is logged once and does not stop the step.
bool Animator::CallEvent(const AnimationClip& clip, const AnimationEvent& ev) {
    Ref<Animator> self(this);
    uint64_t gen = generation_;
    // The receivers are gathered before the first call, since a method may add or destroy
    // components of the object; those gone by their turn are skipped.
    std::vector<Ref<Component>> receivers;
    for (Component* c : gameObject()->GetComponents<Component>())
        if (c->Type().FindMethod(ev.function)) receivers.emplace_back(c);
    if (receivers.empty()) {
        std::string text =
            "animation event '" + ev.function + "' of clip '" + clip.name + "' has no receiver";
        if (std::find(warned_.begin(), warned_.end(), text) == warned_.end()) {
            warned_.push_back(text);
            Log::Error("Animator on '" + gameObject()->name() + "': " + text +
                       " (no component here declares a method of that name)");
        }
        return true;
    }
    World* world = World::CurrentOrNull();
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        const MethodFn* m = c->Type().FindMethod(ev.function);
        if (world) world->SafeCall(c, "animation event", [&] { (*m)(c, ev.argument); });
        else (*m)(c, ev.argument);
        // The method may have changed the state, the controller or the animator itself.
        if (!self || !isActiveAndEnabled() || generation_ != gen) return false;
    }
    return true;
}

bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool inclusive) {
    if (clip.events.empty() || to < from) return true;
    // Steps cover (from, to], shifted by a hair so that consecutive steps tile exactly and an
    // event that float sums land just past does not fall between two of them.
    const float lo = from + kEps, hi = to + kEps;
    // Just after entering a state its very start belongs to the step too, which is how an event at
    // 0 fires. In later loops 0 is reached by passing the end of the loop before.
    auto inStep = [&](float at, bool first) {
        return (inclusive && first ? at >= from - kEps : at > lo) && at <= hi;
    };
    const float len = clip.length;
    if (!clip.loop) {
        for (const AnimationEvent& ev : clip.events)
            if (inStep(ev.time, true) && ev.time <= len + kEps)
                if (!CallEvent(clip, ev)) return false;
        return true;
    }
    // Loops are numbered from entering the state. With a length of 1, a step from 0.9 to 2.1
    // covers loops 0 to 2: an event at 0 fires at 1 and at 2, one at 0.95 fires at 0.95 and 1.95.
    long first = static_cast<long>(std::floor(lo / len));
    long last = static_cast<long>(std::floor(hi / len));
    // The slack in lo may have pushed it into the next loop, while an inclusive start belongs to
    // the loop of `from` itself.
    if (inclusive) first = std::min(first, static_cast<long>(std::floor(from / len)));
    last = std::min(last, first + kMaxLoopsPerStep);
    for (long k = first; k <= last; ++k) {
        float base = static_cast<float>(k) * len;
        for (const AnimationEvent& ev : clip.events)
            if (inStep(base + ev.time, k == first))
                if (!CallEvent(clip, ev)) return false;
    }
    return true;
}

bool Animator::Passes(const AnimatorTransition& t, float prevNorm, float norm, bool entered) const {
    if (t.hasExitTime) {
        // Reached in this step; below 1 the exit time comes round again every loop.
        bool reached = false;
        if (t.exitTime < 1) {
            float frac = t.exitTime;
            // With an exit time of 0.75, a step from 1.7 to 1.8 gives k0 = 0; 0.75 is behind, 1.75
            // is reached. The first exit after prevNorm is at k0 or k0 + 1, and the third try
            // leaves room for rounding.
            long k0 = std::max(0L, static_cast<long>(std::floor(prevNorm - frac)));
            for (long k = k0; k <= k0 + 2 && !reached; ++k) {
                float e = frac + static_cast<float>(k);
                reached = (entered ? e >= prevNorm - kEps : e > prevNorm + kEps) && e <= norm + kEps;
            }
        } else {
            // From 1 up the exit time is counted from entering the state and comes by once: if the
            // conditions fail in that step, the transition is not offered again as time runs on.
            float e = t.exitTime;
            reached = (entered ? e >= prevNorm - kEps : e > prevNorm + kEps) && e <= norm + kEps;
        }
        if (!reached) return false;
    }
    // All conditions must hold; with none, reaching the exit time is enough.
    for (const AnimatorCondition& c : t.conditions) {
        int v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0; break;
            case AnimatorConditionMode::IfNot: ok = v == 0; break;
            case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Step(float dt) {
    EnsureLoaded();
    if (!base_ || state_ < 0) return;
    const uint64_t gen = generation_;
    const AnimatorState& st = base_->states()[state_];
    float advance = dt * speed_ * st.speed;
    // Paused (time scale 0, speed 0): nothing moves on, not even the state machine.
    if (!(advance > 0)) return;
    float prev = stateTime_;
    stateTime_ += advance;
    bool entered = fresh_;
    fresh_ = false;
    if (const AnimationClip* clip = currentClip()) {
        Ref<Animator> self(this);
        if (!FireEvents(*clip, prev, stateTime_, entered)) return;
        if (!self || generation_ != gen) return;
    }
    Apply(stateTime_);

    const float len = ClipLength();
    const float prevNorm = prev / len, norm = stateTime_ / len;
    const AnimatorTransition* taken = nullptr;
    for (const AnimatorTransition& t : base_->anyStateTransitions()) {
        // Without this a bool that stays true would restart its state in every step.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (Passes(t, prevNorm, norm, entered)) {
            taken = &t;
            break;
        }
    }
    if (!taken)
        for (const AnimatorTransition& t : st.transitions)
            if (Passes(t, prevNorm, norm, entered)) {
                taken = &t;
                break;
            }
    if (!taken) return;
    // A trigger is used up by the transition that tested it.
    for (const AnimatorCondition& c : taken->conditions)
        if (base_->parameters()[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
    // Time left over from the step is dropped: the new state starts at 0, and its own transitions
    // are first looked at in the next step.
    Enter(taken->to, 0, true);
}

}  // namespace eng

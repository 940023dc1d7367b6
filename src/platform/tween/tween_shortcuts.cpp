/*
 * Builds ready-made tweens for transforms, colours, visible text and plain floats, and forwards
 * delayed calls, sequences and kill or complete requests to the current tween system. A tween
 * shortcut checks its input, wraps it in a plugin and hands that to Make, which passes it to
 * TweenSystem::Create. The plugin reads its start value in Capture when the tween begins, so Apply
 * must come after it, and a value changed during the delay still counts. With bad input or no
 * current system the caller gets an empty handle, or 0 as a count.
 */
#include "platform/tween/tween_shortcuts.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

enum class Prop { Position, LocalPosition, LocalScale, LocalEuler };
// Bit i stands for axis i as At counts them, so loops can test mask & (1 << i).
enum Mask : uint8_t { kX = 1, kY = 2, kZ = 4, kXYZ = 7 };

// A new Prop member needs a case here and in Write; without them the tween would start from a
// default vector and set nothing.
Vector3 Read(const Transform* t, Prop p) {
    switch (p) {
        case Prop::Position: return t->position();
        case Prop::LocalPosition: return t->localPosition();
        case Prop::LocalScale: return t->localScale();
        case Prop::LocalEuler: return t->localEulerAngles();
    }
    return {};
}

void Write(Transform* t, Prop p, Vector3 v) {
    switch (p) {
        case Prop::Position: t->SetPosition(v); break;
        case Prop::LocalPosition: t->SetLocalPosition(v); break;
        case Prop::LocalScale: t->SetLocalScale(v); break;
        case Prop::LocalEuler: t->SetLocalEulerAngles(v); break;
    }
}

float& At(Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// One transform vector, whole or some of its axes; the other axes are left as they are.
class VectorPlugin final : public TweenPlugin {
public:
    VectorPlugin(Transform* t, Prop p, uint8_t mask, Vector3 to, bool snap, bool shortestAngles)
        : t_(t), prop_(p), mask_(mask), to_(to), snap_(snap), shortest_(shortestAngles) {}
    void Capture() override {
        from_ = Read(t_, prop_);
        // Moves the end value to the equal angle nearest the start. From 350 to 10 with a
        // DeltaAngle of 20, to_ becomes 370, so the turn goes 20 forward instead of 340 back.
        if (shortest_)
            for (int i = 0; i < 3; ++i)
                if (mask_ & (1 << i)) At(to_, i) = At(from_, i) + Mathf::DeltaAngle(At(from_, i), At(to_, i));
    }
    void Apply(float e) override {
        // With some axes masked out, the current vector is read again on each call, so DOMoveX and
        // DOMoveY can run together on one transform. A full mask overwrites all three axes and
        // needs no read.
        Vector3 v = mask_ == kXYZ ? Vector3{} : Read(t_, prop_);
        for (int i = 0; i < 3; ++i) {
            if (!(mask_ & (1 << i))) continue;
            float x = At(from_, i) + (At(to_, i) - At(from_, i)) * e;
            // Rounds at each step, not only the last: from 0 to 3 at e = 0.4, x is 1.2 and 1 is
            // written.
            At(v, i) = snap_ ? std::round(x) : x;
        }
        Write(t_, prop_, v);
    }

private:
    Transform* t_;
    Prop prop_;
    uint8_t mask_;
    Vector3 from_{}, to_;
    bool snap_, shortest_;
};

// Swings a transform vector out by `punch` and back, with a linearly dying amplitude.
class PunchPlugin final : public TweenPlugin {
public:
    PunchPlugin(Transform* t, Prop p, Vector3 punch, int vibrato, float elasticity)
        : t_(t),
          prop_(p),
          punch_(punch),
          vibrato_(std::max(vibrato, 1)),
          elasticity_(Mathf::Clamp01(elasticity)) {}
    void Capture() override { from_ = Read(t_, prop_); }
    // vibrato_ counts half-swings, alternately along punch_ and against it. With vibrato 2 and
    // elasticity 0.5, e = 0.25 gives a wave of 1 and k = 0.75; e = 0.75 gives a wave of -1, scaled
    // to -0.5, and k = -0.125. At e = 1 the factor 1 - e is 0, which brings back the start value.
    void Apply(float e) override {
        float wave = std::sin(kPi * vibrato_ * e);
        if (wave < 0) wave *= elasticity_;
        float k = wave * (1 - e);
        Write(t_, prop_, from_ + punch_ * k);
    }

private:
    Transform* t_;
    Prop prop_;
    Vector3 punch_;
    int vibrato_;
    float elasticity_;
    Vector3 from_{};
};

class FloatPlugin final : public TweenPlugin {
public:
    FloatPlugin(std::function<float()> get, std::function<void(float)> set, float to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    void Capture() override { from_ = get_(); }
    void Apply(float e) override { set_(from_ + (to_ - from_) * e); }

private:
    std::function<float()> get_;
    std::function<void(float)> set_;
    float from_ = 0, to_;
};

class ColorPlugin final : public TweenPlugin {
public:
    ColorPlugin(IColorTarget* c, Color to, bool alphaOnly) : c_(c), to_(to), alphaOnly_(alphaOnly) {}
    void Capture() override { from_ = c_->GetColor(); }
    void Apply(float e) override {
        // Setting alpha alone leaves red, green and blue free for other code to change while the
        // fade runs.
        if (alphaOnly_) {
            c_->SetAlpha(from_.a + (to_.a - from_.a) * e);
        } else {
            c_->SetColor({from_.r + (to_.r - from_.r) * e, from_.g + (to_.g - from_.g) * e,
                          from_.b + (to_.b - from_.b) * e, from_.a + (to_.a - from_.a) * e});
        }
    }

private:
    IColorTarget* c_;
    Color to_;
    bool alphaOnly_;
    Color from_{};
};

class VisibleCharactersPlugin final : public TweenPlugin {
public:
    VisibleCharactersPlugin(IVisibleCharacters* t, int to) : t_(t), to_(to) {}
    void Capture() override { from_ = t_->GetVisibleCharacters(); }
    void Apply(float e) override {
        // Rounds to the nearest whole count: from 0 to 10 at e = 0.26 gives 2.6, so 3 is set.
        t_->SetVisibleCharacters(
            static_cast<int>(std::lround(from_ + (to_ - from_) * static_cast<double>(e))));
    }

private:
    IVisibleCharacters* t_;
    int to_;
    int from_ = 0;
};

// TweenSystem::Current logs a missing system itself, so nothing is logged here, and the unused
// plugin is destroyed. The tween ends when target is destroyed, so target must be the object that
// the plugin's raw pointer refers to.
Tween Make(Object* target, float duration, std::unique_ptr<TweenPlugin> plugin) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Create(std::move(plugin), duration, target) : Tween{};
}

bool Check(const void* p, const char* what) {
    if (p) return true;
    Log::Error(std::string(what) + " was given no target");
    return false;
}

Tween VectorTween(const char* what, Transform* t, Prop p, uint8_t mask, Vector3 to, float duration, bool snap,
                  bool shortest = false) {
    if (!Check(t, what)) return {};
    return Make(t, duration, std::make_unique<VectorPlugin>(t, p, mask, to, snap, shortest));
}

Tween PunchTween(const char* what, Transform* t, Prop p, Vector3 punch, float duration, int vibrato,
                 float elasticity) {
    if (!Check(t, what)) return {};
    Tween tw = Make(t, duration, std::make_unique<PunchPlugin>(t, p, punch, vibrato, elasticity));
    // Linear replaces the default OutQuad, which would crowd the swings towards the start. On an
    // empty handle SetEase does nothing.
    return tw.SetEase(Ease::Linear);
}

// The engine object behind an interface, so that the tween can tell when it is destroyed.
Object* OwnerOf(const void* iface, Object* asObject, const char* what) {
    // asObject is null when the cast from the interface failed. The tween is then made without a
    // target, so the object's destruction does not end it and DOKill by target cannot find it.
    if (!asObject && iface)
        Log::Warning(std::string(what) +
                     ": the target is not an engine object; kill the tween before it goes away");
    return asObject;
}

}  // namespace

Tween DOMove(Transform* t, Vector3 to, float d, bool snap) {
    return VectorTween("DOMove", t, Prop::Position, kXYZ, to, d, snap);
}
// The zeros are fillers: the mask keeps Apply from using them. The other one-axis shortcuts work
// the same way.
Tween DOMoveX(Transform* t, float to, float d, bool snap) {
    return VectorTween("DOMoveX", t, Prop::Position, kX, {to, 0, 0}, d, snap);
}
Tween DOMoveY(Transform* t, float to, float d, bool snap) {
    return VectorTween("DOMoveY", t, Prop::Position, kY, {0, to, 0}, d, snap);
}
Tween DOLocalMove(Transform* t, Vector3 to, float d, bool snap) {
    return VectorTween("DOLocalMove", t, Prop::LocalPosition, kXYZ, to, d, snap);
}
Tween DOLocalMoveX(Transform* t, float to, float d, bool snap) {
    return VectorTween("DOLocalMoveX", t, Prop::LocalPosition, kX, {to, 0, 0}, d, snap);
}
Tween DOLocalMoveY(Transform* t, float to, float d, bool snap) {
    return VectorTween("DOLocalMoveY", t, Prop::LocalPosition, kY, {0, to, 0}, d, snap);
}
Tween DOScale(Transform* t, Vector3 to, float d) {
    return VectorTween("DOScale", t, Prop::LocalScale, kXYZ, to, d, false);
}
Tween DOScale(Transform* t, float uniform, float d) {
    return VectorTween("DOScale", t, Prop::LocalScale, kXYZ, {uniform, uniform, uniform}, d, false);
}
Tween DOScaleX(Transform* t, float to, float d) {
    return VectorTween("DOScaleX", t, Prop::LocalScale, kX, {to, 0, 0}, d, false);
}
Tween DOScaleY(Transform* t, float to, float d) {
    return VectorTween("DOScaleY", t, Prop::LocalScale, kY, {0, to, 0}, d, false);
}
Tween DOScaleZ(Transform* t, float to, float d) {
    return VectorTween("DOScaleZ", t, Prop::LocalScale, kZ, {0, 0, to}, d, false);
}
// Fast takes the nearest way round; another mode runs through the plain numbers, so 0 to 720 makes
// two turns.
Tween DOLocalRotate(Transform* t, Vector3 euler, float d, RotateMode mode) {
    return VectorTween("DOLocalRotate", t, Prop::LocalEuler, kXYZ, euler, d, false, mode == RotateMode::Fast);
}
Tween DOLocalRotateZ(Transform* t, float z, float d, RotateMode mode) {
    return VectorTween("DOLocalRotateZ", t, Prop::LocalEuler, kZ, {0, 0, z}, d, false,
                       mode == RotateMode::Fast);
}
Tween DOPunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchTween("DOPunchScale", t, Prop::LocalScale, punch, d, vibrato, elasticity);
}
Tween DOPunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchTween("DOPunchPosition", t, Prop::LocalPosition, punch, d, vibrato, elasticity);
}
Tween DOPunchRotation(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
    return PunchTween("DOPunchRotation", t, Prop::LocalEuler, punch, d, vibrato, elasticity);
}

Tween DOFade(IColorTarget* c, float to, float d) {
    if (!Check(c, "DOFade")) return {};
    // Casts across from the interface to Object, which works only if the real class derives from
    // both; otherwise the result is null.
    Object* owner = OwnerOf(c, dynamic_cast<Object*>(c), "DOFade");
    return Make(owner, d, std::make_unique<ColorPlugin>(c, Color{0, 0, 0, to}, true));
}

Tween DOColor(IColorTarget* c, Color to, float d) {
    if (!Check(c, "DOColor")) return {};
    Object* owner = OwnerOf(c, dynamic_cast<Object*>(c), "DOColor");
    return Make(owner, d, std::make_unique<ColorPlugin>(c, to, false));
}

Tween DOVisibleCharacters(IVisibleCharacters* text, int to, float d) {
    if (!Check(text, "DOVisibleCharacters")) return {};
    Object* owner = OwnerOf(text, dynamic_cast<Object*>(text), "DOVisibleCharacters");
    return Make(owner, d, std::make_unique<VisibleCharactersPlugin>(text, to));
}

Tween DOTo(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    // Calling an empty std::function throws, and that would happen only later, inside Capture or
    // Apply, so it is refused here.
    if (!getter || !setter) {
        Log::Error("DOTo needs both a getter and a setter");
        return {};
    }
    // With no target, destroying an object that the functions use does not end the tween; the
    // caller must kill it through its handle or name the object with SetTarget.
    return Make(nullptr, d, std::make_unique<FloatPlugin>(std::move(getter), std::move(setter), to));
}

Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->CreateDelayedCall(seconds, std::move(fn), ignoreTimeScale) : Tween{};
}

Sequence DOSequence() {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->CreateSequence() : Sequence{};
}

// A result of 0 can mean that nothing matched or that there is no tween system.
int DOKill(const Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Kill(target, complete) : 0;
}

int DOComplete(const Object* target, bool withCallbacks) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Complete(target, withCallbacks) : 0;
}

int DOKillById(uint64_t id, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillById(id, complete) : 0;
}

int DOCompleteById(uint64_t id, bool withCallbacks) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->CompleteById(id, withCallbacks) : 0;
}

}  // namespace eng

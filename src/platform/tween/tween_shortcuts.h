#pragma once
// Tween shortcuts in the style game code calls them:
//
//   DOMove(transform, {3, 0, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   DelayedCall(4, [] { ... });                  // real time: runs while the game is paused
//   DOKill(transform);                           // every tween on that transform
//
// Every tween on a transform or a component has it as its target: once that object is
// destroyed the tween ends without touching it. Start values are read when a tween starts
// (after its delay), end values are fixed when it is made. Tweens keep running on objects
// that are deactivated; kill them when that matters.
#include <functional>

#include "platform/core/math.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_targets.h"

namespace eng {

class Transform;

enum class RotateMode {
    Fast,           // the shorter way round (never more than 180 degrees)
    FastBeyond360,  // straight from the start angle to the end angle, whole turns included
};

// ---- position (world), whole or one axis ----
Tween DOMove(Transform* t, Vector3 to, float duration, bool snapping = false);
Tween DOMoveX(Transform* t, float to, float duration, bool snapping = false);
Tween DOMoveY(Transform* t, float to, float duration, bool snapping = false);
// ---- local position ----
Tween DOLocalMove(Transform* t, Vector3 to, float duration, bool snapping = false);
Tween DOLocalMoveX(Transform* t, float to, float duration, bool snapping = false);
Tween DOLocalMoveY(Transform* t, float to, float duration, bool snapping = false);
// ---- local scale ----
Tween DOScale(Transform* t, Vector3 to, float duration);
Tween DOScale(Transform* t, float uniform, float duration);
Tween DOScaleX(Transform* t, float to, float duration);
Tween DOScaleY(Transform* t, float to, float duration);
Tween DOScaleZ(Transform* t, float to, float duration);
// ---- local rotation (degrees; 2D code turns z only) ----
Tween DOLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotateZ(Transform* t, float z, float duration, RotateMode mode = RotateMode::Fast);
// ---- punches: swing out by `punch` and settle back where it started ----
// vibrato: swings over the duration; elasticity 0..1: how far it swings back past the start
// (0 only between the start and the punch, 1 as far the other way). Linear unless eased.
Tween DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
// ---- colour and alpha ----
Tween DOFade(IColorTarget* c, float to, float duration);
Tween DOColor(IColorTarget* c, Color to, float duration);
// ---- text: number of visible characters (typewriter) ----
Tween DOVisibleCharacters(IVisibleCharacters* text, int to, float duration);
// ---- any float ----
Tween DOTo(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

// Runs fn after `seconds` (real time by default; false: game time, frozen while paused).
Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true);
Sequence DOSequence();

// By target: a transform, a component, any object given to SetTarget. Return the count.
int DOKill(const Object* target, bool complete = false);
int DOComplete(const Object* target, bool withCallbacks = true);
// The same by the target's instanceId(), for code that kept the id rather than the object.
int DOKillById(uint64_t targetInstanceId, bool complete = false);
int DOCompleteById(uint64_t targetInstanceId, bool withCallbacks = true);

}  // namespace eng

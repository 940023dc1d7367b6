#pragma once
// Umbrella header of tweening: easing, tweens and sequences, delayed calls, the shortcuts on
// transforms, colours and text labels.
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_ease.h"
#include "platform/tween/tween_shortcuts.h"
#include "platform/tween/tween_targets.h"

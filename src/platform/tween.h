#pragma once
// Umbrella header of tweening: easing, tweens and sequences, delayed calls, the shortcuts on
// transforms, colours and text labels.
#include "platform/tween_core.h"
#include "platform/tween_ease.h"
#include "platform/tween_shortcuts.h"
#include "platform/tween_targets.h"

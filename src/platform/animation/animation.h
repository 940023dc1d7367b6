#pragma once
// Sprite animation in one include: the animator and its controller (states, parameters, transitions).
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"

#pragma once
// The engine core in one include: objects, components, game objects, the world and its scenes, systems,
// routines, time, random numbers, maths and logging.
#include "platform/core/component.h"
#include "platform/core/content_error.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/str_cat.h"
#include "platform/core/system.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/utf8.h"
#include "platform/core/world.h"

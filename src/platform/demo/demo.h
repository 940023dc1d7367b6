#pragma once
// The engine's test scenes: the physics and rendering sandbox, the UI demo and
// the stress floor.
#include "platform/demo/sandbox.h"
#include "platform/demo/stress_floor.h"
#include "platform/demo/ui_demo.h"

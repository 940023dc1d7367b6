#pragma once
// The engine's test scenes: the physics and rendering sandbox and the UI demo.
#include "platform/demo/sandbox.h"
#include "platform/demo/ui_demo.h"

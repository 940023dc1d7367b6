#pragma once
// Umbrella header of the controller input: devices, action sets with bindings and rebinding,
// and the on-screen touch controls.
#include "platform/input/input_action.h"
#include "platform/input/input_binding.h"
#include "platform/input/input_device.h"
#include "platform/input/input_prompts.h"
#include "platform/input/input_replay.h"
#include "platform/input/input_system.h"
#include "platform/input/input_touch_controls.h"
#include "platform/core/raw_input.h"
#include "platform/input/touch_event_source.h"

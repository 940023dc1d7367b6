#pragma once
// Umbrella header of the controller input: devices, action sets with bindings and rebinding,
// and the on-screen touch controls.
#include "platform/input_action.h"
#include "platform/input_binding.h"
#include "platform/input_device.h"
#include "platform/input_system.h"
#include "platform/input_touch_controls.h"

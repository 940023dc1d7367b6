#pragma once
// Umbrella header of the full-screen touch events.
#include "platform/touch_event_source.h"

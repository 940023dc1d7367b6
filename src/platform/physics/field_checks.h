#pragma once
// Physics fields use the engine's load-time field checks.
#include "platform/content/field_checks.h"

namespace eng::physics_detail {
using checks::CheckedField;
using checks::NotNegative;
using checks::Positive;
}  // namespace eng::physics_detail

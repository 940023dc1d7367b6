// The record of the object model's own Transform, built like every component's record. Its
// placement is read from the object's keys, so the record loads and copies no fields.
#include "platform/content/reflect.h"
#include "platform/core/transform.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Transform)

}  // namespace eng

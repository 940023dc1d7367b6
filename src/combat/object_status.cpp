#include "combat/object_status.h"

PURRO_REGISTER_COMPONENT(C_ObjectStatus)

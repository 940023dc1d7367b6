/*
 * Registers the movement vector holder, which has no behaviour of its own.
 */
#include "combat/object_move.h"

PURRO_REGISTER_COMPONENT(C_ObjectMove)

#include "input/input_manager.h"

PURRO_REGISTER_COMPONENT(C_InputManager)

#include "floors/map_system_manager.h"

PURRO_REGISTER_COMPONENT(C_MapSystemManager)

/*
 * Registers the component whose references show a character's current form.
 */
#include "base/chara_evolution_status.h"

PURRO_REGISTER_COMPONENT(C_CharaEvolutionStatus)

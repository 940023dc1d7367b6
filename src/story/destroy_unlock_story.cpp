/*
 * Registers C_DestroyUnlockStory with the engine; its fields are declared in the header.
 */
#include "story/destroy_unlock_story.h"

PURRO_REGISTER_COMPONENT(C_DestroyUnlockStory)

#pragma once
// Umbrella header of the rich text labels (eng::RichText): text, visible character count,
// colour and alpha; tweened by DOFade, DOColor and DOVisibleCharacters.
#include "platform/ui/rich_text.h"

#pragma once
// What settings.yaml names outside itself: the start and manager scenes, the scene list and the
// links the game opens. `purro check` runs it, so content the game would refuse to start on, or
// a link it would refuse to open, fails the check.
#include <string>

#include "platform/core/content_error.h"

namespace eng {

// Checks the settings text against the scenes of the assets folder.
void CheckSettingsReferences(const std::string& yamlText, const std::string& label, ContentErrors& errors);

}  // namespace eng

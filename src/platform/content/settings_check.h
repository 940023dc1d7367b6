#pragma once
// What settings.yaml names outside itself: the start and manager scenes, the scene list and the
// links the game opens. `purro check` runs it, so content the game would refuse to start on, or
// a link it would refuse to open, fails the check.
#include <string>
#include <vector>

#include "platform/core/content_error.h"

namespace eng {

// Says that the game opens the link `name` (settings key links.NAME). A link of a name nobody
// registered is one no button opens: the check refuses it as unknown (a misspelt key would
// otherwise leave its button without an address).
void RegisterLinkName(const std::string& name);

// Checks the settings text against the scenes of the assets folder.
void CheckSettingsReferences(const std::string& yamlText, const std::string& label, ContentErrors& errors);

}  // namespace eng

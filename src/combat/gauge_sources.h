#pragma once
// Where the combat displays find whom to show. The gauges sit below the layers that know the
// main UI's player and the character registry, so those layers fill these in at start-up.
#include <functional>
#include <string>

#include "platform/engine.h"

namespace purro {

// The player the status display shows (the main UI's), or null.
using GaugePlayerFn = std::function<eng::GameObject*()>;
// A live character by its registry name, or null.
using FindCharaFn = std::function<eng::GameObject*(const std::string& name)>;

void SetGaugePlayerSource(GaugePlayerFn fn);
void SetCharaFinder(FindCharaFn fn);
eng::GameObject* GaugePlayer();
eng::GameObject* FindCharaByName(const std::string& name);

// Writes a text into a world text mesh or a canvas label, whichever the component is.
void SetDisplayText(eng::Component* label, const std::string& text);

}  // namespace purro

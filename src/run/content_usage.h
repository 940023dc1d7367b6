#pragma once
// Which of the game's component types the shipped content never names: such a behaviour is
// built but no player meets it. `purro check` warns about each.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace purro {

// Every component type named by a `type:` key in the scenes and object templates under `assets`.
std::set<std::string> ComponentTypesInContent(const std::filesystem::path& assets);

// The game's registered component types (those not registered by the engine) that no scene or
// template under `assets` names, sorted by name; each with the source file that registered it.
struct UnusedComponent {
    std::string name;
    std::string sourceFile;
};
std::vector<UnusedComponent> UnusedGameComponents(const std::filesystem::path& assets);

}  // namespace purro

/*
 * Finds component types by a line-by-line regex search of the content's YAML files, then walks the
 * type registry and keeps the game types that search did not meet. The files are matched as text
 * and not parsed as YAML, so a `type:` key counts wherever it stands in a line.
 */
#include "run/content_usage.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/content/reflect.h"
#include "platform/content/resources.h"

namespace purro {

namespace {

// Backslashes become slashes first, so a path recorded in Windows form meets the same test.
bool RegisteredByTheEngine(const std::string& file) {
    std::string f = file;
    std::replace(f.begin(), f.end(), '\\', '/');
    return f.find("platform/") != std::string::npos;
}

}  // namespace

std::set<std::string> ComponentTypesInContent(const std::filesystem::path& assets) {
    std::set<std::string> used;
    // Block (`- type: X`) and flow (`{type: X, ...}`) forms alike.
    static const std::regex typeKey(R"((?:^|[\s{,])type:\s*["']?([A-Za-z_][A-Za-z0-9_.]*))");
    for (const char* folder : {"Scenes", "Resources/Prefab"}) {
        for (const auto& file : eng::Resources::YamlFilesUnder(assets / folder)) {
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                // A '#' is taken for a comment only when the line holds no double quote; otherwise
                // it may sit inside a string, and cutting there could lose a type named further
                // along.
                if (auto hash = line.find('#');
                    hash != std::string::npos && line.find('"') == std::string::npos)
                    line.resize(hash);
                for (std::sregex_iterator it(line.begin(), line.end(), typeKey), end; it != end; ++it)
                    used.insert((*it)[1].str());
            }
        }
    }
    return used;
}

std::vector<UnusedComponent> UnusedGameComponents(const std::filesystem::path& assets) {
    const std::set<std::string> used = ComponentTypesInContent(assets);
    std::vector<UnusedComponent> unused;
    for (const eng::TypeInfo* t : eng::TypeRegistry::All()) {
        if (!t || t->sourceFile.empty() || RegisteredByTheEngine(t->sourceFile)) continue;
        if (used.count(t->name)) continue;
        unused.push_back({t->name, t->sourceFile});
    }
    std::sort(unused.begin(), unused.end(),
              [](const UnusedComponent& a, const UnusedComponent& b) { return a.name < b.name; });
    return unused;
}

}  // namespace purro

#include "platform/content/settings_check.h"

#include <yaml-cpp/yaml.h>

#include "platform/content/resources.h"
#include "platform/content/yaml_limits.h"
#include "platform/core/echo.h"
#include "platform/core/url.h"

namespace eng {

namespace {

int LineOf(const YAML::Node& n) { return n.Mark().is_null() || n.Mark().line < 0 ? 0 : n.Mark().line + 1; }

}  // namespace

void CheckSettingsReferences(const std::string& yamlText, const std::string& label, ContentErrors& errors) {
    YAML::Node root;
    try {
        root = LoadYaml(yamlText);
    } catch (const YAML::Exception&) {
        return;  // the settings loader reports the file itself
    }
    if (!root.IsMap()) return;
    auto error = [&](const YAML::Node& at, const std::string& field, const std::string& message) {
        errors.push_back({label, LineOf(at), "", "", field, message});
    };
    auto scene = [&](const YAML::Node& n, const std::string& field) {
        if (!n.IsScalar() || n.Scalar().empty()) {
            error(n, field, "expected a scene name");
            return;
        }
        if (!Resources::SceneExists(n.Scalar()))
            error(n, field, "no scene " + EchoQuoted(n.Scalar()) + " in Scenes/ (the game could not start)");
    };
    for (const char* key : {"start_scene", "manager_scene"})
        if (const YAML::Node n = root[key]) scene(n, key);
    if (const YAML::Node list = root["scenes"]) {
        if (!list.IsSequence()) {
            error(list, "scenes", "expected a list of scene names");
        } else {
            for (const auto& n : list) scene(n, "scenes");
        }
    }
    if (const YAML::Node links = root["links"]) {
        if (!links.IsMap()) {
            error(links, "links", "expected a map of link names to addresses");
        } else {
            for (const auto& kv : links) {
                const std::string name = kv.first.IsScalar() ? kv.first.Scalar() : std::string("?");
                const std::string field = "links." + Echo(name);
                if (!kv.second.IsScalar()) {
                    error(kv.second, field, "expected an http:// or https:// address");
                } else if (!IsOpenableURL(kv.second.Scalar())) {
                    error(kv.second, field,
                          EchoQuoted(kv.second.Scalar()) +
                              " is not an http:// or https:// address the game can open");
                }
            }
        }
    }
}

namespace {
[[maybe_unused]] const bool g_settingsCheck = [] {
    Resources::RegisterContentCheck([](ContentErrors& errors) {
        std::string text;
        if (!Resources::ReadText(Resources::AssetsDir() / "settings.yaml", text))
            return;  // reported as missing
        CheckSettingsReferences(text, "settings.yaml", errors);
    });
    return true;
}();
}  // namespace

}  // namespace eng

/*
 * Checks the names and values in the settings text that matter outside it: scenes against the
 * scene files, links against the registered names and the rule for openable addresses, and the
 * application name as displayable text. It parses the text afresh and only appends errors, leaving
 * the loaded settings alone. A start-up registration hands the check to Resources, which supplies
 * the assets folder and the scene lookup. Link names must be registered before the check runs, or
 * their links are reported as unknown.
 */
#include "platform/content/settings_check.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/content/resources.h"
#include "platform/content/yaml_limits.h"
#include "platform/core/echo.h"
#include "platform/core/url.h"
#include "platform/core/utf8.h"

namespace eng {

namespace {

// Far above any real address, far below what a text field should carry.
constexpr size_t kMaxLinkLength = 2048;

// Marks count lines from zero and content errors from one; 0 stands for a node with no place in
// the text.
int LineOf(const YAML::Node& n) { return n.Mark().is_null() || n.Mark().line < 0 ? 0 : n.Mark().line + 1; }

std::vector<std::string>& LinkNames() {
    // As a local static the list exists as soon as the first registration asks for it, even one
    // made from another file's static initialiser.
    static std::vector<std::string> names;
    return names;
}

bool HasControlBytes(std::string_view text) {
    // Read as unsigned so that the bytes of non-ASCII letters, 0x80 and up, do not turn negative
    // and pass for control codes.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

void RegisterLinkName(const std::string& name) {
    if (std::find(LinkNames().begin(), LinkNames().end(), name) == LinkNames().end())
        LinkNames().push_back(name);
}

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
    // Only keys that are present are checked; the default name that stands in for an absent one is
    // not looked up here.
    for (const char* key : {"start_scene", "manager_scene"})
        if (const YAML::Node n = root[key]) scene(n, key);
    if (const YAML::Node list = root["scenes"]) {
        if (!list.IsSequence()) {
            error(list, "scenes", "expected a list of scene names");
        } else {
            std::vector<std::string> seen;
            for (const auto& n : list) {
                scene(n, "scenes");
                if (!n.IsScalar()) continue;
                if (std::find(seen.begin(), seen.end(), n.Scalar()) != seen.end())
                    error(n, "scenes", EchoQuoted(n.Scalar()) + " is listed twice");
                // Names without a scene file are kept too, so a repeat of one is still noticed.
                seen.push_back(n.Scalar());
            }
            // The build's scene list is what the game may load: the first scenes must be in it.
            for (const char* key : {"start_scene", "manager_scene"}) {
                // Reached only when scenes is a list, so settings without one are not held to it.
                // An empty list fails whichever of the two keys names an existing scene.
                const YAML::Node n = root[key];
                // A scene that does not exist at all is reported once, above.
                if (n && n.IsScalar() && Resources::SceneExists(n.Scalar()) &&
                    std::find(seen.begin(), seen.end(), n.Scalar()) == seen.end())
                    error(n, key, EchoQuoted(n.Scalar()) + " is not in the list of scenes");
            }
        }
    }
    // Display switches are true or false; another word would silently read as false.
    if (const YAML::Node display = root["display"]; display && display.IsMap()) {
        if (const YAML::Node d = display["debug_colliders"];
            d && (!d.IsScalar() || (d.Scalar() != "true" && d.Scalar() != "false")))
            error(d, "display.debug_colliders", "expected true or false");
    }
    // The name is shown by the system (window title, task list): text, not bytes.
    if (const YAML::Node app = root["application"]; app && app.IsMap()) {
        // The tests go from form to content and stop at the first failure. A missing name is
        // accepted, an empty one is not.
        if (const YAML::Node name = app["name"]) {
            if (!name.IsScalar() || name.Scalar().empty())
                error(name, "application.name", "expected the application's name");
            else if (!IsValidUtf8(name.Scalar()))
                error(name, "application.name", "the name is not valid UTF-8: " + EchoQuoted(name.Scalar()));
            else if (HasControlBytes(name.Scalar()))
                error(name, "application.name",
                      "the name holds control characters: " + EchoQuoted(name.Scalar()));
        }
    }
    if (const YAML::Node links = root["links"]) {
        if (!links.IsMap()) {
            error(links, "links", "expected a map of link names to addresses");
        } else {
            // Each link gets at most one error, from the first test it fails: known name, plain
            // value, length, then address. Length comes before address so that an oversized value
            // is reported by its size instead of being echoed. An address of 2048 bytes passes the
            // length test, one of 2049 does not.
            for (const auto& kv : links) {
                const std::string name = kv.first.IsScalar() ? kv.first.Scalar() : std::string("?");
                const std::string field = "links." + Echo(name);
                const auto& known = LinkNames();
                if (std::find(known.begin(), known.end(), name) == known.end()) {
                    std::string list;
                    for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
                    error(kv.first, field,
                          "unknown link " + EchoQuoted(name) + " (the game opens " + list + ")");
                } else if (!kv.second.IsScalar()) {
                    error(kv.second, field, "expected an http:// or https:// address");
                } else if (kv.second.Scalar().size() > kMaxLinkLength) {
                    error(kv.second, field,
                          "an address of " + std::to_string(kv.second.Scalar().size()) + " bytes (at most " +
                              std::to_string(kMaxLinkLength) + ")");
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
// Initialising this constant registers the check, so no other code has to call it; the value
// itself is not read. The lambda reads the file on each run and so follows the assets folder set
// at that time.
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

// `purro check` reads the ad service's build settings: identifiers given, numbers in range.
#include <yaml-cpp/yaml.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/content/resources.h"
#include "platform/content/yaml_limits.h"

namespace eng {

namespace {

void CheckAdSettings(ContentErrors& errors) {
    const auto file = Resources::AssetsDir() / "settings.yaml";
    std::ifstream in(file, std::ios::binary);
    if (!in) return;  // the settings check reports a missing file
    std::stringstream text;
    text << in.rdbuf();
    YAML::Node root;
    try {
        root = LoadYaml(text.str());
    } catch (const YAML::Exception&) {
        return;  // reported by the settings check
    }
    if (!root.IsMap()) return;
    const YAML::Node ads = root["ads"];
    auto error = [&](const YAML::Node& at, const std::string& key, const std::string& message) {
        errors.push_back(
            {"settings.yaml", at.Mark().is_null() ? 0 : at.Mark().line + 1, "", "", "ads." + key, message});
    };
    if (!ads) return;  // a content folder without ads; MobileAds.Initialize says so when asked
    if (!ads.IsMap()) {
        error(ads, "", "expected a mapping");
        return;
    }
    for (const char* id : {"app_id", "interstitial_unit", "rewarded_unit"}) {
        const YAML::Node n = ads[id];
        // A missing key has no position of its own, so the error points at the ads mapping
        // instead.
        if (!n || !n.IsScalar() || n.Scalar().empty()) error(n ? n : ads, id, "an identifier is needed");
    }
    struct Range {
        const char* key;
        double lo, hi;
        const char* text;
    };
    for (const Range& r : {Range{"load_seconds", 0, 60, "0 to 60"}, Range{"no_fill_rate", 0, 1, "0 to 1"}}) {
        const YAML::Node n = ads[r.key];
        // Leaving a number out is allowed, since the service then uses its default. The ranges
        // repeat those in AdService::simulation and must change with them.
        if (!n) continue;
        const std::string v = n.IsScalar() ? n.Scalar() : std::string();
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        // Empty text, which also stands for a list or mapping here, needs its own test: strtod
        // stops at its end at once and would pass it as 0.
        if (v.empty() || *end != '\0' || !(d >= r.lo && d <= r.hi))
            error(n, r.key, std::string("expected a number from ") + r.text + ", got '" + v + "'");
    }
    for (auto it = ads.begin(); it != ads.end(); ++it) {
        const std::string k = it->first.Scalar();
        // A misspelt number key would otherwise quietly leave the default in force. A new setting
        // has to be added to this list.
        if (k != "app_id" && k != "interstitial_unit" && k != "rewarded_unit" && k != "load_seconds" &&
            k != "no_fill_rate")
            error(it->first, k, "unknown ad setting '" + k + "'");
    }
}

// The initialiser registers the check during static initialisation, so nothing calls this code by
// name; the constant exists only to run it.
[[maybe_unused]] const bool g_registered = [] {
    Resources::RegisterContentCheck(CheckAdSettings);
    return true;
}();

}  // namespace

}  // namespace eng

/*
 * Keeps the project settings in one process-wide record and fills it from YAML text. A load turns
 * the file into text and the text into a tree; only a tree that is a mapping resets the record to
 * its defaults, and the recognised sections are then laid over them in order. Problems go to the
 * caller's error list without undoing what was already taken. The queries read the same record
 * through Get(), and keys without a field of their own are looked up in the kept tree.
 */
#include "platform/content/settings.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/content/yaml_limits.h"
#include "platform/core/echo.h"

namespace eng {

namespace {
const char* kBuiltinTags[] = {"Untagged",   "MainCamera", "Respawn",       "Finish",
                              "EditorOnly", "Player",     "GameController"};
// A layer's number is its position here, so the blank entry must stay: it holds slot 3 and keeps
// "Water" at 4 and "UI" at 5.
const char* kBuiltinLayers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
}  // namespace

// Built on first use, so a query made before any load already finds the defaults.
Settings::Data& Settings::Get() {
    static Data d = [] {
        Data x;
        for (auto* t : kBuiltinTags) x.tags.push_back(t);
        for (auto* l : kBuiltinLayers) x.layers.push_back(l);
        for (auto& m : x.collide) m = 0xFFFFFFFFu;
        return x;
    }();
    return d;
}

// Replacing the whole record also drops the parsed tree and restores the default scene names.
// Tags, layers and the collision matrix get no useful values from Data itself, so they are filled
// again by hand.
void Settings::ResetToDefaults() {
    Data& d = Get();
    d = Data{};
    for (auto* t : kBuiltinTags) d.tags.push_back(t);
    for (auto* l : kBuiltinLayers) d.layers.push_back(l);
    for (auto& m : d.collide) m = 0xFFFFFFFFu;
}

bool Settings::IsTag(const std::string& tag) {
    for (auto& t : Get().tags)
        if (t == tag) return true;
    return false;
}

int Settings::NameToLayer(const std::string& name) {
    auto& layers = Get().layers;
    // Unused slots are stored as empty strings, so without this test an empty name would match
    // slot 3 of the built-in layers.
    if (name.empty()) return -1;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Settings::LayerToName(int layer) {
    auto& layers = Get().layers;
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return {};
    return layers[layer];
}

int Settings::LayerCount() { return static_cast<int>(Get().layers.size()); }

bool Settings::LayersCollide(int a, int b) {
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return false;
    return (Get().collide[a] >> b) & 1u;
}

// Writes both halves of the matrix, so the answer is the same whichever layer is named first.
// Ignoring layers 0 and 5 clears bit 5 of row 0 (all ones becomes 0xFFFFFFDF) and bit 0 of row 5
// (0xFFFFFFFE).
void Settings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return;
    auto& c = Get().collide;
    if (collide) {
        c[a] |= 1u << b;
        c[b] |= 1u << a;
    } else {
        c[a] &= ~(1u << b);
        c[b] &= ~(1u << a);
    }
}

int Settings::SortingLayerIndex(const std::string& name) {
    auto& layers = Get().sortingLayers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Settings::String(const std::string& dottedKey) {
    auto& root = Get().root;
    if (!root) return {};
    // Assigning one YAML::Node to another also redirects the node it stood for, so walking down
    // the kept tree itself would rewrite the settings. The deep copy takes that change instead.
    YAML::Node n = YAML::Clone(*root);
    std::stringstream ss(dottedKey);
    std::string part;
    // Each part goes one mapping deeper: "links.store" opens links, then reads store. A missing
    // key, or a scalar met before the last part, gives an empty string.
    while (std::getline(ss, part, '.')) {
        if (!n.IsMap()) return {};
        n = n[part];
        if (!n.IsDefined()) return {};
    }
    return n.IsScalar() ? n.Scalar() : std::string();
}

bool Settings::Load(const std::string& file, ContentErrors& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({file, 0, "", "", "", "settings file is missing"});
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    size_t before = errors.size();
    LoadFromText(ss.str(), "settings.yaml", errors);
    // The list may already hold problems from elsewhere, so success means that this load added
    // none. After a false result new settings can still be in place.
    return errors.size() == before;
}

void Settings::LoadFromText(const std::string& yamlText, const std::string& label, ContentErrors& errors) {
    auto err = [&](const YAML::Node& n, const std::string& field, const std::string& msg) {
        errors.push_back({label, n.IsDefined() ? n.Mark().line + 1 : 0, "", "", field, msg});
    };
    YAML::Node root;
    try {
        root = LoadYaml(yamlText);
    } catch (const YAML::ParserException& e) {
        // ParserException derives from YAML::Exception, so its handler has to come first to be
        // reached.
        errors.push_back({label, YamlLoadErrorLine(e), "", "", "", YamlLoadErrorMessage(e)});
        return;
    } catch (const YAML::Exception& e) {
        errors.push_back({label, YamlLoadErrorLine(e), "", "", "", "unreadable settings: " + Echo(e.msg)});
        return;
    }
    if (!root.IsMap()) {
        errors.push_back({label, 1, "", "", "", "expected a mapping at the top level"});
        return;
    }
    // Reset only once the text has parsed to a mapping: the returns above leave the earlier
    // settings untouched, while a later failure leaves defaults plus whatever was read before it.
    ResetToDefaults();
    Data& d = Get();
    d.root = std::make_shared<YAML::Node>(root);
    static const char* known[] = {"tags",    "layers",         "collision", "start_scene", "manager_scene",
                                  "scenes",  "application",    "ads",       "links",       "network",
                                  "display", "sorting_layers", "debug"};
    for (auto it = root.begin(); it != root.end(); ++it) {
        std::string k = it->first.Scalar();
        bool ok = false;
        for (auto* s : known) ok = ok || k == s;
        if (!ok) err(it->first, k, "unknown setting '" + Echo(k) + "'");
    }
    try {
        if (auto tags = root["tags"]) {
            if (!tags.IsSequence()) err(tags, "tags", "expected a list of tag names");
            else
                for (auto t : tags)
                    if (!IsTag(t.Scalar())) d.tags.push_back(t.Scalar());
        }
        if (auto layers = root["layers"]) {
            if (!layers.IsSequence()) {
                err(layers, "layers", "expected a list of layer names");
            } else {
                // User layers start at 8, after the engine's own.
                d.layers.resize(8);
                // The resize padded the 6 built-in entries with two blanks, so the first listed
                // name gets number 8 and the twenty-fourth gets 31, the last bit of a collision
                // row.
                for (auto l : layers) {
                    if (static_cast<int>(d.layers.size()) >= kMaxLayers) {
                        err(l, "layers", "more than 32 layers");
                        break;
                    }
                    // A repeated name is reported yet still takes a slot, so the names after it
                    // keep the numbers their position implies. Blank names do not count as
                    // repeats, because NameToLayer gives -1 for them.
                    if (NameToLayer(l.Scalar()) >= 0)
                        err(l, "layers", "layer '" + Echo(l.Scalar()) + "' given twice");
                    d.layers.push_back(l.Scalar());
                }
            }
        }
        // Has to follow the layers section, because the pairs are turned into numbers through the
        // layer table just filled.
        if (auto coll = root["collision"]) {
            // collision: { ignore: [[A, B], ...] } lists the pairs of layers that never touch.
            auto ignore = coll["ignore"];
            if (ignore && ignore.IsSequence()) {
                for (auto pair : ignore) {
                    if (!pair.IsSequence() || pair.size() != 2) {
                        err(pair, "collision.ignore", "expected a pair of layer names");
                        continue;
                    }
                    int a = NameToLayer(pair[0].Scalar()), b = NameToLayer(pair[1].Scalar());
                    if (a < 0 || b < 0) {
                        err(pair, "collision.ignore",
                            "unknown layer '" + Echo((a < 0 ? pair[0].Scalar() : pair[1].Scalar())) + "'");
                        continue;
                    }
                    SetLayersCollide(a, b, false);
                }
            }
        }
        if (auto sl = root["sorting_layers"]) {
            if (!sl.IsSequence()) {
                err(sl, "sorting_layers", "expected a list of sorting layer names");
            } else {
                // Listed bottom to top; "Default" goes first unless the list places it.
                std::vector<std::string> names;
                for (auto l : sl) {
                    if (!l.IsScalar() || l.Scalar().empty()) {
                        err(l, "sorting_layers", "expected a sorting layer name");
                        continue;
                    }
                    if (std::find(names.begin(), names.end(), l.Scalar()) != names.end()) {
                        err(l, "sorting_layers", "sorting layer '" + Echo(l.Scalar()) + "' given twice");
                        continue;
                    }
                    names.push_back(l.Scalar());
                }
                // A list of Back, Front becomes Default, Back, Front, with indexes 0, 1 and 2; a
                // list of Back, Default is kept as written.
                if (std::find(names.begin(), names.end(), "Default") == names.end())
                    names.insert(names.begin(), "Default");
                d.sortingLayers = std::move(names);
            }
        }
        // Switches for long runs and benchmarks, each true or false.
        if (auto debug = root["debug"]) {
            if (!debug.IsMap()) {
                err(debug, "debug", "expected a mapping of debug switches");
            } else {
                // Switches are only validated here; their values stay in the kept tree, within
                // reach of String().
                for (auto it = debug.begin(); it != debug.end(); ++it) {
                    std::string k = it->first.Scalar();
                    if (k != "player_unhurt")
                        err(it->first, "debug", "unknown debug switch '" + Echo(k) + "'");
                    else if (it->second.Scalar() != "true" && it->second.Scalar() != "false")
                        err(it->second, "debug", "debug." + k + " is true or false");
                }
            }
        }
        if (auto s = root["start_scene"]) d.startScene = s.Scalar();
        if (auto s = root["manager_scene"]) d.managerScene = s.Scalar();
        // Anything but a list of names is reported, with its line, by the settings check.
        if (auto s = root["scenes"]; s && s.IsSequence())
            for (auto n : s)
                if (n.IsScalar()) d.scenes.push_back(n.Scalar());
    } catch (const YAML::Exception& e) {
        // What was stored before the exception stays. Marks count lines from zero, hence the + 1.
        errors.push_back(
            {label, e.mark.line + 1, "", "", "", std::string("bad settings value: ") + e.what()});
    }
}

}  // namespace eng

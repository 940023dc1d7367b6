/*
 * Turns YAML text under the assets directory into object trees for templates and scenes, caches
 * them by name and collects content errors. Text goes through ParseYaml to a node tree, which
 * ResourceBuilder walks recursively to make the objects; references are fixed up only once the
 * whole tree exists. An object may name a template to copy, so parsing one file can load and parse
 * others, with g_parsing as the shared stack that stops cycles. The load functions log the errors
 * they collect, while the parse and check functions hand them to the caller. A content generation
 * counter ties the set of preloaded resources to the content it was loaded from.
 */
#include "platform/content/resources.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/content/reflect.h"
#include "platform/content/settings.h"
#include "platform/content/settings_check.h"
#include "platform/content/yaml_limits.h"
#include "platform/core/echo.h"
#include "platform/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
fs::path g_assets = "assets";
// Keyed by resource path without extension. A null value records that the template was missing or
// broken.
std::map<std::string, std::shared_ptr<Template>> g_templates;
// LoadScene stores successes only, but UseScene stores whatever it is given, so lookups that
// return an asset test the pointer as well as the key.
std::map<std::string, std::shared_ptr<const SceneAsset>> g_scenes;
// The list is a local static so that it is built on first use. A registration that runs during
// static initialisation then works whatever order the files are initialised in.
std::vector<Resources::ContentCheck>& ContentChecks() {
    static std::vector<Resources::ContentCheck> checks;
    return checks;
}
// Templates being parsed, to refuse a template that contains itself.
std::vector<std::string> g_parsing;
// Resources preloaded in this content generation, as kind and path.
std::set<std::pair<std::string, std::string>> g_preloaded;
// The generation that g_preloaded belongs to. When it differs from g_contentGeneration,
// PreloadResource empties the set before using it.
unsigned g_preloadedGeneration = 0;
std::map<std::string, Resources::Preloader>& Preloaders() {
    static std::map<std::string, Resources::Preloader> m;
    return m;
}

}  // namespace

// Builds objects from one document with one shared LoadContext. The object path, component and
// field held in the context say where the reader is, so each step sets them before it reads and
// clears or replaces them afterwards. A stale value would put an error in the wrong place.
struct ResourceBuilder {
    LoadContext& ctx;

    // Handles only the keys that are present, so an instance of a template keeps the template's
    // position, rotation or scale where its own mapping says nothing. Vectors start from the
    // current value before being read over.
    static bool ReadTransform(const YAML::Node& n, GameObject* g, LoadContext& ctx) {
        Transform* t = g->transform();
        if (auto p = n["position"]) {
            Vector3 v = t->localPosition();
            ctx.field = "position";
            ReadValue(p, v, ctx);
            t->SetLocalPosition(v);
        }
        if (auto r = n["rotation"]) {
            ctx.field = "rotation";
            // A single number is a turn about z: "rotation: 90" gives Euler angles (0, 0, 90). If
            // the number can't be read, the old rotation stays.
            if (r.IsScalar()) {
                float z = 0;
                if (ReadScalar(r, z, ctx)) t->SetLocalEulerAngles({0, 0, z});
            } else {
                Vector3 e = t->localEulerAngles();
                ReadValue(r, e, ctx);
                t->SetLocalEulerAngles(e);
            }
        }
        if (auto s = n["scale"]) {
            ctx.field = "scale";
            // A single number scales all axes alike: "scale: 2" gives (2, 2, 2).
            if (s.IsScalar()) {
                float k = 1;
                if (ReadScalar(s, k, ctx)) t->SetLocalScale({k, k, k});
            } else {
                Vector3 v = t->localScale();
                // With two numbers, z starts from 1 and not from the value copied from a template.
                // For "[2, 3]" over a template scale of (4, 4, 4), the read starts from (4, 4, 1).
                if (s.IsSequence() && s.size() == 2) v.z = 1;
                ReadValue(s, v, ctx);
                t->SetLocalScale(v);
            }
        }
        ctx.field.clear();
        return true;
    }

    // Builds one template object (and its children) from its YAML mapping.
    std::unique_ptr<GameObject> Build(const YAML::Node& n, const std::string& parentPath) {
        if (!n.IsMap()) {
            ctx.objectPath = parentPath;
            ctx.Error(n, "expected an object (a mapping with name, components, children)");
            return nullptr;
        }
        // Passed by reference to StartObject, which fills it in from the template when it is empty
        // here.
        std::string name = n["name"] && n["name"].IsScalar() ? n["name"].Scalar() : std::string();
        std::unique_ptr<GameObject> g = StartObject(n, parentPath, name);
        if (!g) return nullptr;
        // The default comes after StartObject so that a template's name wins. Under "Level", an
        // unnamed instance of a template called "Enemy" has the path "Level/Enemy", while an
        // unnamed plain object has "Level/GameObject".
        if (name.empty()) name = "GameObject";
        g->SetName(name);
        g->isTemplate_ = true;
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Set again because StartObject may have put in a path made before the name was known.
        ctx.objectPath = path;
        ctx.component.clear();
        ctx.currentObject = g.get();
        CheckObjectKeys(n);
        ReadObjectFields(n, *g);
        ReadTransform(n, g.get(), ctx);
        ReadComponents(n, *g, path);
        ctx.component.clear();
        // Children come last because the recursive Build calls overwrite the context's object path
        // and current object, which the steps above rely on.
        ReadChildren(n, *g, path);
        return g;
    }

    // A copy of the template the object names, or a new object; null when the template is
    // missing, broken or contains itself. An unnamed instance takes the template's name.
    std::unique_ptr<GameObject> StartObject(const YAML::Node& n, const std::string& parentPath,
                                            std::string& name) {
        auto tpl = n["template"];
        if (!tpl) return std::make_unique<GameObject>();
        ctx.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.field = "template";
        std::string path = tpl.Scalar();
        // The stack holds each template whose parse is still under way. If A contains B and B
        // contains A, it is {A, B} when the inner A is met, and the search finds it. The template
        // cache can't stop this loop, because an entry is added only after its parse ends.
        if (std::find(g_parsing.begin(), g_parsing.end(), path) != g_parsing.end()) {
            ctx.Error(tpl, "template '" + Echo(path) + "' contains itself");
            return nullptr;
        }
        // The nested load has its own context and logs its own errors. The document being built
        // gets just one error, at the place of the reference.
        auto t = Resources::LoadTemplate(path);
        ctx.field.clear();
        if (!t) {
            ctx.Error(tpl, "reference to a missing or broken template '" + Echo(path) + "'");
            return nullptr;
        }
        // The loaded template is shared through the cache, so the instance's overrides must go to
        // a copy.
        auto g = CloneTemplate(t->root());
        if (name.empty()) name = g->name();
        return g;
    }

    // An unknown key, such as a misspelled one, is reported but does not stop the build, so one
    // pass can show several mistakes in the same object.
    void CheckObjectKeys(const YAML::Node& n) {
        static const char* known[] = {"name",     "tag",   "layer",      "active",   "position",
                                      "rotation", "scale", "components", "children", "template"};
        for (auto it = n.begin(); it != n.end(); ++it) {
            std::string k = it->first.Scalar();
            bool ok = false;
            for (auto* s : known) ok = ok || k == s;
            if (!ok) {
                ctx.field = k;
                ctx.Error(it->first, "unknown object key '" + Echo(k) + "'");
                ctx.field.clear();
            }
        }
    }

    // Tag, layer and whether the object starts active.
    void ReadObjectFields(const YAML::Node& n, GameObject& g) {
        if (auto tag = n["tag"]) {
            ctx.field = "tag";
            // An unknown tag is still stored, but the error makes ParseTemplate or ParseScene
            // return null, so the object never reaches their caller.
            if (!Settings::IsTag(tag.Scalar()))
                ctx.Error(tag, "unknown tag '" + Echo(tag.Scalar()) + "' (add it to settings.yaml)");
            g.tag_ = tag.Scalar();
        }
        if (auto layer = n["layer"]) {
            ctx.field = "layer";
            // A negative result means that no layer has this name; the object then keeps the layer
            // it had.
            int l = Settings::NameToLayer(layer.Scalar());
            if (l < 0)
                ctx.Error(layer, "unknown layer '" + Echo(layer.Scalar()) + "' (add it to settings.yaml)");
            else g.layer_ = l;
        }
        if (auto active = n["active"]) {
            ctx.field = "active";
            bool a = true;
            if (ReadScalar(active, a, ctx)) g.activeSelf_ = a;
        }
        ctx.field.clear();
    }

    void ReadComponents(const YAML::Node& n, GameObject& g, const std::string& path) {
        auto comps = n["components"];
        if (!comps) return;
        if (!comps.IsSequence()) {
            ctx.Error(comps, "components must be a list");
            return;
        }
        for (auto cn : comps) {
            // Reset for each entry, since the one before leaves its own component and perhaps a
            // field name in the context.
            ctx.objectPath = path;
            ctx.currentObject = &g;
            ctx.field.clear();
            ctx.component.clear();
            ReadComponent(cn, g, n["template"].IsDefined());
        }
    }

    // One entry of the components list. On a template instance it overrides fields of a
    // component the template already has, else it adds a component.
    void ReadComponent(const YAML::Node& cn, GameObject& g, bool instance) {
        if (!cn.IsMap() || !cn["type"]) {
            ctx.Error(cn, "a component needs a 'type'");
            return;
        }
        std::string typeName = cn["type"].Scalar();
        ctx.component = typeName;
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) {
            ctx.Error(cn["type"], "unknown component type '" + Echo(typeName) + "'");
            return;
        }
        // Position, rotation and scale are read by ReadTransform from the object's own keys, so a
        // transform entry in the list is refused.
        if (typeName == "Transform") {
            ctx.Error(cn["type"], "the transform is set with position, rotation and scale on the object");
            return;
        }
        std::unique_ptr<Component> c;
        // Only an instance looks for an existing component. On a plain object, two entries of one
        // type make two components; on an instance, an entry changes the component that
        // GetComponent finds, and c stays null.
        Component* target = instance ? g.GetComponent(*type) : nullptr;
        if (!target) {
            c = type->create();
            target = c.get();
        }
        // The owner is set before the fields are loaded, so it is already in place while the
        // type's load function runs.
        target->gameObject_ = &g;
        if (auto en = cn["enabled"]) {
            bool e = true;
            ctx.field = "enabled";
            if (ReadScalar(en, e, ctx)) target->enabled_ = e;
            ctx.field.clear();
        }
        // The component's own node, not a clone: a clone has no line numbers.
        type->load(target, cn, ctx);
        // Only a new component is handed over here; an overridden one already belongs to the
        // object.
        if (c) g.components_.push_back(std::move(c));
    }

    // Adds to the children the object already has, so an instance keeps those copied from its
    // template and gets its own after them. A child that can't be built is skipped, with its error
    // already recorded, and its siblings are still read.
    void ReadChildren(const YAML::Node& n, GameObject& g, const std::string& path) {
        auto children = n["children"];
        if (!children) return;
        if (!children.IsSequence()) {
            ctx.objectPath = path;
            ctx.Error(children, "children must be a list");
            return;
        }
        for (auto ch : children) {
            auto child = Build(ch, path);
            if (!child) continue;
            child->parent_ = &g;
            g.children_.push_back(std::move(child));
        }
    }

    // Copies a template tree into a new template tree (a nested template instance).
    static std::unique_ptr<GameObject> CloneTemplate(const GameObject* src) {
        // CloneTree and RemapTree share this table. The remap runs second because it needs the
        // finished copy.
        RemapTable table;
        auto root = GameObject::CloneTree(src, table, true);
        GameObject::RemapTree(root.get(), table);
        return root;
    }
};

namespace {
YAML::Node ParseYaml(const std::string& text, const std::string& label, ContentErrors& errors, bool& ok) {
    ok = false;
    try {
        YAML::Node n = LoadYaml(text);
        ok = true;
        return n;
    } catch (const YAML::ParserException& e) {
        errors.push_back({label, YamlLoadErrorLine(e), "", "", "", YamlLoadErrorMessage(e)});
    } catch (const YAML::Exception& e) {
        errors.push_back({label, 0, "", "", "", std::string("YAML error: ") + e.what()});
    }
    return {};
}
}  // namespace

namespace {
// Raised by ClearCache and CheckAll. A change makes the next preload start afresh.
unsigned g_contentGeneration = 0;
}  // namespace

// Cached entries are keyed by paths and names relative to the directory, so they would be wrong
// for a new one and are dropped.
void Resources::SetAssetsDir(fs::path dir) {
    g_assets = std::move(dir);
    ClearCache();
}

const fs::path& Resources::AssetsDir() { return g_assets; }

// Scenes put in with UseScene go too. Assets that someone still holds by shared pointer stay
// alive.
void Resources::ClearCache() {
    ++g_contentGeneration;
    g_templates.clear();
    g_scenes.clear();
}

// Maps a resource path to an existing file, trying the extensions in the order given:
// "Prefab/Enemy" with .yaml and .yml tries Prefab/Enemy.yaml first. Paths that are empty, start
// with a slash or contain "..", a backslash or a zero character give an empty result. The ".."
// test is on plain text, so "a..b" is refused as well.
fs::path Resources::FindFile(const std::string& resourcePath, std::initializer_list<const char*> extensions) {
    if (resourcePath.empty() || resourcePath.find("..") != std::string::npos || resourcePath.front() == '/' ||
        resourcePath.find('\\') != std::string::npos || resourcePath.find('\0') != std::string::npos)
        return {};
    fs::path base = g_assets / "Resources" / resourcePath;
    std::error_code ec;
    for (const char* ext : extensions) {
        fs::path p = base;
        // Appends to the name and replaces nothing, so "Enemy.v2" becomes "Enemy.v2.yaml".
        p += ext;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

std::shared_ptr<Template> Resources::ParseTemplate(const std::string& yamlText, const std::string& fileLabel,
                                                   ContentErrors& errors) {
    bool ok;
    YAML::Node root = ParseYaml(yamlText, fileLabel, errors, ok);
    if (!ok) return nullptr;
    // The list may already hold errors from other files, as CheckAll passes one list for all.
    // Success therefore means that it did not grow: 3 before and 3 after returns the template, 4
    // after returns null.
    size_t before = errors.size();
    LoadContext ctx(errors, fileLabel);
    ResourceBuilder b{ctx};
    auto obj = b.Build(root, "");
    if (!obj) return nullptr;
    // Cleared so that the fixup step does not start with the location of the last object built.
    ctx.objectPath.clear();
    ctx.component.clear();
    ctx.field.clear();
    ctx.ResolveFixups({obj.get()}, false);
    auto t = std::make_shared<Template>();
    t->root_ = std::move(obj);
    // Only a first value: LoadTemplate replaces it with the resource path.
    t->path_ = fileLabel;
    return errors.size() == before ? t : nullptr;
}

std::shared_ptr<SceneAsset> Resources::ParseScene(const std::string& yamlText, const std::string& fileLabel,
                                                  ContentErrors& errors) {
    bool ok;
    YAML::Node root = ParseYaml(yamlText, fileLabel, errors, ok);
    if (!ok) return nullptr;
    size_t before = errors.size();
    LoadContext ctx(errors, fileLabel);
    if (!root.IsMap()) {
        ctx.Error(root, "a scene file is a mapping with 'name' and 'objects'");
        return nullptr;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        std::string k = it->first.Scalar();
        if (k != "name" && k != "objects") ctx.Error(it->first, "unknown scene key '" + Echo(k) + "'");
    }
    auto scene = std::make_shared<SceneAsset>();
    // May be empty here; LoadScene and CheckForStart then use the file's name.
    scene->name_ = root["name"] ? root["name"].Scalar() : std::string();
    ResourceBuilder b{ctx};
    // Plain pointers for the fixup step. They stay valid when ownership moves into the scene,
    // because the objects themselves don't move.
    std::vector<GameObject*> roots;
    if (auto objs = root["objects"]) {
        if (!objs.IsSequence()) {
            ctx.Error(objs, "objects must be a list");
        } else {
            for (auto o : objs) {
                auto obj = b.Build(o, "");
                // A broken object is skipped so that errors in the rest of the scene are found
                // too; the final count still makes the result null.
                if (!obj) continue;
                roots.push_back(obj.get());
                scene->roots_.push_back(std::move(obj));
            }
        }
    }
    ctx.objectPath.clear();
    ctx.component.clear();
    ctx.field.clear();
    ctx.ResolveFixups(roots, true);
    return errors.size() == before ? scene : nullptr;
}

std::shared_ptr<Template> Resources::LoadTemplate(const std::string& resourcePath) {
    auto it = g_templates.find(resourcePath);
    if (it != g_templates.end()) return it->second;
    fs::path file = FindFile(resourcePath, {".yaml", ".yml"});
    if (file.empty()) {
        // The miss is remembered, so a file added later is not seen until ClearCache.
        g_templates[resourcePath] = nullptr;
        return nullptr;
    }
    std::string text;
    ContentErrors errors;
    std::shared_ptr<Template> t;
    if (!ReadText(file, text)) {
        errors.push_back({Resources::Label(file), 0, "", "", "", "cannot read the file"});
    } else {
        // Lasts to the end of this block, so it covers the templates loaded from inside this parse
        // as well.
        ResourceCheckers::QuickScope quick;
        // The path must be on the stack for the whole parse, as StartObject compares nested
        // references with it.
        g_parsing.push_back(resourcePath);
        t = ParseTemplate(text, Resources::Label(file), errors);
        g_parsing.pop_back();
    }
    for (auto& e : errors) Log::Error(e.ToString());
    if (t) t->path_ = resourcePath;
    // Stored even when null, so a broken template is parsed and logged once and not again for each
    // object that names it.
    g_templates[resourcePath] = t;
    return t;
}

// Replaces any scene cached under the name. A non-null asset is then used in place of a file of
// that name.
void Resources::UseScene(const std::string& sceneName, std::shared_ptr<const SceneAsset> asset) {
    g_scenes[sceneName] = std::move(asset);
}

bool Resources::SceneExists(const std::string& sceneName) {
    // A scene name is a bare file name, so a slash is refused and scenes in subfolders can't be
    // reached by name.
    if (sceneName.empty() || sceneName.find('/') != std::string::npos ||
        sceneName.find("..") != std::string::npos)
        return false;
    if (auto it = g_scenes.find(sceneName); it != g_scenes.end() && it->second) return true;
    std::error_code ec;
    return fs::is_regular_file(g_assets / "Scenes" / (sceneName + ".yaml"), ec);
}

// Unlike LoadTemplate, this does not remember failures: a scene that failed is read again, and its
// errors logged again, on the next call.
std::shared_ptr<const SceneAsset> Resources::LoadScene(const std::string& sceneName) {
    auto it = g_scenes.find(sceneName);
    if (it != g_scenes.end() && it->second) return it->second;
    if (!SceneExists(sceneName)) return nullptr;
    fs::path file = g_assets / "Scenes" / (sceneName + ".yaml");
    std::string text;
    ContentErrors errors;
    std::shared_ptr<SceneAsset> s;
    if (!ReadText(file, text)) {
        errors.push_back({Resources::Label(file), 0, "", "", "", "cannot read the file"});
    } else {
        ResourceCheckers::QuickScope quick;
        s = ParseScene(text, Resources::Label(file), errors);
    }
    for (auto& e : errors) Log::Error(e.ToString());
    if (s && s->name_.empty()) s->name_ = sceneName;
    if (s) g_scenes[sceneName] = s;
    return s;
}

namespace {

// Worlds load their scenes from the scene files, with what each can bring into play preloaded.
class FileScenes final : public SceneSource {
public:
    bool SceneExists(const std::string& name) const override { return Resources::SceneExists(name); }
    std::shared_ptr<const SceneAsset> LoadScene(const std::string& name) const override {
        auto scene = Resources::LoadScene(name);
        // Runs on each load, even when the scene came from the cache. What this generation has
        // already preloaded is skipped.
        if (scene) Resources::Preload(*scene);
        return scene;
    }
};

// Must live as long as the program, since its address is given to SceneSource.
const FileScenes g_fileScenes;
// The comma expression calls Install during static initialisation; the bool exists only to give
// that call a place to run.
[[maybe_unused]] const bool g_fileScenesInstalled = (SceneSource::Install(&g_fileScenes), true);

}  // namespace

bool Resources::ReadText(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    // For an empty file this sets the fail bit on ss and not on the input stream, so the result is
    // true with empty text.
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

// Gives the path relative to the assets directory with forward slashes: "assets/Scenes/Main.yaml"
// becomes "Scenes/Main.yaml". If no relative path can be made, the path is used as given.
std::string Resources::Label(const fs::path& file) {
    std::error_code ec;
    fs::path r = fs::relative(file, g_assets, ec);
    return (ec || r.empty()) ? file.generic_string() : r.generic_string();
}

std::vector<fs::path> Resources::YamlFilesUnder(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder is not an error and gives an empty list.
    if (!fs::is_directory(dir, ec)) return files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file() && (it->path().extension() == ".yaml" || it->path().extension() == ".yml"))
            files.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the order of reported errors the same from run
    // to run.
    std::sort(files.begin(), files.end());
    return files;
}

// A second loader for a kind replaces the first. One registered for PrefabRef::kKind is not
// called, because PreloadResource handles that kind itself.
void Resources::RegisterPreloader(const std::string& kind, Preloader load) {
    Preloaders()[kind] = std::move(load);
}

void Resources::PreloadResource(const std::string& kind, const std::string& path) {
    if (path.empty()) return;
    if (g_preloadedGeneration != g_contentGeneration) {
        g_preloaded.clear();
        g_preloadedGeneration = g_contentGeneration;
    }
    // Recorded before loading, which ends cycles: if a template's component refers back to that
    // same template, the second visit stops here.
    if (!g_preloaded.emplace(kind, path).second) return;
    // Loading the template is not enough, since its objects may name further resources, so its
    // tree is walked in turn.
    if (kind == PrefabRef::kKind) {
        if (auto t = LoadTemplate(path); t && t->root()) Preload(*t->root());
        return;
    }
    // A kind without a loader is passed over but stays in the set, so a loader registered later is
    // not called for this path until the generation changes.
    if (auto it = Preloaders().find(kind); it != Preloaders().end()) it->second(path);
}

// Each component type that has a resources function reports what it refers to, and every report
// goes to PreloadResource. For templates that calls back here, so the walk follows references as
// deep as they go.
void Resources::Preload(const GameObject& root) {
    const ResourceVisit visit = [](const char* kind, const std::string& path) {
        PreloadResource(kind, path);
    };
    for (const auto& c : root.components())
        if (c->Type().resources) c->Type().resources(c.get(), visit);
    for (const auto& child : root.children()) Preload(*child);
}

void Resources::Preload(const SceneAsset& scene) {
    for (const auto& r : scene.roots()) Preload(*r);
}

void Resources::RegisterContentCheck(ContentCheck check) { ContentChecks().push_back(std::move(check)); }

unsigned Resources::ContentGeneration() { return g_contentGeneration; }

// Parses each template and scene file from disk and keeps only the errors, not the results.
ContentErrors Resources::CheckAll() {
    ++g_contentGeneration;
    ContentErrors errors;
    std::error_code ec;
    // Settings come first because tags and layers are checked against them while objects are
    // built.
    Settings::Load((g_assets / "settings.yaml").string(), errors);
    auto checkDir = [&](const fs::path& dir, bool scenes) {
        for (auto& f : YamlFilesUnder(dir)) {
            std::string text;
            if (!ReadText(f, text)) {
                errors.push_back({Resources::Label(f), 0, "", "", "", "cannot read the file"});
                continue;
            }
            if (scenes) {
                ParseScene(text, Resources::Label(f), errors);
            } else {
                // Only object templates live under Prefab/; other folders hold other kinds.
                g_parsing.push_back(
                    fs::relative(f, g_assets / "Resources", ec).replace_extension().generic_string());
                // The path pushed above has the form used in references:
                // "assets/Resources/Prefab/Enemy.yaml" gives "Prefab/Enemy". A file that names
                // itself is then caught as it is in LoadTemplate.
                ParseTemplate(text, Resources::Label(f), errors);
                g_parsing.pop_back();
            }
        }
    };
    checkDir(g_assets / "Resources" / "Prefab", false);
    checkDir(g_assets / "Scenes", true);
    for (auto& check : ContentChecks()) check(errors);
    return errors;
}

// Checks only the settings and the scenes needed first, and caches those that parse without errors
// so that LoadScene need not parse them again.
ContentErrors Resources::CheckForStart(const std::string& firstScene) {
    ContentErrors errors;
    const fs::path settingsFile = g_assets / "settings.yaml";
    // The scene names below come from the settings, so there is no point in going on without them.
    if (!Settings::Load(settingsFile.string(), errors)) return errors;
    std::string text;
    if (ReadText(settingsFile, text)) CheckSettingsReferences(text, "settings.yaml", errors);
    // An empty firstScene means the start scene from the settings. If both names are the same, the
    // second is skipped once the first is in the cache.
    for (const std::string& name :
         {Settings::ManagerScene(), firstScene.empty() ? Settings::StartScene() : firstScene}) {
        if (name.empty() || g_scenes.count(name)) continue;
        if (!SceneExists(name)) continue;  // the scene load says so itself
        const fs::path file = g_assets / "Scenes" / (name + ".yaml");
        const size_t before = errors.size();
        std::shared_ptr<SceneAsset> s;
        if (!ReadText(file, text)) {
            errors.push_back({Label(file), 0, "", "", "", "cannot read the file"});
        } else {
            ResourceCheckers::QuickScope quick;
            s = ParseScene(text, Label(file), errors);
        }
        // A scene with errors is left out of the cache, so loading it later parses it again and
        // logs them.
        if (!s || errors.size() != before) continue;
        if (s->name_.empty()) s->name_ = name;
        g_scenes[name] = s;
    }
    return errors;
}

namespace {
// Name and position are written for each object; tag, layer and active only when they differ from
// "Untagged", 0 and true. The layer is written by name, the form ReadObjectFields looks up.
void DumpObject(const GameObject* g, YAML::Emitter& e) {
    e << YAML::BeginMap;
    e << YAML::Key << "name" << YAML::Value << g->name();
    if (g->tag() != "Untagged") e << YAML::Key << "tag" << YAML::Value << g->tag();
    if (g->layer() != 0) e << YAML::Key << "layer" << YAML::Value << Settings::LayerToName(g->layer());
    if (!g->activeSelf()) e << YAML::Key << "active" << YAML::Value << false;
    Vector3 p = g->transform()->localPosition();
    e << YAML::Key << "position" << YAML::Value << YAML::Flow << YAML::BeginSeq << p.x << p.y << p.z
      << YAML::EndSeq;
    // The transform is itself in the component list, so a count of 1 means there is nothing else
    // to write. The loop leaves it out, as its position is written above.
    if (g->components().size() > 1) {
        e << YAML::Key << "components" << YAML::Value << YAML::BeginSeq;
        for (auto& c : g->components())
            if (c.get() != g->transform()) c->Type().dump(c.get(), e);
        e << YAML::EndSeq;
    }
    if (!g->children().empty()) {
        e << YAML::Key << "children" << YAML::Value << YAML::BeginSeq;
        for (auto& ch : g->children()) DumpObject(ch.get(), e);
        e << YAML::EndSeq;
    }
    e << YAML::EndMap;
}
}  // namespace

// A null root gives an empty string. The text is copied into the result before the emitter is
// destroyed.
std::string Resources::Dump(const GameObject* root) {
    YAML::Emitter e;
    if (root) DumpObject(root, e);
    return e.c_str();
}

// Loads on first use and holds a shared pointer, so the returned object outlives ClearCache for as
// long as this reference keeps it. A failed load leaves cache_ null, and the next call asks
// LoadTemplate again, which answers from its own cache.
GameObject* PrefabRef::get() const {
    if (path.empty()) return nullptr;
    if (!cache_) cache_ = Resources::LoadTemplate(path);
    return cache_ ? cache_->root() : nullptr;
}

namespace {
// While the game loads for itself, a sprite reference is checked for its sheet's file only.
[[maybe_unused]] const bool g_quickSpriteCheck = [] {
    ResourceCheckers::RegisterQuick(SpriteRef::kKind, [](const std::string& path) -> std::string {
        // The sheet is the part before the last colon: "hero:idle" looks for the sheet "hero".
        // Without a colon the whole path is the sheet. Whether the sheet contains the named sprite
        // is not checked here.
        const size_t colon = path.rfind(':');
        const std::string sheet = colon == std::string::npos ? path : path.substr(0, colon);
        if (Resources::FindFile(sheet, {".yaml", ".png"}).empty())
            return "reference to a missing sprite '" + Echo(path) + "' (no sheet '" + Echo(sheet) + "')";
        return {};
    });
    return true;
}();

// Object templates named by fields must exist.
[[maybe_unused]] const bool g_prefabCheck = [] {
    ResourceCheckers::Register("prefab", [](const std::string& path) -> std::string {
        // Tries the same extensions in the same order as LoadTemplate, so both agree on which
        // templates are missing. The file is not parsed here.
        if (Resources::FindFile(path, {".yaml", ".yml"}).empty())
            return "reference to a missing template '" + Echo(path) + "'";
        return {};
    });
    return true;
}();
}  // namespace

}  // namespace eng

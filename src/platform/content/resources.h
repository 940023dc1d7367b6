#pragma once
// Content loaded by resource path: object templates, scene files, and the settings.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_source.h"

namespace YAML {
class Node;
}

namespace eng {

// An object template, parsed once; instances are clones of its root.
class Template {
public:
    GameObject* root() const { return root_.get(); }
    const std::string& path() const { return path_; }

private:
    friend class Resources;
    std::string path_;
    std::unique_ptr<GameObject> root_;
};

class Resources {
public:
    // The assets folder (holds Resources/, Scenes/, settings.yaml).
    static void SetAssetsDir(std::filesystem::path dir);
    static const std::filesystem::path& AssetsDir();
    // Resolves a resource path ("Prefab/Chara/Chara_Player1") to a file with one of the
    // extensions; empty when none exists. Paths that climb out of Resources/ are refused.
    static std::filesystem::path FindFile(const std::string& resourcePath,
                                          std::initializer_list<const char*> extensions);

    // Object templates by resource path; nullptr (and a log line) when missing or broken.
    static std::shared_ptr<Template> LoadTemplate(const std::string& resourcePath);
    static std::shared_ptr<const SceneAsset> LoadScene(const std::string& sceneName);
    static bool SceneExists(const std::string& sceneName);
    // Makes `asset` the scene of that name for the loads that follow, as if it were a file
    // (scenes built in memory: the fuzzed world); gone with the next ClearCache().
    static void UseScene(const std::string& sceneName, std::shared_ptr<const SceneAsset> asset);
    static void ClearCache();

    // Parsing without caching, gathering every problem (used by check and tests).
    static std::shared_ptr<Template> ParseTemplate(const std::string& yamlText, const std::string& fileLabel,
                                                   ContentErrors& errors);
    static std::shared_ptr<SceneAsset> ParseScene(const std::string& yamlText, const std::string& fileLabel,
                                                  ContentErrors& errors);

    // Checks every template and scene (and every registered content kind) under the assets
    // folder; returns all problems found.
    static ContentErrors CheckAll();
    // What a start needs, and nothing more: loads the settings (with their scene and link
    // references) and parses the manager scene and `firstScene` (the start scene when empty)
    // with every template they name, keeping the parsed scenes for the load that follows.
    // Everything else is checked when first loaded, and by CheckAll.
    static ContentErrors CheckForStart(const std::string& firstScene = {});
    // Goes up whenever what was read from the assets folder may be stale (a new folder, a
    // cleared cache, a new check), so readers that keep parsed files know when to read again.
    static unsigned ContentGeneration();
    // Loads ahead what a scene can bring into play, so that no frame waits for a file: every
    // template its objects name (and those the templates name, and so on), and every other
    // resource they name, through the loader registered for the resource's kind. Each
    // resource is loaded once per content generation.
    static void Preload(const SceneAsset& scene);
    static void Preload(const GameObject& root);
    static void PreloadResource(const std::string& kind, const std::string& path);
    using Preloader = std::function<void(const std::string& path)>;
    static void RegisterPreloader(const std::string& kind, Preloader load);
    using ContentCheck = std::function<void(ContentErrors&)>;
    static void RegisterContentCheck(ContentCheck check);

    // Small file helpers every content loader shares.
    static bool ReadText(const std::filesystem::path& file, std::string& out);
    // The file's path relative to the assets folder, as content errors name files.
    static std::string Label(const std::filesystem::path& file);
    // Every .yaml/.yml file below a folder, sorted; empty when the folder is missing.
    static std::vector<std::filesystem::path> YamlFilesUnder(const std::filesystem::path& dir);

    // Writes a template or object tree as YAML (debug dumps).
    static std::string Dump(const GameObject* root);
};

}  // namespace eng

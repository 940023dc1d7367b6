#pragma once
// Project settings from assets/settings.yaml: tags, layers and their collision matrix,
// scenes, build settings.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content_error.h"

namespace YAML {
class Node;
}

namespace eng {

class Settings {
public:
    static constexpr int kMaxLayers = 32;

    // Loads the settings file; problems are appended to errors. Keeps defaults on failure.
    static bool Load(const std::string& file, ContentErrors& errors);
    static void LoadFromText(const std::string& yamlText, const std::string& label, ContentErrors& errors);
    static void ResetToDefaults();

    static const std::vector<std::string>& Tags() { return Get().tags; }
    static bool IsTag(const std::string& tag);
    // -1 when the name is not a layer.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static int LayerCount();
    static bool LayersCollide(int a, int b);
    static void SetLayersCollide(int a, int b, bool collide);

    static const std::string& StartScene() { return Get().startScene; }
    static const std::string& ManagerScene() { return Get().managerScene; }
    static const std::vector<std::string>& Scenes() { return Get().scenes; }
    // Sorting layers of renderers, drawn first to last; "Default" is always one of them.
    static const std::vector<std::string>& SortingLayers() { return Get().sortingLayers; }
    // -1 when the name is not a sorting layer.
    static int SortingLayerIndex(const std::string& name);
    // A build setting by key ("links.store", "ads.app_id", ...); empty when absent.
    static std::string String(const std::string& dottedKey);

private:
    struct Data {
        std::vector<std::string> tags;
        std::vector<std::string> layers;
        uint32_t collide[kMaxLayers]{};
        std::string startScene = "S_Title";
        std::string managerScene = "S_Manager";
        std::vector<std::string> scenes;
        std::vector<std::string> sortingLayers{"Default"};
        std::shared_ptr<YAML::Node> root;
    };
    static Data& Get();
};

}  // namespace eng

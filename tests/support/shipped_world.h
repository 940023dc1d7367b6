#pragma once
// A world that loads the shipped assets and a scene of them after the manager scene, on its own
// data folder: the fixture of whole-scene tests that run in process.
#include <functional>
#include <memory>
#include <string>

#include "base/manager_objects.h"
#include "platform/ads/ads.h"
#include "platform/engine.h"
#include "support/frame_world.h"

namespace testing_support {

struct ShippedWorld {
    ScopedDataDir data;
    std::unique_ptr<eng::World> world;

    // Loads `scene`; `beforeScene` runs once the managers exist, before the scene loads.
    bool Load(const std::string& scene, const std::function<void()>& beforeScene = {}) {
        world.reset();
        eng::ads::AdService::Get().Reset();
        eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        eng::ContentErrors errors;
        eng::Settings::Load((eng::Resources::AssetsDir() / "settings.yaml").string(), errors);
        if (!errors.empty()) return false;
        world = std::make_unique<eng::World>(eng::WorldConfig{});
        ManagerSceneAutoLoader::LoadManagerScene();
        if (beforeScene) beforeScene();
        return world->LoadFirstScene(scene);
    }
    ~ShippedWorld() {
        world.reset();
        eng::ads::AdService::Get().Reset();
        eng::Resources::ClearCache();
        eng::Resources::SetAssetsDir("assets");
        eng::Settings::ResetToDefaults();
    }
    // An object by its path from a root, active or not.
    eng::GameObject* Find(const std::string& path) const {
        const size_t slash = path.find('/');
        eng::GameObject* root = world->Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        eng::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world->Frame(1.f / 60);
    }
};

}  // namespace testing_support

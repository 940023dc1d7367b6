/*
 * Sets up and takes down what the floor tests share: settings, a temporary assets folder, the
 * world, its managers and the containers for characters and cleared floors. Derived fixtures call
 * SetUp first, build objects with Make or MakePlayer, and then advance time with Frames or
 * Seconds. Settings and resources are static, so TearDown returns them to their defaults for the
 * next test.
 */
#pragma once
// A headless world with the run state, the character registry and the floor manager, and a
// folder of small templates (an enemy, an effect, floors) that floor data can name.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "floors/map_system_manager.h"
#include "support/frame_world.h"
#include "platform/engine.h"

namespace testing_support {

struct FloorWorld : ::testing::Test {
    ScopedDataDir data;
    TempDir assets;
    std::unique_ptr<eng::World> world;
    FrameManagers m;
    C_MapSystemManager* floors = nullptr;
    eng::GameObject* charaAll = nullptr;
    eng::GameObject* clearMapAll = nullptr;
    eng::GameObject* wall = nullptr;

    static constexpr float kStep = 1.f / 60;

    void SetUp() override {
        eng::ContentErrors errors;
        eng::Settings::LoadFromText(
            "tags: [Chara_Player, Chara_Enemy, Map_HitGimmick]\nlayers: [Player, Enemy]\n", "settings.yaml",
            errors);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        std::filesystem::create_directories(assets.Path() / "Resources");
        WriteTemplate("Prefab/Test/Enemy",
                      "name: Enemy\ntag: Chara_Enemy\ncomponents:\n  - type: C_ObjectStatus\n"
                      "    m_HitPointMAX: 10\n    m_HitPoint: 10\n");
        WriteTemplate("Prefab/Test/Boss",
                      "name: Boss\ntag: Chara_Enemy\ncomponents:\n  - type: C_ObjectStatus\n"
                      "    m_HitPointMAX: 100\n    m_HitPoint: 100\n    m_BossFlg: true\n");
        WriteTemplate("Prefab/Test/Effect", "name: Effect\n");
        // From here on, template paths resolve inside the temporary folder instead of the game's
        // own assets.
        eng::Resources::SetAssetsDir(assets.Path().string());
        world = std::make_unique<eng::World>();
        m = FrameManagers::Create(*world);
        floors = world->CreateGameObject("MapSystemManager")->AddComponent<C_MapSystemManager>();
        charaAll = world->CreateGameObject("CharaAll");
        clearMapAll = world->CreateGameObject("ClearMapAll");
        m.charas->m_CharaParent = charaAll;
        floors->m_ClearMapAll = clearMapAll;
    }
    void TearDown() override {
        // The world goes first, so its objects are gone before the templates they were made from
        // leave the cache.
        world.reset();
        eng::Resources::ClearCache();
        eng::Resources::SetAssetsDir("assets");
        eng::Settings::ResetToDefaults();
    }

    void WriteTemplate(const std::string& path, const std::string& yaml) {
        assets.Write("Resources/" + path + ".yaml", yaml);
    }
    // An object built from a few lines of YAML, placed in the running scene.
    eng::GameObject* Make(const std::string& yaml, eng::Vector3 at = {}) {
        // Content errors fail the test but do not stop it. If no template came out the result is
        // null, and the caller has to expect that.
        eng::ContentErrors errors;
        auto t = eng::Resources::ParseTemplate(yaml, "test.yaml", errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().ToString());
        if (!t) return nullptr;
        return world->Instantiate(t->root(), at, 0);
    }
    // The player, found by the registry under the character container.
    eng::GameObject* MakePlayer(eng::Vector3 at = {}) {
        eng::GameObject* p = Make(
            "name: Chara_Player1\ntag: Chara_Player\ncomponents:\n  - type: C_ObjectStatus\n"
            "    m_HitPointMAX: 50\n    m_HitPoint: 50\n",
            at);
        p->transform()->SetParent(charaAll->transform());
        // The test enters the player in the registry's list by hand, besides hanging it under the
        // container.
        m.charas->m_CharaObjList.emplace_back(p);
        return p;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kStep);
    }
    // Rounds to the nearest frame, so 0.95 s runs 57. A plain cast could lose a frame when the
    // product falls just below a whole number.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
};

}  // namespace testing_support

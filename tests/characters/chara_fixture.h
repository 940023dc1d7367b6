#pragma once
// A headless world with the run state and a character built in code: a body, its status,
// its character status and its step, with a mirrored picture child.
#include <memory>
#include <string>

#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "support/frame_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/content/resources.h"

namespace testing_support {

struct CharaParts {
    eng::GameObject* go = nullptr;
    eng::GameObject* flip = nullptr;
    eng::Rigidbody2D* body = nullptr;
    C_ObjectStatus* status = nullptr;
    C_CharaStatus* chara = nullptr;
    C_CharaObj* obj = nullptr;
};

// Effects the characters may spawn, as small templates in a temporary assets folder.
struct CharaWorld {
    ScopedDataDir data;
    TempDir assets;
    std::unique_ptr<eng::World> world;
    FrameManagers m;

    CharaWorld() {
        assets.Write("Resources/Prefab/Effect/TestBoom.yaml", "name: TestBoom\n");
        assets.Write("Resources/Prefab/Effect/TestDust.yaml", "name: TestDust\n");
        assets.Write("Resources/Prefab/Effect/TestShards.yaml", "name: TestShards\n");
        assets.Write("Resources/Prefab/TestMount.yaml", "name: TestMount\n");
        eng::Resources::SetAssetsDir(assets.path().string());
        world = std::make_unique<eng::World>();
        m = FrameManagers::Create(*world);
        C_CharaObj::Stats() = {};
    }
    ~CharaWorld() {
        world.reset();
        eng::Resources::ClearCache();
        eng::Resources::SetAssetsDir("assets");
    }

    CharaParts Chara(const std::string& name, const std::string& tag, float hitPoints = 100) {
        CharaParts c;
        c.go = world->CreateGameObject(name);
        c.go->SetTag(tag);
        c.body = c.go->AddComponent<eng::Rigidbody2D>();
        c.body->SetMass(1);
        c.body->SetGravityScale(0);
        c.status = c.go->AddComponent<C_ObjectStatus>();
        c.status->m_HitPointMAX = hitPoints;
        c.status->m_HitPoint = hitPoints;
        c.chara = c.go->AddComponent<C_CharaStatus>();
        c.chara->m_GravityScale = 0;  // nothing falls unless a test asks
        c.obj = c.go->AddComponent<C_CharaObj>();
        c.flip = world->CreateGameObject("Animator", c.go->transform());
        c.obj->m_FlipChara = c.flip;
        return c;
    }

    void Frame(float dt = 1.f / 60) { world->Frame(dt); }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) world->Frame(dt);
    }
    // Objects in the world of that name (effects are found this way).
    int Count(const std::string& name) {
        int n = 0;
        world->ForEachObject([&](eng::GameObject* g) {
            if (g->name() == name && !g->destroyPending()) ++n;
            return true;
        });
        return n;
    }
};

}  // namespace testing_support

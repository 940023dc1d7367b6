#pragma once
// A headless world for weapon tests: its own asset folder with small templates, a weapon
// manager with a shot container, and characters built in code with weapon points.
#include <fstream>
#include <sstream>
#include <string>

#include "base/main_system.h"
#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "support/temp_dir.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_obj.h"
#include "weapons/weapon_slot.h"

namespace weapons_test {

using WS = TovrelEditer::C_WeaponStatus;

// A plain shot template: every component a weapon hands values to.
inline const char* kShotYaml = R"(name: Shot
components:
  - type: Rigidbody2D
    gravityScale: 0
    mass: 1
  - type: CircleCollider2D
    isTrigger: true
    radius: 0.1
  - type: C_ObjectStatus
    m_HitPointMAX: 1
    m_HitPoint: 1
  - type: C_ShotObj
  - type: C_ObjectHitAttack
    m_ObjectStatus: { component: C_ObjectStatus }
  - type: C_ShotImpact
  - type: C_ShotType_NomalShot
)";

struct WeaponWorld {
    testing_support::TempDir assets;
    eng::World* world = nullptr;
    C_WeaponManager* manager = nullptr;
    eng::GameObject* bullets = nullptr;

    explicit WeaponWorld(float dt = 0.1f) {
        assets.Write("Resources/Prefab/Shot/Shot.yaml", kShotYaml);
        assets.Write("Resources/Prefab/GO_UI_TargetCir.yaml", "name: GO_UI_TargetCir\n");
        {
            std::ifstream mixer(std::string(PURRO_SOURCE_ASSETS) + "/Resources/Audio/AudioMixer.yaml");
            std::stringstream text;
            text << mixer.rdbuf();
            assets.Write("Resources/Audio/AudioMixer.yaml", text.str());
        }
        eng::Resources::SetAssetsDir(assets.Path().string());
        eng::ContentErrors errors;
        eng::Settings::LoadFromText(
            "tags: [Chara_Player, Chara_Enemy, Map_Wall, Map_Floor]\nlayers: [Player, Enemy]\n",
            "settings.yaml", errors);
        world = new eng::World(eng::WorldConfig{.fixedDeltaTime = dt, .seed = 7});
        world->CreateGameObject("MainSystem")->AddComponent<TovrelEditer::C_MainSystemM>();
        manager = world->CreateGameObject("WeaponManager")->AddComponent<C_WeaponManager>();
        bullets = world->CreateGameObject("BulletAll");
        manager->m_BulletParent = bullets;
    }
    ~WeaponWorld() {
        delete world;
        eng::Resources::ClearCache();
        eng::Resources::SetAssetsDir("assets");
        eng::Settings::ResetToDefaults();
    }
    WeaponWorld(const WeaponWorld&) = delete;
    WeaponWorld& operator=(const WeaponWorld&) = delete;

    void Template(const std::string& path, const std::string& yaml) {
        assets.Write("Resources/Prefab/" + path + ".yaml", yaml);
        eng::Resources::ClearCache();
    }
    void AddToDatabase(const std::string& name) {
        C_WeaponManager::WeaponObj w;
        w.m_ObjName = name;
        w.m_Obj = eng::PrefabRef("Prefab/Weapon/" + name);
        manager->m_WeaponObjList.push_back(w);
    }

    // A character with a body, weapon points and two empty slots. With `step` it also carries
    // the character step (and a mirror child), which then drives the fire requests.
    eng::GameObject* Chara(const std::string& name, std::initializer_list<const char*> points,
                           const std::string& tag = "Chara_Player", eng::Vector3 at = {}, bool step = false) {
        eng::GameObject* c = world->CreateGameObject(name);
        c->SetTag(tag);
        c->transform()->SetPosition(at);
        auto* body = c->AddComponent<eng::Rigidbody2D>();
        body->SetGravityScale(0);
        c->AddComponent<eng::CircleCollider2D>();
        auto* status = c->AddComponent<C_CharaStatus>();
        auto* os = c->AddComponent<C_ObjectStatus>();
        os->m_HitPointMAX = os->m_HitPoint = 100;
        if (step) {
            auto* obj = c->AddComponent<C_CharaObj>();
            obj->m_FlipChara = world->CreateGameObject("Flip", c->transform());
        }
        auto* slots = c->AddComponent<C_WeaponSlot>();
        slots->m_SlotList.resize(2);
        status->m_WeaponSlot = slots;
        for (const char* p : points) {
            C_CharaStatus::C_WeaponPoint wp;
            wp.m_Name = p;
            wp.m_Obj = world->CreateGameObject(p, c->transform());
            status->m_WeaponPointList.push_back(wp);
        }
        return c;
    }
    static C_CharaStatus& Status(eng::GameObject* c) { return *c->GetComponent<C_CharaStatus>(); }
    static C_ObjectStatus& ObjStatus(eng::GameObject* c) { return *c->GetComponent<C_ObjectStatus>(); }

    // Mounts the template on the point and runs one frame so that it starts.
    C_WeaponObj* Mount(eng::GameObject* chara, const std::string& point, const std::string& weapon) {
        eng::GameObject* w =
            C_WeaponManager::WeaponEqulipmentName(chara, point, eng::PrefabRef("Prefab/Weapon/" + weapon));
        return w ? w->GetComponent<C_WeaponObj>() : nullptr;
    }
    int ShotCount() const { return static_cast<int>(bullets->children().size()); }

    // A hittable target: a body, a trigger-free collider and hit points.
    eng::GameObject* Target(const std::string& name, eng::Vector3 at,
                            const std::string& tag = "Chara_Enemy") {
        eng::GameObject* t = world->CreateGameObject(name);
        t->SetTag(tag);
        t->transform()->SetPosition(at);
        auto* os = t->AddComponent<C_ObjectStatus>();
        os->m_HitPointMAX = os->m_HitPoint = 100;
        return t;
    }
    // Raises the fire request as the character step would for a held button.
    static void Request(C_WeaponObj* w) {
        w->m_ShotFlg = true;
        ObjStatus(w->Character.get()).m_PushFlg = C_ObjectStatus::PushFlg::PushLong;
    }
};

// A long- or short-range weapon with one emitter of the shot template; `extra` adds lines
// under the status (two-space indented field lines), `emitter` lines under the one emitter.
inline std::string WeaponYaml(const std::string& name, const std::string& type, const std::string& extra,
                              const std::string& emitter = "", const std::string& timing = "PushLong") {
    return "name: " + name +
           "\ncomponents:\n  - type: TovrelEditer.C_WeaponStatus\n    m_WeaponNameJp: テスト\n"
           "    m_ShotPoint: Muzzle\n    m_AttackTiming: " +
           timing + "\n    m_WeaponType: " + type + "\n" + extra +
           "    m_BulletObjList:\n      - m_Obj: Prefab/Shot/Shot\n" + emitter +
           "  - type: C_ObjectStatus\n    m_AttackPoint: 5\n  - type: C_WeaponObj\nchildren:\n  - name: "
           "Muzzle\n"
           "    position: [0.5, 0]\n";
}

}  // namespace weapons_test

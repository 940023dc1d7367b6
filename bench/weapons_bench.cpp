// Cost of a frame with 3,000 live shots: half straight, half homing, flying through a field of
// targets with their contacts (trigger enters, hit attacks, impacts). Shots that die (life over,
// hit) are replaced at once, so every frame carries the full load.
//
//   build/purro_bench --benchmark_filter=WeaponShots
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/main_system.h"
#include "base/player_data_manager.h"
#include "combat/object_hit_attack.h"
#include "combat/object_status.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "weapons/shot.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_stats.h"

namespace {

// Shipped settings (layers, tags) before the world exists: the physics reads its matrix then.
bool LoadShippedSettings() {
    // The asset folder is set to the source tree's absolute setting, so the prefabs spawned later
    // load whatever folder the benchmark is started from.
    eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    eng::ContentErrors errors;
    // The path is joined by literal concatenation, so PURRO_SOURCE_ASSETS has to be a string
    // literal.
    return eng::Settings::Load(PURRO_SOURCE_ASSETS "/settings.yaml", errors);
}

struct ShotField {
    // Members are built in declaration order, so this must stay above world: the settings are then
    // loaded before the world's constructor runs.
    bool settings = LoadShippedSettings();
    // The fixed seed and the 1/60 s step keep the workload comparable between runs.
    eng::World world{eng::WorldConfig{.fixedDeltaTime = 1.f / 60.f, .seed = 1}};
    eng::GameObject* owner = nullptr;
    eng::GameObject* bullets = nullptr;
    eng::PrefabRef straight{"Prefab/Shot/ShotBullet"}, homing{"Prefab/Shot/ShotHoming"};
    std::vector<eng::Ref<eng::GameObject>> shots;
    std::vector<C_ObjectStatus*> targets;
    // Sums the hit points the targets have lost since their start value of 1e6. That constant must
    // match the one given to m_HitPointMAX in the constructor.
    double Damage() const {
        double d = 0;
        for (auto* t : targets) d += 1e6 - static_cast<double>(t->m_HitPoint);
        return d;
    }
    int64_t spawned = 0;

    // The managers come first, then the shooter and the targets, then the shots, because Spawn
    // needs owner and bullets to be set.
    explicit ShotField(int count) {
        world.CreateGameObject("MainSystem")->AddComponent<TovrelEditer::C_MainSystemM>();
        world.CreateGameObject("WeaponManager")->AddComponent<C_WeaponManager>();
        // The run state every hit consults, as the manager scene holds it.
        world.CreateGameObject("PlayerDataManager")->AddComponent<C_PlayerDataManager>();
        owner = world.CreateGameObject("Shooter");
        owner->SetTag("Chara_Player");
        owner->SetLayer(8);  // Player
        bullets = world.CreateGameObject("BulletAll");
        // 60 targets on a grid, tough enough never to die.
        for (int i = 0; i < 60; ++i) {
            eng::GameObject* t = world.CreateGameObject("Target");
            t->SetTag("Chara_Enemy");
            t->SetLayer(9);  // Enemy
            // Ten columns and six rows, x from -14 to 11.2 and y from -6 to 6. Target 23, for
            // example, is column 3 of row 2, at (-5.6, -1.2).
            t->transform()->SetPosition(
                {-14.f + 2.8f * static_cast<float>(i % 10), -6.f + 2.4f * static_cast<float>(i / 10), 0});
            auto* body = t->AddComponent<eng::Rigidbody2D>();
            body->SetBodyType(eng::RigidbodyType2D::Kinematic);
            t->AddComponent<eng::CircleCollider2D>()->SetRadius(0.5f);
            auto* st = t->AddComponent<C_ObjectStatus>();
            st->m_HitPointMAX = st->m_HitPoint = 1e6f;
            targets.push_back(st);
        }
        shots.resize(static_cast<size_t>(count));
        for (size_t i = 0; i < shots.size(); ++i) Spawn(i);
        // Two frames run here, outside the timed loop, so the first-frame work of the new objects
        // is not measured.
        world.RunFrames(2);
    }
    ~ShotField() { eng::Resources::SetAssetsDir("assets"); }

    // Fills slot i with a new shot on an ellipse around the grid, aimed roughly at the centre.
    // Even slots fly straight and odd ones home, so a respawn into the same slot keeps the
    // half-and-half mix.
    void Spawn(size_t i) {
        bool isHoming = i % 2 == 1;
        // Degrees, stepped by the running spawn count, so a respawn enters from a new angle. The
        // second shot has spawned = 1, hence 7.31 degrees and a start near (29.8, 2.0).
        float a = static_cast<float>(spawned % 360) * 7.31f;
        eng::Vector3 at{30.f * std::cos(a * 0.0174533f), 16.f * std::sin(a * 0.0174533f), 0};
        eng::GameObject* s = eng::Instantiate(isHoming ? homing : straight, at, 0, bullets->transform());
        s->SetLayer(8);
        s->GetComponent<C_ShotObj>()->m_Life = 3;
        auto* st = s->GetComponent<C_ObjectStatus>();
        st->m_ParentObj = owner;
        st->m_MoveSpeed = 6;
        st->m_RotateSpeed = 4;
        st->m_AttackPoint = 1;
        st->m_TargetPos = eng::Vector3{0, 0, 0};
        s->GetComponent<C_ObjectHitAttack>()->m_MasterObject = owner;
        // Adding 180 turns the start angle back towards the centre, and the slot number spreads
        // the aim from -20 to +19 degrees.
        s->GetComponent<C_ShotType_NomalShot>()->m_MoveVec =
            TovrelEditer::C_MainSystemM::RotVecDegree(a + 180 + static_cast<float>(i % 40) - 20.f, 6);
        shots[i] = s;
        ++spawned;
    }
    // Replaces shots that are gone or already marked for destruction. It runs before each measured
    // frame, so that frame starts with a shot in each slot.
    void Refill() {
        for (size_t i = 0; i < shots.size(); ++i)
            if (!shots[i] || shots[i]->destroyPending()) Spawn(i);
    }
};

void BM_WeaponShots(benchmark::State& state) {
    ShotField field(static_cast<int>(state.range(0)));
    // The hit counter is cleared after the field is built, so hits from the two warm-up frames
    // stay out of the result.
    weapon_stats::Reset();
    int64_t frames = 0;
    // Taken after the initial fill, so respawns_per_frame counts replacements and not the first
    // 3,000 shots.
    int64_t startSpawned = field.spawned;
    for (auto _ : state) {
        field.Refill();
        field.world.RunFrames(1);
        ++frames;
    }
    state.counters["damage_per_frame"] = field.Damage() / static_cast<double>(frames);
    state.counters["live_shots"] = static_cast<double>(field.shots.size());
    state.counters["hits_per_frame"] =
        static_cast<double>(weapon_stats::Current().hits) / static_cast<double>(frames);
    state.counters["respawns_per_frame"] =
        static_cast<double>(field.spawned - startSpawned) / static_cast<double>(frames);
    state.SetLabel("ms per frame = Time");
}
BENCHMARK(BM_WeaponShots)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

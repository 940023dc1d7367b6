#pragma once
// A spawner area of a floor: once the player walks in, it runs its waves, creating characters
// at its spawn points one at a time with an effect and a sound; a wave ends when its key
// characters have all been created and destroyed and leaves its chests behind; after the
// last wave the spawner's own chests appear. A spawner whose start roll fails stays open and
// empty for the whole run.
#include <vector>

#include "platform/engine.h"

class C_ObjectSpawn : public eng::Component {
    PURRO_COMPONENT(C_ObjectSpawn)
public:
    static constexpr const char* kSpawnSound = "SE10_EnemySpown";
    static constexpr const char* kWavesEndSound = "SE8_FloorBreak";

    struct C_SpawnPoint {
        eng::Ref<eng::Transform> m_Point;
        template <class V>
        void Fields(V& v) {
            v("m_Point", m_Point);
        }
    };
    using C_SpawnPointList = std::vector<C_SpawnPoint>;

    struct C_SpawnCharaObj {
        eng::PrefabRef m_Obj;
        eng::PrefabRef m_SpawnEffectObj;
        bool m_InfinityPopFlg = false;
        int m_CreateCountMin = 1;
        int m_CreateCountMax = 1;
        int m_CreateCount = 0;  // spawns left
        int m_EnemySpawnRate = 100;
        bool m_KeyChara = false;  // counts for the end of the wave
        C_SpawnPointList m_SpawnPointList;
        template <class V>
        void Fields(V& v) {
            v("m_Obj", m_Obj);
            v("m_SpawnEffectObj", m_SpawnEffectObj);
            v("m_InfinityPopFlg", m_InfinityPopFlg);
            v("m_CreateCountMin", m_CreateCountMin);
            v("m_CreateCountMax", m_CreateCountMax);
            v("m_CreateCount", m_CreateCount);
            v("m_EnemySpawnRate", m_EnemySpawnRate);
            v("m_KeyChara", m_KeyChara);
            v("m_SpawnPointList", m_SpawnPointList);
        }
        void SetCreateCount(int s_Count) { m_CreateCount = s_Count; }
        int GetCreateCount() const { return m_CreateCount; }
    };
    using C_SpawnCharaObjList = std::vector<C_SpawnCharaObj>;

    struct C_TreasureChestObj {
        eng::PrefabRef m_obj;
        eng::Ref<eng::Transform> m_Point;
        template <class V>
        void Fields(V& v) {
            v("m_obj", m_obj);
            v("m_Point", m_Point);
        }
    };
    using C_TreasureChestObjList = std::vector<C_TreasureChestObj>;

    struct C_AreaWave {
        C_SpawnCharaObjList m_SpawnCharaObjList;
        C_TreasureChestObjList m_TreasureChestObjList;  // when the wave ends, except the last
        template <class V>
        void Fields(V& v) {
            v("m_SpawnCharaObjList", m_SpawnCharaObjList);
            v("m_TreasureChestObjList", m_TreasureChestObjList);
        }
    };
    using C_AreaWaveList = std::vector<C_AreaWave>;

    struct C_FenceObj {
        eng::Ref<eng::GameObject> m_Point;
        template <class V>
        void Fields(V& v) {
            v("m_Point", m_Point);
        }
    };
    using C_FenceObjList = std::vector<C_FenceObj>;

    int m_ActiveRate = 100;
    bool m_AllWaveEndFlg = false;
    int m_NowWave = 0;
    int m_CreateWaveCount = 0;
    std::vector<eng::Ref<eng::GameObject>> m_CreateKeyObjList;
    C_TreasureChestObjList m_TreasureChestObjList;
    C_AreaWaveList m_AreaWaveList;
    C_FenceObjList m_FenceObjList;
    float m_SpawnTime = 10;
    bool m_HitTriggerStart = true;
    float m_EffectSoundTimer = 0;
    float NowTime = 0;
    bool m_HitFlg = false;
    bool m_SpawnFlg = false;
    eng::Ref<eng::GameObject> m_CreateEffectObject;

    template <class V>
    void Fields(V& v) {
        v("m_ActiveRate", m_ActiveRate);
        v("m_AllWaveEndFlg", m_AllWaveEndFlg);
        v("m_NowWave", m_NowWave);
        v("m_CreateWaveCount", m_CreateWaveCount);
        v("m_CreateKeyObjList", m_CreateKeyObjList);
        v("m_TreasureChestObjList", m_TreasureChestObjList);
        v("m_AreaWaveList", m_AreaWaveList);
        v("m_FenceObjList", m_FenceObjList);
        v("m_SpawnTime", m_SpawnTime);
        v("m_HitTriggerStart", m_HitTriggerStart);
        v("m_EffectSoundTimer", m_EffectSoundTimer);
        v("NowTime", NowTime);
        v("m_HitFlg", m_HitFlg);
        v("m_SpawnFlg", m_SpawnFlg);
        v("m_CreateEffectObject", m_CreateEffectObject);
    }

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;

    // Spawns made by spawners in this run (for the run report).
    static int& SpawnedInRun();

private:
    void AddWaveCount();
    void CreateChests(const C_TreasureChestObjList& chests);
    void SpawnStep();
};

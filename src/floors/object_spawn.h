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
            PURRO_FIELD(m_Point);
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
            PURRO_FIELD(m_Obj);
            PURRO_FIELD(m_SpawnEffectObj);
            PURRO_FIELD(m_InfinityPopFlg);
            PURRO_FIELD(m_CreateCountMin);
            PURRO_FIELD(m_CreateCountMax);
            PURRO_FIELD(m_CreateCount);
            PURRO_FIELD(m_EnemySpawnRate);
            PURRO_FIELD(m_KeyChara);
            PURRO_FIELD(m_SpawnPointList);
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
            PURRO_FIELD(m_obj);
            PURRO_FIELD(m_Point);
        }
    };
    using C_TreasureChestObjList = std::vector<C_TreasureChestObj>;

    struct C_AreaWave {
        C_SpawnCharaObjList m_SpawnCharaObjList;
        C_TreasureChestObjList m_TreasureChestObjList;  // when the wave ends, except the last
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_SpawnCharaObjList);
            PURRO_FIELD(m_TreasureChestObjList);
        }
    };
    using C_AreaWaveList = std::vector<C_AreaWave>;

    struct C_FenceObj {
        eng::Ref<eng::GameObject> m_Point;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Point);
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
        PURRO_FIELD(m_ActiveRate);
        PURRO_FIELD(m_AllWaveEndFlg);
        PURRO_FIELD(m_NowWave);
        PURRO_FIELD(m_CreateWaveCount);
        PURRO_FIELD(m_CreateKeyObjList);
        PURRO_FIELD(m_TreasureChestObjList);
        PURRO_FIELD(m_AreaWaveList);
        PURRO_FIELD(m_FenceObjList);
        PURRO_FIELD(m_SpawnTime);
        PURRO_FIELD(m_HitTriggerStart);
        PURRO_FIELD(m_EffectSoundTimer);
        PURRO_FIELD(NowTime);
        PURRO_FIELD(m_HitFlg);
        PURRO_FIELD(m_SpawnFlg);
        PURRO_FIELD(m_CreateEffectObject);
    }

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;

private:
    void AddWaveCount();
    void CreateChests(const C_TreasureChestObjList& chests);
    void SpawnStep();
};

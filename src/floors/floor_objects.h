#pragma once
// The small furniture of the floors: checkpoints, breakable obstacles and treasure chests,
// and placeholders that put one object picked at random in their place.
#include <vector>

#include "platform/engine.h"

class C_ObjectStatus;
namespace eng {
class Animator;
}

// A checkpoint: becomes the player's return point and heals the player fully.
class C_CheckPoint : public eng::Component {
    PURRO_COMPONENT(C_CheckPoint)
public:
    static constexpr const char* kReachSound = "SE_CheckPoint";

    eng::PrefabRef m_HitEffectObject;          // at the checkpoint when reached
    eng::Ref<eng::GameObject> m_ActiveEffect;  // shown while this is the last checkpoint
    eng::PrefabRef m_RecoveryEffectObj;        // follows the healed player

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_HitEffectObject);
        PURRO_FIELD(m_ActiveEffect);
        PURRO_FIELD(m_RecoveryEffectObj);
    }

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;
};

// Settings of an obstacle or a chest.
class C_MapGimmickStatus : public eng::Component {
    PURRO_COMPONENT(C_MapGimmickStatus)
public:
    enum class en_MapGimmickType { Obstacle = 0, TreasureChest = 1 };

    eng::PrefabRef m_DestroyEffectObj;
    en_MapGimmickType m_MapGimmickType = en_MapGimmickType::Obstacle;
    eng::Ref<eng::Animator> m_Anima;  // the chest's, with the bool "OpenFlg"
    float m_DestroyTimer = 0;         // seconds from zero hit points until removed

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_DestroyEffectObj);
        PURRO_FIELD(m_MapGimmickType);
        PURRO_FIELD(m_Anima);
        PURRO_FIELD(m_DestroyTimer);
    }
};

// An obstacle breaks, a chest opens, once their hit points are gone; both yield Purronomin
// every frame until they are removed.
class C_MapGimmickObject : public eng::Component {
    PURRO_COMPONENT(C_MapGimmickObject)
public:
    static constexpr const char* kBreakSound = "IMPACT_Energy_Solid_05_mono";

    eng::Ref<C_ObjectStatus> m_ObjectStatus;
    eng::Ref<C_MapGimmickStatus> m_MapGimmickStatus;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ObjectStatus);
        PURRO_FIELD(m_MapGimmickStatus);
    }
    template <class V>
    static void Methods(V& v) {
        v("OpenAnimeEnd", &C_MapGimmickObject::OpenAnimeEnd);
    }

    void Update() override;
    // The chest's opening animation has ended: throw out its contents.
    void OpenAnimeEnd();

private:
    void Drop();
    bool dropped_ = false;
};

// Puts one template of its list, picked at random, in its place.
class C_CreateRandomObject : public eng::Component {
    PURRO_COMPONENT(C_CreateRandomObject)
public:
    std::vector<eng::PrefabRef> m_RandomObjList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_RandomObjList);
    }

    void Start() override;
    // The index picked from a list of n: [0, n - 1), so the last entry only when it is alone.
    static int PickIndex(int n);
};

// Removes its object a set time after it appeared: the floors' one-shot effects (bursts,
// shards, the healing ring) fade out by their animation and then go.
class C_FloorEffectLife : public eng::Component {
    PURRO_COMPONENT(C_FloorEffectLife)
public:
    float m_LifeTime = 1;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_LifeTime);
    }
    void Start() override { eng::Destroy(gameObject(), m_LifeTime); }
};

PURRO_ENUM(C_MapGimmickStatus::en_MapGimmickType, Obstacle, TreasureChest)

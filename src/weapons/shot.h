#pragma once
// Shots and attack objects: their lifetime, straight and homing flight, and the stepped
// spin-and-grow effect.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/tween/tween.h"

namespace eng {
class Rigidbody2D;
class TileMap;
}  // namespace eng
class C_ObjectStatus;
class C_ObjectHitAttack;

class C_ShotObj : public eng::Component {
    PURRO_COMPONENT(C_ShotObj)
public:
    float m_Life = 10;
    float m_DestroySpeed = 0;
    float m_LifeTimeStopTimer = 0;
    float m_LifeTimeStopLimitTimer = 0;
    eng::Tween m_ObjTween;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Life);
        PURRO_FIELD(m_DestroySpeed);
        PURRO_FIELD(m_LifeTimeStopTimer);
        PURRO_FIELD(m_LifeTimeStopLimitTimer);
    }
    // Animation events of a shot's own animator may pause its life (a shot that waits).
    template <class V>
    static void Methods(V& v) {
        v("SetLifeTImeStopTime", &C_ShotObj::SetLifeTImeStopTime);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Pauses the life for s_Time seconds; refused until 1.5 x s_Time after the last pause.
    void SetLifeTImeStopTime(float s_Time);

    // The hit points of what the shot touches, taken before the hit attack (listed after this
    // component) lowers them, so that C_ShotImpact can tell what the contact did.
    void OnTriggerEnter2D(eng::Collider2D* other) override;
    void OnTriggerExit2D(eng::Collider2D* other) override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    eng::Ref<C_ObjectStatus> m_ContactTarget;
    float m_ContactHitPoint = 0;

    // One-way floor tiles let shots through: a shot that meets a tile map where it covers no
    // solid tile keeps flying (the hit attack, listed after this component, is told not to end
    // it for that contact), and ends once it reaches a solid tile of that map.
    void RestoreHitDestroy();
    bool PassingTiles() const { return !m_PassingTiles.empty(); }

private:
    void NoteContact(eng::Collider2D* other);
    void PassThroughCheck(eng::Collider2D* other);
    bool CoversSolidTile() const;
    eng::Ref<C_ObjectStatus> m_Status;
    eng::Ref<C_ObjectHitAttack> m_SuspendedHitDestroy;
    std::vector<eng::Ref<eng::TileMap>> m_PassingTiles;
};

namespace shot_detail {
// Whether the world box covers a solid cell of the map (sampled at most a tile apart).
bool CoversSolidTile(const eng::TileMap& map, const eng::Bounds2D& box);
}  // namespace shot_detail

// What a hit does besides the damage: knock-back, a spark, a sound, and the weapon figures.
// Listed after C_ObjectHitAttack, it sees the hit points after the damage.
class C_ShotImpact : public eng::Component {
    PURRO_COMPONENT(C_ShotImpact)
public:
    float m_KnockBack = 0;  // velocity change given to the target, set from the weapon
    eng::PrefabRef m_HitEffectObj;
    std::string m_HitSE;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_KnockBack);
        PURRO_FIELD(m_HitEffectObj);
        PURRO_FIELD(m_HitSE);
    }

    void OnTriggerEnter2D(eng::Collider2D* other) override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    // Knock-back, effect, sound and figures for a contact whose target lost `damage` points.
    void Impact(C_ObjectStatus* target, float damage);
};

class C_ShotType_NomalShot : public eng::Component {
    PURRO_COMPONENT(C_ShotType_NomalShot)
public:
    eng::Vector2 m_MoveVec;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MoveVec);
    }
    void Start() override;
};

class C_ShotType_HomingShot : public eng::Component {
    PURRO_COMPONENT(C_ShotType_HomingShot)
public:
    float _rotSpeed = 3;
    float _speed = 3;
    int m_HomingTime = 100;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(_rotSpeed);
        PURRO_FIELD(_speed);
        PURRO_FIELD(m_HomingTime);
    }

    // Direction of flight, degrees.
    float Direction() const;
    void Start() override;
    void Update() override;

private:
    eng::Ref<eng::Rigidbody2D> m_Body;
    eng::Ref<C_ObjectStatus> m_Status;
};

class C_BulletUpdate : public eng::Component {
    PURRO_COMPONENT(C_BulletUpdate)
public:
    eng::Ref<eng::Transform> m_Trans;
    float m_RotateSpeed = 0;
    float m_ScaleSpeed = 0;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Trans);
        PURRO_FIELD(m_RotateSpeed);
        PURRO_FIELD(m_ScaleSpeed);
    }
    void Start() override;

private:
    eng::Routine Step();
};

// A short-lived effect (muzzle flash, hit spark, charge glint, cartridge): plays its sound,
// grows or shrinks to m_EndScale and fades over m_Life seconds, then goes.
class C_WeaponEffect : public eng::Component {
    PURRO_COMPONENT(C_WeaponEffect)
public:
    float m_Life = 0.1f;
    float m_EndScale = 1;
    std::string m_SE;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Life);
        PURRO_FIELD(m_EndScale);
        PURRO_FIELD(m_SE);
    }
    void Start() override;
    void OnDestroy() override;
};

/*
 * Runs projectiles from launch to removal: lifetime, flight, tile passage, hits and the visual
 * effects around them. On a contact, C_ShotObj notes the target's hit points, C_ObjectHitAttack
 * deals the damage, and C_ShotImpact then compares and reacts to the difference. The callbacks
 * must therefore reach the three components in that order. The same order carries a shot through
 * one-way tiles: C_ShotObj switches off destruction on hit before the attack sees the contact, and
 * C_ShotImpact switches it back on afterwards. The flight components act on the rigid body only
 * through forces and velocity.
 */
#include "weapons/shot.h"

#include <algorithm>
#include <cmath>

#include "base/player_names.h"
#include "audio/audio_util.h"
#include "base/main_system.h"
#include "combat/object_hit_attack.h"
#include "combat/object_status.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/trail.h"
#include "platform/physics/physics.h"
#include "weapons/weapon_stats.h"

using TovrelEditer::C_MainSystemM;

// ---- C_ShotObj ----

void C_ShotObj::Start() {
    // A fresh shot loses no life in its first frame.
    m_LifeTimeStopTimer = 0;
    // Zero is not below zero, so SetLifeTImeStopTime is refused until an Update has brought this
    // timer under it.
    m_LifeTimeStopLimitTimer = 0;
    m_Status = GetComponent<C_ObjectStatus>();
}

void C_ShotObj::Update() {
    // Gives the flag back by the next frame even on a shot that has no C_ShotImpact to do it.
    RestoreHitDestroy();
    // Flying through one-way tiles, it ends on the first solid tile of the same map, as the hit
    // attack would have ended it on entering.
    if (!m_PassingTiles.empty() && CoversSolidTile()) {
        eng::Destroy(gameObject());
        return;
    }
    float dt = eng::Time::deltaTime();
    // Tested before the timer is lowered, so the frame in which the pause runs out still costs no
    // life.
    if (m_LifeTimeStopTimer < 0) m_Life -= dt;
    m_LifeTimeStopTimer -= dt;
    m_LifeTimeStopLimitTimer -= dt;
    if (m_Life < 0) {
        // Flatten, then go; repeated every frame until the first timer removes it.
        eng::DOScaleY(transform(), 0, m_DestroySpeed);
        // Several delayed calls may be pending, one for each frame since life ran out. Each holds
        // a Ref and tests it, so those that come after the removal do nothing.
        eng::Ref<eng::GameObject> self(gameObject());
        m_ObjTween = eng::DelayedCall(m_DestroySpeed, [self] {
            if (self) eng::Destroy(self.get());
        });
    }
    // A shot goes when its owner is gone, whatever life it has left.
    if (m_Status && !m_Status->m_ParentObj) eng::Destroy(gameObject());
}

void C_ShotObj::OnDestroy() {
    eng::DOKill(transform());
    m_ObjTween.Kill();
}

// The second timer runs half as long again as the pause. A pause of 2 seconds blocks new ones for
// 3, so life runs for about a second in between and repeated calls cannot keep a shot alive
// forever.
void C_ShotObj::SetLifeTImeStopTime(float s_Time) {
    if (m_LifeTimeStopLimitTimer < 0) {
        m_LifeTimeStopTimer = s_Time;
        m_LifeTimeStopLimitTimer = s_Time * 1.5f;
    }
}

void C_ShotObj::NoteContact(eng::Collider2D* other) {
    m_ContactTarget.Reset();
    if (!other) return;
    C_ObjectStatus* target = other->gameObject()->GetComponentInParent<C_ObjectStatus>();
    if (!target) return;
    // A body part that shares its parent's hit points would show no loss itself, so the parent's
    // status is watched instead. Without a status on the parent the part itself stays the target.
    if (target->m_UseParentHP && target->m_ParentObj)
        if (auto* owner = target->m_ParentObj->GetComponent<C_ObjectStatus>()) target = owner;
    m_ContactTarget = target;
    m_ContactHitPoint = target->m_HitPoint;
}

namespace shot_detail {
bool CoversSolidTile(const eng::TileMap& map, const eng::Bounds2D& box) {
    const float step = map.tileSize();
    const eng::Vector2 size = box.size();
    // Sample points lie at most one tile apart and include both edges, so no whole tile slips
    // between them. A box 2.5 tiles wide gives nx = 3, which is four columns of points. The
    // minimum of 1 avoids dividing by zero for an empty box.
    const int nx = std::max(1, static_cast<int>(std::ceil(size.x / step)));
    const int ny = std::max(1, static_cast<int>(std::ceil(size.y / step)));
    const eng::Transform* t = map.transform();
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j) {
            eng::Vector2 p{box.min.x + size.x * static_cast<float>(i) / static_cast<float>(nx),
                           box.min.y + size.y * static_cast<float>(j) / static_cast<float>(ny)};
            int column = 0, row = 0;
            // Points off the map are skipped; KindAt is asked only for a cell that CellAt has
            // found.
            if (map.CellAt(t->InverseTransformPoint(p), column, row) &&
                map.KindAt(column, row) == eng::TileKind::Solid)
                return true;
        }
    return false;
}
}  // namespace shot_detail

bool C_ShotObj::CoversSolidTile() const {
    auto* own = GetComponent<eng::Collider2D>();
    if (!own) return false;
    const eng::Bounds2D box = own->bounds();
    for (const auto& map : m_PassingTiles)
        if (map && shot_detail::CoversSolidTile(*map, box)) return true;
    return false;
}

void C_ShotObj::PassThroughCheck(eng::Collider2D* other) {
    auto* map = dynamic_cast<eng::TileMap*>(other);
    auto* attack = GetComponent<C_ObjectHitAttack>();
    // A shot whose flag is already off is left alone, so RestoreHitDestroy cannot turn it on for a
    // shot that is meant to survive its hits.
    if (!map || !attack || !attack->m_HitMeDestroy) return;
    auto* own = GetComponent<eng::Collider2D>();
    if (!own || shot_detail::CoversSolidTile(*map, own->bounds())) return;
    attack->m_HitMeDestroy = false;
    m_SuspendedHitDestroy = attack;
    m_PassingTiles.emplace_back(map);
}

// Can be called any number of times: after the first call the reference is empty and the flag is
// not touched again.
void C_ShotObj::RestoreHitDestroy() {
    if (m_SuspendedHitDestroy) m_SuspendedHitDestroy->m_HitMeDestroy = true;
    m_SuspendedHitDestroy.Reset();
}

void C_ShotObj::OnTriggerEnter2D(eng::Collider2D* other) {
    NoteContact(other);
    PassThroughCheck(other);
}

void C_ShotObj::OnTriggerExit2D(eng::Collider2D* other) {
    // Drops the map being left and also any that no longer exist.
    std::erase_if(m_PassingTiles,
                  [other](const eng::Ref<eng::TileMap>& m) { return !m || m.get() == other; });
}
void C_ShotObj::OnCollisionEnter2D(const eng::Collision2D& c) { NoteContact(c.collider); }

PURRO_REGISTER_COMPONENT(C_ShotObj)

// ---- C_ShotImpact ----

namespace {
void ImpactFromContact(C_ShotImpact& impact) {
    auto* shot = impact.GetComponent<C_ShotObj>();
    if (!shot || !shot->m_ContactTarget) return;
    C_ObjectStatus* target = shot->m_ContactTarget.get();
    // The loss is read from the hit points: 30 noted and 18 now make 12. When nothing was lost,
    // there is no knockback, effect or sound.
    float damage = shot->m_ContactHitPoint - target->m_HitPoint;
    // Cleared so that one contact is counted once.
    shot->m_ContactTarget.Reset();
    if (damage > 0) impact.Impact(target, damage);
}
}  // namespace

void C_ShotImpact::OnTriggerEnter2D(eng::Collider2D*) {
    ImpactFromContact(*this);
    // The hit attack has seen the contact: a pass through one-way tiles ends here.
    if (auto* shot = GetComponent<C_ShotObj>()) shot->RestoreHitDestroy();
}
void C_ShotImpact::OnCollisionEnter2D(const eng::Collision2D&) { ImpactFromContact(*this); }

void C_ShotImpact::Impact(C_ObjectStatus* target, float damage) {
    auto* own = GetComponent<C_ObjectStatus>();
    // Only shots owned by the player enter the weapon statistics.
    if (own && own->m_ParentObj && own->m_ParentObj->CompareTag(purro::kPlayerTag)) {
        weapon_stats::Current().hits += 1;
        weapon_stats::Current().damageDealt += damage;
    }
    eng::Vector3 at = target->transform()->position();
    if (m_KnockBack != 0) {
        if (auto* body = target->GetComponentInParent<eng::Rigidbody2D>();
            body && body->bodyType() == eng::RigidbodyType2D::Dynamic) {
            // Away along the shot's flight, or away from the shot when it stands still.
            eng::Vector2 dir;
            if (auto* mine = GetComponent<eng::Rigidbody2D>()) dir = mine->velocity().normalized();
            if (dir == eng::Vector2{}) dir = (at - transform()->position()).xy().normalized();
            // Last resort for a resting shot exactly on its target, so that the push still has a
            // direction.
            if (dir == eng::Vector2{}) dir = transform()->right();
            // Multiplying by mass makes the change of speed equal for light and heavy bodies: a
            // knockback of 3 on mass 2 is an impulse of 6, which adds 3 units per second.
            body->AddForce(dir * (m_KnockBack * body->mass()), eng::ForceMode2D::Impulse);
        }
    }
    if (m_HitEffectObj) eng::Instantiate(m_HitEffectObj, at, 0);
    if (!m_HitSE.empty())
        if (auto* audio = AudioUtil::Instance())
            audio->Play(m_HitSE, AudioUtil::AudioType::SE, nullptr, false, false);
}

PURRO_REGISTER_COMPONENT(C_ShotImpact)

// ---- C_ShotType_NomalShot ----

void C_ShotType_NomalShot::Start() {
    if (auto* trail = GetComponent<eng::TrailRenderer>()) trail->SetEmitting(true);
    // Applied once, so m_MoveVec must be set before Start; a heavier body leaves more slowly.
    if (auto* body = GetComponent<eng::Rigidbody2D>()) body->AddForce(m_MoveVec, eng::ForceMode2D::Impulse);
}

PURRO_REGISTER_COMPONENT(C_ShotType_NomalShot)

// ---- C_ShotType_HomingShot ----

float C_ShotType_HomingShot::Direction() const {
    // An angle in degrees, 0 along positive x and growing counterclockwise. A shot without
    // velocity also reads 0.
    if (!m_Body) return 0;
    eng::Vector2 v = m_Body->velocity();
    return std::atan2(v.y, v.x) * eng::kRad2Deg;
}

void C_ShotType_HomingShot::Start() {
    m_Body = GetComponent<eng::Rigidbody2D>();
    if (m_Body) m_Body->SetGravityScale(0);
    if (auto* trail = GetComponent<eng::TrailRenderer>()) trail->SetEmitting(true);
    m_Status = GetComponent<C_ObjectStatus>();
    if (m_Status) {
        // Both speeds are copied once; later changes to the status do not reach the shot.
        _rotSpeed = m_Status->m_RotateSpeed;
        _speed = m_Status->m_MoveSpeed;
    }
}

void C_ShotType_HomingShot::Update() {
    if (!m_Body) return;
    float direction = Direction();
    transform()->SetLocalRotationZ(direction);
    eng::Vector3 target = m_Status ? m_Status->m_TargetPos : eng::Vector3{};
    eng::Vector3 pos = transform()->position();
    float targetAngle = std::atan2(target.y - pos.y, target.x - pos.x) * eng::kRad2Deg;
    // The signed turn the short way round: from 170 to -170 degrees it is 20, not -340.
    float delta = eng::Mathf::DeltaAngle(direction, targetAngle);
    float dir = direction;
    if (C_MainSystemM::ObjectHit_Cir_Cir(pos.x, pos.y, 0.4f, target.x, target.y, 0.4f)) {
        m_HomingTime = 0;  // close enough once: flies straight from now on
    } else if (m_HomingTime >= 1 && std::fabs(delta) >= _rotSpeed) {
        // Turns by a fixed step per Update and leaves smaller differences alone, which prevents
        // swinging around the target. With a step of 5 and a delta of 12 it turns twice and keeps
        // the last 2 degrees.
        dir += delta > 0 ? _rotSpeed : -_rotSpeed;
    }
    m_Body->SetVelocity(C_MainSystemM::SetVelocity(dir, _speed));
    // Counts Updates, not seconds: starting from 3, the shot can steer in three of them.
    m_HomingTime -= 1;
}

PURRO_REGISTER_COMPONENT(C_ShotType_HomingShot)

// ---- C_BulletUpdate ----

void C_BulletUpdate::Start() { StartCoroutine(Step()); }

eng::Routine C_BulletUpdate::Step() {
    for (;;) {
        if (eng::Time::timeScale() > 0 && m_Trans) {
            eng::Transform* t = m_Trans.get();
            // Added once per step of about 0.1 seconds, so a value of 9 turns roughly 90 degrees a
            // second.
            t->SetLocalRotationZ(t->localRotationZ() + m_RotateSpeed);
            eng::Vector3 s = t->localScale();
            float grow = m_ScaleSpeed * eng::Time::deltaTime();
            t->SetLocalScale({s.x + grow, s.y + grow, s.z});
        }
        // Has to stay outside the condition: without a wait while the game is paused, the loop
        // would never hand back control.
        co_await eng::WaitSeconds{0.1f};
    }
}

PURRO_REGISTER_COMPONENT(C_BulletUpdate)

// ---- C_WeaponEffect ----

void C_WeaponEffect::Start() {
    if (!m_SE.empty())
        if (auto* audio = AudioUtil::Instance())
            audio->Play(m_SE, AudioUtil::AudioType::SE, nullptr, false, false);
    eng::Vector3 s = transform()->localScale();
    // Growth, fade and removal share m_Life and end together. m_EndScale multiplies the starting
    // size, so a scale of 2 with 1.5 ends at 3.
    eng::DOScale(transform(), eng::Vector3{s.x * m_EndScale, s.y * m_EndScale, s.z}, m_Life);
    for (auto* sprite : gameObject()->GetComponentsInChildren<eng::SpriteRenderer>())
        eng::DOFade(sprite, 0, m_Life);
    eng::Destroy(gameObject(), m_Life);
}

void C_WeaponEffect::OnDestroy() {
    eng::DOKill(transform());
    // Passing true takes in inactive children, whose fades may still be running.
    for (auto* sprite : gameObject()->GetComponentsInChildren<eng::SpriteRenderer>(true)) eng::DOKill(sprite);
}

PURRO_REGISTER_COMPONENT(C_WeaponEffect)

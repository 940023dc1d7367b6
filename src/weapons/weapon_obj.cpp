/*
 * Runs a mounted weapon frame by frame: it settles where the character aims, decides in auto mode
 * how the fire button is held, fires when a shot is requested and possible, and counts down
 * cooldown and reload. The aim point lives in the character's C_ObjectStatus, where the cursor and
 * auto-attack steps write it and firing and the aiming picture read it, so aiming comes before
 * firing in Update. m_ShotFlg carries the request. Long and short attacks both build their shots
 * through CreateShot. A second component turns the weapon's picture toward the same aim point.
 */
#include "weapons/weapon_obj.h"

#include <cmath>

#include "base/player_names.h"
#include "audio/audio_util.h"
#include "base/main_system.h"
#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "combat/object_hit_attack.h"
#include "combat/object_status.h"
#include "platform/graphics/camera_follow.h"
#include "platform/physics/physics2d.h"
#include "weapons/shot.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_stats.h"

using TovrelEditer::C_MainSystemM;
using PushFlg = C_ObjectStatus::PushFlg;

namespace {

// Symmetric random offset: 5 gives something between -5 and 5.
float Spread(float a) { return eng::Random::Range(-a, a); }

void PlaySE(const char* key) {
    if (auto* audio = AudioUtil::Instance())
        audio->Play(key, AudioUtil::AudioType::SE, nullptr, false, false);
}

C_ObjectStatus* CharaObjectStatus(const eng::Ref<eng::GameObject>& chara) {
    return chara ? chara->GetComponent<C_ObjectStatus>() : nullptr;
}

}  // namespace

eng::Vector3 C_WeaponObj::AimPoint(const eng::GameObject* target) {
    // Characters stand on their object's point (their feet): a shot sent there meets the floor
    // before the target, so the aim is the middle of the body, preferring the solid collider.
    eng::Vector3 at = target->transform()->position();
    eng::Collider2D* body = nullptr;
    for (eng::Collider2D* c : target->GetComponents<eng::Collider2D>()) {
        // A tile map's bounds span the map and not a body, so their centre would be no use as an
        // aim point.
        if (!c->enabled() || dynamic_cast<eng::TileMap*>(c)) continue;
        // The first collider is kept unless it is a trigger and a solid one follows: with trigger
        // A, solid B and solid C, B is chosen.
        if (!body || (body->isTrigger() && !c->isTrigger())) body = c;
    }
    if (!body) return at;
    eng::Vector2 mid = body->bounds().center();
    return {mid.x, mid.y, at.z};
}

eng::Vector3 C_WeaponObj::ShotOrigin(eng::Vector3 muzzle) const {
    // A character pressed against a wall pokes its muzzle into it, and a shot made there ends
    // on the spot, whichever way it is aimed: such shots leave from the middle of the body.
    if (!Character) return muzzle;
    int map = eng::Settings::NameToLayer("Map");
    // A negative index means there is no such layer, and the shift that builds the mask below
    // needs a valid one.
    if (map < 0) return muzzle;
    eng::Vector3 body = AimPoint(Character.get());
    eng::Vector2 d = muzzle.xy() - body.xy();
    float length = d.magnitude();
    // Muzzle and body centre practically coincide, which leaves the ray no direction.
    if (length < 1e-4f) return muzzle;
    // The setting applies to all physics queries, so the previous value is put back after this one
    // ray.
    bool triggers = eng::Physics2D::queriesHitTriggers();
    eng::Physics2D::SetQueriesHitTriggers(false);
    eng::RaycastHit2D wall = eng::Physics2D::Raycast(body.xy(), d, length, 1u << map);
    eng::Physics2D::SetQueriesHitTriggers(triggers);
    return wall ? eng::Vector3{body.x, body.y, muzzle.z} : muzzle;
}

void C_WeaponObj::Start() {
    m_ShotFlg = false;
    // Zero is not ready yet: ReadyToAttack wants a value below 0 and Update lowers this after the
    // attack step, so the first working Update cannot fire.
    ShotCoolDown = 0;
    m_MoveAttackCounter = 0;
    m_TargetCount = 0;
    m_WeaponStatus = GetComponent<WS>();
    if (m_WeaponStatus) m_WeaponStatus->m_MagazineCount = m_WeaponStatus->m_MagazineCountMax;
    m_WeaponObjectSt = GetComponent<C_ObjectStatus>();
    // Character has to be set before Start for this look-up to happen; while m_CharaStatus is
    // null, Update does nothing.
    if (Character) {
        m_CharaStatus = Character->GetComponent<C_CharaStatus>();
        if (auto* o = CharaObjectStatus(Character)) o->m_SetPosMoveFlg = false;
    }
}

void C_WeaponObj::Update() {
    // The methods called below use these pointers unchecked and rely on this test. While it fails,
    // cooldown and reload stand still too.
    if (!Character || !m_WeaponStatus || !m_CharaStatus || !CharaObjectStatus(Character)) return;
    WS& s = *m_WeaponStatus;
    float dt = eng::Time::deltaTime();
    TargetCursor();
    // Manual aiming wins over auto attack, so the two do not both write the aim point in one
    // frame.
    if (!m_CharaStatus->m_ManualAttackFlg && m_CharaStatus->m_AutoAttackModeFlg) TargetAutoAttack();
    m_MoveAttackCounter -= dt;
    if (m_ShotFlg) CharaAttack();
    else BulletUpdateAction();
    ShotCoolDown -= dt;
    // The refill test comes before the countdown. With a reload time of 1 and frames of 0.25, the
    // count goes 0.75, 0.5, 0.25, 0, -0.25, and the sixth frame refills.
    if (!m_ReloadFlg && s.m_MagazineCount <= 0) {
        m_ReloadFlg = true;
        s.m_ReloadCount = s.m_ReloadCountMax;
    }
    if (m_ReloadFlg && s.m_ReloadCount < 0) {
        s.m_MagazineCount = s.m_MagazineCountMax;
        m_ReloadFlg = false;
    }
    s.m_ReloadCount -= dt;
}

void C_WeaponObj::OnDestroy() {
    // The cursor is an object of its own in the scene and would stay behind when the weapon goes.
    if (m_UI_TargetCir) eng::Destroy(m_UI_TargetCir.get());
    m_UI_TargetCir.Reset();
}

void C_WeaponObj::TargetCursor() {
    C_CharaStatus& c = *m_CharaStatus;
    C_ObjectStatus& o = *CharaObjectStatus(Character);
    // For an NPC m_AttackVec is the aim point itself; for manual aiming below it is an offset from
    // the character.
    if (c.m_Npc) {
        o.m_TargetPos = c.m_AttackVec;
        return;
    }
    WS::AttackTiming timing = m_WeaponStatus->m_AttackTiming;
    if (c.m_ManualAttackFlg &&
        (timing == WS::AttackTiming::PushLong || timing == WS::AttackTiming::PushEnd) &&
        o.m_PushFlg == PushFlg::PushLong) {
        // A removal still pending from the last release is settled before the test below, so a new
        // press does not adopt a cursor that is about to vanish.
        if (m_TargetCirDelay.IsActive()) m_TargetCirDelay.Complete(true);
        if (!m_UI_TargetCir) {
            eng::GameObject* cursorTemplate =
                C_MainSystemM::Instance ? C_MainSystemM::Instance->GetPrefab(kTargetCursorPrefab) : nullptr;
            if (cursorTemplate) {
                m_UI_TargetCir = eng::Instantiate(cursorTemplate, transform()->position(), 0);
                if (auto* follow = eng::CameraFollow::Instance())
                    follow->AddCameraTarget(m_UI_TargetCir->transform(), 1, 1, 0, {0, 0});
            }
        }
        eng::Vector3 aim =
            Character->transform()->position() + eng::Vector3{c.m_AttackVec.x, c.m_AttackVec.y, 0};
        o.m_TargetPos = aim;
        // Squared length on purpose: the cursor grows faster than the tilt.
        m_TargetDis = std::fabs(c.m_AttackVec.x * c.m_AttackVec.x + c.m_AttackVec.y * c.m_AttackVec.y);
        if (m_UI_TargetCir) {
            // A tilt of (0.6, 0.8) gives 1 and a size of 2; a tilt of (0.5, 0) gives 0.25 and a
            // size of 0.875.
            float size = m_TargetDis * 1.5f + 0.5f;
            eng::DOMove(m_UI_TargetCir->transform(), aim, 1);
            eng::DOScale(m_UI_TargetCir->transform(), eng::Vector3{size, size, 1}, 1);
        }
    }
    if (o.m_PushFlg == PushFlg::NonPush && m_UI_TargetCir) {
        // The closing time follows the same value: 0.13 seconds at full tilt, less for a smaller
        // one.
        float t = m_TargetDis * 0.13f;
        eng::DOScale(m_UI_TargetCir->transform(), 0.f, t);
        eng::Ref<eng::GameObject> cursor = m_UI_TargetCir;
        // The call runs later, when weapon or cursor may be gone, so it holds references and tests
        // both.
        eng::Ref<C_WeaponObj> self(this);
        m_TargetCirDelay = eng::DelayedCall(t, [cursor, self] {
            if (cursor) eng::Destroy(cursor.get());
            // The handle is cleared only if it still means this cursor; a newer one must keep its
            // handle.
            if (self && self->m_UI_TargetCir == cursor.get()) self->m_UI_TargetCir.Reset();
        });
    }
}

void C_WeaponObj::TargetAutoAttack() {
    C_CharaStatus& c = *m_CharaStatus;
    // A target is kept until it is gone or out of reach; a nearer one does not replace it.
    if (!c.m_AutoAttackTarget) {
        float best = 0;
        for (auto& tag : c.m_AutoAttackTargetTagList) {
            eng::GameObject* x = SearchGameObjectTag(gameObject(), tag);
            if (!x) continue;
            float d = eng::Vector3::Distance(transform()->position(), x->transform()->position());
            // Each tag supplies its nearest object and the nearest of those wins: distances 5 and
            // 3 leave the one at 3. Zero stands for nothing found yet.
            if (best == 0 || best > d) {
                c.m_AutoAttackTarget = x;
                best = d;
            }
        }
    }
    // CreateShot uses m_Range as life and m_ShotPowoer as speed, so their product is a straight
    // shot's reach: 2 and 10 give 20. The check follows the search, so a new target beyond reach
    // is dropped in the same frame.
    OverDisCheck(m_WeaponStatus->m_Range * m_WeaponStatus->m_ShotPowoer);
    if (c.m_AutoAttackTarget) {
        C_ObjectStatus& o = *CharaObjectStatus(Character);
        o.m_TargetPos = AimPoint(c.m_AutoAttackTarget.get());
        // The button is held for the weapons that fire while it is; a press or a release
        // that another weapon asked for in this frame stands.
        PushFlg want = AutoPush();
        if (o.m_PushFlg == PushFlg::NonPush ||
            (o.m_PushFlg == PushFlg::PushLong && want != PushFlg::PushLong))
            o.m_PushFlg = want;
    }
}

bool C_WeaponObj::ReadyToAttack() const {
    const WS& s = *m_WeaponStatus;
    const C_ObjectStatus* o = CharaObjectStatus(Character);
    // Both timers must be strictly below zero. A weapon with m_NoMagazineFlg may fire whatever its
    // count says.
    return m_MoveAttackCounter < 0 && o && !o->m_SetPosMoveFlg &&
           (s.m_MagazineCount > 0 || s.m_NoMagazineFlg) && ShotCoolDown < 0;
}

PushFlg C_WeaponObj::AutoPush() {
    // A weapon fired on a press or a release gets one as soon as it is ready, and the button
    // is held in between: its own pace, not a fixed beat. Never two frames running, so that a
    // press the weapon cannot take does not keep the others from their hold.
    WS::AttackTiming timing = m_WeaponStatus->m_AttackTiming;
    if (timing == WS::AttackTiming::PushLong) return PushFlg::PushLong;
    const int64_t frame = eng::Time::frameCount();
    // After a press in frame 10, frame 11 returns a hold and frame 12 may press again, provided
    // the weapon is ready.
    if (!ReadyToAttack() || frame - m_AutoPushFrame < 2) return PushFlg::PushLong;
    m_AutoPushFrame = frame;
    return timing == WS::AttackTiming::PushStart ? PushFlg::PushStart : PushFlg::PushEnd;
}

eng::GameObject* C_WeaponObj::SearchGameObjectTag(eng::GameObject* nowObj, const std::string& tagName) const {
    eng::GameObject* choice = nullptr;
    float kept = 0;
    eng::Vector3 from = nowObj->transform()->position();
    for (eng::GameObject* g : eng::World::Current().FindGameObjectsWithTag(tagName)) {
        // Objects due for destruction can still be found in this frame, and aiming at one would
        // waste the choice.
        if (g->destroyPending()) continue;
        float d = eng::Vector3::Distance(from, g->transform()->position());
        if (d < kept || kept == 0) {
            choice = g;
            kept = d;
        }
    }
    return choice;
}

// Returns true only when it drops the target; false means either in reach or no target at all. A
// target exactly at s_Dis is kept. m_TargetDis holds a distance here, but the squared tilt during
// manual aiming.
bool C_WeaponObj::OverDisCheck(float s_Dis) {
    C_CharaStatus& c = *m_CharaStatus;
    if (!c.m_AutoAttackTarget) return false;
    m_TargetDis =
        eng::Vector3::Distance(transform()->position(), c.m_AutoAttackTarget->transform()->position());
    if (s_Dis < m_TargetDis) {
        c.m_AutoAttackTarget.Reset();
        m_TargetDis = 0;
        return true;
    }
    return false;
}

void C_WeaponObj::CharaAttack() {
    WS& s = *m_WeaponStatus;
    C_CharaStatus& c = *m_CharaStatus;
    C_ObjectStatus& o = *CharaObjectStatus(Character);
    // The request flag stays set on this path, so the attack follows as soon as the weapon is
    // ready.
    if (!ReadyToAttack()) return;
    if (s.m_WeaponType == WS::en_WeaponType::LongRangeWeapon) {
        PlaySE(kLongRangeSE);
        eng::Transform* muzzle = s.m_ShotPoint ? s.m_ShotPoint.get() : transform();
        // Measured from the same origin the shot will leave from; near a wall that is the body's
        // middle, and an angle taken from the muzzle would miss the aim point.
        float direction =
            C_MainSystemM::Get2VecDegree(ShotOrigin(muzzle->position()).xy(), o.m_TargetPos.xy());
        NomalLongAttack(direction);
        ShotCoolDown = s.m_ShotParFrame;
        c.m_ActionGravityTimer = 1;
    } else if (s.m_WeaponType == WS::en_WeaponType::ShortRangeWeapon) {
        PlaySE(kShortRangeSE);
        if (auto* body = Character->GetComponent<C_CharaObj>()) {
            // The sign of the attack position picks the side the character faces, and exactly 0
            // gives Idle.
            float x = c.m_ShortAttackPos.x;
            body->m_CharaLookVec = x < 0   ? C_CharaObj::EN_CharaMoveVec::Left
                                   : x > 0 ? C_CharaObj::EN_CharaMoveVec::Right
                                           : C_CharaObj::EN_CharaMoveVec::Idle;
        }
        c.m_ActionGravityTimer = 1;
        NomalShortAttack(0);
        // The long-range branch takes its round inside NomalLongAttack, so only the short one does
        // it here.
        if (!s.m_NoMagazineFlg) s.m_MagazineCount -= 1;
        ShotCoolDown = s.m_ShotParFrame;
    }
    m_ShotFlg = false;
}

void C_WeaponObj::BulletUpdateAction() {
    float dt = eng::Time::deltaTime();
    // While no shot is requested, charge drains by one per second and stops at 0: 0.3 with a frame
    // of 0.5 becomes 0.
    for (auto& e : m_WeaponStatus->m_BulletObjList) e->m_NowCharge = std::max(e->m_NowCharge - dt, 0.f);
}

// Makes one shot and hands it the weapon's and owner's values; each component is optional on the
// prefab. Angle, parent and move vector are left to the caller. Returns null when nothing could be
// instantiated.
eng::GameObject* C_WeaponObj::CreateShot(const eng::PrefabRef& prefab, eng::Vector3 pos) {
    eng::GameObject* b = eng::Instantiate(prefab, pos, 0);
    if (!b) return nullptr;
    // On its owner's side from the first physics step (the hit attack confirms it later).
    if (Character) b->SetLayer(Character->layer());
    WS& s = *m_WeaponStatus;
    if (auto* shot = b->GetComponent<C_ShotObj>()) shot->m_Life = s.m_Range;
    if (auto* st = b->GetComponent<C_ObjectStatus>()) {
        st->m_MoveSpeed = s.m_ShotPowoer;
        st->m_RotateSpeed = s.m_ShotRotateSpeed;
        // Homing shots steer to the weapon's aim point (the character's target or cursor),
        // which follows the target; a fixed point from the template would home on nothing.
        C_ObjectStatus* o = CharaObjectStatus(Character);
        st->m_TargetPos = o ? o->m_TargetPos : s.m_TargetPos;
        st->m_ParentObj = Character;
        // Attack values come from the weapon's own object status, not the character's; without one
        // the shot keeps those of its template.
        if (m_WeaponObjectSt) {
            st->m_AttackPoint = m_WeaponObjectSt->m_AttackPoint;
            st->m_AttackDeflectionPoint = m_WeaponObjectSt->m_AttackDeflectionPoint;
        }
    }
    if (auto* hit = b->GetComponent<C_ObjectHitAttack>()) hit->m_MasterObject = Character;
    if (auto* impact = b->GetComponent<C_ShotImpact>()) impact->m_KnockBack = s.m_KnockBack;
    // Counts created objects, so short-range swings add to the figure and an attack with three
    // entries adds three.
    if (Character && Character->CompareTag(purro::kPlayerTag)) weapon_stats::Current().shotsFired += 1;
    return b;
}

// Walks the bullet entries, each with its own charge and interval timer, and fires those that are
// ready. s_Direction is the aim in degrees, to which each entry adds its own turn and spread.
void C_WeaponObj::NomalLongAttack(float s_Direction) {
    WS& s = *m_WeaponStatus;
    float d = s_Direction;
    C_WeaponManager* mgr = C_WeaponManager::Instance();
    eng::GameObject* parent = mgr ? mgr->m_BulletParent.get() : nullptr;
    for (auto& handle : s.m_BulletObjList) {
        WS::C_BulletObj& e = *handle;
        // An entry that is not charged skips the rest of the loop, so its interval timer does not
        // run either.
        if (!e.Charge(transform())) continue;
        if (e.GetTimerEnd()) {
            eng::Vector3 p = ShotOrigin(s.m_ShotPoint ? s.m_ShotPoint->position() : transform()->position());
            if (e.m_Cartridge) {
                eng::Vector3 q =
                    e.m_CartridgePoint ? e.m_CartridgePoint->position() : transform()->position();
                if (eng::GameObject* cart = eng::Instantiate(e.m_Cartridge, q, 0)) {
                    float a = d + e.m_CartridgeRot + Spread(e.m_CartridgeDeflection);
                    if (auto* n = cart->GetComponent<C_ShotType_NomalShot>())
                        n->m_MoveVec = C_MainSystemM::RotVecDegree(a, e.m_CartridgePowoer);
                    cart->transform()->SetRotationZ(d);
                }
            }
            if (e.m_ShotEffectObj) {
                if (eng::GameObject* fx = eng::Instantiate(e.m_ShotEffectObj, p, 0))
                    fx->transform()->SetRotationZ(d);
            }
            eng::GameObject* b = CreateShot(e.m_Obj, p);
            if (b) {
                if (parent) b->transform()->SetParent(parent->transform(), true);
                float v = e.m_WaveDiflectionFlg ? e.GetWaveDiflection() : Spread(e.m_Deflection);
                if (e.m_NotTartetRot) d = 0;
                // With a wave or spread of 2, an aim of 90, turns of 10 and 5 and a weapon spread
                // of -1, the angle is 106.
                float angle = v + (d + (e.m_NowRot + e.m_Rot)) + Spread(s.m_Deflection);
                b->transform()->SetRotationZ(angle);
                // Records where the player's shot really left and at what angle, next to the aim
                // point, for the run report.
                if (Character->CompareTag(purro::kPlayerTag)) {
                    weapon_stats::Figures& f = weapon_stats::Current();
                    const eng::Vector3 aim = CharaObjectStatus(Character)->m_TargetPos;
                    f.lastShot = true;
                    f.lastShotX = p.x;
                    f.lastShotY = p.y;
                    f.lastShotAngle = angle;
                    f.lastAimX = aim.x;
                    f.lastAimY = aim.y;
                }
                if (auto* n = b->GetComponent<C_ShotType_NomalShot>()) {
                    n->SetEnabled(true);
                    float speed = 0;
                    // CreateShot has already put m_ShotPowoer into the status; a shot without one
                    // gets speed 0.
                    if (auto* st = b->GetComponent<C_ObjectStatus>()) speed = st->m_MoveSpeed;
                    n->m_MoveVec = C_MainSystemM::RotVecDegree(angle, speed);
                }
            }
            // Interval, turn and wave advance even when no shot object came out, which keeps the
            // entry's pattern in step.
            e.SetShotInterval();
            e.ShotRotate();
            e.UpdateWaveDiflection();
        }
        e.TimerCountDown();
    }
    // One round goes per call, not per entry.
    s.m_MagazineCount -= 1;
}

// Makes one swing object per entry at once, without the charge and interval tests of the long
// attack.
void C_WeaponObj::NomalShortAttack(float s_Direction) {
    WS& s = *m_WeaponStatus;
    float d = s_Direction;
    C_WeaponManager* mgr = C_WeaponManager::Instance();
    eng::GameObject* parent = mgr ? mgr->m_BulletParent.get() : nullptr;
    for (auto& handle : s.m_BulletObjList) {
        WS::C_BulletObj& e = *handle;
        eng::Vector3 p = s.m_ShotPoint ? s.m_ShotPoint->position() : transform()->position();
        eng::GameObject* b = CreateShot(e.m_Obj, p);
        if (!b) continue;
        // The angle carries over from entry to entry: starting at 0, two entries turned by 30 come
        // out at 30 and 60 before spread.
        d = d + e.m_Rot + Spread(s.m_Deflection);
        b->transform()->SetRotationZ(d);
        if (auto* n = b->GetComponent<C_ShotType_NomalShot>()) {
            float speed = 0;
            if (auto* st = b->GetComponent<C_ObjectStatus>()) speed = st->m_MoveSpeed;
            n->m_MoveVec = C_MainSystemM::RotVecDegree(d, speed);
        }
        // Without a shot container the swing stays at the scene root.
        if (parent) b->transform()->SetParent(parent->transform(), true);
    }
}

PURRO_REGISTER_COMPONENT(C_WeaponObj)

// ---- C_WeaponAimArt ----

void C_WeaponAimArt::LateUpdate() {
    auto* wo = GetComponent<C_WeaponObj>();
    if (!m_Art || !wo || !wo->Character) return;
    C_CharaStatus* c = wo->Character->GetComponent<C_CharaStatus>();
    C_ObjectStatus* o = wo->Character->GetComponent<C_ObjectStatus>();
    if (!c || !o) return;
    eng::Vector2 from = m_Art->position().xy();
    bool aiming = c->m_Npc || c->m_ManualAttackFlg || c->m_AutoAttackTarget;
    float want;
    // Compares squared lengths, so the limit is a distance of 0.01; closer than that the direction
    // would jump about.
    if (aiming && (o->m_TargetPos.xy() - from).sqrMagnitude() > 1e-4f) {
        want = C_MainSystemM::Get2VecDegree(from, o->m_TargetPos.xy());
    } else {
        // The picture faces left at mirror scale 1.
        auto* body = wo->Character->GetComponent<C_CharaObj>();
        float flip = body && body->m_FlipChara ? body->m_FlipChara->transform()->localScale().x : 1;
        want = flip < 0 ? 0.f : 180.f;
    }
    // The first frame takes the wanted angle at once, so a new weapon does not swing in from its
    // initial value.
    if (!m_Placed) {
        m_Angle = want;
        m_Placed = true;
    } else {
        float step = m_TurnSpeed * eng::Time::deltaTime();
        // DeltaAngle takes the short way round: from 350 to 10 is +20, and with a step of 6 the
        // angle becomes 356. It may pass 360, which the trigonometry below does not mind.
        m_Angle += eng::Mathf::Clamp(eng::Mathf::DeltaAngle(m_Angle, want), -step, step);
    }
    // Wanted world placement: along the angle, upright (mirrored top-down when pointing left).
    bool left = std::cos(m_Angle * eng::kDeg2Rad) < 0;
    eng::Affine2 world = eng::Affine2::TRS(from, m_Angle, {1, left ? -1.f : 1.f});
    eng::Transform* parent = m_Art->parent();
    // Taking out the parent's matrix keeps a mirrored or turned character from mirroring or
    // turning the picture as well.
    eng::Affine2 local = parent ? parent->WorldMatrix().Inverse() * world : world;
    // Splits the local matrix into rotation and scale, with any mirroring put into y. Under a
    // parent mirrored in x, an upright world matrix gives a = -1 and d = 1, hence sx 1, sy -1 and
    // an angle of 180, which together mirror x again.
    float sx = std::sqrt(local.a * local.a + local.b * local.b);
    float det = local.a * local.d - local.b * local.c;
    float sy = (det < 0 ? -1.f : 1.f) * std::sqrt(local.c * local.c + local.d * local.d);
    m_Art->SetLocalEulerAngles({0, 0, std::atan2(local.b, local.a) * eng::kRad2Deg});
    // Only rotation and scale are written; the position stays where the mount put it, and z scale
    // is kept.
    m_Art->SetLocalScale({sx, sy, m_Art->localScale().z});
}

PURRO_REGISTER_COMPONENT(C_WeaponAimArt)

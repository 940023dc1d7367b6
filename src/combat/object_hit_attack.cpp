/*
 * Turns a trigger entry or a solid collision into lost hit points on another side's status, along
 * with the effect, the camera shake and the note of who hit the player. Start copies the master's
 * layer onto the attack, and both handlers compare the touched object with the master's layer. The
 * trigger path then filters by tag and hands over to DamageRoll through m_HitObjectST, while the
 * collision path subtracts the attack point itself.
 */
#include "combat/object_hit_attack.h"

#include <algorithm>
#include <cmath>

#include "combat/player_hit.h"
#include "base/player_names.h"
#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "platform/graphics/camera_follow.h"
#include "platform/physics/collider2d.h"

PURRO_REGISTER_COMPONENT(C_ObjectHitAttack)

namespace {

bool TagIsOneOf(const eng::GameObject* g, std::initializer_list<const char*> tags) {
    for (const char* t : tags)
        if (g->CompareTag(t)) return true;
    return false;
}

bool ShakeOption() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    return data && data->m_OptionData.m_DisplayShakeFlg;
}

}  // namespace

void C_ObjectHitAttack::Start() {
    if (m_MasterObject) gameObject()->SetLayer(m_MasterObject->layer());
    else
        eng::Log::Error("C_ObjectHitAttack on '" + gameObject()->name() +
                        "' has no m_MasterObject; it keeps its own layer");
}

float C_ObjectHitAttack::RollDamage(float attackPoint, float deflectionPoint) {
    int d = static_cast<int>(std::trunc(deflectionPoint));
    // The spread is whole numbers: a deflection of 3.9 gives d = 3, so an attack of 10 deals 7 to
    // 12. Below 1 there is no roll and the attack point stands.
    int r = d > 0 ? eng::Random::Range(-d, d) : 0;
    return std::max(0.f, attackPoint + static_cast<float>(r));
}

// One counter shared by all attacks, handed out by reference so that callers can reset it as well
// as read it.
int64_t& C_ObjectHitAttack::PlayerHitEffects() {
    static int64_t shown = 0;
    return shown;
}

// Without an effect template the bell stays silent too, and the hit is not counted for the player.
void C_ObjectHitAttack::HitEffect() {
    // Where the hit hurts, whoever deals it: the player's strikes ring as the enemies' do.
    if (!m_HitEffectObject.get()) return;
    if (auto* audio = AudioUtil::Instance()) audio->PlaySEAtMostEvery(kHitSound, kHitSoundGap);
    eng::Instantiate(m_HitEffectObject, transform()->position(), 0);
    if (m_MasterObject && m_MasterObject->CompareTag(purro::kPlayerTag)) PlayerHitEffects() += 1;
}

void C_ObjectHitAttack::Shake(float k) const {
    if (auto* follow = eng::CameraFollow::Instance())
        follow->Shake(0.32f, {0, AttackPoint() * k}, 1, 0.1f, 0, {0, 0, 0}, 0.041f, false);
}

// Takes its target from m_HitObjectST, so the handler has to set that before calling.
void C_ObjectHitAttack::DamageRoll() {
    float amount = RollDamage(AttackPoint(), m_ObjectStatus ? m_ObjectStatus->m_AttackDeflectionPoint : 0);
    C_ObjectStatus* target = m_HitObjectST.get();
    if (!target) return;
    // The redirect goes one level up only: the owner's own m_UseParentHP is not looked at.
    if (target->m_UseParentHP) {
        // Armour that shares its owner's hit points; nothing is hurt once the owner is gone.
        target = target->m_ParentObj ? target->m_ParentObj->GetComponent<C_ObjectStatus>() : nullptr;
        if (!target) return;
    }
    target->m_HitPoint -= amount;
}

void C_ObjectHitAttack::OnTriggerEnter2D(eng::Collider2D* otherCollider) {
    if (!m_IsTriggerMode || !otherCollider) return;
    eng::GameObject* other = otherCollider->gameObject();
    if (m_HitMeDestroy && TagIsOneOf(other, {"Map_Wall", "Map_Floor", "Map_HitGimmck"}))
        eng::Destroy(gameObject());

    auto* status = other->GetComponent<C_ObjectStatus>();
    if (!status) return;
    // Stored before the side and tag tests, so the last target can be one that was spared.
    m_HitObjectST = status;
    // Without a master there is no side to compare with, so nothing is hurt.
    if (!m_MasterObject) return;
    if (other->layer() == m_MasterObject->layer()) return;
    if (!TagIsOneOf(other,
                    {"Chara_Enemy", purro::kPlayerTag, "Chara_Companion", "Map_HitGimmick", "Chara_Armor"}))
        return;

    const bool byPlayer = m_MasterObject->CompareTag(purro::kPlayerTag);
    // Mirrors the branches below that call DamageRoll: gimmicks are hurt by the player alone, and
    // companions pass the tag test but are not listed here. A tag added in one place needs the
    // other, or effect and damage come apart.
    const bool hurts = other->CompareTag("Map_HitGimmick")
                           ? byPlayer
                           : TagIsOneOf(other, {purro::kPlayerTag, "Chara_Enemy", "Chara_Armor"});
    if (hurts) HitEffect();
    if (byPlayer && ShakeOption()) Shake(0.001f);

    if (other->CompareTag("Map_HitGimmick")) {
        if (byPlayer) DamageRoll();
    } else if (other->CompareTag(purro::kPlayerTag)) {
        if (ShakeOption()) Shake(0.05f);
        purro::PlayerHit::Note(purro::PlayerHit::Kind::Enemy, m_MasterObject.get());
        DamageRoll();
    } else if (other->CompareTag("Chara_Enemy") || other->CompareTag("Chara_Armor")) {
        DamageRoll();
    }
    // Companions take no damage.

    if (m_HitMeDestroy) eng::Destroy(gameObject());
}

void C_ObjectHitAttack::OnCollisionEnter2D(const eng::Collision2D& c) {
    if (m_IsTriggerMode || !c.collider) return;
    eng::GameObject* other = c.collider->gameObject();
    if (m_HitMeDestroy && TagIsOneOf(other, {"Map_Wall", "Map_Floor"})) eng::Destroy(gameObject());

    auto* status = other->GetComponent<C_ObjectStatus>();
    if (!status) return;
    m_HitObjectST = status;
    if (!m_MasterObject || other->layer() == m_MasterObject->layer()) return;

    HitEffect();
    // The screen-shake option holds here too: a player who turned shaking off gets none.
    if (m_MasterObject->CompareTag(purro::kPlayerTag) && ShakeOption()) Shake(0.005f);
    if (other->CompareTag(purro::kPlayerTag))
        purro::PlayerHit::Note(purro::PlayerHit::Kind::Enemy, m_MasterObject.get());
    // No random spread and no redirect to a parent here: the touched status itself loses the full
    // attack point, whatever its tag.
    status->m_HitPoint -= AttackPoint();

    if (m_HitMeDestroy) eng::Destroy(gameObject());
}

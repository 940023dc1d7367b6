/*
 * Empties the hit points of a player-tagged object on trigger entry, and notes the pit and gives
 * the cues only when it was still alive.
 */
#include "combat/hit_destroy.h"

#include "base/player_names.h"
#include "audio/audio_util.h"
#include "combat/object_status.h"
#include "combat/player_hit.h"
#include "platform/physics/collider2d.h"

PURRO_REGISTER_COMPONENT(C_HitDestroy)

void C_HitDestroy::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag(purro::kPlayerTag)) return;
    auto* st = other->gameObject()->GetComponent<C_ObjectStatus>();
    if (!st) return;
    // Only the fall that ends the run gets the cue, not a body already lying there.
    bool falls = st->m_HitPoint > 0;
    // falls has to be read before this line: afterwards the points are 0 on every entry, and
    // neither the note nor the cues would come.
    st->m_HitPoint = 0;
    if (!falls) return;
    purro::PlayerHit::Note(purro::PlayerHit::Kind::Pit);
    if (!m_FallSound.empty())
        if (auto* audio = AudioUtil::Instance())
            audio->Play(m_FallSound, AudioUtil::AudioType::SE, nullptr, false, false);
    if (m_FallEffectObj.get()) eng::Instantiate(m_FallEffectObj, other->transform()->position(), 0);
}

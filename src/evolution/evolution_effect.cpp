/*
 * Plays the evolution's ring once: from Start it grows while its sprite fades, and then the whole
 * object is removed.
 */
#include "evolution/evolution_effect.h"

#include "combat/rotators.h"

#include "platform/graphics/sprite_renderer.h"
#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_EvolutionEffect)

namespace {
// It removes its object itself: effect templates carrying it need no EffectEndDestroy.
const bool kEndsItself = EffectEndDestroy::AddOtherEnder<C_EvolutionEffect>();
}  // namespace

void C_EvolutionEffect::Start() {
    if (m_RingTrans) {
        m_RingTrans->SetLocalScale({0.1f, 0.1f, 1});
        eng::DOScale(m_RingTrans.get(), m_RingScale, m_Duration).SetEase(eng::Ease::OutCubic);
    }
    if (m_RingSprite) eng::DOFade(m_RingSprite.get(), 0, m_Duration).SetEase(eng::Ease::InQuad);
    // The extra 0.3 lets both tweens finish first: with m_Duration 1.2 the object goes after 1.5
    // seconds.
    eng::Destroy(gameObject(), m_Duration + 0.3f);
}

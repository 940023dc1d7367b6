/*
 * Detects hits by comparing the status's hit points with those of the previous frame, so attackers
 * need not call it. A drop starts the effects and a countdown, from which Update picks the look to
 * paint until the pictures get their own colours back.
 */
#include "combat/hit_flash.h"

#include <cmath>

#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "combat/object_status.h"
#include "platform/graphics/camera_follow.h"

PURRO_REGISTER_COMPONENT(C_HitFlash)

void C_HitFlash::Start() {
    // The colours at this moment are the base of every later paint.
    for (auto* r : gameObject()->GetComponentsInChildren<eng::SpriteRenderer>(true))
        m_Renderers.push_back({eng::Ref<eng::SpriteRenderer>(r), r->color()});
    if (auto* st = GetComponent<C_ObjectStatus>()) m_LastHitPoint = st->m_HitPoint;
}

void C_HitFlash::Update() {
    const float dt = eng::Time::deltaTime();
    m_SoundWait -= dt;
    if (auto* st = GetComponent<C_ObjectStatus>()) {
        if (st->m_HitPoint < m_LastHitPoint - 1e-3f) Hit();
        // Stored after a rise too: going 50, 80, 70 over three frames counts as a hit.
        m_LastHitPoint = st->m_HitPoint;
    }
    if (m_FlashLeft > 0) {
        m_FlashLeft -= dt;
        if (m_FlashLeft <= 0) {
            Paint(Look::Own);
        } else {
            // Blink: the flash colour and a faded picture by turns.
            float since = m_FlashTime - m_FlashLeft;
            // With 0.06 s per half, 0.07 s since the hit gives 1 (dim) and 0.15 s gives 2 (flash).
            int half = m_BlinkInterval > 0 ? static_cast<int>(since / m_BlinkInterval) : 0;
            Paint(half % 2 == 0 ? Look::Flash : Look::Dim);
        }
    }
}

void C_HitFlash::OnDisable() {
    // Update does not run while disabled, so a blink cut short must be undone here.
    if (m_FlashLeft > 0) Paint(Look::Own);
    m_FlashLeft = 0;
}

void C_HitFlash::Hit() {
    ++m_HitsSeen;
    m_FlashLeft = m_FlashTime;
    Paint(Look::Flash);
    // Quick hits restart the blink each time, but the sound waits out its interval.
    if (!m_HurtSound.empty() && m_SoundWait <= 0) {
        if (auto* audio = AudioUtil::Instance())
            audio->Play(m_HurtSound, AudioUtil::AudioType::SE, nullptr, false, false);
        m_SoundWait = m_SoundInterval;
    }
    if (m_HitEffectObj.get()) eng::Instantiate(m_HitEffectObj, transform()->position(), 0);
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (m_ShakeStrength > 0 && data && data->m_OptionData.m_DisplayShakeFlg)
        if (auto* follow = eng::CameraFollow::Instance())
            follow->Shake(0.3f, {0, m_ShakeStrength}, 6, 0.3f, -1, {0, 0, 2}, 0.03f, false);
}

void C_HitFlash::Paint(Look look) {
    for (auto& p : m_Renderers) {
        if (!p.renderer) continue;
        eng::Color c = p.color;
        // Scaled by the picture's own alpha, so an invisible picture stays invisible.
        if (look == Look::Flash) c = m_FlashColor.WithAlpha(m_FlashColor.a * p.color.a);
        else if (look == Look::Dim) c.a *= m_DimAlpha;
        p.renderer->SetColor(c);
    }
}

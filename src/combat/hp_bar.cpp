/*
 * Polls hit points, spirit points and evolution progress each frame and copies them into sliders,
 * texts and gauge segments. The player's hit and spirit gauges fetch the status anew through
 * GaugePlayer in every Update, so they follow a change of player and leave the display as it was
 * while there is none. C_HPBar instead looks its character up and keeps the reference as long as
 * it holds.
 */
#include "combat/hp_bar.h"

#include <cmath>

#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "combat/gauge_sources.h"

PURRO_REGISTER_COMPONENT(C_HPBar)
PURRO_REGISTER_COMPONENT(C_HPBarSystem)
PURRO_REGISTER_COMPONENT(C_SPBarSystem)
PURRO_REGISTER_COMPONENT(C_PURROPOWERBar)

namespace purro {

std::string FormatF0(float value) {
    // NaN and infinity have no whole number to round to, so they show as 0. Halves round away from
    // zero: 2.5 gives "3".
    if (!std::isfinite(value)) return "0";
    return std::to_string(std::lround(value));
}

}  // namespace purro

namespace {

C_ObjectStatus* PlayerStatus() {
    eng::GameObject* player = purro::GaugePlayer();
    return player ? player->GetComponent<C_ObjectStatus>() : nullptr;
}

}  // namespace

void C_HPBar::Update() {
    if (m_ObjectStatus) {
        if (m_HPBar) {
            m_HPBar->maxValue = m_ObjectStatus->m_HitPointMAX;
            m_HPBar->SetValueWithoutNotify(m_ObjectStatus->m_HitPoint);
        }
        return;
    }
    // Shown from the next frame on, once a live one has the name.
    if (!m_CharaName.empty()) {
        if (eng::GameObject* chara = purro::FindCharaByName(m_CharaName))
            m_ObjectStatus = chara->GetComponent<C_ObjectStatus>();
        // Returning even when nothing was found keeps a named bar from falling through to its
        // parents; it asks again next frame.
        return;
    }
    // Without a name, a bar inside a character's template shows the character it hangs under.
    for (eng::GameObject* up = gameObject()->parent(); up; up = up->parent())
        if (auto* st = up->GetComponent<C_ObjectStatus>()) {
            // The nearest ancestor with a status wins; the walk starts at the parent, so one on
            // the bar's own object is not considered.
            m_ObjectStatus = st;
            return;
        }
}

void C_HPBarSystem::Update() {
    C_ObjectStatus* s = PlayerStatus();
    if (!s) return;
    purro::SetDisplayText(m_NowHPTextMesh.get(), purro::FormatF0(s->m_HitPoint));
    purro::SetDisplayText(m_MaxHPTextMesh.get(), purro::FormatF0(s->m_HitPointMAX));
    purro::LightSegments(m_HPStatusGaugeObjList, s->m_HitPoint, s->m_HitPointMAX);
    LowHealthWarning(*s);
}

void C_HPBarSystem::LowHealthWarning(const C_ObjectStatus& s) {
    // Strictly below the line, and never for the dead: with a maximum of 200 and a rate of 25, 49
    // points warn (4900 < 5000) and 50 do not.
    const bool low =
        s.m_HitPoint > 0 && s.m_HitPointMAX > 0 && s.m_HitPoint * 100 < s.m_HitPointMAX * m_LowHitPointRate;
    const float dt = eng::Time::deltaTime();
    eng::Transform* t = transform();
    if (low && !warning_) {
        pulse_ = 0;
        nextSound_ = 0;
        // Read only while no pulse is applied, or an enlarged scale would become the base and the
        // gauge would end up bigger after the warning.
        if (!scaled_) baseScale_ = t->localScale();
    }
    warning_ = low;
    if (!low) {
        if (scaled_) t->SetLocalScale(baseScale_);
        scaled_ = false;
        return;
    }
    // A heartbeat: grows and shrinks back twice a second.
    pulse_ += dt;
    // The absolute value makes two beats of one sine cycle: peaks at 0.25 s and 0.75 s, where k is
    // 1.08 with the default pulse scale.
    const float beat = std::fabs(std::sin(pulse_ * 3.14159265f * 2));
    const float k = 1 + m_LowPulseScale * beat;
    t->SetLocalScale({baseScale_.x * k, baseScale_.y * k, baseScale_.z});
    scaled_ = true;
    nextSound_ -= dt;
    // nextSound_ is 0 when a warning begins, so the first sound comes in that same frame and later
    // ones m_LowSERepeat apart.
    if (nextSound_ <= 0) {
        nextSound_ = m_LowSERepeat;
        if (!m_LowHitPointSE.empty())
            if (auto* audio = AudioUtil::Instance())
                audio->Play(m_LowHitPointSE, AudioUtil::AudioType::SE, nullptr, false, false);
    }
}

void C_SPBarSystem::Update() {
    C_ObjectStatus* s = PlayerStatus();
    if (!s) return;
    purro::SetDisplayText(m_NowSPTextMesh.get(), purro::FormatF0(s->m_SpiritualPoint));
    purro::SetDisplayText(m_MaxSPTextMesh.get(), purro::FormatF0(s->m_SpiritualPointMAX));
    purro::LightSegments(m_SPStatusGaugeObjList, s->m_SpiritualPoint, s->m_SpiritualPointMAX);
}

void C_PURROPOWERBar::Update() {
    auto* data = C_PlayerDataManager::Instance();
    if (!data) return;
    const auto* form = data->GetNowCharaEvolution();
    // Having no current form counts like the final one: the icon shows and the slider keeps its
    // last values.
    bool more = form && !form->m_NextCharaBlockName.empty();
    if (more) {
        if (m_PURROPOWERBar) {
            m_PURROPOWERBar->maxValue = static_cast<float>(data->m_PurronominEvolutionCount);
            m_PURROPOWERBar->SetValueWithoutNotify(static_cast<float>(data->m_Purronomin));
        }
        if (m_FullPowerIcon) m_FullPowerIcon->SetActive(false);
    } else if (m_FullPowerIcon) {
        m_FullPowerIcon->SetActive(true);
    }
}

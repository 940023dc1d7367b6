/*
 * Turns a running clock into an on or off phase and applies it to colliders and pictures only when
 * the phase changes.
 */
#include "combat/hazard_pulse.h"

#include <cmath>

#include "platform/physics/collider2d.h"

PURRO_REGISTER_COMPONENT(C_HazardPulse)

void C_HazardPulse::Start() {
    for (auto* r : gameObject()->GetComponentsInChildren<eng::SpriteRenderer>(true)) {
        m_Renderers.emplace_back(r);
        m_Colors.push_back(r->color());
    }
    m_Time = m_Offset;
    // Forces a known state first, since Update applies changes only.
    Apply(true);
    Update();
}

void C_HazardPulse::Update() {
    float period = m_OnTime + m_OffTime;
    if (period <= 0) return;
    float phase = std::fmod(m_Time, period);
    // fmod keeps the sign: with a period of 1, -0.1 becomes 0.9.
    if (phase < 0) phase += period;
    bool on = phase < m_OnTime;
    if (on != m_On) Apply(on);
    m_Time += eng::Time::deltaTime();
}

void C_HazardPulse::Apply(bool on) {
    m_On = on;
    for (auto* c : gameObject()->GetComponents<eng::Collider2D>()) c->SetEnabled(on);
    for (size_t i = 0; i < m_Renderers.size(); ++i) {
        if (!m_Renderers[i]) continue;
        // Dimming starts from the stored colour, so pulses do not add up.
        eng::Color c = m_Colors[i];
        if (!on) c.a *= m_OffAlpha;
        m_Renderers[i]->SetColor(c);
    }
}

/*
 * Places the object by accumulated time rather than step by step: Start turns m_Phase into a head
 * start, and Update advances the clock and asks Along for the fraction of m_Travel.
 */
#include "floors/hazard_move.h"

#include <cmath>

PURRO_REGISTER_COMPONENT(C_HazardMove)

void C_HazardMove::Start() {
    start_ = transform()->localPosition();
    float length = std::sqrt(m_Travel.x * m_Travel.x + m_Travel.y * m_Travel.y);
    // The phase is a share of the round trip: m_Travel (3, 4) at speed 2 takes 5 seconds, so 0.5
    // starts at 2.5, the far end.
    time_ = m_Speed > 0 ? m_Phase * 2 * length / m_Speed : 0;
}

float C_HazardMove::Along(float seconds) const {
    float length = std::sqrt(m_Travel.x * m_Travel.x + m_Travel.y * m_Travel.y);
    if (length <= 0 || m_Speed <= 0) return 0;
    // There and back: a triangle wave over one round trip.
    float trip = 2 * length / m_Speed;
    float t = std::fmod(seconds, trip);
    if (t < 0) t += trip;
    float half = trip / 2;
    return t <= half ? t / half : 2 - t / half;
}

void C_HazardMove::Update() {
    const float dt = eng::Time::deltaTime();
    time_ += dt;
    float a = Along(time_);
    transform()->SetLocalPosition({start_.x + m_Travel.x * a, start_.y + m_Travel.y * a, start_.z});
    if (m_SpinSpeed != 0) transform()->SetRotationZ(transform()->rotationZ() + m_SpinSpeed * dt);
}

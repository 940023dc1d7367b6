#include "floors/vector_move.h"

#include <cmath>

#include "combat/object_move.h"
#include "floors/floor_stats.h"
#include "platform/physics/physics.h"

PURRO_REGISTER_COMPONENT(C_VectorMove)

void C_VectorMove::Start() {
    move_ = GetComponent<C_ObjectMove>();
    body_ = GetComponent<eng::Rigidbody2D>();
    if (!move_)
        eng::Log::Error("C_VectorMove on '" + gameObject()->name() + "' has no C_ObjectMove; it stays put");
}

void C_VectorMove::Stop() {
    if (body_) body_->SetVelocity({0, 0});
}

void C_VectorMove::FixedUpdate() {
    if (!move_) return;
    const float dt = eng::Time::fixedDeltaTime();
    if (wait_ > 1e-6f) {
        wait_ -= dt;
        Stop();
        return;
    }
    eng::Vector2 v = move_->m_MoveVec;
    const float speed = std::sqrt(v.x * v.x + v.y * v.y);
    float step = speed * dt;
    // The last step stops at the end of the way, so the ends stay where they are.
    if (m_TurnDistance > 0 && speed > 0 && travelled_ + step > m_TurnDistance) {
        const float k = (m_TurnDistance - travelled_) / step;
        v = {v.x * k, v.y * k};
        step = m_TurnDistance - travelled_;
    }
    travelled_ += step;
    FloorStats::Run().moverUnits += step;
    if (body_) {
        body_->SetVelocity(v);
    } else {
        eng::Vector3 p = transform()->position();
        transform()->SetPosition({p.x + v.x * dt, p.y + v.y * dt, p.z});
    }
    if (m_TurnDistance > 0 && travelled_ >= m_TurnDistance - 1e-5f) {
        // At the end of its way: back the way it came, after its pause.
        move_->m_MoveVec = {-move_->m_MoveVec.x, -move_->m_MoveVec.y};
        travelled_ = 0;
        wait_ = m_TurnWait;
    }
}

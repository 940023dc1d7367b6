#include "combat/rotators.h"

#include <cmath>

#include "combat/object_move.h"
#include "combat/object_status.h"
#include "platform/input/input.h"
#include "platform/graphics/particles.h"

PURRO_REGISTER_COMPONENT(C_RotateTransform)
PURRO_REGISTER_COMPONENT(C_TargetRotate)
PURRO_REGISTER_COMPONENT(EffectEndDestroy)

namespace {

// Angles as the engine reports them: [0, 360).
float Normalized(float degrees) {
    // fmod keeps the sign, so -90 needs the extra turn to become 270.
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360.f;
    return a;
}

}  // namespace

void C_RotateTransform::Update() { Turn(eng::InputDevices::Active().LeftStick()); }

void C_RotateTransform::Turn(eng::Vector2 stick) {
    if (!m_SetTransform) return;
    float a = (stick.x == 0 && stick.y == 0) ? 0 : std::atan2(stick.y, stick.x) * eng::kRad2Deg;
    eng::Transform* part = m_SetTransform.get();
    part->SetRotationZ(a);

    float lower = m_SetAngleMin, upper = m_SetAngleMax;
    eng::Vector3 sc = part->localScale();
    eng::Transform* flip = transform()->Find("Animator");
    if (flip && flip->localScale().x < 0) {
        lower += 180;
        upper += 180;
        part->SetLocalScale({-1, sc.y, sc.z});
    } else {
        part->SetLocalScale({1, sc.y, sc.z});
    }
    if (Normalized(part->localEulerAngles().z) >= upper) part->SetLocalRotationZ(upper);
    if (Normalized(part->localEulerAngles().z) <= lower) part->SetLocalRotationZ(lower);
}

void C_TargetRotate::Update() {
    auto* status = GetComponent<C_ObjectStatus>();
    auto* move = GetComponent<C_ObjectMove>();
    if (!status || !move) return;
    m_TargetVec = status->m_TargetPos;
    // Measured from where the object stands in the world, as the target is: an object on a
    // floor (a parent away from the origin) aims at the same point as one at the top level.
    eng::Vector3 here = transform()->position();
    eng::Vector2 d{m_TargetVec.x - here.x, m_TargetVec.y - here.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A target on the object itself gives no direction.
    eng::Vector2 dir = len > 0 ? eng::Vector2{d.x / len, d.y / len} : eng::Vector2{0, 0};
    move->m_MoveVec = {dir.x * status->m_MoveSpeed, dir.y * status->m_MoveSpeed};
}

std::vector<EffectEndDestroy::Ender>& EffectEndDestroy::OtherEnders() {
    static std::vector<Ender> enders;
    return enders;
}

void EffectEndDestroy::Start() {
    auto* particles = GetComponent<eng::ParticleSystem>();
    if (!particles) {
        eng::Log::Error("EffectEndDestroy on '" + gameObject()->name() +
                        "' has no ParticleSystem; removed at once");
        eng::Destroy(gameObject());
        // Going on would read the duration through a null pointer.
        return;
    }
    eng::Destroy(gameObject(), particles->duration());
}

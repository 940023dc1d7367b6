#pragma once
// The sandbox scene's own small components: a box driven by the arrow keys through impulses,
// and a trigger area that logs what enters and leaves it and lights up while occupied.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/content/reflect.h"
#include "platform/graphics/renderer.h"

namespace eng {

class Rigidbody2D;
class Collider2D;

// Left and right push the box with impulses up to a top speed, Up makes it hop while it rests
// on something, Space gives it a kick upwards and along its motion. The numbers are changes of
// velocity, so they hold whatever the box weighs.
class SandboxBox final : public Component {
    PURRO_COMPONENT(SandboxBox)
public:
    float m_Acceleration = 30;  // units per second squared while a key is held
    float m_MaxSpeed = 5;
    float m_JumpSpeed = 5;
    float m_KickSpeed = 4;
    template <class V>
    void Fields(V& v) {
        using namespace render_detail;
        PURRO_FIELD(m_Acceleration, NotNegative("m_Acceleration"));
        PURRO_FIELD(m_MaxSpeed, NotNegative("m_MaxSpeed"));
        PURRO_FIELD(m_JumpSpeed, NotNegative("m_JumpSpeed"));
        PURRO_FIELD(m_KickSpeed, NotNegative("m_KickSpeed"));
    }

    // Something is under the box (a contact whose normal points up).
    bool grounded() const { return !ground_.empty(); }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Collision2D& c) override;
    void OnCollisionStay2D(const Collision2D& c) override;
    void OnCollisionExit2D(const Collision2D& c) override;

private:
    Rigidbody2D* body_ = nullptr;
    std::vector<const Collider2D*> ground_;  // touching from below; only compared, never used
    bool jumpQueued_ = false;
    bool kickQueued_ = false;
};

// Logs "Trigger 'Gate': 'Box' entered" and "... left"; the object's sprite renderer takes
// m_LitColor while anything is inside.
class SandboxTriggerZone final : public Component {
    PURRO_COMPONENT(SandboxTriggerZone)
public:
    Color m_LitColor{1, 1, 1, 1};
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_LitColor);
    }
    int enters = 0;
    int exits = 0;
    int inside() const { return enters - exits; }

    void Awake() override;
    void OnTriggerEnter2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;

private:
    void Refresh();
    Color idleColor_{1, 1, 1, 1};
};

}  // namespace eng

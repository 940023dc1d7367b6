#pragma once
// How a hit feels: whenever the object's hit points drop, its pictures blink in the flash
// colour, a hurt sound plays, a spark effect appears and (for the player, with the screen-shake
// option on) the camera shakes.
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/engine.h"
#include "platform/graphics/graphics.h"

class C_HitFlash : public eng::Component {
    PURRO_COMPONENT(C_HitFlash)
public:
    eng::Color m_FlashColor{1, 0.25f, 0.45f, 1};
    float m_FlashTime = 0.4f;       // seconds of blinking after a hit
    float m_BlinkInterval = 0.06f;  // seconds per half blink
    float m_DimAlpha = 0.35f;       // alpha of the other half of a blink
    std::string m_HurtSound;        // "" for none
    float m_SoundInterval = 0.12f;  // at most one hurt sound this often
    eng::PrefabRef m_HitEffectObj;  // sparks at the object; may be empty
    float m_ShakeStrength = 0;      // 0: no shake

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_FlashColor);
        PURRO_FIELD(m_FlashTime);
        PURRO_FIELD(m_BlinkInterval);
        PURRO_FIELD(m_DimAlpha);
        PURRO_FIELD(m_HurtSound);
        PURRO_FIELD(m_SoundInterval);
        PURRO_FIELD(m_HitEffectObj);
        PURRO_FIELD(m_ShakeStrength);
    }

    void Start() override;
    void Update() override;
    void OnDisable() override;

    bool Flashing() const { return m_FlashLeft > 0; }
    int HitsSeen() const { return m_HitsSeen; }

private:
    void Hit();
    enum class Look { Own, Flash, Dim };
    void Paint(Look look);

    struct Painted {
        eng::Ref<eng::SpriteRenderer> renderer;
        eng::Color color;
    };
    std::vector<Painted> m_Renderers;
    float m_LastHitPoint = 0;
    float m_FlashLeft = 0;
    float m_SoundWait = 0;
    int m_HitsSeen = 0;
};

#pragma once
// Where a character shows its form: the run state applies forms through it (picture, weapon
// point and weapon on its status, the evolution effect at its transform).
#include "platform/engine.h"
#include "platform/graphics/sprite_renderer.h"

class C_CharaEvolutionStatus : public eng::Component {
    PURRO_COMPONENT(C_CharaEvolutionStatus)
public:
    // Shows the form's picture.
    eng::Ref<eng::SpriteRenderer> m_CharaSpriteRanderer;
    // The character's C_CharaStatus, which receives each form's weapon point and weapon (held
    // as a component: the status belongs to the characters, above the run state).
    eng::Ref<eng::Component> m_CharaStatus;
    // Where the evolution effect appears.
    eng::Ref<eng::Transform> m_CharaTrans;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_CharaSpriteRanderer);
        PURRO_FIELD(m_CharaStatus);
        PURRO_FIELD(m_CharaTrans);
    }
};

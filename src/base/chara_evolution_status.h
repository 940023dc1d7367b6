#pragma once
// Where a character shows its form: the run state applies forms through it.
#include "platform/engine.h"
#include "platform/graphics/sprite_renderer.h"

class C_CharaEvolutionStatus : public eng::Component {
    PURRO_COMPONENT(C_CharaEvolutionStatus)
public:
    // Shows the form's picture.
    eng::Ref<eng::SpriteRenderer> m_CharaSpriteRanderer;
    // Where the evolution effect appears.
    eng::Ref<eng::Transform> m_CharaTrans;

    template <class V>
    void Fields(V& v) {
        v("m_CharaSpriteRanderer", m_CharaSpriteRanderer);
        v("m_CharaTrans", m_CharaTrans);
    }
};

#pragma once
// Turns a debug aid on from settings.yaml: activates its target when the named setting reads
// "true" (the debug capture under `display.debug_capture`). The shipped settings leave it off,
// so a player's Q does nothing but what the key settings bind.
#include <string>

#include "platform/engine.h"

class C_DebugSwitch : public eng::Component {
    PURRO_COMPONENT(C_DebugSwitch)
public:
    std::string m_Setting;
    eng::Ref<eng::GameObject> m_Target;
    template <class V>
    void Fields(V& v) {
        v("m_Setting", m_Setting);
        v("m_Target", m_Target);
    }
    void Awake() override;
};

/*
 * Sets its target active or inactive once, on waking; an empty setting name or a value other than
 * "true" turns it off.
 */
#include "menus/debug_switch.h"

#include "platform/content/settings.h"

PURRO_REGISTER_COMPONENT(C_DebugSwitch)

void C_DebugSwitch::Awake() {
    if (m_Target) m_Target->SetActive(!m_Setting.empty() && eng::Settings::String(m_Setting) == "true");
}

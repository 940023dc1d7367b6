/*
 * Each frame, sets which of two control objects is active from the game-over flag and the chosen
 * mode. Start caches a pointer to the options together with its owner, and Update refreshes both
 * before reading them.
 */
#include "hud/control_mode_select.h"

PURRO_REGISTER_COMPONENT(C_ControlModeSelect)

void C_ControlModeSelect::Start() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    m_Owner = data;
    m_OptionData = data ? &data->m_OptionData : nullptr;
}

void C_ControlModeSelect::Update() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // A data reset replaces the run state: follow the new one's options.
    if (data && m_Owner.get() != data) Start();
    // Calls SetActive only when the state differs, since this runs every frame.
    auto show = [](const eng::Ref<eng::GameObject>& go, bool on) {
        if (go && go->activeSelf() != on) go->SetActive(on);
    };
    if (data && data->m_GameOverFlg) {
        show(m_AutoAttackObj, false);
        show(m_ManualAttackObj, false);
        // Returns before the switch, which would show a control again.
        return;
    }
    if (!m_OptionData) return;
    switch (m_OptionData->m_ControlMode) {
        case C_PlayerDataManager::EN_ControlMode::AutoAttack:
            show(m_AutoAttackObj, true);
            show(m_ManualAttackObj, false);
            break;
        case C_PlayerDataManager::EN_ControlMode::ManualAttack:
            show(m_AutoAttackObj, false);
            show(m_ManualAttackObj, true);
            break;
    }
}

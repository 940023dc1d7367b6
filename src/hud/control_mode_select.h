#pragma once
// Shows the on-screen controls of the control mode chosen in the options, and neither once
// the run is over.
#include "base/player_data_manager.h"
#include "platform/engine.h"

class C_ControlModeSelect : public eng::Component {
    PURRO_COMPONENT(C_ControlModeSelect)
public:
    eng::Ref<eng::GameObject> m_AutoAttackObj;
    eng::Ref<eng::GameObject> m_ManualAttackObj;
    // The run state's options, taken before the first frame (the record lives as long as it).
    C_PlayerDataManager::C_OptionData* m_OptionData = nullptr;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_AutoAttackObj);
        PURRO_FIELD(m_ManualAttackObj);
    }
    void Start() override;
    void Update() override;

private:
    eng::Ref<C_PlayerDataManager> m_Owner;  // whose options m_OptionData points into
};

#pragma once
// The player character's evolution in a run: the form it starts in and the one it has now,
// the master list of forms, how many evolutions it went through, the Purronomin count toward
// the next one, and the status component that shows the form. The run state holds them
// (C_PlayerDataManager derives this); the evolution step above base/ does the evolving.
#include <optional>
#include <string>

#include "base/chara_evolution_status.h"
#include "base/evolution_records.h"

class EvolutionProgress {
public:
    int m_PurronominEvolutionCount = 0;
    int m_PurronominEvolutionCountStart = 0;
    int m_PurronominEvolutionCountUp = 0;
    std::string m_StartCharaEvolutionName;
    std::optional<C_EvolutionChara> m_NowCharaEvolution;
    C_EvolutionCharaMaster m_EvolutionCharaMasterList;
    int m_CharaEvolutionCount = 0;
    eng::PrefabRef m_EvolutionEffect;
    eng::Ref<C_CharaEvolutionStatus> m_PlayerEvolutionStatus;

    // The current form is not a field of the scene: a run starts from m_StartCharaEvolutionName.
    template <class V>
    void EvolutionFields(V& v) {
        PURRO_FIELD(m_PurronominEvolutionCount);
        PURRO_FIELD(m_PurronominEvolutionCountStart);
        PURRO_FIELD(m_PurronominEvolutionCountUp);
        PURRO_FIELD(m_StartCharaEvolutionName);
        PURRO_FIELD(m_EvolutionCharaMasterList);
        PURRO_FIELD(m_CharaEvolutionCount);
        PURRO_FIELD(m_EvolutionEffect);
        PURRO_FIELD(m_PlayerEvolutionStatus);
    }

    void SetNowCharaEvolution(const C_EvolutionChara* form);
    const C_EvolutionChara* GetNowCharaEvolution() const;
    void SetCharaEvolutionStatus(C_CharaEvolutionStatus* status) { m_PlayerEvolutionStatus = status; }
    int GetNowCharaEvoCount() const { return m_CharaEvolutionCount; }
    int GetPurronominEvolutionCount() const { return m_PurronominEvolutionCount; }

protected:
    // A new run: no evolution yet, and the count starts from its start value.
    void ResetRunEvolution();
    // The form named m_StartCharaEvolutionName in the registry's master list; null (logged)
    // when the list has no such form, null (quietly) when no registry is up.
    const C_EvolutionChara* StartForm() const;
    // Shows the current form's picture on the status component, when both are there.
    void ShowFormPicture();
};

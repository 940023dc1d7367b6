/*
 * Keeps the current form as a copy of its own and finds the start form by name in the master list
 * that a run state part supplies. ShowFormPicture reads that copy, so the form has to be set
 * before its picture is shown.
 */
#include "base/evolution_progress.h"

#include "base/run_state_part.h"

void EvolutionProgress::SetNowCharaEvolution(const C_EvolutionChara* form) {
    if (form) m_NowCharaEvolution = *form;
    else m_NowCharaEvolution.reset();
}

// The pointer leads into the stored copy, so the next SetNowCharaEvolution changes or ends what it
// points to.
const C_EvolutionChara* EvolutionProgress::GetNowCharaEvolution() const {
    return m_NowCharaEvolution ? &*m_NowCharaEvolution : nullptr;
}

void EvolutionProgress::ResetRunEvolution() {
    m_CharaEvolutionCount = 0;
    m_PurronominEvolutionCount = m_PurronominEvolutionCountStart;
}

const C_EvolutionChara* EvolutionProgress::StartForm() const {
    const C_EvolutionCharaMaster* master = nullptr;
    // The first part that returns a master wins, and later ones are not asked.
    for (RunStatePart* part : RunStatePart::All())
        if (!master) master = part->EvolutionMaster();
    if (!master) return nullptr;
    const C_EvolutionChara* start = master->GetEvolutionCharaSearchName(m_StartCharaEvolutionName);
    if (!start)
        eng::Log::Error("C_PlayerDataManager: no evolution form named \"" + m_StartCharaEvolutionName + "\"");
    return start;
}

void EvolutionProgress::ShowFormPicture() {
    const C_EvolutionChara* form = GetNowCharaEvolution();
    if (!form || !m_PlayerEvolutionStatus) return;
    if (m_PlayerEvolutionStatus->m_CharaSpriteRanderer)
        m_PlayerEvolutionStatus->m_CharaSpriteRanderer->SetSprite(form->m_CharaSprite);
}

/*
 * Moves the run's figures forward and turns a reported death into the result screen. Raising the
 * score or the floor also lifts the matching record, and the return value tells the caller so.
 * StepRunEnd acts only when it finds m_ScoreSetFlg set and clears it at once, so one report
 * schedules one result screen.
 */
#include "base/run_flow.h"

#include "base/run_state_part.h"
#include "platform/tween/tween.h"

int RunFlow::GetContinueNeedCoin() const {
    // With a base of 100 and a rate of 1.5 the price goes 150, 300, 450; any fraction is cut off.
    float price = (m_ContinueNeedCoinUpRate * static_cast<float>(m_ContinueCount + 1)) *
                  static_cast<float>(m_ContinueNeedCoin);
    return static_cast<int>(price);
}

void RunFlow::ResetRunFigures() {
    m_GameOverFlg = false;
    m_Score = 0;
    m_GameLevel = 0;
    m_MapFloor = 0;
    m_Purronomin = 0;
    m_ContinueCount = 0;
    // A continue still waiting for its revival belongs to the run that was left.
    m_ContinueFlg = false;
    m_RankingThisRun = -1;
}

bool RunFlow::RaiseScore(int points) {
    m_Score += points;
    if (m_HighScore >= m_Score) return false;
    m_HighScore = m_Score;
    return true;
}

bool RunFlow::RaiseFloor() {
    m_MapFloor += 1;
    const bool deepest = m_MapFloor > m_HighFloor;
    if (deepest) m_HighFloor = m_MapFloor;
    // Testing for above 0 first also prevents a modulo by zero.
    if (m_LevelUpFloor > 0 && m_MapFloor % m_LevelUpFloor == 0) m_GameLevel += 1;
    return deepest;
}

int RunFlow::EnterRanking(int floorsCleared, const std::string& formName) {
    // The earlier entry goes first, so the run does not compete with itself or hold two places.
    if (m_RankingThisRun >= 0 && m_RankingThisRun < static_cast<int>(m_Ranking.size()))
        m_Ranking.erase(m_Ranking.begin() + m_RankingThisRun);
    C_RankingEntry entry{m_Score, floorsCleared, formName, RunRanking::Today()};
    m_RankingThisRun = RunRanking::Insert(m_Ranking, entry);
    return m_RankingThisRun;
}

void RunFlow::StepRunEnd(eng::Component& owner) {
    if (!m_ScoreSetFlg) return;
    m_GameOverFlg = true;
    m_ScoreSetFlg = false;
    // The callback uses `this` 4 s later, so it needs a way to tell whether the owner still
    // exists.
    eng::Ref<eng::Component> alive(&owner);
    eng::DelayedCall(
        4,
        [this, alive] {
            if (alive) OpenResult();
        },
        true)
        .SetTarget(&owner);
}

void RunFlow::OpenResult() {
    for (RunStatePart* part : RunStatePart::All()) part->ShowResultAd();
    if (!m_ResultObj) {
        eng::Log::Error("C_PlayerDataManager: the result screen is gone; the run ended without one");
        return;
    }
    m_ResultObj->SetActive(true);
}

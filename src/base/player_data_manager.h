#pragma once
// The run state: the current run (score, floor, level, Purronomin, evolution progress,
// continues, game-over flags), what is kept between runs (high score, deepest floor, bag
// coins, unlocked stories) and the options. It lives in the manager scene for the whole
// process; progress and options are also kept in the save-data store across restarts.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/chara_evolution_status.h"
#include "base/evolution_records.h"
#include "base/game_options.h"
#include "base/run_ranking.h"
#include "base/run_state_part.h"
#include "base/singleton.h"

namespace eng {
class SaveData;
}

class C_PlayerDataManager : public SingletonComponent<C_PlayerDataManager>, public GameOptions {
    PURRO_COMPONENT(C_PlayerDataManager)
public:
    // Keys in the save-data store's default file.
    static constexpr const char* kDataInitFlgKey = "DataInitFlgSaveData";
    static constexpr const char* kBagCoinKey = "m_BagCoin";
    static constexpr const char* kHighFloorKey = "m_HighFloor";
    static constexpr const char* kHighScoreKey = "m_HighScore";
    static constexpr const char* kUnlockStoryListKey = "m_UnlockStoryList";
    static constexpr const char* kUnlockCharaListKey = "m_UnlockCharaList";
    static constexpr const char* kOptionDataKey = "m_OptionData";
    static constexpr const char* kInputBindingsKey = "m_InputBindings";

    bool m_DebugMode = false;
    float m_Version = 0;
    bool m_DataInitFlg = true;
    int m_BagCoin = 0;
    int m_Score = 0;
    int m_GameLevel = 0;
    int m_LevelUpFloor = 5;
    int m_Purronomin = 0;
    int m_PurronominEvolutionCount = 0;
    int m_PurronominEvolutionCountStart = 0;
    int m_PurronominEvolutionCountUp = 0;
    bool m_PlayerAllRecoveryFlg = false;
    int m_GateOpenTargetCount = 0;
    int m_MapFloor = 0;
    int m_HighFloor = 0;
    std::string m_StartCharaEvolutionName;
    std::optional<C_EvolutionChara> m_NowCharaEvolution;
    C_EvolutionCharaMaster m_EvolutionCharaMasterList;
    int m_CharaEvolutionCount = 0;
    eng::PrefabRef m_EvolutionEffect;
    eng::Ref<C_CharaEvolutionStatus> m_PlayerEvolutionStatus;
    bool m_GameOverFlg = false;
    bool m_ScoreSetFlg = false;
    bool m_ContinueFlg = false;
    eng::Ref<eng::GameObject> m_ResultObj;
    int m_ContinueCount = 0;
    int m_ContinueNeedCoin = 0;
    float m_ContinueNeedCoinUpRate = 1;
    int m_HighScore = 0;
    std::vector<std::string> m_UnlockStoryList;
    std::vector<std::string> m_UnlockCharaList;
    eng::Ref<eng::GameObject> m_LastCheckpoint;
    float m_TargetLevelPowerUpHitPoint = 0;
    float m_TargetBossLevelPowerUpHitPoint = 0;
    // Percent added to the attacks of key targets and enemies per game level.
    float m_TargetLevelPowerUpAttackRate = 0;
    // The ten best runs, best first (kept in the save), and where this run stands in it (-1: not in it).
    std::vector<C_RankingEntry> m_Ranking;
    int m_RankingThisRun = -1;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_DebugMode);
        PURRO_FIELD(m_Version);
        PURRO_FIELD(m_DataInitFlg);
        PURRO_FIELD(m_BagCoin);
        PURRO_FIELD(m_Score);
        PURRO_FIELD(m_GameLevel);
        PURRO_FIELD(m_LevelUpFloor);
        PURRO_FIELD(m_Purronomin);
        PURRO_FIELD(m_PurronominEvolutionCount);
        PURRO_FIELD(m_PurronominEvolutionCountStart);
        PURRO_FIELD(m_PurronominEvolutionCountUp);
        PURRO_FIELD(m_PlayerAllRecoveryFlg);
        PURRO_FIELD(m_GateOpenTargetCount);
        PURRO_FIELD(m_MapFloor);
        PURRO_FIELD(m_HighFloor);
        PURRO_FIELD(m_StartCharaEvolutionName);
        PURRO_FIELD(m_EvolutionCharaMasterList);
        PURRO_FIELD(m_CharaEvolutionCount);
        PURRO_FIELD(m_EvolutionEffect);
        PURRO_FIELD(m_PlayerEvolutionStatus);
        PURRO_FIELD(m_GameOverFlg);
        PURRO_FIELD(m_ScoreSetFlg);
        PURRO_FIELD(m_ContinueFlg);
        PURRO_FIELD(m_ResultObj);
        PURRO_FIELD(m_ContinueCount);
        PURRO_FIELD(m_ContinueNeedCoin);
        PURRO_FIELD(m_ContinueNeedCoinUpRate);
        PURRO_FIELD(m_HighScore);
        PURRO_FIELD(m_OptionData);
        PURRO_FIELD(m_UnlockStoryList);
        PURRO_FIELD(m_UnlockCharaList);
        PURRO_FIELD(m_LastCheckpoint);
        PURRO_FIELD(m_TargetLevelPowerUpHitPoint);
        PURRO_FIELD(m_TargetBossLevelPowerUpHitPoint);
        PURRO_FIELD(m_TargetLevelPowerUpAttackRate, eng::checks::Range(0.0f, 1000.0f));
        PURRO_FIELD(m_NowInputMode);
    }

    // ---- lifetime ----
    // Reads and rewrites the first-start flag, then reads the stored progress and options.
    void Init() override;
    // The run state in charge writes the progress and options when the game quits.
    void OnDestroy() override;
    // Per-frame step: a reported death becomes game over, and 4 s later (real time) the
    // interstitial is asked for and the result screen opens; then the evolution check.
    void Update() override;

    // ---- stored data ----
    void SetingDataLoad();
    void SetingDataSave();
    // Progress (bag coins, high floor, high score, unlocked stories and characters) and the
    // options, to and from the save-data store's default file.
    void PlayerDataSave();
    // Switches the text tables to the stored language (the default when it has no table).
    void ApplyLanguage();
    void PlayerDataLoad();
    // The same record, written without waiting for the disk: at every floor clear and evolution,
    // so that a crash or a power cut loses little of a run.
    void PlayerProgressSave();

    // ---- the run ----
    void GameMainStart();
    // Enters the run as it stands into the ranking, in place of what an earlier end of the same
    // run (before a continue) entered; the entry's index, or -1 when it did not make the list.
    int RankThisRun(int floorsCleared);
    void AddScore(int m_AddScore);
    int GetScore() const { return m_Score; }
    int GetHighScore() const { return m_HighScore; }
    void AddBagCoin(int m_AddCoin) { m_BagCoin += m_AddCoin; }
    int GetBagCoin() const { return m_BagCoin; }
    void AddPurronomin(int s_AddPurronomin) { m_Purronomin += s_AddPurronomin; }
    int GetPurronomin() const { return m_Purronomin; }
    void AddGameLevel() { ++m_GameLevel; }
    void SetGameLevel(int s_GameLevel) { m_GameLevel = s_GameLevel; }
    int GetGameLevel() const { return m_GameLevel; }
    void AddMapFloor();
    void SetMapFloor(int s_MapFloor) { m_MapFloor = s_MapFloor; }
    int GetMapFloor() const { return m_MapFloor; }
    void SetLastCheckpoint(eng::GameObject* s_LastCheckpoint) { m_LastCheckpoint = s_LastCheckpoint; }
    eng::GameObject* GetLastCheckpoint() const { return m_LastCheckpoint.get(); }
    bool GetPlayerAllRecoveryFlg() const { return m_PlayerAllRecoveryFlg; }
    void PlayerEndRecovery() { m_PlayerAllRecoveryFlg = false; }
    // The coin price of the next continue.
    int GetContinueNeedCoin() const;

    // ---- evolution ----
    void NowCharaEvolutionInit();
    void PlayerEvolutionStatusNowEvoSet();
    void PurronominCountEvolutionCheck();
    void SetNextCharaRandomEvolution();
    void SetNowCharaEvolution(const C_EvolutionChara* form);
    const C_EvolutionChara* GetNowCharaEvolution() const;
    void SetCharaEvolutionStatus(C_CharaEvolutionStatus* status) { m_PlayerEvolutionStatus = status; }
    int GetNowCharaEvoCount() const { return m_CharaEvolutionCount; }
    int GetPurronominEvolutionCount() const { return m_PurronominEvolutionCount; }

    // ---- stories ----
    bool SearchUnlockStory(const std::string& s_UnlockStory) const;
    // "おはなし「<title>」をアンロックしました" (the evolution posts it too).
    static std::string StoryUnlockMessage(const std::string& storyName);
    void UnlockStory(const std::string& s_UnlockStoryName);
    void HighScoreUnLockMessage();
    void HighFloorUnLockMessage();
    void StoryUnlock();

    // ---- data reset ----
    // Once the stored file is deleted, destroys this run state and puts a fresh one on the same
    // object with the values the manager scene gave it, so no scene ever finds none. Returns it.
    C_PlayerDataManager* RestartClean();

private:
    // The scene's values, taken before anything stored was read.
    std::shared_ptr<C_PlayerDataManager> m_SceneValues;
    // Opens the result screen (after asking for an interstitial).
    void OpenResult();
    // Unlocks a story a record earned, with its message, unless it is unlocked already.
    void UnlockEarnedStory(const std::string& name);
    // Puts the stored record into the store (writing on change off), without writing it.
    void StoreRecord(eng::SaveData& store);
};

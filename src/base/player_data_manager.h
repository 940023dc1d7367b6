#pragma once
// The run state: one component in the manager scene for the whole process, which content and
// every subsystem reach by Instance(). Its fields and calls come from parts that each hold one
// duty: the options (GameOptions), the save record (ProgressSave), the run's flow, game over and
// continues (RunFlow), the unlocked stories (StoryUnlocks) and the evolution (EvolutionProgress).
// What is left here is what joins them: the lifetime, the moments one part's change needs
// another (a new high score unlocks stories, a new run resets every part) and the questions the
// run state asks the subsystems above base/ (RunStatePart).
#include <memory>
#include <string>

#include "base/evolution_progress.h"
#include "base/game_options.h"
#include "base/progress_save.h"
#include "base/run_flow.h"
#include "base/run_state_part.h"
#include "base/singleton.h"
#include "base/story_unlocks.h"

class C_PlayerDataManager : public SingletonComponent<C_PlayerDataManager>,
                            public GameOptions,
                            public ProgressSave,
                            public RunFlow,
                            public StoryUnlocks,
                            public EvolutionProgress {
    PURRO_COMPONENT(C_PlayerDataManager)
public:
    bool m_DebugMode = false;
    float m_Version = 0;

    // The scene's fields: the manager's own, then each part's.
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_DebugMode);
        PURRO_FIELD(m_Version);
        SaveFields(v);
        RunFlowFields(v);
        EvolutionFields(v);
        UnlockFields(v);
        OptionFields(v);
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
    void AddMapFloor();

    // ---- evolution ----
    void NowCharaEvolutionInit();
    void PlayerEvolutionStatusNowEvoSet();
    void PurronominCountEvolutionCheck();
    void SetNextCharaRandomEvolution();

    // ---- stories ----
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
    // The stored values, in the fields that hold them.
    Record StoredRecord();
};

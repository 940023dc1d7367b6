#pragma once
// What the save file keeps between runs: the progress (bag coins, deepest floor, high score,
// unlocked stories and characters), the options, the key bindings and the ranking, each under
// its own key of the save-data store's default file, and the first-start flag. Reading a
// changed or damaged file takes what reads well, reports the rest and keeps the current value.
#include <string>
#include <vector>

#include "base/game_options.h"
#include "base/run_ranking.h"
#include "platform/engine.h"

namespace eng {
class SaveData;
}

class ProgressSave {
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

    // The stored values, as references into the run state that holds them.
    struct Record {
        int& bagCoin;
        int& highFloor;
        int& highScore;
        std::vector<std::string>& unlockedStories;
        std::vector<std::string>& unlockedCharas;
        GameOptions& options;
        std::vector<C_RankingEntry>& ranking;
    };

    bool m_DataInitFlg = true;

    template <class V>
    void SaveFields(V& v) {
        PURRO_FIELD(m_DataInitFlg);
    }

    // The first-start flag, from and to the store.
    void SetingDataLoad();
    void SetingDataSave();

    // Puts the record into the store as one write (writing on change off); the caller writes
    // the file and turns writing on change back on.
    static void PutRecord(eng::SaveData& store, const Record& record);
    // Takes the stored record; each key missing or of the wrong kind keeps its current value
    // (a ranking that does not read is set aside in the store, hence not const).
    static void ReadRecord(eng::SaveData& store, const Record& record);
    // The save file's name, for messages.
    static std::string FileLabel();
    // Where the options are kept, for messages: the file and the key.
    static std::string OptionsLabel();
};

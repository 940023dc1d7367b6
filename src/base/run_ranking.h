#pragma once
// The local ranking: the ten best runs on this machine, best first, kept in the save file
// under one key as a small YAML list. A stored list that does not read as one is refused
// whole: it is logged, kept aside under another key, and the ranking starts empty; nothing
// else in the save is touched.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/content_error.h"

namespace eng {
class SaveData;
}

struct C_RankingEntry {
    int m_Score = 0;
    int m_Floors = 0;    // floors cleared
    std::string m_Form;  // the form's m_Name at the end of the run
    std::string m_Date;  // YYYY-MM-DD, local time
    bool operator==(const C_RankingEntry&) const = default;
};

class RunRanking {
public:
    static constexpr size_t kMaxEntries = 10;
    static constexpr const char* kSaveKey = "m_Ranking";
    static constexpr const char* kRefusedKey = "m_RankingRefused";

    // Puts the run in its place (higher score first; on a tie the older run stays ahead) and
    // drops what falls past the tenth. The entry's index, or -1 when it did not make the list.
    static int Insert(std::vector<C_RankingEntry>& list, const C_RankingEntry& entry);

    static std::string Write(const std::vector<C_RankingEntry>& list);
    // Null (and the problems, each with `label` and the line) when the text is not a list of
    // at most ten entries with a score and floors of 0 or more, a form name and a date.
    static std::optional<std::vector<C_RankingEntry>> Read(const std::string& text, const std::string& label,
                                                           eng::ContentErrors& errors);

    // From and to the store; `label` names the file in messages.
    static std::vector<C_RankingEntry> Load(eng::SaveData& store, const std::string& label);
    static void Save(eng::SaveData& store, const std::vector<C_RankingEntry>& list);

    // Today's local date as entries keep it; tests put a fixed clock in its place.
    static std::string Today();
    static void SetToday(std::function<std::string()> today);
};

/*
 * Keeps a short list of runs sorted by falling score and converts it to and from YAML text in the
 * save-data store. Insert relies on that order and preserves it, and Read checks it, so a list
 * taken from the store can be handed straight to Insert. Read collects as many problems as it can
 * before refusing, and Load logs them and moves the text aside. The date comes from a replaceable
 * function, or from the system clock when none is set.
 */
#include "base/run_ranking.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <ctime>

#include "platform/content/yaml_limits.h"
#include "platform/core/log.h"
#include "platform/save/save_data.h"

namespace {

// Created on first use, so SetToday works even during static initialisation.
std::function<std::string()>& TodayFn() {
    static std::function<std::string()> f;
    return f;
}

bool IsDate(const std::string& s) {
    // The length is checked first because the indexes below reach up to 9.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (s[i] < '0' || s[i] > '9') return false;
    // Only digits are left here, so stoi cannot throw. The day is not matched to the month: 02-31
    // passes.
    const int month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

int RunRanking::Insert(std::vector<C_RankingEntry>& list, const C_RankingEntry& entry) {
    // The strict comparison passes over equal scores: 700 put into 900, 700, 400 gets index 2,
    // behind the older 700. With no lower score the place is the end of the list, which is index
    // 10 in a full one and so refused below.
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const C_RankingEntry& e) { return e.m_Score < entry.m_Score; });
    const int index = static_cast<int>(at - list.begin());
    if (index >= static_cast<int>(kMaxEntries)) return -1;
    list.insert(at, entry);
    if (list.size() > kMaxEntries) list.resize(kMaxEntries);
    return index;
}

std::string RunRanking::Write(const std::vector<C_RankingEntry>& list) {
    YAML::Emitter e;
    e << YAML::Flow << YAML::BeginSeq;
    for (const C_RankingEntry& r : list)
        e << YAML::BeginMap << YAML::Key << "score" << YAML::Value << r.m_Score << YAML::Key << "floors"
          << YAML::Value << r.m_Floors << YAML::Key << "form" << YAML::Value << r.m_Form << YAML::Key
          << "date" << YAML::Value << r.m_Date << YAML::EndMap;
    e << YAML::EndSeq;
    // The text belongs to the emitter, so it is copied into the returned string before the emitter
    // goes.
    return e.c_str();
}

std::optional<std::vector<C_RankingEntry>> RunRanking::Read(const std::string& text, const std::string& label,
                                                            eng::ContentErrors& errors) {
    // The caller's vector may already hold errors; only those added from here on refuse the list.
    const size_t before = errors.size();
    auto fail = [&](const YAML::Node& n, const std::string& field, const std::string& message) {
        errors.push_back({label, n.Mark().line >= 0 ? n.Mark().line + 1 : 0, "", "", field, message});
    };
    YAML::Node root;
    try {
        root = eng::LoadYaml(text);
    } catch (const YAML::Exception& e) {
        errors.push_back({label, eng::YamlLoadErrorLine(e), "", "", "", eng::YamlLoadErrorMessage(e)});
        return std::nullopt;
    }
    // An empty text is refused here too, since it loads as null, while "[]" is a valid empty
    // ranking.
    if (!root.IsSequence()) {
        fail(root, "", "the ranking is not a list");
        return std::nullopt;
    }
    if (root.size() > kMaxEntries) {
        fail(root, "",
             "the ranking holds " + std::to_string(root.size()) + " runs, more than " +
                 std::to_string(kMaxEntries));
        return std::nullopt;
    }
    std::vector<C_RankingEntry> list;
    for (const YAML::Node& n : root) {
        if (!n.IsMap()) {
            fail(n, "", "a ranked run is not a map");
            // Goes on to the next run, so that one pass reports the problems of all of them.
            continue;
        }
        C_RankingEntry r;
        auto whole = [&](const char* key, int& out) {
            const YAML::Node v = n[key];
            try {
                // A missing or nested value throws here to share the message for text that does
                // not convert, such as 2.5 or a number too large for int.
                if (v && v.IsScalar()) out = v.as<int>();
                else throw YAML::Exception(n.Mark(), "missing");
                if (out < 0) fail(v, key, "must not be negative");
            } catch (const YAML::Exception&) {
                fail(v ? v : n, key, "needs a whole number");
            }
        };
        whole("score", r.m_Score);
        whole("floors", r.m_Floors);
        const YAML::Node form = n["form"], date = n["date"];
        if (form && form.IsScalar() && !form.Scalar().empty()) r.m_Form = form.Scalar();
        else fail(form ? form : n, "form", "needs the form's name");
        if (date && date.IsScalar() && IsDate(date.Scalar())) r.m_Date = date.Scalar();
        else fail(date ? date : n, "date", "needs a date (YYYY-MM-DD)");
        for (auto it = n.begin(); it != n.end(); ++it) {
            const std::string key = it->first.IsScalar() ? it->first.Scalar() : "";
            if (key != "score" && key != "floors" && key != "form" && key != "date")
                fail(it->first, key, "unknown key");
        }
        list.push_back(std::move(r));
    }
    // Runs only while nothing has failed: a skipped entry would shift the list against root, and
    // the line reported would be wrong. The first break in the order ends the loop; equal scores
    // are allowed.
    for (size_t i = 1; i < list.size() && errors.size() == before; ++i)
        if (list[i].m_Score > list[i - 1].m_Score) fail(root[i], "score", "the runs are not in score order");
    if (errors.size() != before) return std::nullopt;
    return list;
}

std::vector<C_RankingEntry> RunRanking::Load(eng::SaveData& store, const std::string& label) {
    if (!store.HasKey(kSaveKey)) return {};
    const std::string where = label + " (key " + kSaveKey + ")";
    const std::string text = store.LoadString(kSaveKey);
    eng::ContentErrors errors;
    if (auto list = Read(text, where, errors)) return *list;
    for (const auto& e : errors) eng::Log::Error(e.ToString());
    eng::Log::Error(where + ": the ranking is refused and starts empty; the stored list is kept under " +
                    kRefusedKey);
    // Kept once: a later refusal of an emptied list must not overwrite the first one kept.
    if (!store.HasKey(kRefusedKey)) store.SaveString(kRefusedKey, text);
    // Removed only after the text has been kept, and removed so that the next load does not refuse
    // the same text again.
    store.DeleteKey(kSaveKey);
    return {};
}

void RunRanking::Save(eng::SaveData& store, const std::vector<C_RankingEntry>& list) {
    // No key stands for an empty ranking, which is how Load reads it.
    if (list.empty()) store.DeleteKey(kSaveKey);
    else store.SaveString(kSaveKey, Write(list));
}

std::string RunRanking::Today() {
    if (TodayFn()) return TodayFn()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

// An empty function brings the system clock back.
void RunRanking::SetToday(std::function<std::string()> today) { TodayFn() = std::move(today); }

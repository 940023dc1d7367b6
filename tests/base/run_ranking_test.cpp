/*
 * Covers the list of best runs: inserting in score order, writing it to text and reading it back,
 * and loading it from the save store. Insert works on a plain vector, Read either returns the
 * whole list or fills the error list, and Load moves a refused text to a second key so that the
 * rest of the save survives. The last test goes through the player data manager, which ranks one
 * run again after a continue.
 */
#include "base/run_ranking.h"

#include <gtest/gtest.h>

#include "base/player_data_manager.h"
#include "platform/save/save_data.h"
#include "support/frame_world.h"
#include "support/temp_dir.h"

namespace {

C_RankingEntry Entry(int score, const std::string& date = "2027-01-02") {
    return {score, 1, "Purro01", date};
}

std::vector<int> Scores(const std::vector<C_RankingEntry>& list) {
    std::vector<int> out;
    for (const auto& e : list) out.push_back(e.m_Score);
    return out;
}

// After the first four inserts the list is 500, 300, 300, 100, and six more fill it to ten with 40
// last. Another 40 would sort behind that one, past the end, so Insert gives -1; 45 takes index 9
// and pushes the 40 out.
TEST(RunRanking, RunsTakeTheirPlaceAndTheListKeepsTen) {
    std::vector<C_RankingEntry> list;
    EXPECT_EQ(RunRanking::Insert(list, Entry(300)), 0);
    EXPECT_EQ(RunRanking::Insert(list, Entry(500)), 0);
    EXPECT_EQ(RunRanking::Insert(list, Entry(100)), 2);
    EXPECT_EQ(RunRanking::Insert(list, Entry(300, "2027-01-05")), 2) << "a tie goes after the older run";
    EXPECT_EQ(list[1].m_Date, "2027-01-02");
    for (int s : {90, 80, 70, 60, 50, 40}) RunRanking::Insert(list, Entry(s));
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(RunRanking::Insert(list, Entry(40)), -1) << "level with the tenth: it does not enter";
    EXPECT_EQ(RunRanking::Insert(list, Entry(10)), -1);
    EXPECT_EQ(RunRanking::Insert(list, Entry(45)), 9);
    EXPECT_EQ(Scores(list), (std::vector<int>{500, 300, 300, 100, 90, 80, 70, 60, 50, 45}));
}

TEST(RunRanking, AWrittenListReadsBack) {
    std::vector<C_RankingEntry> list{{900, 4, "Purro_Flame", "2027-01-03"}, {20, 0, "Purro01", "2026-12-31"}};
    eng::ContentErrors errors;
    auto back = RunRanking::Read(RunRanking::Write(list), "save", errors);
    ASSERT_TRUE(back) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(*back, list);
}

TEST(RunRanking, ABrokenListIsRefusedWhole) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // Eleven well-formed entries with equal scores, so the length is the one thing wrong. The
    // string has to outlive cases, which holds a pointer into it.
    const std::string eleven = [] {
        std::string s = "[";
        for (int i = 0; i < 11; ++i) s += "{score: 1, floors: 0, form: P, date: 2027-01-01},";
        return s + "]";
    }();
    const Case cases[] = {
        {"not a list", "{score: 1}", "not a list"},
        {"more than ten", eleven.c_str(), "more than 10"},
        {"a negative score", "[{score: -5, floors: 0, form: P, date: 2027-01-01}]", "must not be negative"},
        {"a score that is no number", "[{score: lots, floors: 0, form: P, date: 2027-01-01}]",
         "whole number"},
        {"no form", "[{score: 5, floors: 0, date: 2027-01-01}]", "form's name"},
        {"a bad date", "[{score: 5, floors: 0, form: P, date: 2027-13-01}]", "YYYY-MM-DD"},
        {"an unknown key", "[{score: 5, floors: 0, form: P, date: 2027-01-01, cheat: 1}]", "unknown key"},
        {"out of order",
         "[{score: 5, floors: 0, form: P, date: 2027-01-01},\n {score: 9, floors: 0, form: P, date: "
         "2027-01-01}]",
         "not in score order"},
        {"not YAML", "[{score: 5", "YAML"},
    };
    for (const Case& c : cases) {
        eng::ContentErrors errors;
        EXPECT_FALSE(RunRanking::Read(c.text, "savedata.yaml (key m_Ranking)", errors)) << c.name;
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_EQ(errors[0].file, "savedata.yaml (key m_Ranking)") << c.name;
        EXPECT_NE(errors[0].ToString().find(c.message), std::string::npos)
            << c.name << ": " << errors[0].ToString();
    }
}

TEST(RunRanking, ABrokenStoredListIsKeptAsideAndTheRestOfTheSaveStays) {
    testing_support::TempDir dir("ranking");
    const auto file = dir.path() / "savedata.yaml";
    {
        eng::SaveData store(file);
        store.SaveInt("m_HighScore", 777);
        store.SaveString(RunRanking::kSaveKey, "[{score: oops}]");
        store.Save();
    }
    // The inner scope closes the first store after Save(), so this second one reads its values
    // from the file.
    eng::SaveData store(file);
    EXPECT_TRUE(RunRanking::Load(store, "savedata.yaml").empty());
    EXPECT_EQ(store.LoadInt("m_HighScore", 0), 777);
    EXPECT_EQ(store.LoadString(RunRanking::kRefusedKey), "[{score: oops}]");
    // The bad text has left the normal key, so the next load starts from an empty list instead of
    // refusing the same text again.
    EXPECT_FALSE(store.HasKey(RunRanking::kSaveKey));

    // A later refusal keeps the first list kept aside.
    store.SaveString(RunRanking::kSaveKey, "nonsense: [");
    EXPECT_TRUE(RunRanking::Load(store, "savedata.yaml").empty());
    EXPECT_EQ(store.LoadString(RunRanking::kRefusedKey), "[{score: oops}]");
}

TEST(RunRanking, AContinuedRunIsRankedOnceAtItsLastEnd) {
    testing_support::ScopedDataDir data;
    eng::World world;
    auto m = testing_support::FrameManagers::Create(world);
    // A fixed date makes the stored entry predictable. The hook is static, so it is handed back
    // with nullptr at the end.
    RunRanking::SetToday([] { return std::string("2027-01-03"); });
    m.data->m_Ranking = {Entry(250)};
    m.data->GameMainStart();
    m.data->AddScore(100);
    EXPECT_EQ(m.data->RankThisRun(1), 1);
    m.data->AddScore(400);  // continued, then ended again
    // The same run is ranked again, now at 500 points. Its 100-point entry is replaced rather than
    // kept, so the list holds two entries: 500, then 250.
    EXPECT_EQ(m.data->RankThisRun(3), 0);
    ASSERT_EQ(m.data->m_Ranking.size(), 2u);
    EXPECT_EQ(m.data->m_Ranking[0], (C_RankingEntry{500, 3, m.data->m_Ranking[0].m_Form, "2027-01-03"}));
    EXPECT_EQ(m.data->m_Ranking[1].m_Score, 250);
    m.data->GameMainStart();
    EXPECT_EQ(m.data->m_RankingThisRun, -1) << "a new run is not the one marked";
    RunRanking::SetToday(nullptr);
}

}  // namespace

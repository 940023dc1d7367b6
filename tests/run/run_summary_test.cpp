/*
 * Covers what a finished run reports: the cause of its end in words, the figures that beat earlier
 * bests, and the line that the share button copies. The record test stores bests as text, lets the
 * run state read them at the start of a run, then marks figures against them. The share test
 * builds the result screen by hand and puts its own clipboard writer in place. Language and
 * clipboard writer outlive a test, so both are set back after use.
 */
#include "run/run_summary.h"

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/content/texts.h"
#include "platform/save/save_data.h"
#include "run/game_main.h"
#include "support/frame_world.h"
#include "support/temp_dir.h"

namespace {

using K = purro::PlayerHit::Kind;

TEST(RunSummary, SaysWhatEndedTheRunInEachLanguage) {
    struct Case {
        K kind;
        const char* source;
        const char* ja;
        const char* en;
    };
    // An enemy's source picks its name, as Chara_Boss02 gives Demon Eye, and an unknown source
    // falls back to the general wording. The other kinds need no source.
    const Case cases[] = {
        {K::Pit, "", "穴に落ちた", "a fall into a pit"},
        {K::Wall, "", "壁につかまった", "the wall"},
        {K::Hazard, "", "トラップにふれた", "a trap"},
        {K::Enemy, "Chara_Boss02", "デーモン・アイにやられた", "Demon Eye"},
        {K::Enemy, "Chara_Enemy03_Flyer", "フライヤーにやられた", "Flyer"},
        {K::Enemy, "SomethingNew", "敵にやられた", "an enemy"},
        {K::None, "", "とちゅうでおわった", "leaving the run"},
    };
    for (const Case& c : cases) {
        RunSummary s;
        s.cause = c.kind;
        s.causeSource = c.source;
        EXPECT_EQ(s.CauseText(), c.ja) << c.source;
        ASSERT_TRUE(eng::Texts::SetLanguage("en"));
        EXPECT_EQ(s.CauseText(), c.en) << c.source;
        // The language is shared state, and the next case first expects the Japanese text again.
        eng::Texts::SetLanguage(eng::Texts::kDefaultLanguage);
    }
}

TEST(RunSummary, MarksOnlyWhatBeatsTheBestsTheRunStartedWith) {
    testing_support::ScopedDataDir data;
    eng::World world;
    auto m = testing_support::FrameManagers::Create(world);
    eng::SaveData& store = eng::SaveData::Default();
    store.SaveString(RunSummary::kBestsKey, "{time: 100, enemies: 5, bosses: 0, coins: 40}");
    // The stored text must be in place before this call, since the figures below are measured
    // against what it reads.
    m.data->GameMainStart();  // reads the bests

    RunSummary s;
    s.figures[RunSummary::Time] = 100.9f;  // the same whole second: no record
    s.figures[RunSummary::Enemies] = 6;
    s.figures[RunSummary::Coins] = 40;  // level: no record
    s.figures[RunSummary::Bosses] = 0;
    s.MarkRecords(store, "savedata.yaml");
    EXPECT_FALSE(s.newRecord[RunSummary::Time]);
    EXPECT_TRUE(s.newRecord[RunSummary::Enemies]);
    EXPECT_FALSE(s.newRecord[RunSummary::Coins]);
    EXPECT_FALSE(s.newRecord[RunSummary::Bosses]) << "nothing is a record at 0";

    // The run goes on after a continue and ends again lower: still measured against the start.
    RunSummary again = s;
    // 5.5 lies between the best at the start, 5, and the 6 of the first ending: the mark must hold
    // while the stored 6 survives.
    again.figures[RunSummary::Enemies] = 5.5f;
    again.MarkRecords(store, "savedata.yaml");
    EXPECT_TRUE(again.newRecord[RunSummary::Enemies]);
    EXPECT_NE(store.LoadString(RunSummary::kBestsKey).find("enemies: 6"), std::string::npos)
        << "the kept best is the higher one: " << store.LoadString(RunSummary::kBestsKey);

    // Unreadable bests start over (logged) and are replaced by this run's figures.
    store.SaveString(RunSummary::kBestsKey, "[broken");
    m.data->GameMainStart();
    RunSummary fresh;
    // One coin would lose to the earlier best of 40, so a mark here shows that the unreadable text
    // left no old best behind.
    fresh.figures[RunSummary::Coins] = 1;
    fresh.MarkRecords(store, "savedata.yaml");
    EXPECT_TRUE(fresh.newRecord[RunSummary::Coins]);
}

TEST(RunSummary, TheShareButtonPutsOneLineOnTheClipboardOrSaysThereIsNone) {
    testing_support::ScopedDataDir data;
    eng::World world;
    auto m = testing_support::FrameManagers::Create(world);
    m.data->GameMainStart();
    m.data->AddScore(1234);
    // Three floors added here give the floor 3 that both share lines must name.
    for (int i = 0; i < 3; ++i) m.data->AddMapFloor();
    auto* result = world.CreateGameObject("Result")->AddComponent<C_ResultUI>();
    auto* panel = world.CreateGameObject("Summary")->AddComponent<C_RunSummaryUI>();
    panel->m_ShareStatus = world.CreateGameObject("Status")->AddComponent<eng::RichText>();
    result->m_Summary = panel;

    // The writer below holds these two by reference, so the test can read what was copied and make
    // the clipboard fail between two pushes.
    std::vector<std::string> clipboard;
    bool available = true;
    eng::App::SetClipboardWriter([&](const std::string& text) {
        if (available) clipboard.push_back(text);
        return available;
    });
    result->TweetButtonPush();
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_NE(clipboard[0].find("1234"), std::string::npos) << clipboard[0];
    EXPECT_NE(clipboard[0].find("フロア3"), std::string::npos) << clipboard[0];
    EXPECT_NE(clipboard[0].find("Purro"), std::string::npos) << clipboard[0];
    EXPECT_EQ(clipboard[0].find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(panel->m_ShareStatus->GetText(), "クリップボードにコピーしました");
    EXPECT_EQ(m.feed->m_MessageList.back(), "クリップボードにコピーしました");
    EXPECT_TRUE(RunSummary::LastShare().copied);

    available = false;
    // Switched before the second push because the line and the status are worded during the push.
    // The first push keeps its Japanese wording.
    ASSERT_TRUE(eng::Texts::SetLanguage("en"));
    result->TweetButtonPush();
    // Still the one entry from the first push: the writer refused this text without keeping it.
    EXPECT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(panel->m_ShareStatus->GetText(), "No clipboard here, so nothing was copied");
    EXPECT_FALSE(RunSummary::LastShare().copied);
    // The composed line is kept even when the copy fails, so it can be checked without a
    // clipboard.
    EXPECT_NE(RunSummary::LastShare().line.find("I scored 1234 and reached floor 3"), std::string::npos);
    eng::Texts::SetLanguage(eng::Texts::kDefaultLanguage);
    // An empty writer replaces the lambda before the locals it refers to go out of scope.
    eng::App::SetClipboardWriter({});
}

}  // namespace

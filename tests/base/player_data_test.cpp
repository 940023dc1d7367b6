/*
 * Checks how the run state lives through death, a new run, scoring, floors and story unlocks. A
 * test sets something on the player data manager, steps a headless world, then reads the manager's
 * public fields, the result object or the captured log. A death travels as flags: m_ScoreSetFlg is
 * raised, the manager's next step swaps it for m_GameOverFlg, and the result object opens four
 * seconds later. The score and floor tests call the manager directly and need no frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/frame_world.h"
#include "platform/core/time.h"

using namespace eng;
using testing_support::FrameManagers;
using testing_support::ScopedDataDir;

namespace fs = std::filesystem;

namespace {

// Member order matters: the data folder exists before the world, and the world before
// FrameManagers::Create(world) runs in the initialiser. Destruction goes in reverse, so the world
// is gone before the folder's scope ends.
struct RunStateTest : ::testing::Test {
    ScopedDataDir data;
    World world;
    FrameManagers m = FrameManagers::Create(world);
    GameObject* result = nullptr;

    void SetUp() override {
        result = world.CreateGameObject("Result");
        result->SetActive(false);
        m.data->m_ResultObj = result;
    }
    // The time scale is static and outlives the world, so the pause set by one test has to be
    // undone here or later tests would run with scaled time stopped.
    void TearDown() override { Time::SetTimeScale(1); }

    // What the player's death does: report once, only while playing.
    void ReportDeath() {
        if (!m.data->m_ScoreSetFlg && !m.data->m_GameOverFlg) m.data->m_ScoreSetFlg = true;
    }
    void RunSeconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 3.9 s gives 234 frames and 0.15 s gives 9, and a
        // product landing just under a whole number loses no frame.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world.Frame(1.f / 60);
    }
};

}  // namespace

TEST_F(RunStateTest, DeathBecomesGameOverNextFrameAndOpensTheResultFourSecondsLater) {
    world.RunFrames(1);
    ReportDeath();
    EXPECT_TRUE(m.data->m_ScoreSetFlg);
    EXPECT_FALSE(m.data->m_GameOverFlg);
    world.RunFrames(1);
    EXPECT_FALSE(m.data->m_ScoreSetFlg);
    EXPECT_TRUE(m.data->m_GameOverFlg);
    EXPECT_FALSE(m.data->m_ContinueFlg);
    // 234 frames stop just short of the four seconds and the 9 after them reach 4.05 s, so the two
    // checks pin the opening between those times.
    RunSeconds(3.9f);
    EXPECT_FALSE(result->activeSelf());
    RunSeconds(0.15f);
    EXPECT_TRUE(result->activeSelf());
    EXPECT_TRUE(m.data->m_GameOverFlg) << "game over lasts until a continue or a new run";
}

TEST_F(RunStateTest, TheFourSecondsAreRealTimeEvenWhilePaused) {
    world.RunFrames(1);
    ReportDeath();
    world.RunFrames(1);
    // Scaled time stands still from here, as the zero deltaTime() below confirms, while Frame
    // still receives 1/60 s each time. A delay counted in scaled time would never end.
    Time::SetTimeScale(0);
    RunSeconds(3.9f);
    EXPECT_FALSE(result->activeSelf());
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    RunSeconds(0.15f);
    EXPECT_TRUE(result->activeSelf());
}

TEST_F(RunStateTest, ASecondDeathReportDuringGameOverOpensNoSecondResult) {
    world.RunFrames(1);
    ReportDeath();
    world.RunFrames(1);
    RunSeconds(2);
    ReportDeath();  // ignored by the caller's guard
    EXPECT_FALSE(m.data->m_ScoreSetFlg);
    RunSeconds(2.1f);
    ASSERT_TRUE(result->activeSelf());
    // Closed by hand so that a second opening would show. The 4.5 s that follow are longer than
    // the delay, enough for a timer the second report might have started.
    result->SetActive(false);
    RunSeconds(4.5f);
    EXPECT_FALSE(result->activeSelf()) << "one death, one result screen";
}

TEST_F(RunStateTest, NothingHappensBeforeTheFirstFrame) {
    m.data->m_ScoreSetFlg = true;
    EXPECT_FALSE(m.data->m_GameOverFlg);
    world.RunFrames(1);  // the first frame runs the step
    EXPECT_TRUE(m.data->m_GameOverFlg);
}

TEST_F(RunStateTest, AResultScreenGoneBeforeTheDelayEndsIsReportedNotUsed) {
    world.RunFrames(1);
    ReportDeath();
    world.RunFrames(1);
    // The manager still refers to this object while the delay runs. It has to notice the loss when
    // the time is up, log it and leave the hook error count at 0.
    world.Destroy(result);
    LogCapture log;
    RunSeconds(4.2f);
    EXPECT_TRUE(log.Contains("result screen is gone"));
    EXPECT_EQ(world.hookErrors(), 0);
}

// The delayed opening belongs to the run state that saw the death: one replaced in the
// meantime (the options' data reset) must neither open the result nor be read after it is gone.
TEST_F(RunStateTest, ARunStateReplacedBeforeTheDelayEndsOpensNoResult) {
    world.RunFrames(1);
    ReportDeath();
    world.RunFrames(1);
    ASSERT_TRUE(m.data->m_GameOverFlg);
    C_PlayerDataManager* fresh = m.data->RestartClean();
    // Giving the replacement a valid result object makes the check meaningful: the screen stays
    // shut because the new state saw no death, not because it had nothing to open.
    fresh->m_ResultObj = result;
    RunSeconds(4.5f);
    EXPECT_FALSE(result->activeSelf());
    EXPECT_EQ(world.hookErrors(), 0);
}

TEST_F(RunStateTest, GameMainStartResetsTheRunAndKeepsWhatLastsBetweenRuns) {
    auto* d = m.data;
    d->m_PurronominEvolutionCountStart = 10;
    d->m_CharaEvolutionCount = 3;
    d->m_PurronominEvolutionCount = 40;
    d->m_GameOverFlg = true;
    d->m_Score = 900;
    d->m_GameLevel = 2;
    d->m_MapFloor = 12;
    d->m_Purronomin = 7;
    d->m_ContinueCount = 2;
    d->m_BagCoin = 55;
    d->m_HighScore = 1000;
    d->m_HighFloor = 12;
    d->m_UnlockStoryList = {"Story01"};
    d->m_ScoreSetFlg = true;
    d->m_ContinueFlg = true;
    d->m_OptionData.m_VolumeBGM = 20;
    d->GameMainStart();
    EXPECT_EQ(d->m_CharaEvolutionCount, 0);
    EXPECT_EQ(d->m_PurronominEvolutionCount, 10);
    EXPECT_FALSE(d->m_GameOverFlg);
    EXPECT_EQ(d->m_Score, 0);
    EXPECT_EQ(d->m_GameLevel, 0);
    EXPECT_EQ(d->m_MapFloor, 0);
    EXPECT_EQ(d->m_Purronomin, 0);
    EXPECT_EQ(d->m_ContinueCount, 0);
    EXPECT_EQ(d->m_BagCoin, 55);
    EXPECT_EQ(d->m_HighScore, 1000);
    EXPECT_EQ(d->m_HighFloor, 12);
    EXPECT_EQ(d->m_UnlockStoryList, std::vector<std::string>{"Story01"});
    EXPECT_TRUE(d->m_ScoreSetFlg);
    // A continue paid for just before leaving a run would otherwise clear the next run's first floor.
    EXPECT_FALSE(d->m_ContinueFlg);
    EXPECT_FLOAT_EQ(d->m_OptionData.m_VolumeBGM, 20);
}

TEST_F(RunStateTest, GameMainStartAppliesTheStartingForm) {
    C_CharaManager::C_EvolutionChara a, b;
    a.m_Name = "Purro";
    a.m_NameJP = "プロ";
    b.m_Name = "Purro2";
    m.charas->m_EvolutionCharaDataBaseMasterList.m_EvolutionCharaList = {b, a};
    m.data->m_StartCharaEvolutionName = "Purro";
    m.data->GameMainStart();
    ASSERT_NE(m.data->GetNowCharaEvolution(), nullptr);
    EXPECT_EQ(m.data->GetNowCharaEvolution()->m_NameJP, "プロ");

    LogCapture log;
    // An unknown name clears the form found a moment ago, leaving null and a log line, so callers
    // of GetNowCharaEvolution() must be ready for null.
    m.data->m_StartCharaEvolutionName = "Nobody";
    m.data->GameMainStart();
    EXPECT_EQ(m.data->GetNowCharaEvolution(), nullptr);
    EXPECT_TRUE(log.Contains("no evolution form named \"Nobody\""));
}

// ---------------------------------------------------------------- score, floors, price

namespace {

// Adds story data to the run state: Story01 opens at a score of 1000, while Story02 and Story03
// share floor 5 to show that one floor can open several.
struct ScoreFloorTest : RunStateTest {
    void SetUp() override {
        RunStateTest::SetUp();
        C_StoryPartStoryManager::C_StoryPartStory s1, s2, s3;
        s1.m_Name = "Story01";
        s1.m_NameJp = "はじまりのパケット";
        s2.m_Name = "Story02";
        s2.m_NameJp = "深層への扉";
        s3.m_Name = "Story03";
        s3.m_NameJp = "もうひとつの扉";
        m.stories->m_StoryPartStoryList = {s1, s2, s3};
        C_StoryPartStoryManager::C_ScoreUnlockStory byScore;
        byScore.m_UnlockStory = "Story01";
        byScore.m_Score = 1000;
        m.stories->m_ScoreUnlockStoryList = {byScore};
        C_StoryPartStoryManager::C_FloorUnlockStory byFloor, byFloor2;
        byFloor.m_UnlockStory = "Story02";
        byFloor.m_Floor = 5;
        byFloor2.m_UnlockStory = "Story03";
        byFloor2.m_Floor = 5;
        m.stories->m_FloorUnlockStoryList = {byFloor, byFloor2};
    }
};

}  // namespace

TEST_F(ScoreFloorTest, HighScoreRisesOnlyPastTheRecordAndUnlocksItsStoryOnce) {
    auto* d = m.data;
    d->m_HighScore = 999;
    d->AddScore(999);
    EXPECT_EQ(d->m_HighScore, 999) << "equal to the record: untouched";
    EXPECT_TRUE(d->m_UnlockStoryList.empty());
    EXPECT_TRUE(m.feed->m_MessageList.empty());
    // 999 + 1 passes the record and lands exactly on the 1000 the story asks for, so the score
    // threshold is inclusive.
    d->AddScore(1);
    EXPECT_EQ(d->m_HighScore, 1000);
    EXPECT_EQ(d->m_UnlockStoryList, std::vector<std::string>{"Story01"});
    EXPECT_EQ(m.feed->m_MessageList,
              std::vector<std::string>{"おはなし「はじまりのパケット」をアンロックしました"});
    d->AddScore(1000);
    EXPECT_EQ(d->m_HighScore, 2000);
    EXPECT_EQ(d->m_UnlockStoryList.size(), 1u);
    EXPECT_EQ(m.feed->m_MessageList.size(), 1u);

    // A new run: the record stays, the run's score starts again.
    d->GameMainStart();
    d->AddScore(1500);
    EXPECT_EQ(d->m_Score, 1500);
    EXPECT_EQ(d->m_HighScore, 2000);
}

TEST_F(ScoreFloorTest, FloorsRaiseTheLevelEveryFifthAndTheRecordOnlyWhenPassed) {
    auto* d = m.data;
    ASSERT_EQ(d->m_LevelUpFloor, 5);
    std::vector<int> levels;
    for (int i = 0; i < 10; ++i) {
        d->AddMapFloor();
        levels.push_back(d->m_GameLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(d->m_HighFloor, 10);

    d->GameMainStart();
    for (int i = 0; i < 10; ++i) d->AddMapFloor();
    EXPECT_EQ(d->m_HighFloor, 10) << "floor 10 of the second run only equals the record";
    d->AddMapFloor();
    EXPECT_EQ(d->m_HighFloor, 11);
}

// Floors are counted from index 0, so a story asking for floor 5 opens when m_HighFloor reaches 4:
// three calls open nothing, the fourth opens both stories in list order.
TEST_F(ScoreFloorTest, TheFifthFloorUnlocksItsStoriesWhenTheDeepestIndexBecomesFour) {
    auto* d = m.data;
    for (int i = 0; i < 3; ++i) d->AddMapFloor();
    EXPECT_TRUE(d->m_UnlockStoryList.empty());
    d->AddMapFloor();
    EXPECT_EQ(d->m_HighFloor, 4);
    EXPECT_EQ(d->m_UnlockStoryList, (std::vector<std::string>{"Story02", "Story03"}));
    EXPECT_EQ(m.feed->m_MessageList,
              (std::vector<std::string>{"おはなし「深層への扉」をアンロックしました",
                                        "おはなし「もうひとつの扉」をアンロックしました"}));
    d->GameMainStart();
    for (int i = 0; i < 6; ++i) d->AddMapFloor();
    EXPECT_EQ(m.feed->m_MessageList.size(), 2u) << "unlocked stories never message again";
}

TEST_F(ScoreFloorTest, UnlockStoryAndTheStoryListCopy) {
    auto* d = m.data;
    d->UnlockStory("Story03");
    d->UnlockStory("Story03");
    EXPECT_EQ(d->m_UnlockStoryList, std::vector<std::string>{"Story03"});
    EXPECT_EQ(m.feed->m_MessageList.size(), 1u);
    // Copies the unlock list into the story entries by clearing m_LockStory on matches. It does
    // not set the lock on the others again, which is why the debug pass further down leaves its
    // mark after the mode is switched off.
    d->StoryUnlock();
    EXPECT_TRUE(m.stories->m_StoryPartStoryList[0].m_LockStory);
    EXPECT_FALSE(m.stories->m_StoryPartStoryList[2].m_LockStory);
    d->m_DebugMode = true;
    d->StoryUnlock();
    EXPECT_FALSE(m.stories->m_StoryPartStoryList[0].m_LockStory);
    EXPECT_EQ(d->m_UnlockStoryList.size(), 1u) << "debug mode shows stories without unlocking them";
    d->m_DebugMode = false;
    d->StoryUnlock();
    EXPECT_FALSE(m.stories->m_StoryPartStoryList[0].m_LockStory) << "never locked again";
}

// The price is base x rate x (count + 1), cut to an int at the end and not per factor: 33 x 1.1 x
// 1 = 36.3 gives 36, and 10 x 0.25 x 3 = 7.5 gives 7. A count of 0 is the first continue.
TEST(ContinuePrice, IsTheTruncatedProductOfRateCountAndBase) {
    ScopedDataDir data;
    World world{WorldConfig{.createSystems = false}};
    auto* d = world.CreateGameObject("D")->AddComponent<C_PlayerDataManager>();
    struct Case {
        int base;
        float rate;
        int count;
        int price;
    };
    for (Case c :
         {Case{100, 1.5f, 0, 150}, Case{100, 1.5f, 1, 300}, Case{100, 1, 0, 100}, Case{100, 1, 1, 200},
          Case{100, 1, 4, 500}, Case{33, 1.1f, 0, 36}, Case{10, 0.25f, 2, 7}, Case{0, 3, 5, 0}}) {
        d->m_ContinueNeedCoin = c.base;
        d->m_ContinueNeedCoinUpRate = c.rate;
        d->m_ContinueCount = c.count;
        EXPECT_EQ(d->GetContinueNeedCoin(), c.price)
            << c.base << " x " << c.rate << " x (" << c.count << " + 1)";
    }
}

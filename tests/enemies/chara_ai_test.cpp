/*
 * Checks the enemy AI, a table of numbered actions in which each row says what to do, when it ends
 * and which rows may follow. A test builds rows, adds the AI to a character, steps frames and
 * reads the current row, the target and what was written to the character's movement, facing and
 * attack button. Searching sets the target that distance rules, aimed movement and attacks depend
 * on, so tests without a search row set it by hand. Several tests call ChangeID or GONextID
 * directly, to sample random choices without running frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "enemy_world.h"

using namespace eng;
using namespace enemy_test;
using PushFlg = C_ObjectStatus::PushFlg;
using Look = C_CharaObj::EN_CharaMoveVec;

namespace {

struct AITest : EnemyWorldTest {};

// A table that searches and then idles in a Slide that never ends.
std::vector<AI::C_AIAction> SearchThenWait(const std::string& tag = "Chara_Player") {
    // The search leads to row 2, and row 2 names itself as its successor and has no timer end. A
    // test can therefore look at the target for as many frames as it likes without a second search
    // getting in the way.
    auto search = Row(1, Kind::Search, {Go(2)});
    search.m_TargetTag = tag;
    return {search, Row(2, Kind::Slide, {Go(2)})};
}

// ---------------------------------------------------------------- target search and drop

struct DropCase {
    const char* name;
    float distance;
    float searchDis;
    // The leash holds up to twice this value: with 3 a target is kept at 5.9 and lost at 6.5, and
    // with 4 the limit of 8 still keeps it at 6.5.
    float unTargetDis;
    bool foundBySearch;  // kept after the search's own distance check
    bool keptByLeash;    // still held after the leash of later frames
};

class TargetDistanceTest : public AITest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(TargetDistanceTest, SearchKeepsOrDropsByDistance) {
    const DropCase& c = GetParam();
    MakeChara({0, 0});
    GameObject* player = MakeTarget({c.distance, 0});
    AI* ai = AddAI(SearchThenWait());
    ai->m_SearchDis = c.searchDis;
    ai->m_UnTargetDis = c.unTargetDis;
    Frame();
    // The search and the leash both act within this first frame, so a target that passes the
    // search but lies beyond the leash is already gone when the test looks.
    EXPECT_EQ(ai->m_TargetChara == player, c.foundBySearch && c.keptByLeash) << c.name;
    if (!ai->m_TargetChara) {
        EXPECT_EQ(ai->m_TargetDis, 0) << "a drop resets the measured distance";
    }

    // A target held from earlier, moved to the same distance later: only the leash applies.
    player->transform()->SetPosition({0.5f, 0, 0});
    // The wide search distance and the close position make sure that the target is found again,
    // whatever the case says about distances.
    ai->m_SearchDis = 100;
    // The table has moved on to the idle row, so the search has to be started again by hand.
    ai->ChangeID(1);
    Frame();
    ASSERT_TRUE(ai->m_TargetChara);
    player->transform()->SetPosition({c.distance, 0, 0});
    // The AI now stands in the idle row, so the distance check of the search no longer runs and a
    // loss can come only from the leash.
    Frame();
    EXPECT_EQ(static_cast<bool>(ai->m_TargetChara), c.keptByLeash) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, TargetDistanceTest,
                         ::testing::Values(DropCase{"near", 2, 3, 3, true, true},
                                           DropCase{"at the search distance", 3, 3, 3, true, true},
                                           DropCase{"beyond the search distance", 3.5f, 3, 3, false, true},
                                           DropCase{"just inside twice the leash", 5.9f, 10, 3, true, true},
                                           DropCase{"beyond twice the leash", 6.5f, 10, 3, true, false},
                                           DropCase{"far with a long leash", 6.5f, 10, 4, true, true}),
                         [](const auto& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the blanks of the readable case names are replaced.
                             std::string n = param.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(AITest, SearchPicksTheNearestOfTheTagAndKeepsTheFirstOnATie) {
    MakeChara({0, 0});
    MakeTarget({4, 0}, "Chara_Player", "Far");
    // Two objects lie at distance 2 on either side, so only their order can decide. The object
    // with the other tag is closer at 0.5 and shows that the tag comes before the distance.
    GameObject* tieFirst = MakeTarget({-2, 0}, "Chara_Player", "TieFirst");
    MakeTarget({2, 0}, "Chara_Player", "TieSecond");
    MakeTarget({0.5f, 0}, "Chara_Enemy", "OtherTag");
    AI* ai = AddAI(SearchThenWait());
    ai->m_SearchDis = 10;
    Frame();
    EXPECT_EQ(ai->m_TargetChara.get(), tieFirst);
}

TEST_F(AITest, AnObjectAtDistanceZeroIsReplacedByTheNextOne) {
    MakeChara({0, 0});
    // The object on top is met first at distance 0, yet the one at distance 5 takes its place. A
    // distance of 0 does not count as nearest here, so the choice also depends on the order of the
    // objects.
    MakeTarget({0, 0}, "Chara_Player", "OnTop");
    GameObject* next = MakeTarget({5, 0}, "Chara_Player", "Next");
    AI* ai = AddAI(SearchThenWait());
    ai->m_SearchDis = 10;
    ai->m_UnTargetDis = 10;
    Frame();
    EXPECT_EQ(ai->m_TargetChara.get(), next);
}

TEST_F(AITest, SearchWithoutAnyObjectOfTheTagFindsNothingAndMovesOn) {
    MakeChara({0, 0});
    AI* ai = AddAI(SearchThenWait("Nobody"));
    Frame();
    EXPECT_FALSE(ai->m_TargetChara);
    EXPECT_EQ(ai->m_NowID, 2) << "the search leads straight into its next action";
}

TEST_F(AITest, ADestroyedTargetCountsAsMissing) {
    MakeChara({0, 0});
    GameObject* player = MakeTarget({1, 0});
    AI* ai = AddAI(SearchThenWait());
    Frame();
    ASSERT_TRUE(ai->m_TargetChara);
    // The destroyed object is not cleared from the AI by the test; the reference has to turn false
    // by itself, and both distance checks then answer no.
    world.Destroy(player);
    Frame();
    EXPECT_FALSE(ai->m_TargetChara);
    EXPECT_FALSE(ai->TargetDisCheckUp(0));
    EXPECT_FALSE(ai->TargetDisCheckDown(100));
}

// ---------------------------------------------------------------- action kinds

TEST_F(AITest, MoveWritesTheScaledVectorAndTheFacingEveryFrame) {
    MakeChara({0, 0});
    status->m_MoveSpeed = 0.5f;
    auto move = Row(1, Kind::Move, {Go(1)});
    move.m_VecX = -1;
    move.m_VecY = 1;
    // Direction, power and move speed are multiplied: -1 x 2 x 0.5 = -1 for x and 1 x 2 x 0.5 = 1
    // for y.
    move.m_PushPower = 2;
    AI* ai = AddAI({move});
    Frame();
    EXPECT_FLOAT_EQ(obj->m_MoveVec.x, -1);
    EXPECT_FLOAT_EQ(obj->m_MoveVec.y, 1);
    EXPECT_EQ(obj->m_CharaLookVec, Look::Left);
    EXPECT_EQ(ai->m_NowID, 1) << "a move without a timer end never ends";

    // The row is still the same move, so the zero below comes from this flag alone.
    objSt->m_SetPosMoveFlg = true;
    Frame();
    EXPECT_FLOAT_EQ(obj->m_MoveVec.x, 0) << "no movement while moving to a set position";
}

struct FacingCase {
    int vecX;
    Look look;
};
class FacingTest : public AITest, public ::testing::WithParamInterface<FacingCase> {};
TEST_P(FacingTest, FacingFollowsTheSignOfTheMove) {
    MakeChara({0, 0});
    // Up is not among the expected results, so even the case that ends in Idle proves that the
    // facing was written.
    obj->m_CharaLookVec = Look::Up;
    auto move = Row(1, Kind::Move, {Go(1)});
    move.m_VecX = GetParam().vecX;
    move.m_PushPower = 1;
    AddAI({move});
    Frame();
    EXPECT_EQ(obj->m_CharaLookVec, GetParam().look);
}
INSTANTIATE_TEST_SUITE_P(Signs, FacingTest,
                         ::testing::Values(FacingCase{1, Look::Right}, FacingCase{-1, Look::Left},
                                           FacingCase{0, Look::Idle}));

TEST_F(AITest, MoveKeepsTheFacingWhileTheAttackButtonIsHeld) {
    MakeChara({0, 0});
    obj->m_CharaLookVec = Look::Left;
    auto move = Row(1, Kind::Move, {Go(1)});
    move.m_VecX = 1;
    move.m_PushPower = 1;
    AddAI({move});
    Frame();
    // The first frame has turned the character to the right, so it is set back to the left before
    // the button is held. If the facing were written again, it would read Right.
    obj->m_CharaLookVec = Look::Left;
    objSt->m_PushFlg = PushFlg::PushLong;  // e.g. the weapons' automatic attack
    Frame();
    EXPECT_EQ(obj->m_CharaLookVec, Look::Left);
    EXPECT_FLOAT_EQ(obj->m_MoveVec.x, 1) << "it still moves";
}

TEST_F(AITest, TargetAxesPointAtTheTargetAndANegativePowerBacksAway) {
    MakeChara({0, 0});
    MakeTarget({3, -2});
    auto search = Row(1, Kind::Search, {Go(2)});
    search.m_TargetTag = "Chara_Player";
    // A time of 0 with the timer end set makes this row end in the next frame, which is how the
    // test gets to row 3 with its second Frame call.
    auto chase = Row(2, Kind::Slide, {Go(3)}, 0, true);
    chase.m_TargetMoveXFlg = chase.m_TargetMoveYFlg = true;
    chase.m_PushPower = 1.5f;
    auto flee = Row(3, Kind::Slide, {Go(3)});
    flee.m_TargetMoveXFlg = true;
    flee.m_PushPower = -1;
    AI* ai = AddAI({search, chase, flee});
    ai->m_SearchDis = 10;
    ai->m_UnTargetDis = 10;
    Frame();
    ASSERT_EQ(ai->m_NowID, 2);
    // The target lies to the right and below, and only the sign of each axis counts: 1 x 1.5 and
    // -1 x 1.5, not the real offsets of 3 and -2.
    EXPECT_FLOAT_EQ(ai->m_MoveVec.x, 1.5f);
    EXPECT_FLOAT_EQ(ai->m_MoveVec.y, -1.5f);
    Frame();
    ASSERT_EQ(ai->m_NowID, 3);
    EXPECT_FLOAT_EQ(ai->m_MoveVec.x, -1) << "away from the target";
    EXPECT_FLOAT_EQ(ai->m_MoveVec.y, 0) << "an axis without a target rule takes power x m_VecY";
}

TEST_F(AITest, TargetAxisWithoutATargetOrLevelWithItKeepsTheOldValue) {
    MakeChara({0, 0});
    auto first = Row(1, Kind::Slide, {Go(2)}, 0, true);
    // Leaves 1 x 4 = 4 in the vector, a value that the second row with its power of 1 could not
    // produce itself.
    first.m_VecX = 1;
    first.m_PushPower = 4;
    auto toTarget = Row(2, Kind::Slide, {Go(2)});
    toTarget.m_TargetMoveXFlg = true;
    toTarget.m_PushPower = 1;
    AI* ai = AddAI({first, toTarget});
    Frame(2);
    ASSERT_EQ(ai->m_NowID, 2);
    EXPECT_FLOAT_EQ(ai->m_MoveVec.x, 4);
    // The target has the same x as the character, so there is no sign to take and the old 4 stays.
    // ChangeID works out the vector again at once, without a frame.
    ai->m_TargetChara = MakeTarget({0, 5});  // same x
    ai->ChangeID(2);
    EXPECT_FLOAT_EQ(ai->m_MoveVec.x, 4);
}

TEST_F(AITest, RandomAxisGivesMinusZeroOrPlusThePower) {
    MakeChara({0, 0});
    auto r = Row(1, Kind::Slide, {Go(1)});
    r.m_MoveXRandFlg = true;
    r.m_PushPower = 2;
    AI* ai = AddAI({r});
    std::set<float> seen;
    // Entering the row draws the axis anew, and 200 draws make it practically certain that the
    // three values turn up. Comparing the whole set also rules out values in between.
    for (int i = 0; i < 200; ++i) {
        ai->ChangeID(1);
        seen.insert(ai->m_MoveVec.x);
    }
    EXPECT_EQ(seen, (std::set<float>{-2, 0, 2}));
}

TEST_F(AITest, SlideAndAttackingWriteNothing) {
    for (Kind k : {Kind::Slide, Kind::Attacking}) {
        MakeChara({0, 0});
        auto row = Row(1, k, {Go(1)});
        row.m_VecX = 1;
        row.m_PushPower = 3;
        AddAI({row});
        Frame(3);
        EXPECT_FLOAT_EQ(obj->m_MoveVec.x, 0);
        EXPECT_EQ(objSt->m_PushFlg, PushFlg::NonPush);
        // The character is removed and a frame is run before the next kind is tried, so nothing
        // written for one kind carries over to the other.
        world.Destroy(chara);
        Frame();
    }
}

TEST_F(AITest, MoveingStartsBackgroundMovementWithTheNextActionsVector) {
    MakeChara({0, 0});
    // The movement runs on while the table is already in row 2. A Slide writes no movement itself,
    // so the 3 seen below, 1 x 3 from the vector of row 2, can only come from the background
    // movement.
    auto dash = Row(1, Kind::Moveing, {Go(2)});
    dash.m_MoveingTime = 0.5f;
    auto glide = Row(2, Kind::Slide, {Go(2)});
    glide.m_VecX = 1;
    glide.m_PushPower = 3;
    AI* ai = AddAI({dash, glide});
    int moving = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        if (obj->m_MoveVec.x > 0) {
            ++moving;
            EXPECT_FLOAT_EQ(obj->m_MoveVec.x, 3);
        }
    }
    EXPECT_EQ(ai->m_NowID, 2);
    // 0.5 s are 30 frames, and the test allows two more or fewer for the frames at the start and
    // the end.
    EXPECT_NEAR(moving / 60.f, 0.5f, 2.f / 60) << "about m_MoveingTime seconds of movement";
}

// ---------------------------------------------------------------- attacks

TEST_F(AITest, AttackHoldsTheButtonForAboutHalfThePushTimeThenReleases) {
    MakeChara({0, 0});
    GameObject* player = MakeTarget({1, 2});
    auto attack = Row(1, Kind::Attack, {Go(2)});
    attack.m_PushTime = 2;
    AI* ai = AddAI({attack, Row(2, Kind::Slide, {Go(2)})});
    // There is no search row in this table, so the target is set by hand before the first frame.
    ai->m_TargetChara = player;
    int longFrames = 0, endFrames = 0, frames = 0;
    bool endAfterLong = true;
    // The limit of 200 frames ends the loop if the attack never finishes, so the test fails
    // instead of hanging.
    while (ai->m_NowID == 1 && frames < 200) {
        objSt->m_PushFlg = PushFlg::NonPush;  // what the character step does
        Frame();
        ++frames;
        if (objSt->m_PushFlg == PushFlg::PushLong) {
            ++longFrames;
            if (endFrames) endAfterLong = false;
        }
        if (objSt->m_PushFlg == PushFlg::PushEnd) ++endFrames;
    }
    // The attack takes about 1 s in all, half of m_PushTime: the button is held for the first 0.75
    // s and reported as released for the last 0.25 s.
    EXPECT_NEAR(longFrames / 60.f, 0.75f, 2.f / 60);
    EXPECT_NEAR(endFrames / 60.f, 0.25f, 2.f / 60);
    EXPECT_TRUE(endAfterLong) << "PushLong first, then PushEnd";
    EXPECT_EQ(objSt->m_PushFlg, PushFlg::NonPush) << "released when the action ends";
    EXPECT_FLOAT_EQ(status->m_AttackVec.x, 1);
    EXPECT_FLOAT_EQ(status->m_AttackVec.y, 2) << "aimed at the target's world position";
    EXPECT_EQ(ai->attackCount(), 1);
}

TEST_F(AITest, AttackWithoutATargetEndsInTheSameFrame) {
    MakeChara({0, 0});
    auto attack = Row(1, Kind::Attack, {Go(2)});
    // A push time of 5 would hold the button for many frames, so reaching row 2 in one frame shows
    // that the missing target ended the attack.
    attack.m_PushTime = 5;
    AI* ai = AddAI({attack, Row(2, Kind::Slide, {Go(2)})});
    Frame();
    EXPECT_EQ(ai->m_NowID, 2);
    EXPECT_EQ(objSt->m_PushFlg, PushFlg::NonPush);
    EXPECT_EQ(ai->attackCount(), 0) << "an attack on nobody is not counted";
}

// ---------------------------------------------------------------- timers and the next action

TEST_F(AITest, DurationIsTheBaseTimeGiveOrTakeTheDeflection) {
    MakeChara({0, 0});
    auto timed = Row(1, Kind::Slide, {Go(2)}, 2, true);
    // The drawn time lies between 2 - 0.5 = 1.5 and 2 + 0.5 = 2.5 s.
    timed.m_TimeDeflection = 0.5f;
    AI* ai = AddAI({timed, Row(2, Kind::Slide, {Go(2)})});
    float lo = 10, hi = 0;
    for (int i = 0; i < 300; ++i) {
        // Entering the row again draws a new duration, so no frames are needed to collect 300 of
        // them.
        ai->ChangeID(1);
        lo = std::min(lo, ai->m_ActionTimer);
        hi = std::max(hi, ai->m_ActionTimer);
    }
    EXPECT_GE(lo, 1.5f);
    EXPECT_LE(hi, 2.5f);
    EXPECT_LT(lo, 1.6f) << "the spread is used";
    EXPECT_GT(hi, 2.4f);
}

TEST_F(AITest, ATimedActionEndsWhenItsTimerRunsOutAndOnlyIfFlagged) {
    MakeChara({0, 0});
    // Row 2 has a time of 0.1 s too, but without the end flag. It names row 1 as its successor, so
    // a wrong ending would show as a change of the ID.
    AI* ai = AddAI({Row(1, Kind::Slide, {Go(2)}, 0.5f, true), Row(2, Kind::Slide, {Go(1)}, 0.1f, false)});
    int frames = 0;
    while (ai->m_NowID == 1 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.f, 0.5f, 2.f / 60);
    // 60 frames are 1 s, far more than the 0.1 s of row 2, which leaves the timer well below 0.
    Frame(60);
    EXPECT_EQ(ai->m_NowID, 2) << "without m_TimerEndFlg the timer runs out and nothing happens";
    EXPECT_LT(ai->m_ActionTimer, 0) << "the timer goes on below 0";
}

struct NextCase {
    const char* name;
    float distance;  // < 0: no target
    bool random;
    std::set<int> allowed;
};
class NextActionTest : public AITest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextActionTest, ChoosesByDistanceElseTheDefault) {
    const NextCase& c = GetParam();
    MakeChara({0, 0});
    // The first successor asks for a target nearer than 2, and the second has no condition and
    // serves as the default. At 1.5 the first one matches; at 2.5 or without a target it does not.
    auto from = Row(1, Kind::Slide, {Go(3, true, false, 2), Go(4)});
    // With the random flag a matching condition still decides. Only when none matches is the next
    // row drawn, and then from the whole list, including the row whose condition has just failed.
    from.m_GORandomFlg = c.random;
    AI* ai = AddAI({from, Row(3, Kind::Slide, {Go(3)}), Row(4, Kind::Slide, {Go(4)})});
    Frame();
    // The target is added after the only frame, so GONextID has to measure the distance itself.
    if (c.distance >= 0) ai->m_TargetChara = MakeTarget({c.distance, 0});
    std::set<int> seen;
    int threes = 0;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        int id = ai->GONextID();
        seen.insert(id);
        threes += id == 3;
    }
    EXPECT_EQ(seen, c.allowed) << c.name;
    // Only the cases with two possible results can be tested for an even draw; in the others the
    // set above has already settled it.
    if (c.allowed.size() == 2) {
        EXPECT_NEAR(threes / float(n), 0.5f, 0.08f) << "an even draw";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NextActionTest,
                         ::testing::Values(NextCase{"near", 1.5f, false, {3}},
                                           NextCase{"far", 2.5f, false, {4}},
                                           NextCase{"no target", -1, false, {4}},
                                           NextCase{"random near", 1.5f, true, {3}},
                                           NextCase{"random far", 2.5f, true, {3, 4}},
                                           NextCase{"random no target", -1, true, {3, 4}}),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(AITest, FartherThanRowsAndTheFirstMatchingRowWins) {
    MakeChara({0, 0});
    AI* ai =
        AddAI({Row(1, Kind::Slide, {Go(5, false, true, 4), Go(6, true, false, 10), Go(7)}),
               Row(5, Kind::Slide, {Go(5)}), Row(6, Kind::Slide, {Go(6)}), Row(7, Kind::Slide, {Go(7)})});
    Frame();
    ai->m_TargetChara = MakeTarget({6, 0});
    EXPECT_EQ(ai->GONextID(), 5) << "farther than 4 and nearer than 10: the first row wins";
    EXPECT_FLOAT_EQ(ai->m_TargetDis, 6);
    // Moving the target without a frame in between shows that each call measures the distance
    // afresh.
    ai->m_TargetChara->transform()->SetPosition({3, 0, 0});
    EXPECT_EQ(ai->GONextID(), 6);
}

TEST_F(AITest, TheRandomDrawFollowsTheSeed) {
    auto draws = [&](uint64_t seed) {
        MakeChara({0, 0});
        auto from = Row(1, Kind::Slide, {Go(2), Go(3), Go(4)});
        from.m_GORandomFlg = true;
        AI* ai = AddAI(
            {from, Row(2, Kind::Slide, {Go(2)}), Row(3, Kind::Slide, {Go(3)}), Row(4, Kind::Slide, {Go(4)})});
        Frame();
        // The seed is set after the first frame, so random numbers used while starting up cannot
        // shift the sequence that is compared.
        Random::InitState(seed);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(ai->GONextID());
        // The old character goes before the next call builds its own, so each sequence comes from
        // a single fresh AI.
        world.Destroy(chara);
        Frame();
        return out;
    };
    EXPECT_EQ(draws(11), draws(11));
    EXPECT_NE(draws(11), draws(12));
}

TEST_F(AITest, StartIDBeyondTheTableStartsAtTheLastRowsID) {
    MakeChara({0, 0});
    std::vector<AI::C_AIAction> rows;
    for (int id = 1; id <= 5; ++id) rows.push_back(Row(id, Kind::Slide, {Go(id)}));
    // The table has the IDs 1 to 5, so a start at 9 does not exist. The corrected value is written
    // back to m_StartID as well as used for m_NowID.
    AI* ai = AddAI(rows, 9);
    Frame();
    EXPECT_EQ(ai->m_StartID, 5);
    EXPECT_EQ(ai->m_NowID, 5);
}

TEST_F(AITest, LookUpsTakeTheFirstRowWithTheID) {
    MakeChara({0, 0});
    auto first = Row(2, Kind::Slide, {Go(2)});
    first.m_Name = "first";
    auto second = Row(2, Kind::Move, {Go(2)});
    second.m_Name = "second";
    // Two rows share the ID 2, and the first row ends at once to make the AI look that ID up. The
    // names tell which of the two was taken.
    AI* ai = AddAI({Row(1, Kind::Slide, {Go(2)}, 0, true), first, second});
    Frame(2);
    EXPECT_EQ(ai->m_NowAIAction.m_Name, "first");
}

TEST_F(AITest, AnUnknownNextIDKeepsTheCurrentRowAndSaysSo) {
    MakeChara({0, 0});
    // The row ends at once and asks for 99, which is not in the table. The AI must stay in row 1
    // instead of taking on an empty or wrong action.
    AI* ai = AddAI({Row(1, Kind::Slide, {Go(99)}, 0, true)});
    Frame(3);
    EXPECT_EQ(ai->m_NowAIAction.m_ID, 1);
}

TEST_F(AITest, SeveralTransitionsCanHappenInOneFrame) {
    MakeChara({0, 0});
    auto search = Row(1, Kind::Search, {Go(2)});
    search.m_TargetTag = "Chara_Player";  // nobody bears it: the attack finds no target
    auto attack = Row(2, Kind::Attack, {Go(3)});
    // With a target this attack would last many frames, so getting past it at once depends on the
    // search having found nobody.
    attack.m_PushTime = 3;
    AI* ai = AddAI({search, attack, Row(3, Kind::Slide, {Go(3)})});
    // A single frame has to carry the AI through two changes, because neither the search nor the
    // failed attack waits for the next one.
    Frame();
    EXPECT_EQ(ai->m_NowID, 3) << "search -> attack without a target -> slide, in the first frame";
}

}  // namespace

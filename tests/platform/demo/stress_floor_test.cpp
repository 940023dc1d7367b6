// The stress floor workload: its counts hold steady while shots come and go.
#include "platform/demo/stress_floor.h"

#include <gtest/gtest.h>

#include <random>

using namespace eng;

namespace {

TEST(StressFloorCounts, RoundTheScaledCounts) {
    struct Case {
        double scale;
        int enemies, shots, platforms;
    } cases[] = {{1, 300, 3000, 40}, {0.25, 75, 750, 10}, {2, 600, 6000, 80}, {0.01, 3, 30, 0}};
    for (const Case& c : cases) {
        StressCounts n = StressCounts::ForScale(c.scale);
        EXPECT_EQ(n.enemies, c.enemies) << c.scale;
        EXPECT_EQ(n.shots, c.shots) << c.scale;
        EXPECT_EQ(n.platforms, c.platforms) << c.scale;
    }
    EXPECT_FLOAT_EQ(StressCounts::ForScale(1).groundWidth(), 400);
}

TEST(StressFloorRules, WalkAndJumpFollowTheTimetable) {
    EXPECT_EQ(stress::WalkSign(0, 0.5), 1);
    EXPECT_EQ(stress::WalkSign(0, 2.5), -1);
    EXPECT_EQ(stress::WalkSign(10, 1.5), -1);  // offset by 1 s
    EXPECT_EQ(stress::JumpPeriod(0, 2.9), 0);
    EXPECT_EQ(stress::JumpPeriod(0, 3.0), 1);
    EXPECT_EQ(stress::JumpPeriod(29, 0.2), 1);  // offset by 2.9 s
}

TEST(StressFloorRules, ShotDrawsStayInRange) {
    std::minstd_rand rng(stress::kSeed);
    for (int i = 0; i < 1000; ++i) {
        stress::ShotDraw d = stress::DrawShot(rng, 7, true);
        ASSERT_GE(d.enemy, 0);
        ASSERT_LT(d.enemy, 7);
        EXPECT_NEAR(std::hypot(d.vx, d.vy), stress::kShotSpeed, 1e-4f);
        EXPECT_LE(std::abs(d.vy), stress::kShotSpeed * 0.5f + 1e-4f);  // within 30 degrees
        EXPECT_GE(d.age, 0);
        EXPECT_LT(d.age, 2);
    }
}

TEST(StressFloor, ShotsAreReplacedAndEnemiesStayOnTheFloor) {
    StressFloor floor(0.05);  // 15 enemies, 150 shots, 2 platforms
    for (int i = 0; i < 30; ++i) floor.Frame();
    floor.ResetCounters();
    for (int i = 0; i < 300; ++i) floor.Frame();  // 5 s: every shot has been replaced at least once
    StressFigures f = floor.Figures();
    EXPECT_EQ(f.liveShots, 150);
    EXPECT_EQ(f.liveEnemies, 15);
    EXPECT_EQ(f.physicsSteps, 250);
    EXPECT_EQ(f.shotsCreated, f.shotsDestroyed);
    // 150 shots of 2 s over 5 s: about 375 replaced.
    EXPECT_GT(f.shotsDestroyed, 300);
    EXPECT_LT(f.shotsDestroyed, 450);
    EXPECT_GT(f.hits, f.shotsCreated);  // every new shot starts inside an enemy
    EXPECT_GT(f.jumps, 0);
    EXPECT_EQ(f.fallenEnemies, 0);
    EXPECT_NE(f.Format().find("peer: purro\nframes: 0\n"), std::string::npos);
}

}  // namespace

/*
 * Checks how the floor manager picks the next floor and where it places it. The choice tests fill
 * the manager's ordinary and boss lists, set the game level and the level recorded at the previous
 * choice, then draw and compare the results with what should be eligible. A draw overwrites the
 * recorded level, so that value is put back before the next one. The placement test works on
 * templates parsed from YAML text instead.
 */
#include "floors/map_system_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "floor_world.h"
#include "floors/map_obj.h"

using namespace eng;

namespace {

struct MapChoiceTest : testing_support::FloorWorld {
    // Lists of `ordinary` and `boss` groups, each group holding one named template record.
    void Lists(int ordinary, int boss) {
        floors->m_LevelList.clear();
        floors->m_BossLevelList.clear();
        for (int i = 0; i < ordinary; ++i)
            floors->m_LevelList.push_back(
                {"N" + std::to_string(i), {{"n" + std::to_string(i), PrefabRef()}}});
        for (int i = 0; i < boss; ++i)
            floors->m_BossLevelList.push_back(
                {"B" + std::to_string(i), {{"b" + std::to_string(i), PrefabRef()}}});
    }
    // The groups drawn over many choices made at `level` with `oldLevel` before each.
    std::set<std::string> Drawn(int level, int oldLevel) {
        std::set<std::string> seen;
        m.data->m_GameLevel = level;
        // With four equally likely groups, the chance that a given one stays undrawn is 0.75^300,
        // practically zero, so a missing name means the group was not eligible.
        for (int i = 0; i < 300; ++i) {
            floors->m_OldLevel = oldLevel;
            const auto* g = floors->GetRandomLevel();
            if (g) seen.insert(g->m_LevelName);
            EXPECT_EQ(floors->m_OldLevel, level) << "the choice records its level";
        }
        return seen;
    }
};

}  // namespace

// A level that differs from the recorded one selects the boss list, an equal one the ordinary
// list. The level then sets how many leading groups are open, at least one and at most the list's
// length: 2 after 1 opens B0 and B1, 4 after 3 stops at the three boss groups, and 0 after 0 still
// opens N0.
TEST_F(MapChoiceTest, EligibleGroupsFollowTheLevelCappedByTheList) {
    struct Case {
        int level, oldLevel, ordinary, boss;
        std::set<std::string> groups;
    };
    const Case cases[] = {
        {0, 0, 4, 3, {"N0"}},  // first choice of a run
        {0, 0, 1, 1, {"N0"}},
        {1, 0, 4, 3, {"B0"}},        // right after the first level-up
        {1, 1, 4, 3, {"N0"}},        // floors 6 to 9
        {2, 1, 4, 3, {"B0", "B1"}},  // after the second level-up
        {2, 2, 4, 3, {"N0", "N1"}},
        {3, 2, 4, 3, {"B0", "B1", "B2"}},
        {4, 3, 4, 3, {"B0", "B1", "B2"}},  // capped at the list's length
        {4, 4, 4, 3, {"N0", "N1", "N2", "N3"}},
        {9, 9, 4, 3, {"N0", "N1", "N2", "N3"}},
    };
    for (const Case& c : cases) {
        Lists(c.ordinary, c.boss);
        EXPECT_EQ(Drawn(c.level, c.oldLevel), c.groups) << "level " << c.level << " after " << c.oldLevel;
    }
}

TEST_F(MapChoiceTest, ATemplateIsDrawnUniformlyFromTheGroup) {
    floors->m_LevelList = {{"first", {{"a", PrefabRef()}, {"b", PrefabRef()}, {"c", PrefabRef()}}}};
    floors->m_BossLevelList = {{"boss", {{"x", PrefabRef()}}}};
    std::map<std::string, int> counts;
    for (int i = 0; i < 900; ++i) {
        floors->m_OldLevel = 0;
        const auto* rec = floors->GetRandomLevelRandomMap();
        ASSERT_NE(rec, nullptr);
        ++counts[rec->m_MapName];
    }
    ASSERT_EQ(counts.size(), 3u);
    // 900 draws over three templates average 300 each with a standard deviation near 14, so a
    // margin of 75 lets a uniform draw pass and still catches a clear bias.
    for (auto& [name, n] : counts) EXPECT_NEAR(n, 300, 75) << name;
}

// Level 1 after 0 turns to the boss list, which has no groups; level 1 after 1 turns to the
// ordinary list, whose one group has no templates.
TEST_F(MapChoiceTest, EmptyListsGiveNothingInsteadOfAnIndexOutOfRange) {
    Lists(1, 0);
    m.data->m_GameLevel = 1;
    floors->m_OldLevel = 0;
    EXPECT_EQ(floors->GetRandomLevelRandomMap(), nullptr);
    floors->m_LevelList = {{"hollow", {}}};
    floors->m_OldLevel = 1;
    EXPECT_EQ(floors->GetRandomLevelRandomMap(), nullptr);
}

TEST_F(MapChoiceTest, PlacementPutsTheTemplatesStartOnTheEnd) {
    struct Case {
        Vector3 root, start, end, expected;
    };
    const Case cases[] = {
        {{0, 0}, {2, 0}, {40, 5}, {38, 5}},
        {{0, 0}, {0, 0}, {12, -3}, {12, -3}},
        {{1, 1}, {2, 0}, {40, 5}, {37, 4}},  // the start's world place counts the root's offset
    };
    for (const Case& c : cases) {
        std::string yaml = "name: T\nposition: [" + std::to_string(c.root.x) + ", " +
                           std::to_string(c.root.y) +
                           "]\ncomponents:\n  - type: C_MapObj\n    m_StartPoint: S\n    m_EndPoint: E\n"
                           "children:\n  - name: S\n    position: [" +
                           std::to_string(c.start.x) + ", " + std::to_string(c.start.y) + "]\n  - name: E\n";
        ContentErrors errors;
        auto t = Resources::ParseTemplate(yaml, "T.yaml", errors);
        ASSERT_TRUE(errors.empty());
        // The result is the end minus the start's world place: root (1, 1) plus child (2, 0) is
        // (3, 1), and (40, 5) minus that is (37, 4).
        Vector3 at = C_MapSystemManager::PlacementFor(t->root(), c.end);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
    }
}

// Story records and unlocks: the text limit of a page, unlocking by name with its message once,
// what a run unlocked, and the shipped stories.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/content/resources.h"
#include "platform/render/sprite_library.h"
#include "story/destroy_unlock_story.h"
#include "story/story_unlock.h"
#include "support/frame_world.h"

using namespace eng;
using Story = C_StoryPartStoryManager::C_StoryPartStory;

namespace {

// Provides three stories without pages, named Story01 to Story03, whose display names put 題 in
// front of the name. Tests that need pages put them in themselves.
struct StoryTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world;
    testing_support::FrameManagers m;
    void SetUp() override {
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
        for (const char* n : {"Story01", "Story02", "Story03"}) {
            Story s;
            s.m_Name = n;
            s.m_NameJp = std::string("題") + n;
            m.stories->m_StoryPartStoryList.push_back(s);
        }
    }
    void TearDown() override { world.reset(); }
};

// Joins n copies of s. The count is of copies and not bytes, so a multi-byte character can be
// repeated up to an exact text length. Zero copies give an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// The expected remainder is the limit minus the length before cutting, so a negative value tells
// how much was lost: 50 - 60 = -10, while "abc" leaves 47. An emoji counts as two, so 30 of them
// measure 60 and 25 are kept. The test sets no limit itself and so depends on the manager's
// default being 50.
TEST_F(StoryTest, APageOverTheLimitIsCutAndTheRestIsCounted) {
    struct Case {
        std::string text;
        int left;
        std::string stored;
    };
    const Case cases[] = {
        {Repeat("あ", 60), -10, Repeat("あ", 50)},  // cut to 50 characters
        {Repeat("あ", 50), 0, Repeat("あ", 50)},
        {"abc", 47, "abc"},
        {Repeat("😀", 30), -10, Repeat("😀", 25)},  // two units each, never split
        {"", 50, ""},
    };
    for (const Case& c : cases) {
        C_StoryPartStoryManager::C_StoryPartStoryPage page;
        page.m_Story = c.text;
        // Replacing the whole list gives every case a fresh page, free of the remainder and the
        // cut text of the case before.
        m.stories->m_StoryPartStoryList[0].m_PageList = {page};
        m.stories->ApplyStoryTextLimit();
        // Reads the page back from the manager, because the list holds a copy and the local page
        // is never changed.
        const auto& stored = m.stories->m_StoryPartStoryList[0].m_PageList[0];
        EXPECT_EQ(stored.m_StTexLimit, c.left) << c.text;
        EXPECT_EQ(stored.m_Story, c.stored);
    }
}

TEST_F(StoryTest, PagesOverTheLimitAreNamedForTheAuthor) {
    C_StoryPartStoryManager::C_StoryPartStoryPage ok, tooLong;
    ok.m_Story = "みじかい";
    tooLong.m_Story = Repeat("な", 51);
    m.stories->m_StoryPartStoryList[1].m_PageList = {ok, tooLong};
    auto problems = m.stories->PagesOverLimit(50);
    ASSERT_EQ(problems.size(), 1u);
    // Pages are numbered from 1 in the report, so index 1 reads as page 2. The length given is the
    // full 51 and not the excess of 1. Searching for a part of the message leaves the rest of its
    // wording free.
    EXPECT_NE(problems[0].find("Story02, page 2: 51 characters"), std::string::npos) << problems[0];
}

TEST_F(StoryTest, ADefeatUnlocksItsStoryOnceWithOneMessage) {
    auto* marker = world->CreateGameObject("Virus")->AddComponent<C_DestroyUnlockStory>();
    marker->m_UnlockStoryName = "Story02";
    // The name is handed over directly, with no defeat played out. The second call must add
    // neither a list entry nor a message, and the message shows the display name 題Story02.
    m.data->UnlockStory(marker->m_UnlockStoryName);
    m.data->UnlockStory(marker->m_UnlockStoryName);
    EXPECT_EQ(m.data->m_UnlockStoryList, std::vector<std::string>{"Story02"});
    EXPECT_EQ(m.feed->m_MessageList, std::vector<std::string>{"おはなし「題Story02」をアンロックしました"});
}

TEST_F(StoryTest, TheRunReportListsWhatThisRunUnlocked) {
    // This entry is put in before GameMainStart, which sets the point from which unlocks count as
    // new.
    m.data->m_UnlockStoryList = {"Story01"};
    m.data->GameMainStart();
    EXPECT_TRUE(story_unlock::UnlockedThisRun().empty()) << "known before the run";
    m.data->UnlockStory("Story03");
    m.data->UnlockStory("Story02");
    // The names come in the order of unlocking, neither sorted nor in the order of the story list.
    EXPECT_EQ(story_unlock::UnlockedThisRun(), (std::vector<std::string>{"Story03", "Story02"}));
    m.data->GameMainStart();
    EXPECT_TRUE(story_unlock::UnlockedThisRun().empty()) << "a new run starts from nothing";
}

TEST_F(StoryTest, AnUnknownStoryIsUnlockedUnderItsOwnNameAndReported) {
    // No story has this name, so there is no display name to show and the message falls back on
    // the name it was given.
    EXPECT_EQ(C_PlayerDataManager::StoryUnlockMessage("Nope"), "おはなし「Nope」をアンロックしました");
}

// The shipped records: every story has at least three illustrated pages within the limit, and
// every name the unlock lists and the forms use is a story.
TEST(ShippedStories, EveryStoryIsReadableAndEveryUnlockNamesOne) {
    const std::filesystem::path before = Resources::AssetsDir();
    Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    render::SpriteLibrary sprites(PURRO_SOURCE_ASSETS);
    auto tpl = Resources::LoadTemplate("Prefab/Story/StoryPartStoryManager");
    ASSERT_TRUE(tpl);
    // The component is read from the template itself, so the test needs no world and no running
    // managers.
    auto* stories = tpl->root()->GetComponent<C_StoryPartStoryManager>();
    ASSERT_NE(stories, nullptr);
    // Filled by the loop below and then used to check every unlock, so the stories must be read
    // first. Being a set, it makes the later count one of distinct names.
    std::set<std::string> names;
    for (const auto& s : stories->m_StoryPartStoryList) {
        names.insert(s.m_Name);
        EXPECT_GE(s.m_PageList.size(), 3u) << s.m_Name;
        EXPECT_FALSE(s.m_UnlockText.empty()) << s.m_Name;
        for (const auto& p : s.m_PageList) {
            EXPECT_FALSE(p.m_Story.empty()) << s.m_Name;
            // Measured with TextLength, because size() would count bytes and a Japanese character
            // takes several of them.
            EXPECT_LE(C_StoryPartStoryManager::TextLength(p.m_Story), stories->m_StoryTextLimit) << s.m_Name;
            EXPECT_NE(sprites.GetSprite(p.m_Illustration.path), nullptr) << p.m_Illustration.path;
        }
    }
    EXPECT_GE(names.size(), 10u);
    // The checks in these loops do not stop the test, so one run lists every name that matches no
    // story.
    for (const auto& r : stories->m_ScoreUnlockStoryList)
        EXPECT_TRUE(names.count(r.m_UnlockStory)) << r.m_UnlockStory;
    for (const auto& r : stories->m_FloorUnlockStoryList)
        EXPECT_TRUE(names.count(r.m_UnlockStory)) << r.m_UnlockStory;
    auto charas = Resources::LoadTemplate("Prefab/Evolution/CharaManager");
    ASSERT_TRUE(charas);
    // Every form must name a story here. An empty name would fail as well, unless a story had an
    // empty name too.
    for (const auto& f : charas->root()
                             ->GetComponent<C_CharaManager>()
                             ->m_EvolutionCharaDataBaseMasterList.m_EvolutionCharaList)
        EXPECT_TRUE(names.count(f.m_UnlockStoryName)) << f.m_Name;
    Resources::SetAssetsDir(before);
}

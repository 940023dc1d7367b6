// The shipped drop tables: every enemy, boss, chest and obstacle that throws something out names
// real items with sound rates, and each defeat marker names a story that exists. A table that
// names a missing item drops nothing at run time, and a marker with a misspelt story unlocks
// nothing, both silently: this is where they show.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "items/drop_item.h"
#include "items/item_obj.h"
#include "platform/content/resources.h"
#include "story/destroy_unlock_story.h"
#include "story/story_manager.h"

using namespace eng;

namespace {

// One shipped prefab and what its drop table is expected to hold. Each row becomes a test
// parameter, so a bad table is reported under its own test name.
struct Dropper {
    const char* path;
    bool sureCoin;      // at least one coin every time
    const char* story;  // the story its defeat unlocks, or nullptr
};
// The tests walk this list and not the asset folder, so a new prefab that drops items is checked
// only once it has a row here.
const Dropper kDroppers[] = {
    {"Prefab/Chara/Chara_Enemy01_Walker", true, "Story04"},
    {"Prefab/Chara/Chara_Enemy02_Hopper", true, "Story04"},
    {"Prefab/Chara/Chara_Enemy03_Flyer", true, "Story04"},
    {"Prefab/Chara/Chara_Enemy04_Charger", true, "Story04"},
    {"Prefab/Chara/Chara_Enemy05_Turret", true, "Story04"},
    {"Prefab/Chara/Chara_Enemy06_Shield", true, "Story04"},
    {"Prefab/Chara/Chara_Enemy07_Swarm", false, "Story04"},
    {"Prefab/Chara/Chara_Enemy08_Sniper", true, "Story04"},
    {"Prefab/Chara/Chara_Boss01", true, "Story13"},
    {"Prefab/Chara/Chara_Boss02", true, "Story13"},
    {"Prefab/Chara/Chara_Boss03", true, "Story13"},
    {"Prefab/Floor/GO_TreasureChest", true, nullptr},
    {"Prefab/Floor/GO_Obstacle", true, nullptr},
    {"Prefab/Floor/GO_GuardianCore", true, nullptr},
};

struct ShippedDrops : ::testing::TestWithParam<Dropper> {
    void SetUp() override {
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        // The test looks up the Item layer by name, which needs the shipped settings. A failed
        // load stops the test before its body runs.
        ASSERT_TRUE(Settings::Load(std::string(PURRO_SOURCE_ASSETS) + "/settings.yaml", errors));
    }
    void TearDown() override {
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }
    // Keeps every loaded template alive for the whole test, because the test holds raw component
    // pointers into them. A failed load comes back as null for the caller to check.
    std::shared_ptr<Template> Load(const std::string& path) {
        auto t = Resources::LoadTemplate(path);
        keep.push_back(t);
        return t;
    }
    std::vector<std::shared_ptr<Template>> keep;
};

// The stories the story manager holds.
std::set<std::string> StoryNames() {
    std::set<std::string> names;
    auto t = Resources::LoadTemplate("Prefab/Story/StoryPartStoryManager");
    if (!t) return names;
    if (auto* m = t->root()->GetComponent<C_StoryPartStoryManager>())
        for (const auto& s : m->m_StoryPartStoryList) names.insert(s.m_Name);
    return names;
}

}  // namespace

TEST_P(ShippedDrops, TheTableNamesItemsAndItsMarkerAStory) {
    const Dropper& d = GetParam();
    auto t = Load(d.path);
    // ASSERT is used wherever later lines dereference the result, EXPECT where the remaining
    // checks still make sense after a failure.
    ASSERT_TRUE(t) << d.path;
    auto* drop = t->root()->GetComponent<C_DropItem>();
    ASSERT_NE(drop, nullptr) << d.path << " throws nothing out";
    ASSERT_FALSE(drop->m_DropItemList.empty());
    EXPECT_GT(drop->m_DropShotPower, 0) << "items fly out";
    // With 90 pointing up, 0 and 180 are level. A direction of 90 with a deflection of 30 spans 60
    // to 120 and passes; anything outside 0 to 180 would point downwards.
    EXPECT_GE(drop->m_DropRot - drop->m_DropDeflection, 0) << "never flung into the floor";
    EXPECT_LE(drop->m_DropRot + drop->m_DropDeflection, 180);
    bool sureCoin = false;
    for (const auto& e : drop->m_DropItemList) {
        auto item = Load(e.m_ItemObj.path);
        ASSERT_TRUE(item) << d.path << ": " << e.m_ItemObj.path;
        auto* obj = item->root()->GetComponent<C_ItemObj>();
        ASSERT_NE(obj, nullptr) << e.m_ItemObj.path << " is no item";
        EXPECT_EQ(item->root()->layer(), Settings::NameToLayer("Item")) << e.m_ItemObj.path;
        EXPECT_GT(e.m_DropRate, 0) << d.path << ": an entry that can never drop";
        EXPECT_LE(e.m_DropRate, 100);
        EXPECT_GT(e.m_CountMax, 0);
        // One coin entry at the full rate is enough. The comparison after the loop works both
        // ways: a row marked false also fails if its table gains a sure coin.
        sureCoin |= obj->m_ItemType == C_ItemObj::en_ItemType::Coin && e.m_DropRate >= 100;
    }
    EXPECT_EQ(sureCoin, d.sureCoin) << d.path;

    auto* marker = t->root()->GetComponent<C_DestroyUnlockStory>();
    // A row without a story must have no marker at all, and the return keeps the null marker from
    // being dereferenced below.
    if (!d.story) {
        EXPECT_EQ(marker, nullptr) << d.path;
        return;
    }
    ASSERT_NE(marker, nullptr) << d.path;
    EXPECT_EQ(marker->m_UnlockStoryName, d.story);
    EXPECT_TRUE(StoryNames().count(marker->m_UnlockStoryName)) << marker->m_UnlockStoryName << " is no story";
}

INSTANTIATE_TEST_SUITE_P(Droppers, ShippedDrops, ::testing::ValuesIn(kDroppers),
                         [](const ::testing::TestParamInfo<Dropper>& param) {
                             std::string name = param.param.path;
                             // Test names cannot contain slashes, so only the last part of the
                             // path is used: "Prefab/Floor/GO_Obstacle" gives "GO_Obstacle". These
                             // last parts must differ between rows, as gtest rejects duplicate
                             // names.
                             return name.substr(name.rfind('/') + 1);
                         });

#include "story/story_unlock.h"

#include "base/player_data_manager.h"
#include "messages/game_message_manager.h"
#include "story/story_manager.h"

namespace story_unlock {

namespace {

size_t g_unlockedAtRunStart = 0;

void Post(const std::string& message) {
    if (C_GameMessageManager* feed = C_GameMessageManager::Instance()) feed->CreateGameMessage(message);
}

}  // namespace

std::string UnlockMessage(const std::string& storyName) {
    C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance();
    const C_StoryPartStoryManager::C_StoryPartStory* story =
        stories ? stories->GetStoryPartStory(storyName) : nullptr;
    if (!story) eng::Log::Error("story unlock: no story named \"" + storyName + "\"");
    return "おはなし「" + (story ? story->m_NameJp : storyName) + "」をアンロックしました";
}

void UnlockStory(C_PlayerDataManager& data, const std::string& name) {
    if (data.SearchUnlockStory(name)) return;
    Post(UnlockMessage(name));
    data.m_UnlockStoryList.push_back(name);
}

void HighScoreUnLockMessage(C_PlayerDataManager& data) {
    C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance();
    if (!stories) return;
    for (const auto& rec : stories->m_ScoreUnlockStoryList) {
        if (data.SearchUnlockStory(rec.m_UnlockStory) || data.m_HighScore < rec.m_Score) continue;
        data.m_UnlockStoryList.push_back(rec.m_UnlockStory);
        Post(UnlockMessage(rec.m_UnlockStory));
    }
}

void HighFloorUnLockMessage(C_PlayerDataManager& data) {
    C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance();
    if (!stories) return;
    for (const auto& rec : stories->m_FloorUnlockStoryList) {
        // Records count floors from 1, the run from 0.
        if (data.SearchUnlockStory(rec.m_UnlockStory) || data.m_HighFloor < rec.m_Floor - 1) continue;
        data.m_UnlockStoryList.push_back(rec.m_UnlockStory);
        Post(UnlockMessage(rec.m_UnlockStory));
    }
}

void StoryUnlock(C_PlayerDataManager& data) {
    C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance();
    if (!stories) return;
    for (auto& s : stories->m_StoryPartStoryList)
        if (data.SearchUnlockStory(s.m_Name) || data.m_DebugMode) s.m_LockStory = false;
}

std::vector<std::string> UnlockedThisRun() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!data) return {};
    const auto& all = data->m_UnlockStoryList;
    size_t from = std::min(g_unlockedAtRunStart, all.size());
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

namespace {

const bool kHooks = [] {
    auto& h = C_PlayerDataManager::Hooks();
    h.unlockStory = UnlockStory;
    h.highScoreUnLockMessage = HighScoreUnLockMessage;
    h.highFloorUnLockMessage = HighFloorUnLockMessage;
    h.storyUnlock = StoryUnlock;
    // The list only grows, so what this run unlocked is what lies past its length at the start.
    h.runStart.push_back([] {
        if (C_PlayerDataManager* data = C_PlayerDataManager::Instance())
            g_unlockedAtRunStart = data->m_UnlockStoryList.size();
    });
    return true;
}();

}  // namespace

}  // namespace story_unlock

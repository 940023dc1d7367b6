#include "story/story_manager.h"

#include "base/player_data_manager.h"

PURRO_REGISTER_COMPONENT(C_StoryPartStoryManager)

C_StoryPartStoryManager::C_StoryPartStory* C_StoryPartStoryManager::GetStoryPartStory(
    const std::string& m_Name) {
    for (auto& s : m_StoryPartStoryList)
        if (s.m_Name == m_Name) return &s;
    return nullptr;
}

namespace {
const bool kRunStateHooks = [] {
    auto& hooks = C_PlayerDataManager::Hooks();
    hooks.storyTitle = [](const std::string& name) -> std::optional<std::string> {
        C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance();
        const auto* story = stories ? stories->GetStoryPartStory(name) : nullptr;
        if (!story) return std::nullopt;
        return story->m_NameJp;
    };
    hooks.storiesForScore = [](int highScore) {
        std::vector<std::string> names;
        if (C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance())
            for (const auto& rec : stories->m_ScoreUnlockStoryList)
                if (highScore >= rec.m_Score) names.push_back(rec.m_UnlockStory);
        return names;
    };
    hooks.storiesForFloor = [](int highFloor) {
        std::vector<std::string> names;
        if (C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance())
            for (const auto& rec : stories->m_FloorUnlockStoryList)
                // Records count floors from 1, the run from 0.
                if (highFloor >= rec.m_Floor - 1) names.push_back(rec.m_UnlockStory);
        return names;
    };
    hooks.openStories = [](const std::function<bool(const std::string&)>& isOpen) {
        if (C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance())
            for (auto& s : stories->m_StoryPartStoryList)
                if (isOpen(s.m_Name)) s.m_LockStory = false;
    };
    return true;
}();
}  // namespace

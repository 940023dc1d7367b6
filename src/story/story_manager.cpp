#include "story/story_manager.h"

PURRO_REGISTER_COMPONENT(C_StoryPartStoryManager)

C_StoryPartStoryManager::C_StoryPartStory* C_StoryPartStoryManager::GetStoryPartStory(
    const std::string& m_Name) {
    for (auto& s : m_StoryPartStoryList)
        if (s.m_Name == m_Name) return &s;
    return nullptr;
}

/*
 * Keeps the list of unlocked stories free of duplicates and announces each new one through the
 * registered parts. The parts hold the unlock rules and titles: they name the stories a score or
 * floor earns, and UnlockStory adds the ones not yet listed. Opening the stories is a separate
 * step that hands the parts a test against that list.
 */
#include "base/story_unlocks.h"

#include <algorithm>
#include <optional>

#include "base/run_state_part.h"
#include "platform/content/texts.h"
#include "platform/engine.h"

std::string StoryUnlocks::StoryUnlockMessage(const std::string& storyName) {
    std::optional<std::string> title;
    // The first part that knows the title wins; if none does, the story's own name is shown.
    for (RunStatePart* part : RunStatePart::All())
        if (!title) title = part->StoryTitle(storyName);
    if (!title) eng::Log::Error("C_PlayerDataManager: no story named \"" + storyName + "\"");
    return eng::Texts::Format("feed.story_unlocked", {{"title", title.value_or(storyName)}});
}

bool StoryUnlocks::SearchUnlockStory(const std::string& s_UnlockStory) const {
    return std::find(m_UnlockStoryList.begin(), m_UnlockStoryList.end(), s_UnlockStory) !=
           m_UnlockStoryList.end();
}

void StoryUnlocks::UnlockStory(const std::string& s_UnlockStoryName) {
    // Rules may name a story again at every new record, so a known one returns before any message
    // is posted.
    if (SearchUnlockStory(s_UnlockStoryName)) return;
    m_UnlockStoryList.push_back(s_UnlockStoryName);
    const std::string message = StoryUnlockMessage(s_UnlockStoryName);
    for (RunStatePart* part : RunStatePart::All()) part->PostGameMessage(message);
}

void StoryUnlocks::UnlockStoriesForScore(int highScore) {
    for (RunStatePart* part : RunStatePart::All())
        for (const std::string& name : part->StoriesForScore(highScore)) UnlockStory(name);
}

void StoryUnlocks::UnlockStoriesForFloor(int highFloor) {
    for (RunStatePart* part : RunStatePart::All())
        for (const std::string& name : part->StoriesForFloor(highFloor)) UnlockStory(name);
}

void StoryUnlocks::OpenUnlockedStories(bool all) const {
    auto isOpen = [this, all](const std::string& name) { return all || SearchUnlockStory(name); };
    for (RunStatePart* part : RunStatePart::All()) part->OpenStories(isOpen);
}

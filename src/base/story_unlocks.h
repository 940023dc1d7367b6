#pragma once
// The stories and characters the player has unlocked (kept in the save), and how a story gets
// unlocked: by the player's deed (UnlockStory) or by a record a rule rewards (a high score, a
// deepest floor), each once, with a message in the feed. The run state holds them
// (C_PlayerDataManager derives this).
#include <string>
#include <vector>

#include "platform/engine.h"

class StoryUnlocks {
public:
    std::vector<std::string> m_UnlockStoryList;
    std::vector<std::string> m_UnlockCharaList;

    template <class V>
    void UnlockFields(V& v) {
        PURRO_FIELD(m_UnlockStoryList);
        PURRO_FIELD(m_UnlockCharaList);
    }

    bool SearchUnlockStory(const std::string& s_UnlockStory) const;
    // "おはなし「<title>」をアンロックしました" (the evolution posts it too).
    static std::string StoryUnlockMessage(const std::string& storyName);
    // Unlocks the story and posts its message, unless it is unlocked already.
    void UnlockStory(const std::string& s_UnlockStoryName);

protected:
    // Unlocks the stories whose rule the record meets, in rule order.
    void UnlockStoriesForScore(int highScore);
    void UnlockStoriesForFloor(int highFloor);
    // Opens the unlocked stories in the story screens; `all` opens every one.
    void OpenUnlockedStories(bool all) const;
};

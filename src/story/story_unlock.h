#pragma once
// The story unlock rules: by name (a defeat, an evolution), by high score and by deepest
// floor, each with its message in the game feed, and the story list's copy of the locks. The
// run state reaches them through its progress hooks, filled here at start-up.
#include <string>
#include <vector>

class C_PlayerDataManager;

namespace story_unlock {

// "おはなし「<title>」をアンロックしました" for the story of that name (its name when unknown).
std::string UnlockMessage(const std::string& storyName);
void UnlockStory(C_PlayerDataManager& data, const std::string& name);
void HighScoreUnLockMessage(C_PlayerDataManager& data);
void HighFloorUnLockMessage(C_PlayerDataManager& data);
void StoryUnlock(C_PlayerDataManager& data);

// Stories unlocked since the current run started, in unlock order (for the run report).
std::vector<std::string> UnlockedThisRun();

}  // namespace story_unlock

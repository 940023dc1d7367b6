#pragma once
// What the current run unlocked, for the run report: the unlocked list only grows, so it is
// what lies past the list's length at the run's start.
#include <string>
#include <vector>

namespace story_unlock {

// Stories unlocked since the current run started, in unlock order.
std::vector<std::string> UnlockedThisRun();

}  // namespace story_unlock

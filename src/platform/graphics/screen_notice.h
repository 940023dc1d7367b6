#pragma once
// A notice across the top of the screen, over everything, for some seconds of real time: for
// what a player must learn at once and would never read in a log (this game is not saved).
#include <string>

namespace eng {

// Drawn from the next frame on by the current world's render system (nothing without one).
void ShowScreenNotice(std::string title, std::string detail, float seconds = 10);

}  // namespace eng

#pragma once
// The player's evolution: the check every frame that turns
// collected Purronomin into an evolution, the weighted draw among the current form's
// successors, and applying a form (picture, a new weapon point with the form's weapon, earlier
// weapons kept). The run state reaches these through its progress hooks, filled here.
#include <string>
#include <vector>

class C_PlayerDataManager;

namespace evolution {

constexpr const char* kEvolutionSE = "MAGIC_SPELL_Bending_Synth_Climb_stereo";
constexpr int kFanfareSpaces = 17;  // ideographic spaces after the fanfare

void PlayerEvolutionStatusNowEvoSet(C_PlayerDataManager& data);
void PurronominCountEvolutionCheck(C_PlayerDataManager& data);
void SetNextCharaRandomEvolution(C_PlayerDataManager& data);

// The fanfare line ("ぱんぱかぱーん") and 17 U+3000.
std::string FanfareMessage();
// Forms reached by evolving in the current run, in order (m_Name).
const std::vector<std::string>& EvolvedThisRun();

}  // namespace evolution

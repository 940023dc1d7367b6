#pragma once
// What the run state (C_PlayerDataManager) asks of the subsystems above base/: the character
// registry's forms, the stories, the message feed, the result ad, the evolution step, and the
// run counters every subsystem resets when a run starts. Each such subsystem derives one part
// from this, overrides what it answers for and registers it once at start-up; the run state
// asks every registered part. A question no part answers gets the default below.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct C_EvolutionCharaMaster;
class C_PlayerDataManager;

class RunStatePart {
public:
    virtual ~RunStatePart() = default;

    // The registry's master list of forms; null from a part that does not hold it.
    virtual const C_EvolutionCharaMaster* EvolutionMaster() { return nullptr; }
    // The shown name of a story; nothing from a part that does not know it.
    virtual std::optional<std::string> StoryTitle(const std::string&) { return std::nullopt; }
    // The stories whose unlock rule a high score or a deepest floor meets, in rule order.
    virtual std::vector<std::string> StoriesForScore(int) { return {}; }
    virtual std::vector<std::string> StoriesForFloor(int) { return {}; }
    // Opens the stories for which isOpen is true; the others stay as they are.
    virtual void OpenStories(const std::function<bool(const std::string&)>&) {}
    virtual void PostGameMessage(const std::string&) {}
    virtual void ShowResultAd() {}
    // The evolution step: applies the current form to the character shown (true when done;
    // with no part doing it only the picture changes), the per-frame check, the evolution.
    virtual bool ApplyNowEvolution(C_PlayerDataManager&) { return false; }
    virtual void PurronominCountEvolutionCheck(C_PlayerDataManager&) {}
    virtual void SetNextCharaRandomEvolution(C_PlayerDataManager&) {}
    // A run starts (GameMainStart): the part's counters of the run start over.
    virtual void RunStart() {}

    // Parts live as long as the process (static objects of their subsystems).
    static bool Register(RunStatePart& part);
    static const std::vector<RunStatePart*>& All();
};

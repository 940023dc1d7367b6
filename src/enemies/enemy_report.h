#pragma once
// Figures of the enemies and bosses of a run, for the run report: per kind how many are alive,
// how many were defeated and how many attacks they began; per boss its phase and hit points.
#include <map>
#include <string>

namespace eng {
class GameObject;
}

namespace purro::enemies {

struct KindStats {
    int spawned = 0;
    int gone = 0;
    int defeated = 0;
    int attacks = 0;
    int barsShown = 0;  // ones whose hit-point bar was placed over them on the screen
    int live() const { return spawned - gone; }
};

struct BossStats {
    int phase = 0;  // 1-based index of the current phase, 0 before the first
    float hit_points = 0;
    float x = 0, y = 0;  // where it stood last
};

// Resets the figures whenever a new scene becomes active (a run starts with its scene).
void WatchRunStarts();
void NoteSpawn(const std::string& kind);
void NoteGone(const std::string& kind, bool defeated);
void NoteAttack(const std::string& kind);
void NoteBarShown(const std::string& kind);
void NoteBoss(const eng::GameObject* boss, int phase, float hitPoints);

const std::map<std::string, KindStats>& Kinds();
const std::map<std::string, BossStats>& Bosses();
// Called at run start.
void ResetStats();

}  // namespace purro::enemies

#pragma once
// What last hurt the player in the current run (a pit, the map wall, a hazard, an enemy), so
// that the end of a run can say what ended it. Reset at run start.
#include <string>

namespace eng {
class GameObject;
}

namespace purro {

struct PlayerHit {
    enum class Kind { None, Pit, Wall, Hazard, Enemy };
    Kind kind = Kind::None;
    std::string source;  // the enemy's object name, without a clone's suffix

    static PlayerHit& Last();
    static void Note(Kind kind, const eng::GameObject* source = nullptr);
};

const char* PlayerHitKindName(PlayerHit::Kind kind);

}  // namespace purro

/*
 * Keeps one process-wide record of the latest hit on the player. Note overwrites it with each hit,
 * and a part registered with the run state empties it at run start, so a hit never carries over
 * into the next run.
 */
#include "combat/player_hit.h"

#include "base/player_data_manager.h"
#include "platform/core/game_object.h"

namespace purro {

PlayerHit& PlayerHit::Last() {
    static PlayerHit last;
    return last;
}

void PlayerHit::Note(Kind kind, const eng::GameObject* source) {
    PlayerHit& last = Last();
    last.kind = kind;
    // Cleared before the null check, so a hit without a source doesn't keep the previous hit's
    // name.
    last.source.clear();
    if (!source) return;
    last.source = source->name();
    // Cuts from the marker to the end: "Bat(Clone)" becomes "Bat".
    const size_t clone = last.source.find("(Clone)");
    if (clone != std::string::npos) last.source.erase(clone);
}

const char* PlayerHitKindName(PlayerHit::Kind kind) {
    switch (kind) {
        case PlayerHit::Kind::None: return "none";
        case PlayerHit::Kind::Pit: return "pit";
        case PlayerHit::Kind::Wall: return "wall";
        case PlayerHit::Kind::Hazard: return "hazard";
        case PlayerHit::Kind::Enemy: return "enemy";
    }
    return "none";
}

namespace {
// A run starts with no hit remembered.
class HitPart : public RunStatePart {
public:
    void RunStart() override { PlayerHit::Last() = PlayerHit{}; }
};
HitPart g_part;
const bool kPart = RunStatePart::Register(g_part);
}  // namespace

}  // namespace purro

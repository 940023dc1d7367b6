#pragma once
// Figures of the player's weapons for the run report, reset when a run starts.
#include <cstdint>
#include <string>
#include <vector>

namespace weapon_stats {

struct Figures {
    int64_t shotsFired = 0;  // shots and attack objects created by the player's weapons
    int64_t hits = 0;        // contacts of those that lowered a target's hit points
    double damageDealt = 0;  // hit points taken by those contacts
    // The player's last long-range shot: where it started, its angle (degrees) and the aim
    // point it was fired at.
    bool lastShot = false;
    float lastShotX = 0, lastShotY = 0, lastShotAngle = 0, lastAimX = 0, lastAimY = 0;
    // Weapons the player took from weapon chips, in order: the point, the weapon's name and
    // the frame.
    struct Switch {
        std::string point;
        std::string weapon;
        int64_t frame = 0;
    };
    std::vector<Switch> switched;
};

Figures& Current();
void Reset();

}  // namespace weapon_stats

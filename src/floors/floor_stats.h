#pragma once
// What the floors of the current run have done, for the run report.
#include <string>
#include <vector>

struct FloorStats {
    int cleared = 0;                      // floors whose gate opened
    int keyTargetsDestroyed = 0;          // key targets destroyed during battles (not by a clear)
    int bossFloors = 0;                   // boss floors whose battle began
    std::vector<std::string> passed;      // names of the cleared floors, in order
    std::vector<int> battleStartObjects;  // live objects of the loaded scenes as each battle began
    int spawnersTriggered = 0;            // active trigger-started spawners the player walked into
    int spawnerSpawns = 0;                // characters the spawners created
    int spawnersCleared = 0;              // active spawners whose last wave ended
    float moverUnits = 0;                 // units the lifts and movers travelled

    // Counters start over with the first battle of each run.

    static FloorStats& Run();
    static void ResetForRun() { Run() = FloorStats{}; }
};

/*
 * Holds the single set of floor counters, created on first use.
 */
#include "floors/floor_stats.h"

FloorStats& FloorStats::Run() {
    static FloorStats stats;
    return stats;
}

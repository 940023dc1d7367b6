#pragma once
// What the player collected in the current run, for the run report: coins and Purronomin by
// value, potions and weapon chips (those that handed over their weapon) by count. Reset at run
// start.
#include "items/item_obj.h"

struct ItemCounts {
    int coins = 0;
    int purronomin = 0;
    int potions = 0;
    int weaponChips = 0;

    static ItemCounts& Run();
    static void Add(C_ItemObj::en_ItemType type, int amount);
    static void Reset() { Run() = ItemCounts{}; }
};

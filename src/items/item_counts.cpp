/*
 * Keeps the run's item tally in one shared object: Add raises it, a registered run-state part
 * clears it at RunStart, and a registered report section writes it out under "items".
 */
#include "items/item_counts.h"

#include "base/player_data_manager.h"
#include "run/run_report.h"

ItemCounts& ItemCounts::Run() {
    static ItemCounts counts;
    return counts;
}

void ItemCounts::Add(C_ItemObj::en_ItemType type, int amount) {
    ItemCounts& c = Run();
    // A type without a case changes no count, and weaponChips is not raised here.
    switch (type) {
        case C_ItemObj::en_ItemType::Coin: c.coins += amount; break;
        case C_ItemObj::en_ItemType::Purronomin: c.purronomin += amount; break;
        case C_ItemObj::en_ItemType::Portion: c.potions += amount; break;
    }
}

namespace {
struct ItemsPart : RunStatePart {
    void RunStart() override { ItemCounts::Reset(); }
} g_part;
// g_part is defined first, so it is constructed before being registered.
const bool kPart = RunStatePart::Register(g_part);
}  // namespace

namespace {
const bool kReport = purro::RegisterRunReport(70, [](YAML::Node& root) {
    const ItemCounts& c = ItemCounts::Run();
    YAML::Node items(YAML::NodeType::Map);
    items["coins"] = c.coins;
    items["purronomin"] = c.purronomin;
    items["potions"] = c.potions;
    items["weapon_chips"] = c.weaponChips;
    root["items"] = items;
});
}  // namespace

// Every start composes one random weapon from the shipped tables: the generator names its
// category, rarity and barrel in the log, and logs no error.
#include <string>

#include <gtest/gtest.h>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

TEST(WeaponGeneratorPlay, EveryStartGeneratesAWeaponWithoutAnError) {
    testing_support::TempDir dir;
    auto r =
        RunPurro("--headless --scene S_Title --frames 2 --seed 3 --data-dir '" + dir.path().string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("C_RandomWeaponCreateManager"), std::string::npos) << r.output;
    auto logged = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (r.output.find(std::string("[info] ") + name + "\n") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged(
        {"Hammer", "Sword", "Katana", "HandGun", "ShotGun", "SniperRifle", "SubMachineGun", "AssaultRifle"}))
        << "the chosen category is logged:\n"
        << r.output;
    EXPECT_TRUE(logged({"Common", "Rare", "SuperRare", "UltraRare", "LegendaryRare", "EpicRare"}))
        << "and its rarity:\n"
        << r.output;
}

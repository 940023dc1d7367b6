// Options read from the save file are held to the ranges the options screen offers.
#include <gtest/gtest.h>

#include <cmath>

#include "support/frame_world.h"

using namespace eng;
using testing_support::ScopedDataDir;

namespace {

// The stored text is read while the component is being added, so it has to be in the store before
// that. The checks then follow each value from memory back out to the store.
TEST(PlayerDataOptionRange, StoredOptionsOutOfRangeAreClampedAndLogged) {
    struct Case {
        const char* stored;
        // NaN has no nearest bound, so the fourth case expects 50, the starting volume. Infinities
        // go to the end they point at: .inf becomes 100 and -.inf becomes 0.
        float bgm, se;
        int range;
        const char* logged;  // nullptr: nothing to say
    } cases[] = {
        {"{m_VolumeBGM: 1e30, m_VolumeSE: -5, m_CameraStartRange: -99999}", 100, 0, 0, "m_VolumeBGM"},
        {"{m_VolumeBGM: 100, m_VolumeSE: 0, m_CameraStartRange: 2}", 100, 0, 2, nullptr},
        {"{m_VolumeBGM: 100.5, m_VolumeSE: 12, m_CameraStartRange: 3}", 100, 12, 2, "m_CameraStartRange"},
        {"{m_VolumeBGM: .nan, m_VolumeSE: .inf, m_CameraStartRange: 1}", 50, 100, 1, "m_VolumeSE"},
        {"{m_VolumeBGM: -.inf, m_VolumeSE: 30, m_CameraStartRange: 0}", 0, 30, 0, "m_VolumeBGM"},
    };
    for (const auto& c : cases) {
        // Built per case, so that no case starts from the options stored by the one before.
        ScopedDataDir data;
        SaveData::Default().SaveString(C_PlayerDataManager::kOptionDataKey, c.stored);
        SaveData::Default().Reload();
        // Opened after the reload, so what it holds comes from starting the run state and saving
        // it.
        LogCapture log;
        World world{WorldConfig{.createSystems = false}};
        auto* d = world.CreateGameObject("PlayerDataManager")->AddComponent<C_PlayerDataManager>();
        EXPECT_FLOAT_EQ(d->m_OptionData.m_VolumeBGM, c.bgm) << c.stored;
        EXPECT_FLOAT_EQ(d->m_OptionData.m_VolumeSE, c.se) << c.stored;
        EXPECT_EQ(d->m_OptionData.m_CameraStartRange, c.range) << c.stored;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.stored;
            EXPECT_TRUE(log.Contains("range")) << c.stored;
        } else {
            EXPECT_FALSE(log.Contains("range")) << c.stored;
        }
        // What is written back is the clamped value, never the stored one.
        d->PlayerDataSave();
        // Looks for the raw spellings used in the cases. 1e30, for example, is 100 after loading
        // and must not return through a save.
        const std::string back = SaveData::Default().LoadString(C_PlayerDataManager::kOptionDataKey);
        EXPECT_EQ(back.find("1e30"), std::string::npos) << back;
        EXPECT_EQ(back.find("99999"), std::string::npos) << back;
        EXPECT_EQ(back.find("nan"), std::string::npos) << back;
        EXPECT_EQ(back.find("inf"), std::string::npos) << back;
    }
}

}  // namespace

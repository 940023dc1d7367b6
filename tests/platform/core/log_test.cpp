/*
 * Shows that nested log captures both collect: the inner one's error also reaches the outer, which
 * outlives it.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"

TEST(Log, CaptureCollectsLinesAndNests) {
    eng::LogCapture outer;
    {
        eng::LogCapture inner;
        eng::Log::Error("X is nothing");
        EXPECT_TRUE(inner.Contains(" is nothing"));
    }
    eng::Log::Warning("second");
    EXPECT_EQ(outer.Lines().size(), 2u);
    EXPECT_EQ(outer.Lines()[0].level, eng::LogLevel::Error);
}

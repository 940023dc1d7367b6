/*
 * Checks that log lines reach nested captures and that repeated warnings and errors are folded on
 * stderr. The folding tests run their writes through one helper, which returns the printed text
 * once the pending counts are flushed. Repeat counts outlive a flush and are shared by the whole
 * process, so each test writes texts of its own.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"

#include <functional>
#include <string>
#include <vector>

TEST(Log, CaptureCollectsLinesAndNests) {
    eng::LogCapture outer;
    {
        eng::LogCapture inner;
        eng::Log::Error("X is nothing");
        EXPECT_TRUE(inner.Contains(" is nothing"));
    }
    eng::Log::Warning("second");
    // The error was written while the inner capture was active, yet the outer one holds it too,
    // ahead of the warning.
    EXPECT_EQ(outer.Lines().size(), 2u);
    EXPECT_EQ(outer.Lines()[0].level, eng::LogLevel::Error);
}

namespace {

// What the log printed to stderr while `write` ran, then flushed.
std::string Printed(const std::function<void()>& write) {
    const eng::LogLevel before = eng::Log::PrintLevel();
    // Information must pass the print level too, or the expected "[info]" lines would be missing.
    eng::Log::SetPrintLevel(eng::LogLevel::Info);
    testing::internal::CaptureStderr();
    write();
    // Must come before the captured text is taken: counts still pending are printed here, such as
    // "(x 2)" after two writes.
    eng::Log::FlushRepeats();
    std::string out = testing::internal::GetCapturedStderr();
    eng::Log::SetPrintLevel(before);
    return out;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(Log, ARepeatedWarningOrErrorIsPrintedOnceWithItsCount) {
    struct Case {
        const char* name;
        eng::LogLevel level;
        int times;
        std::vector<std::string> lines;  // every line printed, in order
    };
    // A count is printed on reaching 10, 100 and 1000, and the flush adds the total if it is not
    // yet shown: 3600 writes end with "(x 3600)", while ten writes get no second "(x 10)".
    const Case cases[] = {
        {"once", eng::LogLevel::Error, 1, {"[error] fold-once"}},
        {"twice", eng::LogLevel::Error, 2, {"[error] fold-twice", "[error] fold-twice (x 2)"}},
        {"ten", eng::LogLevel::Warning, 10, {"[warning] fold-ten", "[warning] fold-ten (x 10)"}},
        {"a frame's worth for a minute",
         eng::LogLevel::Error,
         3600,
         {"[error] fold-a frame's worth for a minute", "[error] fold-a frame's worth for a minute (x 10)",
          "[error] fold-a frame's worth for a minute (x 100)",
          "[error] fold-a frame's worth for a minute (x 1000)",
          "[error] fold-a frame's worth for a minute (x 3600)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogCapture capture;
        const std::string text = std::string("fold-") + c.name;
        const std::string out = Printed([&] {
            for (int i = 0; i < c.times; ++i) eng::Log::Write(c.level, text);
        });
        std::string expected;
        for (const auto& l : c.lines) expected += l + "\n";
        EXPECT_EQ(out, expected);
        // Whoever reads the log in the program still sees every line.
        EXPECT_EQ(capture.Count(text), static_cast<size_t>(c.times));
    }
}

TEST(Log, FoldingKeepsOtherLinesAndTheOrderOfNewOnes) {
    const std::string out = Printed([] {
        for (int i = 0; i < 3; ++i) {
            eng::Log::Error("mix-a");
            eng::Log::Warning("mix-a");  // another level is another line
            eng::Log::Info("mix-info");  // information is never folded
        }
        eng::Log::Error("mix-b");
    });
    // New lines appear at once, while the counts of 3 wait for the flush and so follow "mix-b", in
    // the order their lines first appeared.
    EXPECT_EQ(out,
              "[error] mix-a\n[warning] mix-a\n[info] mix-info\n[info] mix-info\n[info] mix-info\n"
              "[error] mix-b\n[error] mix-a (x 3)\n[warning] mix-a (x 3)\n");
    // Shown counts are not shown again; a later repeat is counted on.
    EXPECT_EQ(Printed([] {}), "");
    // Three earlier writes plus this one make 4, printed by the flush.
    EXPECT_EQ(Printed([] { eng::Log::Error("mix-a"); }), "[error] mix-a (x 4)\n");
}

TEST(Log, AFoldedLineWithControlBytesIsEscapedWithItsCount) {
    const std::string out = Printed([] {
        eng::Log::Error("esc\x1b[2Jline");
        eng::Log::Error("esc\x1b[2Jline");
    });
    // The raw escape byte would let a logged text drive the terminal, here to clear the screen.
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(Occurrences(out, "(x 2)"), 1u) << out;
}

/*
 * Runs IsValidUtf8 over a table of named valid and invalid byte sequences, one test per row.
 */
#include "platform/core/utf8.h"

#include <gtest/gtest.h>

namespace {

// The text is a std::string rather than a char pointer so that a row can hold a zero byte; the Nul
// row passes its length, 3, for the same reason.
struct Utf8Case {
    const char* name;
    std::string text;
    bool valid;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Utf8Case. It
// prints the name instead of bytes that may not be printable.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, Validity) { EXPECT_EQ(eng::IsValidUtf8(GetParam().text), GetParam().valid) << GetParam().name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    ::testing::Values(
        Utf8Case{"Empty", "", true}, Utf8Case{"Ascii", "abc\n\t", true},
        Utf8Case{"Nul", std::string("a\0b", 3), true}, Utf8Case{"Japanese", "日本語", true},
        Utf8Case{"FourBytes", "\xf0\x9f\x90\xb1", true}, Utf8Case{"MaxCodePoint", "\xf4\x8f\xbf\xbf", true},
        Utf8Case{"AboveMax", "\xf4\x90\x80\x80", false}, Utf8Case{"LoneContinuation", "\x80", false},
        Utf8Case{"Truncated", "\xe6\x97", false}, Utf8Case{"TruncatedAtEnd", "ok\xf0\x9f\x90", false},
        Utf8Case{"OverlongSlash", "\xc0\xaf", false}, Utf8Case{"OverlongThree", "\xe0\x80\xaf", false},
        Utf8Case{"OverlongFour", "\xf0\x80\x80\xaf", false}, Utf8Case{"Surrogate", "\xed\xa0\x80", false},
        Utf8Case{"BadContinuation", "\xe6\x41\x41", false}, Utf8Case{"Latin1", "caf\xe9", false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace

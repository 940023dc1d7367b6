/*
 * Checks how the application hands links to the system, reports its version and judges the
 * network. Scoped helpers replace the real opener, the environment variable and the reachability
 * answer, so no browser starts and the results do not hang on the machine's own network. A table
 * of addresses drives one test that compares the return value, what reached the opener and what
 * was logged. Each helper lasts until its block closes, and nesting those blocks shows which
 * setting wins.
 */
#include "platform/app/application.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace {

using eng::App;
using eng::NetworkReachability;

struct UrlCase {
    const char* name;
    // A std::string rather than a char pointer, because the Nul case carries a zero byte inside
    // the address.
    std::string url;
    bool opens;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class AppOpenURL : public ::testing::TestWithParam<UrlCase> {};

TEST_P(AppOpenURL, OnlyWebAddressesReachTheOpener) {
    const auto& c = GetParam();
    std::vector<std::string> opened;
    eng::ScopedURLOpener opener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    eng::LogCapture log;
    // The counts below are taken after both calls, so IsOpenableURL must neither open nor log: one
    // call and one refusal line belong to OpenURL alone.
    EXPECT_EQ(App::OpenURL(c.url), c.opens);
    EXPECT_EQ(App::IsOpenableURL(c.url), c.opens);
    if (c.opens) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.url);
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(log.Count("refused to open link"), 1u);
        // The Newline case would otherwise let an address forge a second log line.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
}

// The Nul case gives its length, 19 characters of address plus the zero byte and 'x', making 21.
// Without it the string would end at the zero byte and become a valid address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AppOpenURL,
    ::testing::Values(
        UrlCase{"Https", "https://example.com/purro", true}, UrlCase{"Http", "http://example.com", true},
        UrlCase{"UpperCaseScheme", "HTTPS://example.com", true},
        UrlCase{"MixedCaseScheme", "HtTp://example.com/a?b=c#d", true},
        UrlCase{"QueryAndPercent", "https://example.com/p?q=%E3%81%B7&x=1", true},
        UrlCase{"Empty", "", false}, UrlCase{"File", "file:///etc/passwd", false},
        UrlCase{"JavaScript", "javascript:alert(1)", false}, UrlCase{"Ftp", "ftp://example.com", false},
        UrlCase{"Mailto", "mailto:a@example.com", false}, UrlCase{"NoScheme", "example.com", false},
        UrlCase{"SchemeOnly", "https://", false}, UrlCase{"NoHost", "https:///path", false},
        UrlCase{"SingleSlash", "https:/example.com", false}, UrlCase{"Space", "https://a b", false},
        UrlCase{"LeadingSpace", " https://example.com", false},
        UrlCase{"Newline", "https://example.com\nhttps://evil", false},
        UrlCase{"Tab", "https://example.com/\t", false},
        UrlCase{"Nul", std::string("https://example.com\0x", 21), false},
        UrlCase{"Delete", "https://example.com/\x7f", false},
        UrlCase{"OptionLike", "-https://example.com", false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The address itself is acceptable, so the false has to come from the opener's own result.
TEST(App, OpenerFailureIsReported) {
    eng::ScopedURLOpener opener([](const std::string&) { return false; });
    EXPECT_FALSE(App::OpenURL("https://example.com"));
}

TEST(App, VersionIsTheBuildVersion) {
    const std::string v(App::Version());
    EXPECT_TRUE(std::regex_match(v, std::regex(R"(\d+\.\d+\.\d+)"))) << v;
    EXPECT_EQ(v, PURRO_VERSION);
}

struct ReachCase {
    const char* name;
    const char* offline;  // PURRO_OFFLINE, nullptr: unset
    NetworkReachability expected;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class AppReachability : public ::testing::TestWithParam<ReachCase> {};

// Only "1" among these values means offline; "0" and an empty value count the same as unset.
TEST_P(AppReachability, DecidedByTheEnvironment) {
    testing_support::ScopedEnv env("PURRO_OFFLINE", GetParam().offline);
    EXPECT_EQ(App::InternetReachability(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Env, AppReachability,
    ::testing::Values(ReachCase{"Unset", nullptr, NetworkReachability::ReachableViaLocalAreaNetwork},
                      ReachCase{"Offline", "1", NetworkReachability::NotReachable},
                      ReachCase{"Zero", "0", NetworkReachability::ReachableViaLocalAreaNetwork},
                      ReachCase{"Empty", "", NetworkReachability::ReachableViaLocalAreaNetwork}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(App, ReachabilityOverrideWinsUntilItEnds) {
    testing_support::ScopedEnv env("PURRO_OFFLINE", "1");
    {
        eng::ScopedReachability online(NetworkReachability::ReachableViaCarrierDataNetwork);
        EXPECT_EQ(App::InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    }
    EXPECT_EQ(App::InternetReachability(), NetworkReachability::NotReachable);
    // Unsetting the variable reverses the starting point, so the override is shown to win in both
    // directions.
    testing_support::ScopedEnv online("PURRO_OFFLINE", nullptr);
    {
        eng::ScopedReachability offline(NetworkReachability::NotReachable);
        EXPECT_EQ(App::InternetReachability(), NetworkReachability::NotReachable);
    }
    EXPECT_EQ(App::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace

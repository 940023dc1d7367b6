// The one main of purro_tests. No test reaches the user's data folder: before anything runs, the
// process points XDG_DATA_HOME at a folder of its own, and a test that writes there (a fixture
// with no temporary folder of its own: ScopedDataDir, or --data-dir for the binary) fails the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/data_dir.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class UnownedDataCheck : public testing::EmptyTestEventListener {
public:
    explicit UnownedDataCheck(fs::path folder) : folder_(std::move(folder)) {}
    void OnTestEnd(const testing::TestInfo& test) override {
        std::error_code ec;
        if (!fs::exists(folder_, ec)) return;
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        std::fprintf(stderr,
                     "[  DATA    ] %s wrote into the process's data folder: give it a temporary one "
                     "(ScopedDataDir, or --data-dir for the binary)\n",
                     name.c_str());
        offenders_.push_back(name);
        fs::remove_all(folder_, ec);
    }
    const std::vector<std::string>& offenders() const { return offenders_; }

private:
    fs::path folder_;
    std::vector<std::string> offenders_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing_support::TempDir unowned("unowned-data");
    setenv("XDG_DATA_HOME", unowned.path().c_str(), 1);
    const fs::path folder = unowned.path() / eng::DataDir::kAppFolder;
    if (eng::DataDir::HasOverride() || eng::DataDir::Path() != folder) {
        std::fprintf(stderr, "purro_tests: the data folder is not a temporary one (%s); refusing to run\n",
                     eng::DataDir::Path().c_str());
        return 2;
    }
    auto* check = new UnownedDataCheck(folder);
    testing::UnitTest::GetInstance()->listeners().Append(check);  // the listener list owns it
    int rc = RUN_ALL_TESTS();
    if (!check->offenders().empty()) {
        std::fprintf(stderr, "%zu test(s) wrote into the process's data folder\n", check->offenders().size());
        rc = 1;
    }
    return rc;
}

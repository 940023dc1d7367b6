/*
 * Checks that an atomic write leaves either the complete new file or the untouched old one. Real
 * files in a temporary folder are written, then read back and counted, since a leftover temporary
 * file would show up as an extra entry. Scoped faults make each listed step of the write fail in
 * turn, and a separate test provokes genuine file system errors. The reader that goes with the
 * writer is checked for exact bytes and for a missing file.
 */
#include "platform/app/atomic_file.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Counts direct entries without descending, so a subfolder counts as one however much it holds.
size_t FilesIn(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(AtomicFile, CreatesThenReplacesWholeContents) {
    testing_support::TempDir dir;
    const fs::path file = dir / "a.yaml";
    ASSERT_TRUE(eng::WriteFileAtomic(file, "first version, rather long\n"));
    EXPECT_EQ(testing_support::ReadText(file), "first version, rather long\n");
    // The second text is shorter on purpose: 2 bytes over 27 would leave an old tail behind if the
    // file were overwritten without being cut.
    ASSERT_TRUE(eng::WriteFileAtomic(file, "2\n"));
    EXPECT_EQ(testing_support::ReadText(file), "2\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temporary file may stay behind";
}

struct FaultCase {
    eng::AtomicWriteStep step;
    const char* name;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileFault : public ::testing::TestWithParam<FaultCase> {};

// Runs once per failing step. The fault sits in an inner block so that it is gone before the retry
// at the end.
TEST_P(AtomicFileFault, OldFileSurvivesAndTheErrorIsReported) {
    testing_support::TempDir dir;
    const fs::path file = dir / "save.yaml";
    testing_support::WriteText(file, "old contents\n");

    eng::LogCapture log;
    std::string error;
    {
        eng::ScopedAtomicWriteFault fault(GetParam().step);
        EXPECT_FALSE(eng::WriteFileAtomic(file, std::string(4096, 'x'), &error));
    }
    EXPECT_EQ(testing_support::ReadText(file), "old contents\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "the temporary file must be removed";
    // The caller's message and the log must both name the target path, not just the temporary one.
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(file.string()));

    // Once the fault is gone the same call goes through.
    EXPECT_TRUE(eng::WriteFileAtomic(file, "new\n"));
    EXPECT_EQ(testing_support::ReadText(file), "new\n");
}

TEST_P(AtomicFileFault, MissingFileStaysMissing) {
    testing_support::TempDir dir;
    const fs::path file = dir / "fresh.yaml";
    eng::LogCapture log;
    eng::ScopedAtomicWriteFault fault(GetParam().step);
    EXPECT_FALSE(eng::WriteFileAtomic(file, "data"));
    // With no old file to keep, a failed write must create neither the target nor a temporary
    // file.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(FilesIn(dir.path()), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, AtomicFileFault,
                         ::testing::Values(FaultCase{eng::AtomicWriteStep::CreateTemp, "CreateTemp"},
                                           FaultCase{eng::AtomicWriteStep::Write, "Write"},
                                           FaultCase{eng::AtomicWriteStep::Sync, "Sync"},
                                           FaultCase{eng::AtomicWriteStep::Close, "Close"},
                                           FaultCase{eng::AtomicWriteStep::Rename, "Rename"}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(AtomicFile, RealFailuresAreReportedNotSwallowed) {
    testing_support::TempDir dir;
    eng::LogCapture log;
    // Folder missing: the temporary file cannot be created.
    EXPECT_FALSE(eng::WriteFileAtomic(dir / "no/such/folder/f.yaml", "x"));
    // Target is a folder: the rename is refused and the folder is left as it was.
    fs::create_directory(dir / "taken");
    // The file inside keeps the folder from being empty and proves afterwards that its contents
    // were not touched.
    testing_support::WriteText(dir / "taken" / "inside", "keep");
    EXPECT_FALSE(eng::WriteFileAtomic(dir / "taken", "x"));
    EXPECT_EQ(testing_support::ReadText(dir / "taken" / "inside"), "keep");
    // The one entry is the folder "taken"; any temporary file would make it two.
    EXPECT_EQ(FilesIn(dir.path()), 1u);
    EXPECT_EQ(log.Count("cannot write"), 2u);
}

TEST(AtomicFile, ReadWholeFileReadsBytesAndReportsMissing) {
    testing_support::TempDir dir;
    // The explicit length of 6 keeps the bytes after the zero; line endings and 0xff must come
    // back unchanged too.
    std::string bytes("a\0b\r\n\xff", 6);
    testing_support::WriteText(dir / "bin", bytes);
    std::string out, error;
    ASSERT_TRUE(eng::ReadWholeFile(dir / "bin", out));
    EXPECT_EQ(out, bytes);
    EXPECT_FALSE(eng::ReadWholeFile(dir / "missing", out, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

/*
 * Checks that a whole-file write either lands completely or leaves the disk as it was, with no
 * temporary file left beside the target. Failures come from two sources: a scoped fault forced at
 * one named step of the write, and real conditions such as a missing folder, a FIFO or a loop of
 * links. Each test works in temporary folders of its own and judges by what is then on disk, and
 * for refused writes mostly by the error text or the captured log as well. The last test covers
 * the matching reader.
 */
#include "platform/app/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Counts direct entries of any kind and does not descend: a folder holding one file counts as 1,
// not 2.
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
    // The second text is shorter on purpose: writing over the old bytes without cutting the file
    // would leave the tail of the first version behind.
    ASSERT_TRUE(eng::WriteFileAtomic(file, "2\n"));
    EXPECT_EQ(testing_support::ReadText(file), "2\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temporary file may stay behind";
}

// One forced failure: the step that breaks, and the name that stands for it in test names and in
// printed parameters.
struct FaultCase {
    eng::AtomicWriteStep step;
    const char* name;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AtomicFileFault, OldFileSurvivesAndTheErrorIsReported) {
    testing_support::TempDir dir;
    const fs::path file = dir / "save.yaml";
    testing_support::WriteText(file, "old contents\n");

    // Starts before the write, since the message looked for below is logged during it.
    eng::LogCapture log;
    std::string error;
    {
        // The inner block ends the fault before the last write of this test, which has to succeed.
        eng::ScopedAtomicWriteFault fault(GetParam().step);
        // 4096 bytes against the 13 of the old text, so even a partly written target would show in
        // the comparison below.
        EXPECT_FALSE(eng::WriteFileAtomic(file, std::string(4096, 'x'), &error));
    }
    EXPECT_EQ(testing_support::ReadText(file), "old contents\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "the temporary file must be removed";
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(file.string()));

    // Once the fault is gone the same call goes through.
    EXPECT_TRUE(eng::WriteFileAtomic(file, "new\n"));
    EXPECT_EQ(testing_support::ReadText(file), "new\n");
}

// With no earlier file the count must be 0: neither a half-written target nor a temporary file may
// remain.
TEST_P(AtomicFileFault, MissingFileStaysMissing) {
    testing_support::TempDir dir;
    const fs::path file = dir / "fresh.yaml";
    eng::LogCapture log;
    eng::ScopedAtomicWriteFault fault(GetParam().step);
    EXPECT_FALSE(eng::WriteFileAtomic(file, "data"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(FilesIn(dir.path()), 0u);
}

// Each step runs both tests above, so five steps give ten tests. The names become test name
// suffixes and must be unique and made of letters, digits or underscores.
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
    // The file inside shows that the contents of the folder survive, not just the folder itself.
    testing_support::WriteText(dir / "taken" / "inside", "keep");
    EXPECT_FALSE(eng::WriteFileAtomic(dir / "taken", "x"));
    EXPECT_EQ(testing_support::ReadText(dir / "taken" / "inside"), "keep");
    // Only "taken" is counted, as the file inside it lies one level down.
    EXPECT_EQ(FilesIn(dir.path()), 1u);
    EXPECT_EQ(log.Count("cannot write"), 2u);
}

// A link is written at its target and stays a link; what is not a regular file is refused
// and left as it was. (Devices are not made here: a FIFO and a folder stand for them.)
TEST(AtomicFile, LinksAreFollowedAndWhatIsNotARegularFileIsRefused) {
    // Each case builds its layout in a fresh folder. A null refusal means the write must succeed
    // and land in the target; otherwise the target stays empty and is not read.
    struct Case {
        const char* name;
        // Makes the path to write in `dir` and returns it; `target` is where the bytes must land
        // (empty: the write is refused).
        std::function<fs::path(const fs::path& dir, fs::path& target)> make;
        const char* refusal;  // in the message when refused
    } cases[] = {
        {"LinkToAFile",
         [](const fs::path& d, fs::path& t) {
             fs::create_directory(d / "elsewhere");
             t = d / "elsewhere/save.yaml";
             testing_support::WriteText(t, "old\n");
             fs::create_symlink(t, d / "link.yaml");
             return d / "link.yaml";
         },
         nullptr},
        {"RelativeLinkToAFile",
         [](const fs::path& d, fs::path& t) {
             fs::create_directory(d / "elsewhere");
             t = d / "elsewhere/save.yaml";
             testing_support::WriteText(t, "old\n");
             fs::create_directory(d / "data");
             // The text of a relative link is resolved from the folder of the link, here "data",
             // not from the working directory of the process.
             fs::create_symlink("../elsewhere/save.yaml", d / "data/link.yaml");
             return d / "data/link.yaml";
         },
         nullptr},
        {"LinkToALink",
         [](const fs::path& d, fs::path& t) {
             t = d / "real.yaml";
             testing_support::WriteText(t, "old\n");
             fs::create_symlink(t, d / "middle.yaml");
             // Two hops: a writer that followed only the first would replace middle.yaml and leave
             // the old text in real.yaml.
             fs::create_symlink(d / "middle.yaml", d / "link.yaml");
             return d / "link.yaml";
         },
         nullptr},
        {"LinkToAMissingFile",
         [](const fs::path& d, fs::path& t) {
             fs::create_directory(d / "elsewhere");
             t = d / "elsewhere/new.yaml";
             // The link dangles, but the folder it points into exists, so the write has to create
             // the file there.
             fs::create_symlink(t, d / "link.yaml");
             return d / "link.yaml";
         },
         nullptr},
        {"Fifo",
         [](const fs::path& d, fs::path&) {
             EXPECT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
             return d / "fifo";
         },
         "it is a FIFO"},
        {"LinkToAFifo",
         [](const fs::path& d, fs::path&) {
             EXPECT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
             fs::create_symlink(d / "fifo", d / "link");
             return d / "link";
         },
         "it is a FIFO"},
        {"LinkToAFolder",
         [](const fs::path& d, fs::path&) {
             fs::create_directory(d / "folder");
             fs::create_symlink(d / "folder", d / "link");
             return d / "link";
         },
         "it is a folder"},
        {"LinkLoop",
         [](const fs::path& d, fs::path&) {
             // Links may be made before their targets exist, so "a" can point at "b" first; the
             // second link then closes the circle.
             fs::create_symlink(d / "b", d / "a");
             fs::create_symlink(d / "a", d / "b");
             return d / "a";
         },
         "loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        fs::path target;
        const fs::path path = c.make(dir.path(), target);
        // Takes a snapshot of every path with its kind, and is called again after a refused write.
        // The kind is read without following links, so a link replaced by a plain file would show.
        auto before = [&] {
            std::vector<std::pair<std::string, fs::file_type>> all;
            for (const auto& e : fs::recursive_directory_iterator(dir.path()))
                all.push_back({e.path().string(), fs::symlink_status(e.path()).type()});
            // Directory iteration has no fixed order, so two snapshots are comparable only once
            // sorted.
            std::sort(all.begin(), all.end());
            return all;
        };
        const auto kinds = before();
        eng::LogCapture log;
        std::string error;
        const bool ok = eng::WriteFileAtomic(path, "new\n", &error);
        if (c.refusal) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            // The message must name the path the caller passed, not just the place a link leads
            // to.
            EXPECT_NE(error.find(path.string()), std::string::npos) << error;
            EXPECT_EQ(before(), kinds) << "nothing is replaced, nothing is left behind";
            continue;
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
        EXPECT_EQ(testing_support::ReadText(target), "new\n");
        EXPECT_EQ(testing_support::ReadText(path), "new\n");
        // Searches the whole tree, because a temporary file could be left beside the link or
        // beside its target.
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            EXPECT_EQ(e.path().string().find(".tmp."), std::string::npos) << "left behind: " << e.path();
    }
}

TEST(AtomicFile, ReadWholeFileReadsBytesAndReportsMissing) {
    testing_support::TempDir dir;
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after "a". Line endings and the non-ASCII byte must come back unchanged too.
    std::string bytes("a\0b\r\n\xff", 6);
    testing_support::WriteText(dir / "bin", bytes);
    std::string out, error;
    ASSERT_TRUE(eng::ReadWholeFile(dir / "bin", out));
    EXPECT_EQ(out, bytes);
    EXPECT_FALSE(eng::ReadWholeFile(dir / "missing", out, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

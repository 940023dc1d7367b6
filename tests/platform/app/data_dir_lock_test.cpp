/*
 * Checks what state a lock on a data folder ends up in, depending on what it finds there: nothing,
 * a left-over file, a lock still held, or a link in place of the lock file. Each case prepares a
 * folder, then a second lock is constructed on it and its state, problem text and file are
 * compared. A held lock leaves its process id and a newline in the file; the other states must
 * explain themselves.
 */
#include "platform/app/data_dir_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using eng::DataDirLock;
using State = DataDirLock::State;

// A process id that is certainly not running: a child that has ended and been reaped.
long DeadPid() {
    // The child leaves through _exit, so it neither flushes the copied output buffers nor runs the
    // exit handlers of the test program. Until waitpid reaps it, its id would still count as
    // existing.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(DataDirLock, OneHolderAtATimeAndALeftOverLockIsTakenOver) {
    struct Case {
        const char* name;
        // Prepares the folder; a lock returned is held while the lock under test is tried.
        std::function<std::unique_ptr<DataDirLock>(const fs::path&)> before;
        State expected;
    } cases[] = {
        {"FreshFolder", [](const fs::path&) { return nullptr; }, State::Held},
        {"MissingFolderIsMade",
         [](const fs::path& d) {
             // Works because the folder was only just created and is empty; remove does not delete
             // a folder with contents.
             fs::remove(d);
             return nullptr;
         },
         State::Held},
        {"FileOfAProcessThatDied",
         [](const fs::path& d) {
             testing_support::WriteText(d / DataDirLock::kFileName, std::to_string(DeadPid()) + "\n");
             return nullptr;
         },
         State::Held},
        {"FileOfNonsense",
         [](const fs::path& d) {
             testing_support::WriteText(d / DataDirLock::kFileName, "\xff not a number");
             return nullptr;
         },
         State::Held},
        {"ReleasedByTheOneBefore",
         [](const fs::path& d) {
             // Destroyed when the lambda returns, so the lock is released before the one under
             // test is made.
             DataDirLock earlier(d);
             EXPECT_EQ(earlier.state(), State::Held);
             return nullptr;
         },
         State::Held},
        {"HeldByAnother", [](const fs::path& d) { return std::make_unique<DataDirLock>(d); }, State::InUse},
        {"LockFileIsALink",
         [](const fs::path& d) {
             // The link leads out of the data folder to a file beside it.
             testing_support::WriteText(d.parent_path() / "elsewhere", "");
             fs::create_symlink(d.parent_path() / "elsewhere", d / DataDirLock::kFileName);
             return nullptr;
         },
         State::Unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir root;
        // A folder one level down, so that a case can remove it or put files next to it within the
        // same temporary root.
        const fs::path dir = root / "purro";
        fs::create_directory(dir);
        // Must stay alive while the next lock is tried; dropping the result here would release it
        // and turn InUse into Held.
        auto other = c.before(dir);
        DataDirLock lock(dir);
        EXPECT_EQ(lock.state(), c.expected) << lock.problem();
        if (c.expected == State::Held) {
            EXPECT_EQ(testing_support::ReadText(dir / DataDirLock::kFileName),
                      std::to_string(getpid()) + "\n");
            EXPECT_TRUE(lock.problem().empty());
        } else {
            EXPECT_FALSE(lock.problem().empty());
        }
        if (c.expected == State::InUse) {
            // The other lock was made by this very process, so its own id is expected. A second
            // lock is refused even within one process.
            EXPECT_EQ(lock.holder(), getpid());
            EXPECT_NE(lock.problem().find("in use by another purro (process " + std::to_string(getpid())),
                      std::string::npos)
                << lock.problem();
            EXPECT_NE(lock.problem().find(dir.string()), std::string::npos);
        }
    }
}

}  // namespace

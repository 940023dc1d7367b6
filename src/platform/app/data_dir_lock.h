#pragma once
// One game process per data folder. Two processes saving into one folder would each rewrite what
// the other saved (options, coins, high score), so the first takes a lock for its whole life and
// a later one runs without saving there. The lock is an flock() on "<folder>/.lock": the system
// drops it when its process ends however it ends, so a lock file left by a killed process is
// simply taken over.
#include <filesystem>
#include <string>

namespace eng {

class DataDirLock {
public:
    enum class State {
        Held,        // ours: saving is safe
        InUse,       // another live process holds it
        Unavailable  // no lock could be made (no folder, a read-only or lockless file system)
    };

    static constexpr const char* kFileName = ".lock";

    // Tries once; creates the folder when missing.
    explicit DataDirLock(const std::filesystem::path& folder);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    State state() const { return state_; }
    // The process holding it when InUse and it could be read (else 0).
    long holder() const { return holder_; }
    // What went wrong, for a log line (empty when Held).
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    long holder_ = 0;
    std::string problem_;
};

}  // namespace eng

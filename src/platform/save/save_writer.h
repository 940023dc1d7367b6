#pragma once
// The writer thread of a save-data store: writes whole files (keeping the previous one as the
// backup first) away from the thread that plays the game. One job waits at most: a newer text
// for the same file replaces it, since only the newest save matters.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng {

class SaveWriter {
public:
    struct Job {
        std::filesystem::path path, backup;
        std::string text;
        bool backUpFirst = false;
    };

    SaveWriter();
    // Finishes the job in hand and the waiting one.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void Post(Job job);
    // Waits until nothing is written or waiting. False when a write since the last call failed.
    bool Wait();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Job> waiting_;
    bool busy_ = false, stop_ = false, failed_ = false;
    std::thread thread_;
};

// Makes the file at `path` the backup at `backup` so that both are complete files at every moment.
void BackUpSaveFile(const std::filesystem::path& path, const std::filesystem::path& backup);

}  // namespace eng

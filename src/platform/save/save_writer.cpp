#include "platform/save/save_writer.h"

#include <unistd.h>

#include "platform/app/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/str_cat.h"

namespace eng {

namespace fs = std::filesystem;

SaveWriter::SaveWriter() : thread_([this] { Run(); }) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SaveWriter::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(job);
    }
    wake_.notify_one();
}

bool SaveWriter::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && !waiting_; });
    const bool ok = !failed_;
    failed_ = false;
    return ok;
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || waiting_; });
        if (!waiting_) return;  // stopping, nothing left
        Job job = std::move(*waiting_);
        waiting_.reset();
        busy_ = true;
        lock.unlock();
        if (job.backUpFirst) BackUpSaveFile(job.path, job.backup);
        const bool ok = WriteFileAtomic(job.path, job.text);
        lock.lock();
        busy_ = false;
        if (!ok) failed_ = true;
        idle_.notify_all();
    }
}

void BackUpSaveFile(const fs::path& path, const fs::path& bak) {
    fs::path temp =
        path.parent_path() / StrCat(".", bak.filename().string(), ".tmp.", std::to_string(getpid()), ".0");
    ::unlink(temp.c_str());
    if (::link(path.c_str(), temp.c_str()) == 0) {
        const bool renamed = ::rename(temp.c_str(), bak.c_str()) == 0;
        // A rename between two names of one file (the backup already is the save, after a
        // failed write) succeeds without moving anything: the temporary name stays.
        ::unlink(temp.c_str());
        if (renamed) return;
    }
    // No hard links here (some file systems): a copy does the same, less cheaply.
    std::string old;
    if (!ReadWholeFile(path, old) || !WriteFileAtomic(bak, old))
        Log::Warning(
            StrCat("save data ", path.string(), ": could not keep the previous save as ", bak.string()));
}

}  // namespace eng

#pragma once
// Whole-file replacement that never leaves a half-written file behind.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// Writes `contents` to a temporary file in the folder of `path`, flushes it to the disk and renames
// it over `path`. On any failure `path` keeps its old contents (or stays absent), the temporary file
// is removed, the error is logged and also put in `*error` when given, and false is returned.
// The folder must exist. A symbolic link is followed: its target is written (beside the target,
// the link stays a link). A path that is neither a regular file nor absent (a folder, a device, a
// FIFO) is refused, never replaced.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents,
                     std::string* error = nullptr);

// The file that `path` names once its symbolic links are followed (itself when it is none);
// a link whose target is missing gives that target. Empty with `*error` set when the links go
// round in a loop or cannot be read.
std::filesystem::path FollowLinks(const std::filesystem::path& path, std::string* error = nullptr);

// Empty when `path` is a regular file or absent; else what it is ("a folder", "a FIFO"...).
// Links are followed.
std::string NotARegularFile(const std::filesystem::path& path);

// Reads a whole file. False (and `*error`) when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

// The steps of WriteFileAtomic, for fault injection.
enum class AtomicWriteStep { CreateTemp, Write, Sync, Close, Rename };

// While alive, every WriteFileAtomic fails at `step` as if the system had refused it
// (a Write fault writes half of the contents first). Tests use it: running as root
// makes permission-based failures impossible to provoke.
class ScopedAtomicWriteFault {
public:
    explicit ScopedAtomicWriteFault(AtomicWriteStep step);
    ~ScopedAtomicWriteFault();
    ScopedAtomicWriteFault(const ScopedAtomicWriteFault&) = delete;
    ScopedAtomicWriteFault& operator=(const ScopedAtomicWriteFault&) = delete;

    AtomicWriteStep Step() const { return step_; }

private:
    const ScopedAtomicWriteFault* previous_;
    AtomicWriteStep step_;
};

}  // namespace eng

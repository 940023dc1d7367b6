#pragma once
// Whole-file replacement that never leaves a half-written file behind.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// Writes `contents` to a temporary file in the folder of `path`, flushes it to the disk and renames
// it over `path`. On any failure `path` keeps its old contents (or stays absent), the temporary file
// is removed, the error is logged and also put in `*error` when given, and false is returned.
// The folder must exist.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents,
                     std::string* error = nullptr);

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

/*
 * Replaces a file's contents in one step, by filling a temporary neighbour and renaming it over
 * the target. WriteFileAtomic resolves links first, rejects targets that are not regular files,
 * then creates, writes, flushes, closes and renames, in that order. Each of those steps also asks
 * a shared fault pointer whether it should pretend to fail, which lets the cleanup paths be
 * exercised. Errors travel as errno values until the message is built.
 */
#include "platform/app/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/str_cat.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Points at the innermost live ScopedAtomicWriteFault without owning it; null means that no step
// is made to fail.
const ScopedAtomicWriteFault* g_fault = nullptr;

bool Faulty(AtomicWriteStep step) { return g_fault && g_fault->Step() == step; }

std::string SysError(int err) { return std::strerror(err); }

// Returns an open descriptor with its name in tempPath, or -1 with the reason in err. For target
// save.json, process 4242 and counter 7 the name is .save.json.tmp.4242.7. The process id
// separates concurrent programs, the atomic counter separates threads and successive writes.
int OpenUniqueTemp(const fs::path& target, fs::path& tempPath, int& err) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Hidden and in the same folder, so that the rename stays on one file system.
        const std::string name = StrCat(".", target.filename().string(), ".tmp.", std::to_string(getpid()),
                                        ".", std::to_string(counter.fetch_add(1)));
        tempPath = folder / name;
        if (Faulty(AtomicWriteStep::CreateTemp)) {
            err = EACCES;
            return -1;
        }
        // 0666 lets the umask decide, like any newly created file.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        err = errno;
        // O_EXCL reports a name already taken, perhaps a leftover from an earlier process with the
        // same id; only that case is worth another number. After 100 such tries err still holds
        // EEXIST.
        if (err != EEXIST) return -1;
    }
    return -1;
}

// write may accept fewer bytes than asked, so the loop continues from done until limit is reached.
// Under a Write fault 10 bytes become a limit of 5: half really lands in the file, then ENOSPC is
// reported. Empty contents skip the loop and succeed.
bool WriteAll(int fd, std::string_view data, int& err) {
    size_t limit = data.size();
    const bool fail = Faulty(AtomicWriteStep::Write);
    if (fail) limit /= 2;
    size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, data.data() + done, limit - done);
        if (n < 0) {
            // A signal arrived before anything was written; the same range is tried again.
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (fail) {
        err = ENOSPC;
        return false;
    }
    return true;
}

// A rename changes the folder's own entry, which needs its own flush. EINVAL is passed over
// because some file systems cannot sync a folder.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename has happened; a failure here only weakens durability after a power cut.
    if (::fsync(fd) != 0 && errno != EINVAL)
        Log::Warning(StrCat("atomic write: cannot flush folder ", folder.string(), ": ", SysError(errno)));
    ::close(fd);
}

}  // namespace

fs::path FollowLinks(const fs::path& path, std::string* error) {
    fs::path p = path;
    // The kernel's own limit for a chain of links.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        // A missing path is not a link either, so a dangling link ends here with the name of its
        // absent target.
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            if (error) *error = StrCat("cannot read the link ", p.string(), ": ", ec.message());
            return {};
        }
        // A relative target counts from the folder holding the link, not the working directory:
        // /data/save pointing to ../real/save becomes /data/../real/save.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    if (error) *error = StrCat(path.string(), ": its symbolic links go round in a loop");
    return {};
}

std::string NotARegularFile(const fs::path& path) {
    std::error_code ec;
    switch (fs::status(path, ec).type()) {
        case fs::file_type::not_found:
        case fs::file_type::regular: return {};
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::socket: return "a socket";
        default: return ec ? ec.message() : "not a regular file";
    }
}

ScopedAtomicWriteFault::ScopedAtomicWriteFault(AtomicWriteStep s) : previous_(g_fault), step_(s) {
    // Scopes nest like a stack: each saves the one before it and restores it on exit, so they must
    // end in reverse order of creation.
    g_fault = this;
}
ScopedAtomicWriteFault::~ScopedAtomicWriteFault() { g_fault = previous_; }

bool WriteFileAtomic(const fs::path& given, std::string_view contents, std::string* error) {
    auto refuse = [&](const std::string& message) {
        Log::Error(message);
        if (error) *error = message;
        return false;
    };
    auto fail = [&](const std::string& what, int err, const fs::path& temp) {
        // An empty temp means the failure came before a temporary file existed, so there is
        // nothing to remove.
        if (!temp.empty()) ::unlink(temp.c_str());
        return refuse(StrCat("cannot write ", given.string(), ": ", what, ": ", SysError(err)));
    };

    if (given.filename().empty()) return fail("no file name", EINVAL, {});
    // The rename must replace the link's target, not the link.
    std::string why;
    // Resolved before the temporary file is named, because that file has to sit beside the real
    // target.
    const fs::path path = FollowLinks(given, &why);
    if (path.empty()) return refuse(StrCat("cannot write ", given.string(), ": ", why));
    if (std::string kind = NotARegularFile(path); !kind.empty())
        return refuse(StrCat("cannot write ", given.string(), ": it is ", kind,
                             (path == given ? std::string() : StrCat(" (", path.string(), ")")),
                             ", not a regular file; it is left as it is"));
    fs::path temp;
    int err = 0;
    int fd = OpenUniqueTemp(path, temp, err);
    if (fd < 0) return fail("cannot create a temporary file in its folder", err, {});

    if (!WriteAll(fd, contents, err)) {
        ::close(fd);
        return fail("writing the temporary file", err, temp);
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name on an incomplete file.
    if (Faulty(AtomicWriteStep::Sync) || ::fsync(fd) != 0) {
        // errno is saved before close, which may overwrite it.
        err = Faulty(AtomicWriteStep::Sync) ? EIO : errno;
        ::close(fd);
        return fail("flushing the temporary file", err, temp);
    }
    // close can report a delayed write error (network file systems).
    if (::close(fd) != 0 || Faulty(AtomicWriteStep::Close)) {
        err = Faulty(AtomicWriteStep::Close) ? EIO : errno;
        return fail("closing the temporary file", err, temp);
    }
    if (Faulty(AtomicWriteStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0) {
        err = Faulty(AtomicWriteStep::Rename) ? EXDEV : errno;
        return fail("replacing it with the temporary file", err, temp);
    }
    // The new contents are already in place, so the outcome of this flush does not change the
    // result.
    SyncFolder(path.parent_path());
    return true;
}

bool ReadWholeFile(const fs::path& path, std::string& out, std::string* error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = SysError(errno);
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            if (error) *error = SysError(e);
            // Drops the part already read, so a failed read leaves the output empty, not
            // truncated.
            out.clear();
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace eng

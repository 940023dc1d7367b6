#include "platform/app/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/core/str_cat.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

long ReadHolder(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    const char* end = buf + n;
    while (end > buf && (end[-1] == '\n' || end[-1] == ' ')) --end;
    auto [ptr, ec] = std::from_chars(buf, end, pid);
    return ec == std::errc() && ptr == end && pid > 0 ? pid : 0;
}

}  // namespace

DataDirLock::DataDirLock(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / kFileName;
    // Never through a link: the lock must be on this folder's own file.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        problem_ = StrCat("cannot open ", file.string(), ": ", std::strerror(errno));
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            state_ = State::InUse;
            holder_ = ReadHolder(fd_);
            problem_ =
                StrCat("the data folder ", folder.string(), " is in use by another purro",
                       holder_ > 0 ? StrCat(" (process ", std::to_string(holder_), ")") : std::string());
        } else {
            problem_ = StrCat("cannot lock ", file.string(), ": ", std::strerror(err));
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    // The holder's id, for the message another instance prints; the lock itself is the flock.
    // Without it the lock still holds; only that message goes without the number.
    const std::string pid = StrCat(std::to_string(getpid()), "\n");
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

DataDirLock::~DataDirLock() {
    // The file stays: removing it would let a third process lock a new file while a second one
    // still waits on the old one.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace eng

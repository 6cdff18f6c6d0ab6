#include "platform/picture/PictureFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {

int OpenPictureFile(const std::string& path) {
    // Non-blocking, so that opening a named pipe returns at once instead of
    // waiting for a writer; the descriptor is then kept only for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ReadWholeFile(int fd, std::vector<uint8_t>& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0 || st.st_size > MaxPictureBytes)
        return false;
    bytes.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    // A file cut while it is read is read as far as it goes.
    bytes.resize(done);
    return done > 0;
}

int64_t PictureFileBytes(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
}

std::size_t ReadSignature(int fd, uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, bytes + done, count - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

} // namespace zeb

#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zeb {

namespace {

constexpr std::string_view TempTag = ".tmp";

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A settings file kept elsewhere and linked in (as dot-file managers do) is
// replaced where it really lives, so the link survives.
std::string Resolved(const std::string& linkOrPath) {
    std::string path = linkOrPath;
    if (char* real = realpath(linkOrPath.c_str(), nullptr)) {
        path = real;
        free(real);
    }
    return path;
}

std::string NextTemporaryName(const std::string& path) {
    static std::atomic<unsigned> serial{0};
    return path + std::string(TempTag) + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lock tells a later clean-up that this temporary is still being written.
// An unnamed file is locked before it ever has a name; a named one is checked to
// be still ours after locking, as a clean-up may have taken the name meanwhile.
// `dir` is an open folder, or AT_FDCWD with `path` a whole path; the temporary's
// name comes back in the same form.
UniqueFd CreateNamedTemporary(int dir, const std::string& path, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NextTemporaryName(path);
        UniqueFd fd(
            openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd) {
            if (errno == EEXIST)
                continue;
            return UniqueFd();
        }
        struct stat mine {};
        struct stat named {};
        if (flock(fd.get(), LOCK_EX) == 0 && fstat(fd.get(), &mine) == 0 &&
            fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(mine, named))
            return fd;
    }
    return UniqueFd();
}

// Gives an unnamed (O_TMPFILE) file a name in dir. /proc works without
// privileges; AT_EMPTY_PATH is the way when /proc is not mounted.
bool LinkUnnamed(int fd, int dir, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    return linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool FillAndSync(int fd, std::string_view bytes, int dir, const std::string& name) {
    // A replaced file keeps its own permissions; a new one gets the umask's.
    struct stat old {};
    if (fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);
    return WriteAll(fd, bytes) && fsync(fd) == 0;
}

// The unnamed way: nothing with a name exists until the bytes are on the disk, and
// a new file appears under its own name at once. Nothing when the file system
// cannot make unnamed files; false when the write itself failed.
std::optional<bool> WriteThroughUnnamed(int dir, const std::string& target,
                                        std::string_view bytes) {
    UniqueFd fd(openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd)
        return std::nullopt;
    flock(fd.get(), LOCK_EX);
    if (!FillAndSync(fd.get(), bytes, dir, target))
        return false;
    struct stat existing {};
    if (fstatat(dir, target.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
        LinkUnnamed(fd.get(), dir, target)) {
        fsync(dir);
        return fd.closeChecked();
    }
    // Replacing needs a name to rename from; it lives only for the rename.
    std::string name;
    bool linked = false;
    for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
        name = NextTemporaryName(target);
        linked = LinkUnnamed(fd.get(), dir, name);
        if (!linked && errno != EEXIST)
            return std::nullopt;
    }
    if (!linked)
        return false;
    if (renameat(dir, name.c_str(), dir, target.c_str()) != 0) {
        unlinkat(dir, name.c_str(), 0);
        return false;
    }
    fsync(dir);
    return fd.closeChecked();
}

bool WriteThroughNamed(int dir, const std::string& target, std::string_view bytes) {
    std::string name;
    UniqueFd fd = CreateNamedTemporary(dir, target, name);
    if (!fd)
        return false;
    const bool written = FillAndSync(fd.get(), bytes, dir, target);
    if (!written || renameat(dir, name.c_str(), dir, target.c_str()) != 0) {
        unlinkat(dir, name.c_str(), 0);
        return false;
    }
    // A rename reaches the disk only with its folder.
    fsync(dir);
    return fd.closeChecked();
}

// Removes what killed saves of `target` left in the open folder `dir`.
void RemoveLeftoversIn(int dir, const std::string& target) {
    const int listed = dup(dir);
    if (listed < 0)
        return;
    DIR* entries = fdopendir(listed);
    if (!entries) {
        close(listed);
        return;
    }
    rewinddir(entries);
    while (const dirent* entry = readdir(entries)) {
        if (!IsTemporaryNameOf(entry->d_name, target))
            continue;
        const UniqueFd fd(
            openat(dir, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (!fd)
            continue;
        // A save that still runs holds its lock; one that was killed holds none.
        struct stat opened {};
        struct stat named {};
        if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || fstat(fd.get(), &opened) != 0 ||
            !S_ISREG(opened.st_mode))
            continue;
        if (fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(opened, named))
            unlinkat(dir, entry->d_name, 0);
    }
    closedir(entries);
}

UniqueFd OpenFolder(const std::string& path) {
    return UniqueFd(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool AllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

bool WriteAll(int fd, std::string_view bytes) {
    iovec whole{const_cast<char*>(bytes.data()), bytes.size()};
    return WriteBuffers(fd, &whole, 1);
}

bool WriteBuffers(int fd, iovec* buffers, int count, off_t offset) {
    while (count > 0) {
        const ssize_t n =
            offset < 0 ? ::writev(fd, buffers, count) : ::pwritev(fd, buffers, count, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (offset >= 0)
            offset += n;
        std::size_t done = static_cast<std::size_t>(n);
        while (count > 0 && done >= buffers->iov_len) {
            done -= buffers->iov_len;
            ++buffers;
            --count;
        }
        if (count > 0) {
            buffers->iov_base = static_cast<char*>(buffers->iov_base) + done;
            buffers->iov_len -= done;
        }
    }
    return true;
}

bool IsTemporaryNameOf(std::string_view name, std::string_view target) {
    if (target.empty() || !name.starts_with(target))
        return false;
    name.remove_prefix(target.size());
    if (!name.starts_with(TempTag))
        return false;
    name.remove_prefix(TempTag.size());
    const size_t dash = name.find('-');
    return dash != std::string_view::npos && AllDigits(name.substr(0, dash)) &&
           AllDigits(name.substr(dash + 1));
}

void RemoveLeftoverTemporaries(const std::string& linkOrPath) {
    const std::string path = Resolved(linkOrPath);
    if (const UniqueFd dir = OpenFolder(path))
        RemoveLeftoversIn(dir.get(), NameOf(path));
}

bool WriteFileAtomically(const std::string& linkOrPath, std::string_view bytes) {
    const std::string path = Resolved(linkOrPath);
    const UniqueFd dir = OpenFolder(path);
    return dir && WriteFileAtomicallyIn(dir.get(), NameOf(path), bytes);
}

bool WriteFileAtomicallyIn(int folder, const std::string& name, std::string_view bytes) {
    RemoveLeftoversIn(folder, name);
    if (const auto done = WriteThroughUnnamed(folder, name, bytes))
        return *done;
    return WriteThroughNamed(folder, name, bytes);
}

StreamedFile::StreamedFile(const std::string& path) : m_path(path) {
    RemoveLeftoverTemporaries(path);
    m_fd = CreateNamedTemporary(AT_FDCWD, path, m_name).release();
}

StreamedFile::~StreamedFile() {
    if (m_fd < 0)
        return;
    unlink(m_name.c_str());
    close(m_fd);
}

bool StreamedFile::commit() {
    if (m_fd < 0)
        return false;
    // Renamed while still held, so no clean-up can take it for a killed write's.
    const bool placed = rename(m_name.c_str(), m_path.c_str()) == 0;
    if (!placed)
        unlink(m_name.c_str());
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    return placed && closed;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // A file named on the command line or handed over may be anything: opening a
    // FIFO would wait for a writer, and a device or a huge file would never end.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return std::nullopt;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::size_t>(st.st_size) > kMaxWholeFileBytes)
        return std::nullopt;
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The file may have grown since it was measured.
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxWholeFileBytes)
            return std::nullopt;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

} // namespace zeb

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

// Whole-file writes that a crash, a kill or a full disk can never leave torn: the
// new bytes reach the disk under another name first and replace the file in one
// rename, so the file is always either the old one or the new one, whole.
namespace zeb {

// Writes bytes to path and returns true once they are on the disk under that name.
// On any failure (full disk, write error, no access) the file keeps its previous
// content and false is returned. A path that is a symbolic link replaces the file
// the link points to. Leftovers of earlier saves of the same path that were killed
// part-way are removed first.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same for the file `name` in the open folder `folder`, for callers that have
// checked the folder themselves: nothing here follows a symbolic link, and one
// that stands under `name` is replaced, not written through.
bool WriteFileAtomicallyIn(int folder, const std::string& name, std::string_view bytes);

// Writes every byte to an open file, going on after interrupted or short writes;
// false on the first real write error.
bool WriteAll(int fd, std::string_view bytes);

// The same for several buffers in one call each time (the buffers are used up as
// they go out); at `offset` when it is not negative, else at the file's position.
bool WriteBuffers(int fd, iovec* buffers, int count, off_t offset = -1);

// A file written piece by piece that takes the place of `path` only once it is
// complete; until then `path` keeps what it held. Its temporary has the name and
// the lock of a whole-file save's, so one that a killed write left behind is
// cleaned up the same way (here, before each new write). Not synced to the disk:
// for files the program can always make again.
class StreamedFile {
  public:
    explicit StreamedFile(const std::string& path);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    // The temporary to write to; negative when it could not be made.
    int fd() const { return m_fd; }
    // Puts the written file in place of `path`; false (and nothing replaced) on failure.
    bool commit();

  private:
    std::string m_path;
    std::string m_name;
    int m_fd = -1;
};

// An open file descriptor, closed when the holder goes: for the openat() walks
// that refuse symbolic links on the way to a file written in place.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    explicit operator bool() const { return m_fd >= 0; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // close() itself can report a write the disk refused late (NFS, quotas).
    bool closeChecked() {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int m_fd;
};

// The largest file ReadWholeFile takes. A zeb.ini or .zeb holding the longest
// random list the settings allow (32767 names) stays under 10 MB.
inline constexpr std::size_t kMaxWholeFileBytes = 16 * 1024 * 1024;

// Reads a whole regular file; nothing when it cannot be opened or read, is no
// regular file (a FIFO, a device, a folder) or is larger than kMaxWholeFileBytes.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Removes the temporary files that saves of path left beside it when they were
// killed part-way. A temporary that a running save still holds stays.
void RemoveLeftoverTemporaries(const std::string& path);

// True when name is the name a save of target (a file name without folder) gives
// its temporary file.
bool IsTemporaryNameOf(std::string_view name, std::string_view target);

} // namespace zeb

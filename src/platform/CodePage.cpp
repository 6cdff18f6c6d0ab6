#include "platform/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

class Converter {
  public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`. An unconvertible or truncated sequence either stops
    // the conversion (returns false) or, with a replacement, is replaced byte by byte.
    bool run(std::string_view in, std::string& out, std::string_view replacement = {}) {
        if (!ok())
            return false;
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (r != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            if (replacement.empty())
                return false;
            out.append(replacement);
            ++src;
            --srcLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

  private:
    iconv_t m_cd;
};

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    Converter conv("CP932", "UTF-8");
    if (!conv.run(utf8, out))
        return std::nullopt;
    // iconv maps some characters one way only (U+301C WAVE DASH and U+FF5E both
    // become 81 60, U+00A5 becomes a backslash); such text would come back changed,
    // so it counts as text CP932 cannot hold.
    if (Cp932ToUtf8(out) != utf8)
        return std::nullopt;
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932))
        return std::string(cp932);
    std::string out;
    Converter conv("UTF-8", "CP932");
    if (!conv.run(cp932, out, ReplacementCharacter))
        return std::string(cp932);
    return out;
}

std::string EncodeFileText(std::string_view utf8) {
    if (auto cp932 = Utf8ToCp932(utf8))
        return std::move(*cp932);
    std::string out(Utf8Bom);
    out.append(utf8);
    return out;
}

std::string DecodeFileText(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom))
        return std::string(bytes.substr(Utf8Bom.size()));
    return Cp932ToUtf8(bytes);
}

bool WriteFileAtomically(const std::string& linkOrPath, std::string_view bytes) {
    // A settings file kept elsewhere and linked in (as dot-file managers do) is
    // replaced where it really lives, so the link survives.
    std::string path = linkOrPath;
    if (char* real = realpath(linkOrPath.c_str(), nullptr)) {
        path = real;
        free(real);
    }
    // A fresh name beside the target, so the rename stays on one file system; the
    // umask applies to it as to any new file.
    static unsigned serial = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // A replaced file keeps its own permissions.
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok)
        ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk only with its folder.
    if (const int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

} // namespace zeb

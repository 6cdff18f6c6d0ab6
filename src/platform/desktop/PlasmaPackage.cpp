/*
 * Builds Plasma wallpaper packages inside a folder given as a descriptor: metadata.json plus
 * contents/images and contents/images_dark, each holding one bitmap named after its pixel size.
 * WritePlasmaPackage fills the tree under the name with kCopyPartSuffix added and renames it to
 * its final name only when complete, so a reader sees either no package or a whole one; a failed
 * build is removed again with RemoveTree. The files and folders it makes are created with O_EXCL
 * or mkdirat relative to opened folders, so an entry already there makes that step fail.
 */
#include "platform/desktop/PlasmaPackage.h"

#include "platform/AtomicFile.h"
#include "platform/desktop/CopyName.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zeb {

namespace {

const std::string kPackageSuffix = ".package";
// contents/images_dark/<picture>: nothing in a package lies deeper.
constexpr int kPackageDepth = 3;

std::string PackageErrno() {
    return std::strerror(errno);
}

// "1920x1080.bmp", from the bitmap's own header.
std::optional<std::string> PictureName(int fd) {
    unsigned char h[26];
    if (pread(fd, h, sizeof h, 0) != static_cast<ssize_t>(sizeof h) || h[0] != 'B' || h[1] != 'M')
        return std::nullopt;
    const auto u16 = [&](int at) { return static_cast<uint32_t>(h[at] | h[at + 1] << 8); };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    int64_t width = 0;
    int64_t height = 0;
    if (u32(14) == 12) {
        width = u16(18);
        height = u16(20);
    } else {
        // A negative height is a bitmap stored top row first.
        width = static_cast<int32_t>(u32(18));
        height = static_cast<int32_t>(u32(22));
        height = height < 0 ? -height : height;
    }
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return std::to_string(width) + "x" + std::to_string(height) + ".bmp";
}

// Reads by offset from 0 whatever the descriptor's position, retries reads cut short by a signal,
// and ends at the first read of zero bytes.
bool CopyBytes(int from, int to) {
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t got = pread(from, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            return true;
        if (got < 0 || !WriteAll(to, std::string_view(buffer, static_cast<size_t>(got))))
            return false;
        at += got;
    }
}

UniqueFd OpenInside(int folder, const char* name) {
    return UniqueFd(openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A new folder `name` inside `folder`, opened.
UniqueFd MakeInside(int folder, const char* name) {
    if (mkdirat(folder, name, 0700) != 0)
        return UniqueFd();
    return OpenInside(folder, name);
}

bool PlacePicture(int into, const std::string& file, std::string& why) {
    const UniqueFd in(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) {
        why = file + ": " + PackageErrno();
        return false;
    }
    const std::optional<std::string> name = PictureName(in.get());
    if (!name) {
        why = file + ": no Windows bitmap, whose size Plasma would need";
        return false;
    }
    // A hard link shares the bytes without copying them; where it fails, as across filesystems,
    // the picture is copied instead.
    if (linkat(AT_FDCWD, file.c_str(), into, name->c_str(), 0) == 0)
        return true;
    const UniqueFd out(
        openat(into, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out || !CopyBytes(in.get(), out.get())) {
        why = file + ": could not be copied into the package: " + PackageErrno();
        return false;
    }
    return true;
}

bool FillPackage(int root, const std::string& name, const std::string& file,
                 const std::string& darkFile, std::string& why) {
    // Plasma lists a folder as a package only with metadata; the name is what its
    // wallpaper settings would show.
    const std::string metadata = "{\n    \"KPlugin\": {\n        \"Id\": \"" + name +
                                 "\",\n        \"Name\": \"Zebrine\"\n    }\n}\n";
    const UniqueFd meta(
        openat(root, "metadata.json", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!meta || !WriteAll(meta.get(), metadata)) {
        why = name + "/metadata.json: " + PackageErrno();
        return false;
    }
    // mkdirat fails on an existing entry, so each folder is made fresh inside this package.
    const UniqueFd contents = MakeInside(root, "contents");
    const UniqueFd images = contents ? MakeInside(contents.get(), "images") : UniqueFd();
    const UniqueFd dark = contents ? MakeInside(contents.get(), "images_dark") : UniqueFd();
    if (!images || !dark) {
        why = name + "/contents: " + PackageErrno();
        return false;
    }
    // The first failing picture sets why and the second is not tried.
    return PlacePicture(images.get(), file, why) && PlacePicture(dark.get(), darkFile, why);
}

// Unlink is tried first; a folder answers with EISDIR or EPERM and is emptied, while any other
// error, such as a name already gone, ends here. depth limits descent: 3 from the package reaches
// contents (2), images (1) and the picture (0), which is only unlinked.
void RemoveTree(int folder, const char* name, int depth) {
    // Linux answers EISDIR for a folder, POSIX allows EPERM.
    if (unlinkat(folder, name, 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    if (depth > 0) {
        const UniqueFd inside = OpenInside(folder, name);
        // A duplicate, since closedir closes the descriptor it was given while inside is still
        // needed for the removals.
        DIR* dir = inside ? fdopendir(dup(inside.get())) : nullptr;
        if (dir) {
            // The names are gathered first so the folder is not changed while readdir walks it.
            std::vector<std::string> names;
            while (const dirent* entry = readdir(dir)) {
                const std::string entryName = entry->d_name;
                if (entryName != "." && entryName != "..")
                    names.push_back(entryName);
            }
            closedir(dir);
            for (const std::string& entryName : names)
                RemoveTree(inside.get(), entryName.c_str(), depth - 1);
        }
    }
    // A folder left non-empty, such as one deeper than depth allows, stays in place.
    unlinkat(folder, name, AT_REMOVEDIR);
}

} // namespace

// The copy name's extension is replaced: a name "p-7.bmp" gives "p-7.package".
std::string FreshPackageName(const std::string& prefix) {
    std::string name = FreshCopyName(prefix);
    return name.substr(0, name.rfind('.')) + kPackageSuffix;
}

// Finished packages and leftover half-built ones both match, so one pass can prune either.
bool IsPackageName(const std::string& name, const std::string& prefix) {
    return name.starts_with(prefix) &&
           (name.ends_with(kPackageSuffix) || name.ends_with(kPackageSuffix + kCopyPartSuffix));
}

bool WritePlasmaPackage(int folder, const std::string& name, const std::string& file,
                        const std::string& darkFile, std::string& why) {
    const std::string part = name + kCopyPartSuffix;
    const UniqueFd root = MakeInside(folder, part.c_str());
    if (!root) {
        why = part + ": " + PackageErrno();
        return false;
    }
    bool whole = FillPackage(root.get(), name, file, darkFile, why);
    // Only a complete tree is renamed; the rename puts it in place in one step.
    if (whole && renameat(folder, part.c_str(), folder, name.c_str()) != 0) {
        why = name + ": " + PackageErrno();
        whole = false;
    }
    if (!whole)
        RemoveTree(folder, part.c_str(), kPackageDepth);
    return whole;
}

void RemovePackageOrCopy(int folder, const std::string& name) {
    RemoveTree(folder, name.c_str(), kPackageDepth);
}

} // namespace zeb

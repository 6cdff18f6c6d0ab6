#include "engine/FolderScan.h"

#include "platform/PictureKinds.h"

#include <array>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace zeb {

namespace {

bool IsRegularFile(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_REG)
        return true;
    // Only links and file systems that do not report the type cost a stat.
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    struct stat st {};
    return fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// Names of one kind packed into one buffer, so a large folder costs a few allocations.
struct NameBucket {
    std::string chars;
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    void add(std::string_view name) {
        spans.emplace_back(static_cast<uint32_t>(chars.size()), static_cast<uint32_t>(name.size()));
        chars.append(name);
    }
};

// One bucket a kind, in kPictureKinds' order, which is the listing's.
using Buckets = std::array<NameBucket, kPictureKinds.size()>;

bool ReadFolder(const std::string& folder, Buckets& buckets) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        std::string_view name(entry->d_name);
        // Dot files are the hidden files here; they also cover "." and "..".
        if (name.empty() || name.front() == '.')
            continue;
        int kind = PictureKindOf(name);
        if (kind < 0 || !IsRegularFile(dir.get(), entry))
            continue;
        buckets[kind].add(name);
    }
    return true;
}

} // namespace

int16_t ScanPictureFolder(const std::string& folder, std::vector<std::string>& list) {
    Buckets buckets;
    if (folder.empty() || !ReadFolder(folder, buckets)) {
        list.clear();
        return 0;
    }
    std::string_view prefix(folder);
    const bool needsSlash = prefix.back() != '/';

    size_t count = 0;
    for (const NameBucket& bucket : buckets) {
        for (const auto& [offset, length] : bucket.spans) {
            if (count == static_cast<size_t>(MaxFolderPictures))
                break;
            if (count == list.size())
                list.emplace_back();
            std::string& path = list[count++];
            path.assign(prefix);
            if (needsSlash)
                path += '/';
            path.append(bucket.chars, offset, length);
        }
    }
    list.resize(count);
    return static_cast<int16_t>(count);
}

int16_t CountPictures(const std::string& folder) {
    Buckets buckets;
    if (folder.empty() || !ReadFolder(folder, buckets))
        return 0;
    size_t count = 0;
    for (const NameBucket& bucket : buckets)
        count += bucket.spans.size();
    return static_cast<int16_t>(count < static_cast<size_t>(MaxFolderPictures) ? count
                                                                               : MaxFolderPictures);
}

} // namespace zeb

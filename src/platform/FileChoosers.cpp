/*
 * Wraps the host's file dialogs, returning an empty path whenever the host has none. A file chosen
 * to open or save makes its folder the process's current directory, which CurrentFolder then
 * reports.
 */
#include "platform/FileChoosers.h"

#include "platform/Folders.h"
#include "platform/Services.h"

#include <filesystem>

namespace zeb {

namespace {

std::string Chosen(std::string path) {
    if (path.empty())
        return path;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "a.zeb" has no parent, so the directory stays as it was; a change that
    // fails is dropped through ec.
    if (!folder.empty())
        std::filesystem::current_path(folder, ec);
    return path;
}

} // namespace

std::string ChooseOpenFile(const std::string& filter, const std::string& initialDir) {
    if (!host().dialogs)
        return {};
    return Chosen(host().dialogs->chooseOpenFile(filter, initialDir));
}

std::string ChooseSaveFile(const std::string& filter, const std::string& initialDir) {
    if (!host().dialogs)
        return {};
    return Chosen(host().dialogs->chooseSaveFile(filter, initialDir));
}

std::string ChooseFolder() {
    if (!host().dialogs)
        return {};
    return host().dialogs->chooseFolder();
}

std::string CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec)
        return {};
    return WithTrailingSlash(cwd.string());
}

} // namespace zeb

/*
 * Builds help paths from the executable's folder; the home page is the build's ZEB_HOME_PAGE, else
 * the help file as a file address.
 */
#include "platform/HelpFiles.h"

#include "platform/FileUri.h"
#include "platform/Folders.h"

#ifndef ZEB_HOME_PAGE
#define ZEB_HOME_PAGE ""
#endif

namespace zeb {

std::string HelpFilePath() {
    return AppFolder() + "help/index.html";
}

std::string HelpOnHelpPath(const std::string& helpFile) {
    const size_t slash = helpFile.rfind('/');
    // With no slash in helpFile, the page is a bare relative name.
    const std::string folder = slash == std::string::npos ? "" : helpFile.substr(0, slash + 1);
    return folder + "usinghelp.html";
}

std::string HomePageAddress() {
    const std::string configured = ZEB_HOME_PAGE;
    if (!configured.empty())
        return configured;
    return FileUri(HelpFilePath());
}

} // namespace zeb

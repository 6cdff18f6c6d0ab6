#include "platform/HelpFiles.h"

#include "platform/Folders.h"

#ifndef ZEB_HOME_PAGE
#define ZEB_HOME_PAGE ""
#endif

namespace zeb {

namespace {

// A local path as a file:// address: every byte outside the unreserved set and
// the path separator is percent-encoded, so spaces and Japanese names survive.
std::string FileAddress(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(hex[c >> 4]);
            url.push_back(hex[c & 15]);
        }
    }
    return url;
}

} // namespace

std::string HelpFilePath() {
    return AppFolder() + "help/index.html";
}

std::string HelpOnHelpPath(const std::string& helpFile) {
    const size_t slash = helpFile.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : helpFile.substr(0, slash + 1);
    return folder + "usinghelp.html";
}

std::string HomePageAddress() {
    const std::string configured = ZEB_HOME_PAGE;
    if (!configured.empty())
        return configured;
    return FileAddress(HelpFilePath());
}

} // namespace zeb

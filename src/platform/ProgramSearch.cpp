#include "platform/ProgramSearch.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string FindProgram(const std::vector<std::string>& names) {
    const char* pathEnv = std::getenv("PATH");
    const std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        if (name.find('/') != std::string::npos) {
            if (IsExecutableFile(name))
                return name;
            continue;
        }
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = path.find(':', start);
            std::string dir =
                path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // An empty PATH entry is the current folder, which we never search:
            // a program must not be picked up from wherever the user happens to be.
            if (!dir.empty()) {
                const std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
                if (IsExecutableFile(candidate))
                    return candidate;
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return {};
}

} // namespace zeb

#include "platform/RegistryFile.h"

#include "platform/Folders.h"
#include "platform/ProfileFile.h"

namespace zeb {

RegistryFile::RegistryFile(std::string path)
    : m_path(path.empty() ? WindowsFolder() + "registry.ini" : std::move(path)) {}

bool RegistryFile::setValue(const std::string& subKey, const std::string& valueName,
                            const std::string& value) {
    return WritePrivateProfileString(subKey, valueName, value, m_path);
}

std::string RegistryFile::value(const std::string& subKey, const std::string& valueName) {
    // Registry values are not limited by a profile reader's buffer.
    return ProfileFile(m_path).find(subKey, valueName).value_or(std::string());
}

} // namespace zeb

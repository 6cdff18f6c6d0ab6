#include "platform/RegistryFile.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/ProfileFile.h"

namespace zeb {

RegistryFile::RegistryFile(std::string path)
    : m_path(path.empty() ? WindowsFolder() + "registry.ini" : std::move(path)) {
    // Most runs never rewrite the file (the value rarely changes), so what a
    // killed save left beside it is cleared when the program starts.
    RemoveLeftoverTemporaries(m_path);
}

bool RegistryFile::setValue(const std::string& subKey, const std::string& valueName,
                            const std::string& value) {
    ProfileFile file(m_path);
    const std::string before = file.text();
    file.setString(subKey, valueName, value);
    // Every wallpaper change writes TileWallpaper, mostly with the value it already
    // has; a durable rewrite (two fsyncs and a rename) would then buy nothing.
    if (file.text() == before)
        return true;
    return file.save();
}

std::string RegistryFile::value(const std::string& subKey, const std::string& valueName) {
    // Registry values are not limited by a profile reader's buffer.
    return ProfileFile(m_path).find(subKey, valueName).value_or(std::string());
}

} // namespace zeb

#pragma once

#include "platform/Services.h"

#include <string>

namespace zeb {

// HKEY_CURRENT_USER as registry.ini in the config folder: section = key path
// ("Control Panel\Desktop"), key = value name. Every change reaches disk atomically;
// writing the value a key already holds leaves the file alone.
class RegistryFile : public Registry {
  public:
    explicit RegistryFile(std::string path = {}); // default WindowsFolder() + "registry.ini"
    bool setValue(const std::string& subKey, const std::string& valueName,
                  const std::string& value) override;
    std::string value(const std::string& subKey, const std::string& valueName) override;

  private:
    std::string m_path;
};

} // namespace zeb

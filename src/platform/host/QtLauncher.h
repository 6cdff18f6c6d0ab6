#pragma once

#include "platform/Services.h"

namespace zeb {

// Starts programs detached (the child is reparented, so no zombie is left) and
// opens documents and addresses with the desktop's default application.
class QtLauncher : public Launcher {
  public:
    bool startProgram(const std::vector<std::string>& argv) override;
    bool openDocument(const std::string& pathOrUrl) override;
};

} // namespace zeb

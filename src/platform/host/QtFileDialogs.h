#pragma once

#include "platform/Services.h"

#include <QStringList>

namespace zeb {

// Qt's own file dialogs (not the desktop's), so they look and filter the same on
// every desktop.
class QtFileDialogs : public FileDialogs {
  public:
    std::string chooseOpenFile(const std::string& filter, const std::string& initialDir) override;
    std::string chooseSaveFile(const std::string& filter, const std::string& initialDir) override;
    std::string chooseFolder() override;

    // Qt name filters for a NUL-separated filter text. Patterns match without regard
    // to case, as they did where the program comes from, and "*.*" means every file.
    // The executables pattern becomes "*"; ExecutableFilters names the entries that
    // must also hide every file the user may not run.
    static QStringList NameFilters(const std::string& filter);
    static QStringList ExecutableFilters(const std::string& filter);
};

} // namespace zeb

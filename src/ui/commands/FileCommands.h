#pragma once

#include "ui/kit/ControlTable.h"

#include <QObject>
#include <functional>
#include <string>

class QAction;
class QWidget;

namespace zeb {

// What the commands ask of the window once the model has changed: show it in
// every panel (rendering the thumbnails or clearing them), and run the mode switch.
struct PanelRefresh {
    std::function<void(bool renderThumbnails)> refreshPanels;
    std::function<void(int mode)> switchMode;
};

// The File menu: open, save, save under a new title and name, and clear the
// whole wallpaper configuration (*.zeb files).
class FileCommands : public QObject {
    Q_OBJECT

  public:
    // `window` owns the commands and the title dialog; the menu items come from
    // its `parts`.
    FileCommands(QWidget* window, const ControlSet& parts, PanelRefresh refresh);

    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileASave_Click();
    void mnuFileClear_Click();

    // What 設定を開く does once a file is chosen; also the way in for a file named
    // on the command line or handed over by a later start.
    void OpenFile(const std::string& path);

  private:
    // The file saved to by 設定を上書き保存(&S); the item is usable exactly while there is one.
    void SetCurrentFile(const std::string& path);

    QWidget* m_window;
    QAction* m_save;
    PanelRefresh m_refresh;
};

} // namespace zeb

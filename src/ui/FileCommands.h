#pragma once

#include <QObject>
#include <string>

namespace zeb {

class frmMain;

// The File menu: open, save, save under a new title and name, and clear the
// whole wallpaper configuration (*.zeb files).
class FileCommands : public QObject {
    Q_OBJECT

  public:
    explicit FileCommands(frmMain* main);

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

    frmMain* m_main;
};

} // namespace zeb

/*
 * Handles the file menu's open, save, save-as and clear commands against the shared model. The
 * current settings file lives in the model's SettingsFilePath, and SetCurrentFile is the one place
 * that changes it, keeping the Save item enabled only while a path is set. After a load or clear,
 * the PanelRefresh callbacks show the new settings and switch the mode panel and timers.
 */
#include "ui/commands/FileCommands.h"

#include "core/Model.h"
#include "engine/FolderScan.h"
#include "files/SettingsFile.h"
#include "platform/FileChoosers.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "ui/dialogs/frmSaveTitle.h"

#include <QAction>

namespace zeb {

namespace {

constexpr const char* kOverwriteText = "に上書き保存します。";
constexpr const char* kOverwriteQuestion = "よろしいですか？ ";
constexpr const char* kOverwriteTitle = "上書き保存の確認";
constexpr const char* kClearText = "壁紙の設定をすべてクリアします。";
constexpr const char* kClearQuestion = "よろしいですか？";
constexpr const char* kClearTitle = "設定クリアの確認";

} // namespace

FileCommands::FileCommands(QWidget* window, const ControlSet& parts, PanelRefresh refresh)
    : QObject(window), m_window(window), m_save(parts.get<QAction>("mnuFileSave")),
      m_refresh(std::move(refresh)) {
    // Nothing has been opened or saved yet.
    m_save->setEnabled(false);
    parts.onTriggered("mnuFileOpen", this, &FileCommands::mnuFileOpen_Click);
    connect(m_save, &QAction::triggered, this, &FileCommands::mnuFileSave_Click);
    parts.onTriggered("mnuFileASave", this, &FileCommands::mnuFileASave_Click);
    parts.onTriggered("mnuFileClear", this, &FileCommands::mnuFileClear_Click);
}

void FileCommands::SetCurrentFile(const std::string& path) {
    model().run.SettingsFilePath = path;
    m_save->setEnabled(!path.empty());
}

void FileCommands::mnuFileOpen_Click() {
    OpenFile(ChooseOpenFile(kZebOpenFilter, CurrentFolder()));
}

void FileCommands::OpenFile(const std::string& path) {
    // Only a read result of 1 counts as success; on any other result the current file and panels
    // stay as they were.
    if (!path.empty() && ReadSettingsFile(path) == 1) {
        SetCurrentFile(path);
        RandomSettings& wr = model().wall.WR;
        if (!wr.WRFolderName.empty()) {
            // A folder that is gone or cannot be read gives an empty list.
            wr.WRFileNum = ScanPictureFolder(wr.WRFolderName, wr.WRFileList);
        }
        m_refresh.refreshPanels(true);
    }
    // Also after a cancelled or failed open: the mode panel and timers follow WMode.
    m_refresh.switchMode(model().wall.WMode);
}

void FileCommands::mnuFileSave_Click() {
    const std::string path = model().run.SettingsFilePath;
    // With no current path no question is asked and the code falls through to clearing the path,
    // which leaves Save disabled.
    if (!path.empty()) {
        const int answer = ShowMessage(JoinLines(path + kOverwriteText, kOverwriteQuestion),
                                       kOverwriteTitle, MbYesNo | MbIconExclamation);
        if (answer != IdYes)
            return;
        if (FileExists(path)) {
            WriteSettingsFile(path);
            return;
        }
    }
    // The file went away outside the program: forget it rather than recreate it.
    SetCurrentFile(std::string());
}

void FileCommands::mnuFileASave_Click() {
    frmSaveTitle dialog(m_window);
    dialog.exec();
    // Only a path the dialog actually wrote becomes the current file; closing it without saving
    // keeps the old one.
    if (!dialog.WrittenPath().empty())
        SetCurrentFile(dialog.WrittenPath());
}

void FileCommands::mnuFileClear_Click() {
    const int answer =
        ShowMessage(JoinLines(kClearText, kClearQuestion), kClearTitle, MbYesNo | MbIconQuestion);
    if (answer != IdYes)
        return;
    // The current file path is kept, so a later Save overwrites it with the cleared settings.
    ClearWallSettings(model().wall);
    m_refresh.refreshPanels(false);
}

} // namespace zeb

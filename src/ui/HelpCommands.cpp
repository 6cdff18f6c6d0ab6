#include "ui/HelpCommands.h"

#include "platform/Folders.h"
#include "platform/HelpFiles.h"
#include "platform/Services.h"
#include "platform/TextEditor.h"
#include "ui/frmVer.h"

#include <QAction>
#include <sys/stat.h>

namespace zeb {

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

HelpCommands::HelpCommands(QWidget* window, const HelpMenuItems& items)
    : QObject(window), m_window(window) {
    connect(items.contents, &QAction::triggered, this, &HelpCommands::mnuHelpContents_Click);
    connect(items.onHelp, &QAction::triggered, this, &HelpCommands::mnuHelpOnHelp_Click);
    connect(items.readme, &QAction::triggered, this, &HelpCommands::mnuHelpReadme_Click);
    connect(items.homePage, &QAction::triggered, this, &HelpCommands::mnuHelpHP_Click);
    connect(items.version, &QAction::triggered, this, &HelpCommands::mnuHelpVer_Click);
}

void HelpCommands::mnuHelpContents_Click() {
    if (host().shell)
        host().shell->helpContents(HelpFilePath());
}

void HelpCommands::mnuHelpOnHelp_Click() {
    if (host().shell)
        host().shell->helpOnHelp(HelpFilePath());
}

void HelpCommands::mnuHelpReadme_Click() {
    ShowReadme(AppFolder());
}

void HelpCommands::mnuHelpHP_Click() {
    // Whether a browser took the address is not reported to the user.
    if (host().launcher)
        host().launcher->openDocument(HomePageAddress());
}

void HelpCommands::mnuHelpVer_Click() {
    frmVer dialog(m_window);
    dialog.exec();
}

void HelpCommands::ShowReadme(const std::string& appFolder) {
    const std::string editor = FindTextEditor();
    if (editor.empty()) {
        ShowMessage("メモ帳がありません！", "エラー", MbOk | MbIconStop);
        return;
    }
    const std::string readme = WithTrailingSlash(appFolder) + "Readme.txt";
    if (!FileExists(readme)) {
        ShowMessage("Readme.txtがありません！", "エラー", MbOk | MbIconStop);
        return;
    }
    if (host().launcher)
        host().launcher->startProgram({editor, readme});
}

} // namespace zeb

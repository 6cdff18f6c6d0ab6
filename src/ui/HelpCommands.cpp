/*
 * Wires the help menu's actions to handlers that open the help window, the readme, the home page
 * or the version dialog. Each outside action goes through `host()` and is skipped when the
 * matching service is absent.
 */
#include "ui/HelpCommands.h"

#include "platform/Folders.h"
#include "platform/HelpFiles.h"
#include "platform/Services.h"
#include "platform/TextEditor.h"
#include "ui/frmVer.h"

#include <QAction>

namespace zeb {

// The actions are looked up by object name in `parts` and connected to the member functions of the
// same name.
HelpCommands::HelpCommands(QWidget* window, const ControlSet& parts)
    : QObject(window), m_window(window) {
    auto answer = [&](const char* item, void (HelpCommands::*click)()) {
        connect(parts.get<QAction>(item), &QAction::triggered, this, click);
    };
    answer("mnuHelpContents", &HelpCommands::mnuHelpContents_Click);
    answer("mnuHelpOnHelp", &HelpCommands::mnuHelpOnHelp_Click);
    answer("mnuHelpReadme", &HelpCommands::mnuHelpReadme_Click);
    answer("mnuHelpHP", &HelpCommands::mnuHelpHP_Click);
    answer("mnuHelpVer", &HelpCommands::mnuHelpVer_Click);
}

// Does nothing when the host has no shell service; the same holds for "help on help".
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

// Modal; `m_window` is the parent.
void HelpCommands::mnuHelpVer_Click() {
    frmVer dialog(m_window);
    dialog.exec();
}

// Checks the editor before the file, so a missing editor is reported even when Readme.txt is also
// missing. The path is the folder with one trailing slash plus "Readme.txt".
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

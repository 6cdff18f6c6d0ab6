/*
 * Wires the help menu's five items to handlers that pass the work to host services: the shell for
 * the help file, the launcher for the home page and the text editor, and a modal version dialog.
 * Each host service is checked before use, so on a host without a shell or launcher those items do
 * nothing and show no error.
 */
#include "ui/commands/HelpCommands.h"

#include "platform/Folders.h"
#include "platform/HelpFiles.h"
#include "platform/Services.h"
#include "platform/TextEditor.h"
#include "ui/dialogs/frmVer.h"

#include <QAction>

namespace zeb {

HelpCommands::HelpCommands(QWidget* window, const ControlSet& parts)
    : QObject(window), m_window(window) {
    parts.onTriggered("mnuHelpContents", this, &HelpCommands::mnuHelpContents_Click);
    parts.onTriggered("mnuHelpOnHelp", this, &HelpCommands::mnuHelpOnHelp_Click);
    parts.onTriggered("mnuHelpReadme", this, &HelpCommands::mnuHelpReadme_Click);
    parts.onTriggered("mnuHelpHP", this, &HelpCommands::mnuHelpHP_Click);
    parts.onTriggered("mnuHelpVer", this, &HelpCommands::mnuHelpVer_Click);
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

// The editor is checked before the file, so when both are missing only the editor is reported;
// each missing piece ends the method after one error box.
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
    // Editor and file go to the launcher as separate arguments; with no launcher both checks still
    // run, but nothing opens.
    if (host().launcher)
        host().launcher->startProgram({editor, readme});
}

} // namespace zeb

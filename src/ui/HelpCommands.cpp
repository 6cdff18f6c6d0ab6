#include "ui/HelpCommands.h"

#include "platform/Folders.h"
#include "platform/HelpFiles.h"
#include "platform/Services.h"
#include "platform/TextEditor.h"
#include "ui/frmMain.h"

#include <QAction>
#include <sys/stat.h>

namespace zeb {

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

HelpCommands::HelpCommands(frmMain* window) : QObject(window) {
    connect(window->mnuHelpContents, &QAction::triggered, this,
            &HelpCommands::mnuHelpContents_Click);
    connect(window->mnuHelpOnHelp, &QAction::triggered, this, &HelpCommands::mnuHelpOnHelp_Click);
    connect(window->mnuHelpReadme, &QAction::triggered, this, &HelpCommands::mnuHelpReadme_Click);
    connect(window->mnuHelpHP, &QAction::triggered, this, &HelpCommands::mnuHelpHP_Click);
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

/*
 * Parented to the main window, it forwards each control-panel button index from Frame3 to
 * `SettingsPages::open`.
 */
#include "ui/ControlPanelCommands.h"

#include "platform/desktop/SettingsPages.h"
#include "ui/ControlPanelBox.h"
#include "ui/frmMain.h"

namespace zeb {

ControlPanelCommands::ControlPanelCommands(frmMain* window) : QObject(window) {
    connect(window->Frame3, &ControlPanelBox::buttonClicked, this,
            &ControlPanelCommands::cmdCntPanel_Click);
}

void ControlPanelCommands::cmdCntPanel_Click(int index) {
    SettingsPages::open(index);
}

} // namespace zeb

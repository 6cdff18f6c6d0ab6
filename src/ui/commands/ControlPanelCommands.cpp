/*
 * Forwards each button index from the control-panel box to SettingsPages::open, which picks the
 * desktop settings page; nothing here waits or checks a result.
 */
#include "ui/commands/ControlPanelCommands.h"

#include "platform/desktop/SettingsPages.h"
#include "ui/panels/ControlPanelBox.h"

namespace zeb {

ControlPanelCommands::ControlPanelCommands(ControlPanelBox* buttons, QObject* parent)
    : QObject(parent) {
    connect(buttons, &ControlPanelBox::buttonClicked, this,
            &ControlPanelCommands::cmdCntPanel_Click);
}

void ControlPanelCommands::cmdCntPanel_Click(int index) {
    SettingsPages::open(index);
}

} // namespace zeb

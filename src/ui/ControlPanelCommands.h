#pragma once

#include <QObject>

namespace zeb {

class frmMain;

// The six "ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ" buttons: each opens the desktop's matching settings page
// and returns at once.
class ControlPanelCommands : public QObject {
    Q_OBJECT

  public:
    explicit ControlPanelCommands(frmMain* window);

    void cmdCntPanel_Click(int index);
};

} // namespace zeb

#pragma once

#include <QObject>

namespace zeb {

class ControlPanelBox;

// The six "ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ" buttons: each opens the desktop's matching settings page
// and returns at once.
class ControlPanelCommands : public QObject {
    Q_OBJECT

  public:
    ControlPanelCommands(ControlPanelBox* buttons, QObject* parent);

    void cmdCntPanel_Click(int index);
};

} // namespace zeb

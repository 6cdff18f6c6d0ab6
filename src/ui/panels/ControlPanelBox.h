#pragma once

#include "ui/kit/ControlTable.h"

#include <QGroupBox>
#include <array>
#include <span>

class QPushButton;

namespace zeb {

// The "ｺﾝﾄﾛｰﾙﾊﾟﾈﾙ" frame: six buttons, each opening one of the desktop's settings
// pages (display, software, system, sound, date and time, mouse).
class ControlPanelBox : public QGroupBox {
    Q_OBJECT

  public:
    explicit ControlPanelBox(QWidget* parent);

    // The frame's controls, in twips of the frame.
    static std::span<const ControlSpec> Controls();

  signals:
    // cmdCntPanel Click (index).
    void buttonClicked(int index);

  private:
    std::array<QPushButton*, 6> cmdCntPanel{};
};

} // namespace zeb

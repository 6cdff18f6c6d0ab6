#pragma once

#include "ui/ControlTable.h"

#include <QGroupBox>
#include <array>
#include <span>

class QRadioButton;

namespace zeb {

// fraWMode "モード": the three option buttons of the mode switch; the index of
// a button is the WallMode it selects.
class ModePanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit ModePanel(QWidget* parent);

    // The frame's controls, in twips of the frame.
    static std::span<const ControlSpec> Controls();

    std::array<QRadioButton*, 3> optWMode{};

  signals:
    // optWMode Click: the user chose mode `index`.
    void modeClicked(int index);
};

} // namespace zeb

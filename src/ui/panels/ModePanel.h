#pragma once

#include "ui/kit/ControlTable.h"

#include <QGroupBox>
#include <array>
#include <span>

class QRadioButton;

namespace zeb {

// The "モード" frame: the three option buttons of the mode switch; the index of
// a button is the WallMode it selects.
class ModePanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit ModePanel(QWidget* parent);

    // The frame's controls, in twips of the frame.
    static std::span<const ControlSpec> Controls();

    // Selects the button of mode `m`, without a click.
    void ShowMode(int m);

  signals:
    // optWMode Click: the user chose mode `index`.
    void modeClicked(int index);

  private:
    std::array<QRadioButton*, 3> optWMode{};
};

} // namespace zeb

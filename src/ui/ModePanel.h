#pragma once

#include <QGroupBox>
#include <array>

class QRadioButton;

namespace zeb {

// fraWMode "モード": the three option buttons of the mode switch; the index of
// a button is the WallMode it selects.
class ModePanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit ModePanel(QWidget* parent);

    std::array<QRadioButton*, 3> optWMode{};

  signals:
    // optWMode Click: the user chose mode `index`.
    void modeClicked(int index);
};

} // namespace zeb

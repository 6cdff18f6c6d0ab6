#pragma once

#include <QGroupBox>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace zeb {

class EventLabel;
class ProgressBox;

// fraWR "ランダム": where random mode draws its pictures from (a folder or the
// user's own list), the position for each source, the interval and the countdown.
class RandomPanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit RandomPanel(QWidget* parent);

    std::array<QRadioButton*, 2> optWRMode{};
    EventLabel* lblWRFolder = nullptr;
    QPushButton* cmdWRFolder = nullptr;
    std::array<EventLabel*, 2> lblWRPosition{};
    QPushButton* cmdWRResist = nullptr;
    QCheckBox* chkWRSubFolder = nullptr;
    QLabel* lblWR1 = nullptr;
    QLabel* lblWRInterval = nullptr;
    QScrollBar* vscWRInterval = nullptr;
    ProgressBox* picWRProgress = nullptr;
};

} // namespace zeb

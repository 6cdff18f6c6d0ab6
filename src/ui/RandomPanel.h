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

    // Shows WRFolderName in the folder label, "（なし）" without a tooltip when empty.
    void ShowFolder();
    // The folder choice ("<< 変更", a double click on the folder label, and the
    // pop-up's register command in random mode).
    void cmdWRFolder_Click();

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

#pragma once

#include <QGroupBox>
#include <array>

class QPushButton;
class QRadioButton;

namespace zeb {

class EventLabel;

// Frame2 "効果音の設定": a WAVE file for each of the nine sound events.
class SoundPanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit SoundPanel(QWidget* parent);

    std::array<QRadioButton*, 9> optMSetSelect{};
    std::array<EventLabel*, 9> lblBgmFname{};
    QPushButton* cmdBgmDel = nullptr;
    QPushButton* cmdBgmTest = nullptr;
    QPushButton* cmdBgmRegst = nullptr;
};

} // namespace zeb

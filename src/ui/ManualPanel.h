#pragma once

#include <QGroupBox>
#include <array>

namespace zeb {

class EventLabel;

// fraWM "マニュアル": the two manual wallpapers as miniatures of the desktop,
// and the position of the one last chosen.
class ManualPanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit ManualPanel(QWidget* parent);

    std::array<EventLabel*, 2> picWMWall{};
    EventLabel* lblWMPosition = nullptr;
};

} // namespace zeb

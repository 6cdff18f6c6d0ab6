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

    // Draws both thumbnails from the model (only with the manual preview on, and
    // forgetting a file that vanished), or clears them to no picture.
    void RefreshThumbnails(bool render);
    // lblWMPosition for the selected manual slot: "並べて表示" or "中央表示".
    void ShowPosition();

    std::array<EventLabel*, 2> picWMWall{};
    EventLabel* lblWMPosition = nullptr;
};

} // namespace zeb

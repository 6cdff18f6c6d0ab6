#pragma once

#include <QGroupBox>
#include <array>

class QLabel;

namespace zeb {

class EventLabel;

// fraWC "切り替え": the six scheduled wallpapers, one row each: the file, the
// day and time, and the position ("並" tile, "中" centre).
class ChangePanel : public QGroupBox {
    Q_OBJECT

  public:
    explicit ChangePanel(QWidget* parent);

    std::array<QLabel*, 3> lblWC{};
    std::array<EventLabel*, 6> lblWCFName{};
    std::array<EventLabel*, 6> lblWCTime{};
    std::array<EventLabel*, 6> lblWCPosition{};
};

} // namespace zeb

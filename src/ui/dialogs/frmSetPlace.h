#pragma once

#include "ui/kit/ZebDialog.h"

#include <optional>
#include <span>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zeb {

struct ControlSpec;

inline constexpr const char* kPlaceErrorTitle = "設定ミス！";
inline constexpr const char* kPlaceBadNumbersText = "緯度と経度が正しくありません！";
inline constexpr const char* kPlaceNoZoneText = "このﾀｲﾑｿﾞｰﾝには場所の情報がありません！";

// "日の出･日の入りの場所": where sunrise and sunset are reckoned, in decimal
// degrees. It belongs to the machine, so OK stores it at once in the program's
// settings, not in a saved configuration.
class frmSetPlace : public ZebDialog {
    Q_OBJECT

  public:
    explicit frmSetPlace(QWidget* owner);
    ~frmSetPlace() override;

    static std::span<const ControlSpec> Controls();

    // A box's text as degrees: full-width digits and signs allowed, always with
    // '.' as the decimal point; nothing for other text or a value past `limit`.
    static std::optional<double> ReadDegreesBox(const QString& text, double limit);

    void cmdFromZone_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

  private:
    QLineEdit* txtLat = nullptr;
    QLineEdit* txtLon = nullptr;
    QLabel* lblSunToday = nullptr;
    QPushButton* cmdFromZone = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    // Today's sunrise and sunset for the numbers as they stand.
    void ShowSunToday();
};

} // namespace zeb

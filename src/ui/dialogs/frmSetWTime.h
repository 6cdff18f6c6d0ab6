#pragma once

#include "ui/kit/ZebDialog.h"

#include <array>
#include <optional>
#include <span>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace zeb {

struct ControlSpec;

inline constexpr const char* kSetTimeErrorTitle = "設定ミス！";
inline constexpr const char* kSetTimeNotNumberText = "文字は入力できません！";
inline constexpr const char* kSetTimeOutOfRangeText = "設定された時間は正しくありません！";
inline constexpr const char* kSetTimeDuplicateText = "同じ時間に設定することはできません！";
inline constexpr const char* kSetTimeNoPlaceText =
    "日の出･日の入りを使うには場所を設定してください！";

// "変更する時間の設定": the times of the six change slots, checked together and
// stored only when all six are valid and different; the slots are then put in
// order of the time of day, each keeping its own file and flags.
class frmSetWTime : public ZebDialog {
    Q_OBJECT

  public:
    explicit frmSetWTime(QWidget* owner);
    ~frmSetWTime() override;

    // The controls as designed, in twips of the window or the frame a row names.
    static std::span<const ControlSpec> Controls();

    // What a box holds as a number, as the checks read it: surrounding blanks
    // allowed, full-width digits too; nothing for text that is not a number.
    static std::optional<double> ReadNumber(const QString& text);

    // The hour or minute a scroll bar stands at (its up arrow raises it).
    int HourBarValue(int i) const;
    int MinuteBarValue(int i) const;

    void vscHour_Change(int i);
    void vscMin_Change(int i);
    // A row follows the clock, the sunrise or the sunset; a sun row needs a place
    // first, and without one goes back to the clock.
    void cmbBase_Click(int i);
    void cmdPlace_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

  private:
    std::array<QLabel*, 6> Label1{};
    std::array<QComboBox*, 6> cmbWeek{};
    std::array<QLineEdit*, 6> txtHour{};
    std::array<QScrollBar*, 6> vscHour{};
    std::array<QLabel*, 6> lblHour{};
    std::array<QLineEdit*, 6> txtMin{};
    std::array<QScrollBar*, 6> vscMin{};
    std::array<QLabel*, 6> lblMin{};
    std::array<QComboBox*, 6> cmbBase{};
    QPushButton* cmdPlace = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    void CreateControls();
    void LoadRows();
    // A sun row shows today's time of its event, or "－", and cannot be edited.
    void ShowBase(int i);
    int BaseOf(int i) const;
    // The Error sound and the warning; the dialog stays open.
    static void SettingError(const char* text);
};

} // namespace zeb

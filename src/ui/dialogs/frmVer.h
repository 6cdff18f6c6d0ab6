#pragma once

#include "ui/kit/ZebDialog.h"

#include <span>

class QLabel;
class QPushButton;

namespace zeb {

struct ControlSpec;

class EventLabel;

inline constexpr const char* kAuthorMail = "zebrine@example.org";

// "ばぁーじょん情報": name, version, date, how often the program was started,
// and a link for writing mail about it.
class frmVer : public ZebDialog {
    Q_OBJECT

  public:
    explicit frmVer(QWidget* owner);
    ~frmVer() override;

    // The controls as designed, in twips of the window or the frame a row names.
    static std::span<const ControlSpec> Controls();

    void Image1_Click();
    void lblMail_Click();
    void cmdOK_Click();

  private:
    QLabel* lblTool = nullptr;
    EventLabel* Image1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVer = nullptr;
    QLabel* lblCarryNum = nullptr;
    EventLabel* lblMail = nullptr;
    QLabel* lblLastUpDate = nullptr;
    QLabel* lblNotice = nullptr;
    QPushButton* cmdOK = nullptr;

    void CreateControls();
};

} // namespace zeb

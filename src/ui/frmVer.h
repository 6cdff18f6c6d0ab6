#pragma once

#include "ui/WindowTopmost.h"

#include <QDialog>
#include <span>

class QLabel;
class QPushButton;

namespace zeb {

struct ControlSpec;

class EventLabel;
class frmMain;

inline constexpr const char* kAuthorMail = "zebrine@example.org";

// "ばぁーじょん情報": name, version, date, how often the program was started,
// and a link for writing mail about it.
class frmVer : public QDialog {
    Q_OBJECT

  public:
    explicit frmVer(QWidget* owner);
    ~frmVer() override;

    // The controls as designed, in twips of the window or the frame a row names.
    static std::span<const ControlSpec> Controls();

    // "ﾊﾞｰｼﾞｮﾝ情報(&A)..." of the help menu.
    static void Connect(frmMain* main);

    void Image1_Click();
    void lblMail_Click();
    void cmdOK_Click();

    QLabel* lblTool = nullptr;
    EventLabel* Image1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVer = nullptr;
    QLabel* lblCarryNum = nullptr;
    EventLabel* lblMail = nullptr;
    QLabel* lblLastUpDate = nullptr;
    QLabel* lblNotice = nullptr;
    QPushButton* cmdOK = nullptr;

  private:
    void CreateControls();

    TopmostRelease m_topmost;
};

} // namespace zeb

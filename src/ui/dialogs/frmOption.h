#pragma once

#include "ui/kit/ZebDialog.h"

#include <span>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zeb {

struct ControlSpec;

// "環境設定": the program's own options and the paint program, edited on the
// dialog's controls and written to the model only on OK (the settings file gets
// them at shutdown). Starting at login is the autostart entry itself, written or
// removed on OK.
class frmOption : public ZebDialog {
    Q_OBJECT

  public:
    explicit frmOption(QWidget* owner);
    ~frmOption() override;

    // The controls as designed, in twips of the window or the frame a row names.
    static std::span<const ControlSpec> Controls();

    void chkPEditer_Click();
    void cmdPEditer_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

  private:
    QGroupBox* fraGeneral = nullptr;
    QCheckBox* chkTitleShow = nullptr;
    QCheckBox* chkStartWndStyle = nullptr;
    QCheckBox* chkWndPlace = nullptr;
    QCheckBox* chkAutoStart = nullptr;
    QCheckBox* chkTempDelete = nullptr;
    QCheckBox* chkAutoBackUp = nullptr;
    QCheckBox* chkLockSet = nullptr;
    QCheckBox* chkAutoSave = nullptr;
    QGroupBox* fraPaint = nullptr;
    QLineEdit* txtPEditer = nullptr;
    QCheckBox* chkPEditer = nullptr;
    QPushButton* cmdPEditer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Whether the login entry started Zebrine when the dialog opened.
    bool m_startsAtLogin = false;

    void CreateControls();
};

} // namespace zeb

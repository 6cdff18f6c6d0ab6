#pragma once

#include "ui/WindowTopmost.h"

#include <QDialog>
#include <span>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zeb {

struct ControlSpec;

class frmMain;

// "環境設定": the program's own options and the paint program, edited on the
// dialog's controls and written to the model only on OK (the settings file gets
// them at shutdown).
class frmOption : public QDialog {
    Q_OBJECT

  public:
    explicit frmOption(QWidget* owner);
    ~frmOption() override;

    // The controls as designed, in twips of the window or the frame a row names.
    static std::span<const ControlSpec> Controls();

    // "環境設定(&O)..." of the menu and "環境設定" on the options tab.
    static void Connect(frmMain* main);

    void chkPEditer_Click();
    void cmdPEditer_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox* fraGeneral = nullptr;
    QCheckBox* chkTitleShow = nullptr;
    QCheckBox* chkStartWndStyle = nullptr;
    QCheckBox* chkWndPlace = nullptr;
    QCheckBox* chkTempDelete = nullptr;
    QCheckBox* chkAutoBackUp = nullptr;
    QCheckBox* chkAutoSave = nullptr;
    QGroupBox* fraPaint = nullptr;
    QLineEdit* txtPEditer = nullptr;
    QCheckBox* chkPEditer = nullptr;
    QPushButton* cmdPEditer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    // Esc is Cancel.
    void reject() override;

  private:
    void CreateControls();

    TopmostRelease m_topmost;
};

} // namespace zeb

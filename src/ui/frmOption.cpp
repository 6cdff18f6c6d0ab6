/*
 * Shows the program-wide option flags and the paint-program setting on check boxes and a path
 * field, and copies them into the model only when OK is pressed. The constructor builds the
 * controls, then loads each flag through ShowFlag. cmdOK_Click reads each flag back through Flag,
 * passing the model's old value so that a grey box leaves it unchanged. The paint-program check
 * box and its change button steer each other: while the associated program is used, the path field
 * and the button are disabled. Cancel writes nothing.
 */
#include "ui/frmOption.h"

#include "core/Model.h"
#include "platform/FileChoosers.h"
#include "ui/DialogSupport.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace zeb {

namespace {

// 0 unchecked, 1 checked; a damaged value shows grey and is kept as it was
// unless the user decides.
void ShowFlag(QCheckBox* box, uint8_t value) {
    box->setCheckState(value == 0   ? Qt::Unchecked
                       : value == 1 ? Qt::Checked
                                    : Qt::PartiallyChecked);
}

// Inverse of ShowFlag. A box the user left grey returns before, so a stored 2 shown grey is saved
// as 2 again. A box clicked to checked or unchecked gives 1 or 0.
uint8_t Flag(const QCheckBox* box, uint8_t before) {
    switch (box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    default:
        return before;
    }
}

} // namespace

frmOption::frmOption(QWidget* owner) : ZebDialog(owner, kFixedFlags, Escape::IsCancel) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("環境設定"));
    setFont(DesignFont(9.75, true));
    CreateControls();
    PlaceDialog(this, 5535, 2865);

    const AppOptions& app = model().app;
    txtPEditer->setText(QString::fromStdString(app.PEditerPath));
    ShowFlag(chkPEditer, app.PEditerConect);
    // Only an exact 1 locks the path and its button. A 0 or a damaged value leaves them usable,
    // which matches chkPEditer_Click changing nothing for a grey box.
    if (app.PEditerConect == 1) {
        txtPEditer->setEnabled(false);
        cmdPEditer->setEnabled(false);
    }
    ShowFlag(chkTitleShow, app.TitleShow);
    ShowFlag(chkStartWndStyle, app.StartWndStyle);
    // The window-place flag lives in the model's window settings, not the app options, and
    // cmdOK_Click writes it back there.
    ShowFlag(chkWndPlace, model().wnd.WndPlace);
    ShowFlag(chkAutoSave, app.AutoSave);
    ShowFlag(chkAutoBackUp, app.AutoBackUp);
    ShowFlag(chkTempDelete, app.TempDelete);
}

frmOption::~frmOption() = default;

void frmOption::CreateControls() {
    fraGeneral = new QGroupBox(QStringLiteral("全体の設定"), this);
    fraGeneral->setObjectName(QStringLiteral("fraGeneral"));
    PlaceTwips(fraGeneral, 120, 120, 5295, 1095);
    // Every check box made here is 255 twips tall, placed in twips of the frame passed as its
    // parent.
    auto check = [](QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width) {
        auto* c = new QCheckBox(caption, parent);
        c->setObjectName(QString::fromLatin1(name));
        PlaceTwips(c, left, top, width, 255);
        return c;
    };
    chkTitleShow =
        check(fraGeneral, "chkTitleShow", QStringLiteral("タイトル画面を表示する"), 120, 240, 2295);
    chkStartWndStyle =
        check(fraGeneral, "chkStartWndStyle", QStringLiteral("起動時に最小化する"), 120, 480, 2295);
    chkWndPlace =
        check(fraGeneral, "chkWndPlace", QStringLiteral("Windowの位置を保存"), 120, 720, 2295);
    chkTempDelete = check(fraGeneral, "chkTempDelete", QStringLiteral("ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙを削除する"),
                          2520, 240, 2655);
    chkAutoBackUp = check(fraGeneral, "chkAutoBackUp", QStringLiteral("保存時にﾊﾞｯｸｱｯﾌﾟをとる"),
                          2520, 480, 2655);
    chkAutoSave =
        check(fraGeneral, "chkAutoSave", QStringLiteral("終了時に設定を自動保存"), 2520, 960, 2655);
    // Kept for the settings file; nothing in the program reads it.
    chkAutoSave->setEnabled(false);
    // Though hidden, the box still carries the value ShowFlag gave it, so cmdOK_Click writes
    // AutoSave back unchanged.
    chkAutoSave->hide();

    fraPaint = new QGroupBox(QStringLiteral("使用するペイントツール"), this);
    fraPaint->setObjectName(QStringLiteral("fraPaint"));
    PlaceTwips(fraPaint, 120, 1320, 5295, 975);
    txtPEditer = new QLineEdit(fraPaint);
    txtPEditer->setObjectName(QStringLiteral("txtPEditer"));
    // The path changes only through cmdPEditer_Click. OK stores whatever text the field then
    // holds, even while it is disabled.
    txtPEditer->setReadOnly(true);
    txtPEditer->setFont(DesignFont(9, false));
    PlaceTwips(txtPEditer, 120, 240, 5055, 270);
    chkPEditer = check(fraPaint, "chkPEditer", QStringLiteral("関連付けされているものを使用する"),
                       120, 600, 3015);
    connect(chkPEditer, &QCheckBox::clicked, this, [this] { chkPEditer_Click(); });
    cmdPEditer = new QPushButton(QStringLiteral("変更"), fraPaint);
    cmdPEditer->setObjectName(QStringLiteral("cmdPEditer"));
    cmdPEditer->setAutoDefault(false);
    PlaceTwips(cmdPEditer, 4200, 600, 975, 255);
    connect(cmdPEditer, &QPushButton::clicked, this, [this] { cmdPEditer_Click(); });

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    PlaceTwips(cmdOK, 3120, 2400, 1095, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    PlaceTwips(cmdCancel, 4320, 2400, 1095, 375);
    // Without auto-default, a button that takes focus does not become the one Enter presses.
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmOption::chkPEditer_Click() {
    const Qt::CheckState state = chkPEditer->checkState();
    // A grey box leaves the path field and button as they were.
    if (state == Qt::PartiallyChecked)
        return;
    // Unchecked means the user names a program, so the field and button become usable; checked
    // locks them.
    const bool own = state == Qt::Unchecked;
    txtPEditer->setEnabled(own);
    cmdPEditer->setEnabled(own);
}

void frmOption::cmdPEditer_Click() {
    // A cancelled choice empties the field too: the edit command then falls back
    // to the host's own paint program.
    txtPEditer->setText(
        QString::fromStdString(ChooseOpenFile(kPaintProgramFilter, CurrentFolder())));
}

void frmOption::cmdOK_Click() {
    AppOptions& app = model().app;
    // Each flag passes its current model value so that a grey box keeps it. The path is taken from
    // the field whatever the check box says.
    app.PEditerConect = Flag(chkPEditer, app.PEditerConect);
    app.PEditerPath = txtPEditer->text().toStdString();
    app.TitleShow = Flag(chkTitleShow, app.TitleShow);
    app.StartWndStyle = Flag(chkStartWndStyle, app.StartWndStyle);
    model().wnd.WndPlace = Flag(chkWndPlace, model().wnd.WndPlace);
    app.AutoSave = Flag(chkAutoSave, app.AutoSave);
    app.AutoBackUp = Flag(chkAutoBackUp, app.AutoBackUp);
    app.TempDelete = Flag(chkTempDelete, app.TempDelete);
    AcceptWithSound();
}

void frmOption::cmdCancel_Click() {
    CancelWithSound();
}

} // namespace zeb

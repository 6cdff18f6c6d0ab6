/*
 * Builds the options dialog from a table of controls placed in twips, copies the model's flags
 * into its check boxes on opening and writes them back only on OK. Each uint8_t flag shows 0 as
 * unchecked, 1 as checked and any other value as grey; on OK a box still grey gives back the value
 * the model already held, so a damaged flag survives unless the user changes it. The login box
 * instead reflects the autostart entry on disk, read once at construction, and OK touches that
 * entry only when the box differs from what was read.
 */
#include "ui/dialogs/frmOption.h"

#include "core/Model.h"
#include "platform/AutostartEntry.h"
#include "platform/FileChoosers.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Twips.h"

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

// Inverse of ShowFlag: a stored 7 is shown grey, and if the box is still grey on OK, Flag(box, 7)
// returns 7; a box set to checked returns 1 whatever was stored.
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

constexpr const char* kAutostartTitle = "ログイン時に起動する";
constexpr const char* kNotOursText = "はZebrineが作ったものではありません。";
constexpr const char* kOverwriteQuestion = "上書きしてもよろしいですか？";
constexpr const char* kRemoveQuestion = "削除してもよろしいですか？";
constexpr const char* kAutostartErrorTitle = "自動起動設定エラー";
constexpr const char* kLinkText = "の変更を中止しました！";
constexpr const char* kLinkReason = "このファイルかそのフォルダがシンボリックリンクです。";
constexpr const char* kWriteFailedText = "の書き込みに失敗しました！";
constexpr const char* kRemoveFailedText = "の削除に失敗しました！";
constexpr const char* kFailedReason = "フォルダに書き込めるか確かめてください。";

// Writes or removes the login entry. An entry of the same name that this
// program did not write is the user's, and stays unless they agree.
void ApplyAutostart(bool starts) {
    const std::string path = AutostartEntryPath();
    // Only an entry owned by the user brings up the question; an entry with any other owner is
    // changed without asking, and any answer but Yes leaves the entry as it is.
    if (ReadAutostart().owner == AutostartOwner::User &&
        ShowMessage(JoinLines(path + kNotOursText, starts ? kOverwriteQuestion : kRemoveQuestion),
                    kAutostartTitle, MbYesNo | MbIconQuestion) != IdYes)
        return;
    // Starting writes a new entry built from InstalledDesktopEntry() and ProgramFile(); stopping
    // removes the entry.
    const AutostartChange change =
        starts ? WriteAutostart(AutostartEntryText(InstalledDesktopEntry(), ProgramFile()))
               : RemoveAutostart();
    // A link in the path and a plain failure get separate messages; every other result is silent.
    if (change == AutostartChange::Link)
        ShowMessage(JoinLines(path + kLinkText, kLinkReason), kAutostartErrorTitle,
                    MbOk | MbIconStop);
    else if (change == AutostartChange::Failed)
        ShowMessage(
            JoinLines(path + (starts ? kWriteFailedText : kRemoveFailedText), kFailedReason),
            kAutostartErrorTitle, MbOk | MbIconStop);
}

// Each rectangle is left, top, width and height in twips, relative to the window or, for rows with
// .in(), to the named frame; fraPaint's top of 1560 is fraGeneral's 120 + 1335 plus a 105 gap, and
// the buttons' 2640 is 1560 + 975 plus the same gap.
constexpr ControlSpec kControls[] = {
    // One row taller than designed, with everything below moved down by it: the
    // login box's row at 960 would otherwise be cut off by the frame's edge.
    {"fraGeneral", ControlKind::Frame, {120, 120, 5295, 1335}, "全体の設定"},
    ControlSpec{"chkTitleShow", ControlKind::Check, {120, 240, 2295, 255}, "タイトル画面を表示する"}
        .in("fraGeneral"),
    ControlSpec{"chkStartWndStyle", ControlKind::Check, {120, 480, 2295, 255}, "起動時に最小化する"}
        .in("fraGeneral"),
    ControlSpec{"chkWndPlace", ControlKind::Check, {120, 720, 2295, 255}, "Windowの位置を保存"}.in(
        "fraGeneral"),
    ControlSpec{"chkAutoStart", ControlKind::Check, {120, 960, 2295, 255}, "ログイン時に起動する"}
        .in("fraGeneral"),
    ControlSpec{
        "chkTempDelete", ControlKind::Check, {2520, 240, 2655, 255}, "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙを削除する"}
        .in("fraGeneral"),
    ControlSpec{
        "chkAutoBackUp", ControlKind::Check, {2520, 480, 2655, 255}, "保存時にﾊﾞｯｸｱｯﾌﾟをとる"}
        .in("fraGeneral"),
    ControlSpec{"chkLockSet", ControlKind::Check, {2520, 720, 2655, 255}, "ﾛｯｸ画面にも設定する"}.in(
        "fraGeneral"),
    ControlSpec{"chkAutoSave", ControlKind::Check, {2520, 960, 2655, 255}, "終了時に設定を自動保存"}
        .in("fraGeneral"),
    {"fraPaint", ControlKind::Frame, {120, 1560, 5295, 975}, "使用するペイントツール"},
    ControlSpec{"txtPEditer", ControlKind::Text, {120, 240, 5055, 270}, "", {9, false}}.in(
        "fraPaint"),
    ControlSpec{
        "chkPEditer", ControlKind::Check, {120, 600, 3255, 255}, "関連付けされているものを使用する"}
        .in("fraPaint"),
    ControlSpec{"cmdPEditer", ControlKind::Button, {4200, 600, 975, 255}, "変更"}.in("fraPaint"),
    {"cmdOK", ControlKind::Button, {3120, 2640, 1095, 375}, "OK"},
    {"cmdCancel", ControlKind::Button, {4320, 2640, 1095, 375}, "Cancel"},
};

} // namespace

frmOption::frmOption(QWidget* owner)
    : ZebDialog(owner, "frmOption", "環境設定", {5535, 3105}, kFixedFlags, Escape::IsCancel) {
    // Controls are created before the model is read, because the code below uses the member
    // pointers CreateControls fills.
    setFont(DesignFont(9.75, true));
    CreateControls();

    const AppOptions& app = model().app;
    txtPEditer->setText(QString::fromStdString(app.PEditerPath));
    // With association on (1) the own-program field and its button are disabled; a grey
    // association value leaves both enabled.
    ShowFlag(chkPEditer, app.PEditerConect);
    if (app.PEditerConect == 1) {
        txtPEditer->setEnabled(false);
        cmdPEditer->setEnabled(false);
    }
    ShowFlag(chkTitleShow, app.TitleShow);
    ShowFlag(chkStartWndStyle, app.StartWndStyle);
    ShowFlag(chkWndPlace, model().wnd.WndPlace);
    ShowFlag(chkAutoSave, app.AutoSave);
    ShowFlag(chkAutoBackUp, app.AutoBackUp);
    ShowFlag(chkTempDelete, app.TempDelete);
    ShowFlag(chkLockSet, app.LockSet);
    // Read from the entry itself rather than the model, so the box shows what happens at the next
    // login; the value is kept for the comparison on OK.
    m_startsAtLogin = ReadAutostart().starts;
    chkAutoStart->setChecked(m_startsAtLogin);
}

frmOption::~frmOption() = default;

std::span<const ControlSpec> frmOption::Controls() {
    return kControls;
}

void frmOption::CreateControls() {
    const ControlSet controls = BuildControls(this, kControls);
    fraGeneral = controls.get<QGroupBox>("fraGeneral");
    chkTitleShow = controls.get<QCheckBox>("chkTitleShow");
    chkStartWndStyle = controls.get<QCheckBox>("chkStartWndStyle");
    chkWndPlace = controls.get<QCheckBox>("chkWndPlace");
    chkAutoStart = controls.get<QCheckBox>("chkAutoStart");
    chkTempDelete = controls.get<QCheckBox>("chkTempDelete");
    chkAutoBackUp = controls.get<QCheckBox>("chkAutoBackUp");
    chkLockSet = controls.get<QCheckBox>("chkLockSet");
    chkAutoSave = controls.get<QCheckBox>("chkAutoSave");
    // Kept for the settings file; nothing in the program reads it.
    chkAutoSave->setEnabled(false);
    chkAutoSave->hide();

    fraPaint = controls.get<QGroupBox>("fraPaint");
    txtPEditer = controls.get<QLineEdit>("txtPEditer");
    txtPEditer->setReadOnly(true);
    chkPEditer = controls.get<QCheckBox>("chkPEditer");
    connect(chkPEditer, &QCheckBox::clicked, this, [this] { chkPEditer_Click(); });
    cmdPEditer = controls.get<QPushButton>("cmdPEditer");
    // Auto-default off keeps a focused button from becoming the dialog's default for Enter.
    cmdPEditer->setAutoDefault(false);
    connect(cmdPEditer, &QPushButton::clicked, this, [this] { cmdPEditer_Click(); });

    cmdOK = controls.get<QPushButton>("cmdOK");
    cmdCancel = controls.get<QPushButton>("cmdCancel");
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmOption::chkPEditer_Click() {
    // A grey state leaves the field and the button as they are; unchecked means the user's own
    // program, so both become usable.
    const Qt::CheckState state = chkPEditer->checkState();
    if (state == Qt::PartiallyChecked)
        return;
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
    // Only a change the user made touches the entry, so an OK that leaves the box
    // alone never asks about, or rewrites, an entry that is already there.
    if (chkAutoStart->isChecked() != m_startsAtLogin)
        ApplyAutostart(chkAutoStart->isChecked());
    // The autostart change comes first, and a refused or failed change does not stop OK from
    // writing the rest to the model.
    AppOptions& app = model().app;
    app.PEditerConect = Flag(chkPEditer, app.PEditerConect);
    // The path is stored even while the association is on, so unticking the association later
    // brings the same program back.
    app.PEditerPath = txtPEditer->text().toStdString();
    app.TitleShow = Flag(chkTitleShow, app.TitleShow);
    app.StartWndStyle = Flag(chkStartWndStyle, app.StartWndStyle);
    // The window-place flag belongs to the window state, not the application options.
    model().wnd.WndPlace = Flag(chkWndPlace, model().wnd.WndPlace);
    // The hidden box cannot be changed by the user, so whatever ShowFlag set returns here
    // unchanged: 0, 1 or the stored damaged value.
    app.AutoSave = Flag(chkAutoSave, app.AutoSave);
    app.AutoBackUp = Flag(chkAutoBackUp, app.AutoBackUp);
    app.TempDelete = Flag(chkTempDelete, app.TempDelete);
    app.LockSet = Flag(chkLockSet, app.LockSet);
    AcceptWithSound();
}

void frmOption::cmdCancel_Click() {
    CancelWithSound();
}

} // namespace zeb

#include "ui/dialogs/frmSaveTitle.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "files/SettingsFile.h"
#include "platform/FileChoosers.h"
#include "platform/Services.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <cctype>

namespace zeb {

namespace {

constexpr const char* kNoTitleText = "セーブデータの題名を入力してください！";
constexpr const char* kNoTitleTitle = "題名が入力されていません";

std::string WithZebExtension(std::string path) {
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (tail != ".zeb")
        path += ".zeb";
    return path;
}

constexpr ControlSpec kControls[] = {
    {"lblTitle",
     ControlKind::Label,
     {120, 120},
     "タイトルを入力してください（ファイル名ではありません）"},
    {"txtSaveTitle", ControlKind::Text, {120, 360, 5295, 375}, "", {12, true}},
    {"cmdOK", ControlKind::Button, {3120, 840, 1095, 375}, "OK"},
    {"cmdCancel", ControlKind::Button, {4320, 840, 1095, 375}, "Cancel"},
};

} // namespace

// Esc is the Cancel button.
frmSaveTitle::frmSaveTitle(QWidget* owner)
    : ZebDialog(owner, "frmSaveTitle", "タイトルの入力", {5535, 1335},
                Qt::Dialog | Qt::FramelessWindowHint, Escape::IsCancel) {
    setFont(DesignFont(9, false));
    // A fixed dialog border, drawn by the dialog itself since it has no frame.
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Panel | QFrame::Raised);
    border->setLineWidth(2);
    border->setGeometry(rect());

    const ControlSet controls = BuildControls(this, kControls);
    lblTitle = controls.get<QLabel>("lblTitle");
    txtSaveTitle = controls.get<QLineEdit>("txtSaveTitle");
    cmdOK = controls.get<QPushButton>("cmdOK");
    cmdCancel = controls.get<QPushButton>("cmdCancel");
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

std::span<const ControlSpec> frmSaveTitle::Controls() {
    return kControls;
}

void frmSaveTitle::Form_Load() {
    const std::string& title = model().wall.SaveTitle;
    txtSaveTitle->setText(QString::fromStdString(title.empty() ? kUntitled : title));
    txtSaveTitle->selectAll();
    txtSaveTitle->setFocus();
}

void frmSaveTitle::cmdOK_Click() {
    const std::string text = txtSaveTitle->text().toStdString();
    // Kept even when the user goes on to cancel: the next Save As offers it again.
    model().wall.SaveTitle = text;
    if (text.empty()) {
        PlaySoundEvent(SoundError);
        ShowMessage(kNoTitleText, kNoTitleTitle, MbOk | MbIconExclamation);
        return;
    }
    std::string path = ChooseSaveFile(kZebSaveFilter, CurrentFolder());
    if (path.empty())
        return;
    path = WithZebExtension(std::move(path));
    if (WriteSettingsFile(path) == 1)
        m_written = path;
    AcceptWithSound();
}

void frmSaveTitle::cmdCancel_Click() {
    CancelWithSound();
}

void frmSaveTitle::keyPressEvent(QKeyEvent* event) {
    // No button is the default one: Enter in the text box does nothing. A button
    // with the focus takes Enter itself before it gets here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    ZebDialog::keyPressEvent(event);
}

void frmSaveTitle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    // The window manager moves the dialog as if its title bar were dragged; with
    // none to ask, the dialog follows the pointer itself.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_grab = event->globalPosition().toPoint() - pos();
}

void frmSaveTitle::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_grab);
    else
        QDialog::mouseMoveEvent(event);
}

void frmSaveTitle::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace zeb

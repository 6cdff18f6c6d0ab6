/*
 * Shows the version dialog built from its control table: blue captions, the owner's icon as a
 * clickable picture, the count of program starts, and a mail link. Clicking the picture opens a
 * message box. Clicking the mail link asks the host launcher to open a mailto address, and OK
 * accepts with sound. Esc closes without a Cancel button, as set in the constructor.
 */
#include "ui/dialogs/frmVer.h"

#include "core/Model.h"
#include "platform/Services.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/EventLabel.h"
#include "ui/kit/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace zeb {

namespace {

const QColor kBlue(0x00, 0x00, 0xFF);

// Only the WindowText role changes, so the background and other roles keep the dialog's palette.
void Colour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

constexpr ControlSpec kControls[] = {
    ControlSpec{"lblTool", ControlKind::Label, {120, 10}, "らんだむぜぶりーぬ", {9, true}}
        .seeThrough(),
    {"Image1", ControlKind::EventLabel, {600, 360, 480, 480}},
    ControlSpec{"lblTitle", ControlKind::Label, {1200, 400}, "Zebrine", {20.25, true, true}}
        .seeThrough(),
    ControlSpec{
        "lblVer", ControlKind::Label, {2280, 840, 2175, 300}, "Version 1.5", {12, true, true}}
        .aligned(Qt::AlignRight | Qt::AlignVCenter)
        .seeThrough(),
    // Sized again once it shows this run's count.
    ControlSpec{"lblCarryNum", ControlKind::Label, {360, 1320}, "", {9.75, true}}.seeThrough(),
    ControlSpec{
        "lblMail", ControlKind::EventLabel, {120, 2280}, "メールを送る", {9, false, false, true}}
        .seeThrough(),
    ControlSpec{
        "lblLastUpDate", ControlKind::Label, {120, 2520}, "LastUpDate 1998/11/16", {9.75, true}}
        .seeThrough(),
    ControlSpec{"lblNotice",
                ControlKind::Label,
                {120, 2760},
                "ご意見・ご感想をお待ちしています。",
                {9, true}}
        .seeThrough(),
    {"cmdOK", ControlKind::Button, {3240, 2160, 1215, 375}, "OK", {9.75, true}},
};

} // namespace

// Fixed border, a close box but no minimise or maximise button; with no Cancel
// button, Esc only closes.
frmVer::frmVer(QWidget* owner)
    : ZebDialog(owner, "frmVer", "ばぁーじょん情報", {4575, 3015},
                kFixedFlags | Qt::WindowCloseButtonHint, Escape::Closes) {
    CreateControls();
}

frmVer::~frmVer() = default;

std::span<const ControlSpec> frmVer::Controls() {
    return kControls;
}

void frmVer::CreateControls() {
    const ControlSet controls = BuildControls(this, kControls);
    lblTool = controls.get<QLabel>("lblTool");
    Colour(lblTool, kBlue);

    Image1 = controls.get<EventLabel>("Image1");
    // The icon comes from the owner's top-level window, or else from the application. If both are
    // null, the style's desktop icon is used. It is scaled to 480 twips square, the size Image1
    // has in the table.
    QIcon icon =
        parentWidget() ? parentWidget()->window()->windowIcon() : QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_DesktopIcon);
    Image1->setPixmap(icon.pixmap(Px(480), Px(480)));
    connect(Image1, &EventLabel::clicked, this, [this] { Image1_Click(); });

    lblTitle = controls.get<QLabel>("lblTitle");
    Colour(lblTitle, kBlue);
    lblVer = controls.get<QLabel>("lblVer");

    lblCarryNum = controls.get<QLabel>("lblCarryNum");
    // The table gives this label a position but no size, so adjustSize grows it to the count's
    // text, for example "今回で 12回起動しました".
    lblCarryNum->setText(QStringLiteral("今回で ") + QString::number(model().app.CarryNum) +
                         QStringLiteral("回起動しました"));
    lblCarryNum->adjustSize();

    lblMail = controls.get<EventLabel>("lblMail");
    Colour(lblMail, kBlue);
    // The pointing hand marks the label as a link, since nothing else about an EventLabel shows it
    // can be clicked.
    lblMail->setCursor(Qt::PointingHandCursor);
    connect(lblMail, &EventLabel::clicked, this, [this] { lblMail_Click(); });

    lblLastUpDate = controls.get<QLabel>("lblLastUpDate");
    lblNotice = controls.get<QLabel>("lblNotice");

    cmdOK = controls.get<QPushButton>("cmdOK");
    // As the default button, OK is pressed by Enter.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmVer::Image1_Click() {
    ShowMessage("あれっ！？見つかっちゃった！(^^)ゞ", "見つかっちゃった！", MbOk);
}

void frmVer::lblMail_Click() {
    // Without a launcher service the click does nothing. Otherwise the address is prefixed with
    // "mailto:" and handed over as a document to open.
    if (host().launcher)
        host().launcher->openDocument(std::string("mailto:") + kAuthorMail);
}

void frmVer::cmdOK_Click() {
    // OK is the only way to accept. Esc or the close box only close the dialog.
    AcceptWithSound();
}

} // namespace zeb

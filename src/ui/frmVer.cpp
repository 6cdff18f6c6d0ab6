/*
 * Builds the version dialog: styled labels at designed twip positions, an icon that answers a
 * click with a message, a mail link and an OK button. FittedLabel sizes most labels to their own
 * text; the version label instead gets a fixed, right-aligned box. The start count is read from
 * the model once, when the dialog is built.
 */
#include "ui/frmVer.h"

#include "core/Model.h"
#include "platform/Services.h"
#include "ui/DialogSupport.h"
#include "ui/EventLabel.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace zeb {

namespace {

const QColor kBlue(0x00, 0x00, 0xFF);

// Only the text colour changes; the rest of the label's palette is kept.
void Colour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// A label sized to its text at its designed top-left corner.
template <class L>
L* FittedLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, int left,
               int top) {
    auto* l = new L(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // adjustSize fits the label to its text and font, which is why the font is set first. Only the
    // corner is then converted from twips.
    l->adjustSize();
    l->move(Px(left), Px(top));
    return l;
}

// By default, italic and underline stay off.
QFont Styled(double points, bool bold, bool italic = false, bool underline = false) {
    QFont f = DesignFont(points, bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

} // namespace

// Fixed border, a close box but no minimise or maximise button; with no Cancel
// button, Esc only closes.
frmVer::frmVer(QWidget* owner)
    : ZebDialog(owner, kFixedFlags | Qt::WindowCloseButtonHint, Escape::Closes) {
    setObjectName(QStringLiteral("frmVer"));
    setWindowTitle(QStringLiteral("ばぁーじょん情報"));
    CreateControls();
    PlaceDialog(this, 4575, 3015);
}

frmVer::~frmVer() = default;

void frmVer::CreateControls() {
    lblTool = FittedLabel<QLabel>(this, "lblTool", QStringLiteral("らんだむぜぶりーぬ"),
                                  Styled(9, true), 120, 10);
    Colour(lblTool, kBlue);

    Image1 = new EventLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The owner's window icon comes first, then the application icon. The style's desktop icon is
    // used when the chosen one is null.
    QIcon icon =
        parentWidget() ? parentWidget()->window()->windowIcon() : QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_DesktopIcon);
    // The pixmap is requested at the same 480-twip square the image is placed in.
    Image1->setPixmap(icon.pixmap(Px(480), Px(480)));
    PlaceTwips(Image1, 600, 360, 480, 480);
    connect(Image1, &EventLabel::clicked, this, [this] { Image1_Click(); });

    lblTitle = FittedLabel<QLabel>(this, "lblTitle", QStringLiteral("Zebrine"),
                                   Styled(20.25, true, true), 1200, 400);
    Colour(lblTitle, kBlue);

    lblVer = new QLabel(QStringLiteral("Version ") + QStringLiteral("1.5"), this);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblVer->setFont(Styled(12, true, true));
    lblVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVer->setAttribute(Qt::WA_TranslucentBackground);
    PlaceTwips(lblVer, 2280, 840, 2175, 300);

    // The count is read once here, so a change in the model while the dialog is open does not
    // show.
    lblCarryNum =
        FittedLabel<QLabel>(this, "lblCarryNum",
                            QStringLiteral("今回で ") + QString::number(model().app.CarryNum) +
                                QStringLiteral("回起動しました"),
                            Styled(9.75, true), 360, 1320);

    lblMail = FittedLabel<EventLabel>(this, "lblMail", QStringLiteral("メールを送る"),
                                      Styled(9, false, false, true), 120, 2280);
    Colour(lblMail, kBlue);
    lblMail->setCursor(Qt::PointingHandCursor);
    connect(lblMail, &EventLabel::clicked, this, [this] { lblMail_Click(); });

    lblLastUpDate = FittedLabel<QLabel>(
        this, "lblLastUpDate", QStringLiteral("LastUpDate ") + QStringLiteral("1998/11/16"),
        Styled(9.75, true), 120, 2520);
    lblNotice =
        FittedLabel<QLabel>(this, "lblNotice", QStringLiteral("ご意見・ご感想をお待ちしています。"),
                            Styled(9, true), 120, 2760);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(Styled(9.75, true));
    // As the default button, OK is what Enter presses, so Enter accepts the dialog.
    cmdOK->setDefault(true);
    PlaceTwips(cmdOK, 3240, 2160, 1215, 375);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmVer::Image1_Click() {
    ShowMessage("あれっ！？見つかっちゃった！(^^)ゞ", "見つかっちゃった！", MbOk);
}

void frmVer::lblMail_Click() {
    // With no launcher, the click does nothing.
    if (host().launcher)
        host().launcher->openDocument(std::string("mailto:") + kAuthorMail);
}

void frmVer::cmdOK_Click() {
    AcceptWithSound();
}

} // namespace zeb

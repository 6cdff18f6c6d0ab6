/*
 * Edits the screen-fit flags of every wallpaper on a working copy and copies them into the model
 * only on OK. The copy, m_work, is indexed by wallpaper: the change slots, then the random folder
 * and random list wallpapers, then the manual ones from kFirstManualWallpaper. Each radio button
 * selects one entry, shows its file details (hidden for the random wallpapers) and shows its
 * stretch flag on chkSizeCng; the check box writes back into the selected entry. ShowWallOption
 * runs the dialog modally, and CurrentWallpaperIndex gives the index of the wallpaper the model's
 * mode currently points at, ready to pass as the start selection.
 */
#include "ui/frmWallOption.h"

#include "core/Model.h"
#include "engine/BitmapProbe.h"
#include "platform/Services.h"
#include "ui/DialogSupport.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextDocument>
#include <filesystem>

namespace zeb {

namespace {

// The fit-to-screen caption is longer than its box is wide; it was designed to
// break onto a second line, which a plain check box cannot do.
class WrappingCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    // The indicator is drawn with the caption removed. The caption is then drawn separately into
    // the style's contents rectangle with word wrap, so it can run onto the second line of its
    // 495-twip-tall box.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear();
        p.drawControl(QStyle::CE_CheckBox, opt);
        opt.text = caption;
        const QRect area = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
    }
    // Every point of the widget counts as a press, so clicking the wrapped second line toggles it
    // too.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height) {
    auto* l = new QLabel(text, parent);
    // A null name leaves the object name unset, as for the fixed captions.
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    PlaceTwips(l, left, top, width, height);
    return l;
}

QString Number(int64_t n) {
    return QString::number(n);
}

} // namespace

// Esc and the window manager's close are Cancel.
frmWallOption::frmWallOption(QWidget* owner, int wallpaperIndex)
    : ZebDialog(owner, kFixedFlags, Escape::IsCancel) {
    setObjectName(QStringLiteral("frmWallOption"));
    setWindowTitle(QStringLiteral("壁紙の設定"));
    setFont(DesignFont(9, false));
    CreateControls();
    PlaceDialog(this, 6255, 3630);

    const WallSettings& wall = model().wall;
    for (int i = 0; i < ChangeSlotCount; ++i)
        m_work[i] = {wall.WC[i].WCStretch, wall.WC[i].WCSave, wall.WC[i].WCTempCopy};
    m_work[kRandomFolderWallpaper] = {wall.WR.WRStretch, wall.WR.WRSave, wall.WR.WRTempCopy};
    m_work[kRandomListWallpaper] = {wall.WR.list.WRRgStretch, wall.WR.list.WRRgSave,
                                    wall.WR.list.WRRgTempCopy};
    for (int j = 0; j < ManualSlotCount; ++j)
        m_work[kFirstManualWallpaper + j] = {wall.WM[j].WMStretch, wall.WM[j].WMSave,
                                             wall.WM[j].WMTempCopy};

    // An index from outside the ten falls back to the first change slot.
    const int index =
        (wallpaperIndex >= 0 && wallpaperIndex < kWallpaperCount) ? wallpaperIndex : 0;
    // Checking a radio button from code does not emit clicked, so its handler is called directly
    // to show the details and the flag. m_work must already be filled, since the handler reads it.
    if (index < ChangeSlotCount) {
        optWCWallNum[index]->setChecked(true);
        optWCWallNum_Click(index);
    } else if (index < kFirstManualWallpaper) {
        optWRWallNum[index - kRandomFolderWallpaper]->setChecked(true);
        optWRWallNum_Click(index - kRandomFolderWallpaper);
    } else {
        optWMWallNum[index - kFirstManualWallpaper]->setChecked(true);
        optWMWallNum_Click(index - kFirstManualWallpaper);
    }
}

frmWallOption::~frmWallOption() = default;

void frmWallOption::CreateControls() {
    const QFont bold = DesignFont(9.75, true);

    Frame1 = new QGroupBox(QStringLiteral("設定する壁紙"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(bold);
    PlaceTwips(Frame1, 120, 120, 6015, 1455);
    auto option = [this](const QString& name, const QString& caption, int left, int top) {
        auto* b = new QRadioButton(caption, Frame1);
        b->setObjectName(name);
        b->setFont(DesignFont(9, false));
        PlaceTwips(b, left, top, 1815, 255);
        return b;
    };
    const QString digits[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"),
                              QStringLiteral("４"), QStringLiteral("５"), QStringLiteral("６")};
    for (int i = 0; i < 6; ++i) {
        // The first four change slots fill the left column, and i = 4 and 5 restart at the top of
        // the second column: i = 5 gives left 2040 and top 240 + 240 = 480.
        const int left = i < 4 ? 120 : 2040;
        const int top = i < 4 ? 240 + 240 * i : 240 + 240 * (i - 4);
        optWCWallNum[i] = option(QStringLiteral("optWCWallNum%1").arg(i),
                                 QStringLiteral("切り替えﾓｰﾄﾞ壁紙") + digits[i], left, top);
        connect(optWCWallNum[i], &QRadioButton::clicked, this,
                [this, i] { optWCWallNum_Click(i); });
    }
    // The random options continue the second column below the change slots, and the manual options
    // form a third column at 3960.
    optWRWallNum[0] =
        option(QStringLiteral("optWRWallNum0"), QStringLiteral("ﾗﾝﾀﾞﾑﾓｰﾄﾞ ﾌｫﾙﾀﾞ"), 2040, 720);
    optWRWallNum[1] =
        option(QStringLiteral("optWRWallNum1"), QStringLiteral("ﾗﾝﾀﾞﾑﾓｰﾄﾞ 登録"), 2040, 960);
    optWMWallNum[0] =
        option(QStringLiteral("optWMWallNum0"), QStringLiteral("ﾏﾆｭｱﾙﾓｰﾄﾞ 壁紙１ "), 3960, 240);
    optWMWallNum[1] =
        option(QStringLiteral("optWMWallNum1"), QStringLiteral("ﾏﾆｭｱﾙﾓｰﾄﾞ 壁紙２"), 3960, 480);
    for (int s = 0; s < 2; ++s) {
        connect(optWRWallNum[s], &QRadioButton::clicked, this,
                [this, s] { optWRWallNum_Click(s); });
        connect(optWMWallNum[s], &QRadioButton::clicked, this,
                [this, s] { optWMWallNum_Click(s); });
    }

    fraFileInfo = new QGroupBox(QStringLiteral("ファイルの詳細"), this);
    fraFileInfo->setObjectName(QStringLiteral("fraFileInfo"));
    fraFileInfo->setFont(bold);
    PlaceTwips(fraFileInfo, 120, 1680, 3375, 1410);
    const QFont plain = DesignFont(9, false);
    MakeLabel(fraFileInfo, nullptr, QStringLiteral("設定されているファイル名："), 120, 240, 3135,
              195)
        ->setFont(plain);
    txtFileName = new QPlainTextEdit(fraFileInfo);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setFont(plain);
    txtFileName->setReadOnly(true);
    // With no margin, frame or scroll bars, and the dialog's window colour as its base, the box
    // looks like a label. A long path still wraps, at word breaks or anywhere, inside its 450-twip
    // height.
    txtFileName->document()->setDocumentMargin(0);
    txtFileName->setFrameShape(QFrame::NoFrame);
    txtFileName->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtFileName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtFileName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette dialogColour = txtFileName->palette();
    dialogColour.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtFileName->setPalette(dialogColour);
    PlaceTwips(txtFileName, 120, 435, 3135, 450);
    MakeLabel(fraFileInfo, nullptr, QStringLiteral("サイズ："), 120, 915, 735, 195)->setFont(plain);
    lblSize = MakeLabel(fraFileInfo, "lblSize", QString(), 855, 915, 1050, 195);
    MakeLabel(fraFileInfo, nullptr, QStringLiteral("色数："), 1980, 915, 495, 195)->setFont(plain);
    lblColor = MakeLabel(fraFileInfo, "lblColor", QString(), 2475, 915, 840, 195);
    MakeLabel(fraFileInfo, nullptr, QStringLiteral("ﾌｧｲﾙｻｲｽﾞ："), 120, 1155, 855, 195)
        ->setFont(plain);
    lblFileSize = MakeLabel(fraFileInfo, "lblFileSize", QString(), 975, 1155, 2280, 195);
    for (QLabel* l : {lblSize, lblColor, lblFileSize})
        l->setFont(plain);

    Frame2 = new QGroupBox(QStringLiteral("画面効果"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFont(bold);
    PlaceTwips(Frame2, 3600, 1680, 2535, 855);
    chkSizeCng = new WrappingCheckBox(QStringLiteral("画面解像度に合わせて拡大･縮小表示"), Frame2);
    chkSizeCng->setObjectName(QStringLiteral("chkSizeCng"));
    chkSizeCng->setFont(plain);
    PlaceTwips(chkSizeCng, 120, 240, 2055, 495);
    // Also when a selection shows another wallpaper's flag, as designed.
    connect(chkSizeCng, &QCheckBox::toggled, this, [this] { chkSizeCng_Click(); });

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    PlaceTwips(cmdCancel, 3600, 2720, 1215, 375);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    PlaceTwips(cmdOK, 4920, 2720, 1215, 375);
    for (QPushButton* b : {cmdCancel, cmdOK}) {
        b->setFont(bold);
        // Without auto-default, a button that takes focus does not become the one Enter presses.
        b->setAutoDefault(false);
    }
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Only the two notes below use this red palette.
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    Label5 = MakeLabel(
        this, "Label5",
        QStringLiteral("*並べて表示する場合は画面に合わせて拡大・縮小の設定は無視されます。"), 120,
        3195, 5415, 255);
    Label6 = MakeLabel(
        this, "Label6",
        QStringLiteral("*拡大・縮小を使用する場合はテンプレートファイルが必ず作成されます。"), 120,
        3400, 6015, 255);
    for (QLabel* l : {Label5, Label6}) {
        l->setFont(DesignFont(8.25, false));
        l->setPalette(red);
    }
}

void frmWallOption::ShowFileDetails(const std::string& path) {
    // Shown again here because a random selection hides it.
    fraFileInfo->show();
    // An empty path shows the none mark and clears the numbers without probing.
    if (path.empty()) {
        txtFileName->setPlainText(QStringLiteral("（なし）"));
        lblSize->clear();
        lblFileSize->clear();
        lblColor->clear();
        return;
    }
    txtFileName->setPlainText(QString::fromStdString(path));
    // Only a probe result of 1 uses the facts left in model().run.BitmapInfo. Any other result
    // falls through to the plain file size.
    if (ProbeBitmap(path) == 1) {
        const BitmapFacts& info = model().run.BitmapInfo;
        lblSize->setText(Number(info.Width) + QStringLiteral(" × ") + Number(info.Height));
        lblFileSize->setText(Number(info.FileSize) + QStringLiteral(" Byte"));
        lblColor->setText(Number(info.ColorCount) + QStringLiteral("色"));
        return;
    }
    std::error_code ec;
    uintmax_t length = 0;
    // The size stays 0 for a missing path, a non-regular file or any file-system error. The
    // error-code overloads report these instead of throwing.
    if (std::filesystem::is_regular_file(path, ec)) {
        length = std::filesystem::file_size(path, ec);
        if (ec)
            length = 0;
    }
    lblSize->setText(QStringLiteral("（不明）"));
    lblFileSize->setText(QString::number(length));
    lblColor->setText(QStringLiteral("（不明）"));
}

void frmWallOption::ShowStretchFlag() {
    // Any nonzero stored value shows as checked.
    chkSizeCng->setChecked(m_work[m_selection].stretch != 0);
}

void frmWallOption::optWCWallNum_Click(int i) {
    // Details come from the model's file name, which this dialog never changes.
    ShowFileDetails(model().wall.WC[i].WCFileName);
    // m_selection must change before ShowStretchFlag, because the toggled signal fires
    // chkSizeCng_Click, which writes into the entry m_selection names.
    m_selection = i;
    ShowStretchFlag();
}

void frmWallOption::optWRWallNum_Click(int s) {
    // Random wallpapers have no single file, so the details frame is hidden instead.
    fraFileInfo->hide();
    m_selection = kRandomFolderWallpaper + s;
    ShowStretchFlag();
}

void frmWallOption::optWMWallNum_Click(int i) {
    ShowFileDetails(model().wall.WM[i].WMFileName);
    m_selection = kFirstManualWallpaper + i;
    ShowStretchFlag();
}

void frmWallOption::chkSizeCng_Click() {
    // Stretch and template copy are set to the same value, matching Label6; save is left as it
    // was. Because this runs on toggled, a selection also rewrites an entry whose flag differs
    // from the box's state. For example, with the box unchecked, an entry with stretch 2 and
    // template copy 0 becomes 1 and 1. An entry that already matches the box is not touched.
    const uint8_t v = chkSizeCng->isChecked() ? 1 : 0;
    m_work[m_selection].stretch = v;
    m_work[m_selection].tempCopy = v;
}

void frmWallOption::cmdOK_Click() {
    {
        // The busy cursor lasts only for the copy; the inner block ends it before AcceptWithSound.
        const BusyCursorGuard busy;
        WallSettings& wall = model().wall;
        for (int i = 0; i < ChangeSlotCount; ++i) {
            wall.WC[i].WCStretch = m_work[i].stretch;
            wall.WC[i].WCSave = m_work[i].save;
            wall.WC[i].WCTempCopy = m_work[i].tempCopy;
        }
        // Save flags go back exactly as loaded, since this dialog has no control for them.
        const Flags& folder = m_work[kRandomFolderWallpaper];
        wall.WR.WRStretch = folder.stretch;
        wall.WR.WRSave = folder.save;
        wall.WR.WRTempCopy = folder.tempCopy;
        const Flags& list = m_work[kRandomListWallpaper];
        wall.WR.list.WRRgStretch = list.stretch;
        wall.WR.list.WRRgSave = list.save;
        wall.WR.list.WRRgTempCopy = list.tempCopy;
        for (int j = 0; j < ManualSlotCount; ++j) {
            const Flags& f = m_work[kFirstManualWallpaper + j];
            wall.WM[j].WMStretch = f.stretch;
            wall.WM[j].WMSave = f.save;
            wall.WM[j].WMTempCopy = f.tempCopy;
        }
    }
    AcceptWithSound();
}

void frmWallOption::cmdCancel_Click() {
    CancelWithSound();
}

bool ShowWallOption(QWidget* owner, int wallpaperIndex) {
    // Built on the stack, so the dialog is destroyed as soon as exec returns.
    frmWallOption dialog(owner, wallpaperIndex);
    return dialog.exec() == QDialog::Accepted;
}

int CurrentWallpaperIndex() {
    const Model& m = model();
    switch (m.wall.WMode) {
    case WallModeRandom:
        // Random mode with a list source gives kRandomListWallpaper; any other random source gives
        // the folder wallpaper.
        return m.wall.WR.WRMode == RandomSourceList ? kRandomListWallpaper : kRandomFolderWallpaper;
    case WallModeManual:
        // Only a selected manual slot of exactly 1 picks the second manual wallpaper; 0 or any
        // other value picks the first.
        return kFirstManualWallpaper + (m.run.SelectedManualSlot == 1 ? 1 : 0);
    default:
        // Any other mode uses the selected change slot, or slot 0 when that slot is not below
        // ChangeSlotCount.
        return m.run.SelectedChangeSlot < ChangeSlotCount ? m.run.SelectedChangeSlot : 0;
    }
}

} // namespace zeb

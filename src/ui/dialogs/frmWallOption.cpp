/*
 * Edits the stretch flag of each wallpaper. These are the change slots, the random folder, the
 * random list and the manual slots, addressed by one selection number. Wallpapers maps each
 * selection number to its WallOptions in the model. The constructor copies all of them into m_work
 * and selects the requested wallpaper. A selection shows that file's details and flag, and the
 * check box writes Stretch and TempCopy into m_work for the current selection. OK copies every
 * entry back into the model, while Cancel leaves the model unchanged. CurrentWallpaperIndex turns
 * the model's mode into a selection number, and ShowWallOption runs the dialog modally.
 */
#include "ui/dialogs/frmWallOption.h"

#include "core/Model.h"
#include "engine/BitmapProbe.h"
#include "platform/Services.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Twips.h"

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
#include <optional>

namespace zeb {

namespace {

// The fit-to-screen caption is longer than its box is wide; it was designed to
// break onto a second line, which a plain check box cannot do.
class WrappingCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    // The box is drawn with its caption removed. The caption is then drawn word-wrapped into the
    // style's contents rectangle, so it can break onto a second line.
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
    // The whole widget counts as the button, so a click on the wrapped second line of the caption
    // toggles it too.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QString Number(int64_t n) {
    return QString::number(n);
}

constexpr ControlFont kBold{9.75, true};
constexpr ControlFont kPlain{9, false};
constexpr ControlFont kNote{8.25, false};

constexpr ControlSpec kControls[] = {
    {"Frame1", ControlKind::Frame, {120, 120, 6015, 1455}, "設定する壁紙", kBold},
    ControlSpec{
        "optWCWallNum0", ControlKind::Option, {120, 240, 1815, 255}, "切り替えﾓｰﾄﾞ壁紙１", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWCWallNum1", ControlKind::Option, {120, 480, 1815, 255}, "切り替えﾓｰﾄﾞ壁紙２", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWCWallNum2", ControlKind::Option, {120, 720, 1815, 255}, "切り替えﾓｰﾄﾞ壁紙３", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWCWallNum3", ControlKind::Option, {120, 960, 1815, 255}, "切り替えﾓｰﾄﾞ壁紙４", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWCWallNum4", ControlKind::Option, {2040, 240, 1815, 255}, "切り替えﾓｰﾄﾞ壁紙５", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWCWallNum5", ControlKind::Option, {2040, 480, 1815, 255}, "切り替えﾓｰﾄﾞ壁紙６", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWRWallNum0", ControlKind::Option, {2040, 720, 1815, 255}, "ﾗﾝﾀﾞﾑﾓｰﾄﾞ ﾌｫﾙﾀﾞ", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWRWallNum1", ControlKind::Option, {2040, 960, 1815, 255}, "ﾗﾝﾀﾞﾑﾓｰﾄﾞ 登録", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWMWallNum0", ControlKind::Option, {3960, 240, 1815, 255}, "ﾏﾆｭｱﾙﾓｰﾄﾞ 壁紙１ ", kPlain}
        .in("Frame1"),
    ControlSpec{
        "optWMWallNum1", ControlKind::Option, {3960, 480, 1815, 255}, "ﾏﾆｭｱﾙﾓｰﾄﾞ 壁紙２", kPlain}
        .in("Frame1"),
    {"fraFileInfo", ControlKind::Frame, {120, 1680, 3375, 1410}, "ファイルの詳細", kBold},
    ControlSpec{"lblFileNameCaption",
                ControlKind::Label,
                {120, 240, 3135, 195},
                "設定されているファイル名：",
                kPlain}
        .in("fraFileInfo"),
    ControlSpec{"txtFileName", ControlKind::Custom, {120, 435, 3135, 450}, "", kPlain}.in(
        "fraFileInfo"),
    ControlSpec{"lblSizeCaption", ControlKind::Label, {120, 915, 735, 195}, "サイズ：", kPlain}.in(
        "fraFileInfo"),
    ControlSpec{"lblSize", ControlKind::Label, {855, 915, 1050, 195}, "", kPlain}.in("fraFileInfo"),
    ControlSpec{"lblColorCaption", ControlKind::Label, {1980, 915, 495, 195}, "色数：", kPlain}.in(
        "fraFileInfo"),
    ControlSpec{"lblColor", ControlKind::Label, {2475, 915, 840, 195}, "", kPlain}.in(
        "fraFileInfo"),
    ControlSpec{
        "lblFileSizeCaption", ControlKind::Label, {120, 1155, 855, 195}, "ﾌｧｲﾙｻｲｽﾞ：", kPlain}
        .in("fraFileInfo"),
    ControlSpec{"lblFileSize", ControlKind::Label, {975, 1155, 2280, 195}, "", kPlain}.in(
        "fraFileInfo"),
    {"Frame2", ControlKind::Frame, {3600, 1680, 2535, 855}, "画面効果", kBold},
    ControlSpec{"chkSizeCng",
                ControlKind::Custom,
                {120, 240, 2055, 495},
                "画面解像度に合わせて拡大･縮小表示",
                kPlain}
        .in("Frame2"),
    {"cmdCancel", ControlKind::Button, {3600, 2720, 1215, 375}, "Cancel", kBold},
    {"cmdOK", ControlKind::Button, {4920, 2720, 1215, 375}, "OK", kBold},
    {"Label5",
     ControlKind::Label,
     {120, 3195, 5415, 255},
     "*並べて表示する場合は画面に合わせて拡大・縮小の設定は無視されます。",
     kNote},
    {"Label6",
     ControlKind::Label,
     {120, 3400, 6015, 255},
     "*拡大・縮小を使用する場合はテンプレートファイルが必ず作成されます。",
     kNote},
};

// The flags of each wallpaper, by selection number.
std::array<WallOptions*, kWallpaperCount> Wallpapers(WallSettings& wall) {
    // The layout is the change slots at 0 to ChangeSlotCount-1, then the random folder and random
    // list entries, then the manual slots from kFirstManualWallpaper. The constructor's range
    // tests rely on this order.
    std::array<WallOptions*, kWallpaperCount> all{};
    for (int i = 0; i < ChangeSlotCount; ++i)
        all[i] = &wall.WC[i].options;
    all[kRandomFolderWallpaper] = &wall.WR.options;
    all[kRandomListWallpaper] = &wall.WR.list.options;
    for (int j = 0; j < ManualSlotCount; ++j)
        all[kFirstManualWallpaper + j] = &wall.WM[j].options;
    return all;
}

} // namespace

// Esc and the window manager's close are Cancel.
frmWallOption::frmWallOption(QWidget* owner, int wallpaperIndex)
    : ZebDialog(owner, "frmWallOption", "壁紙の設定", {6255, 3630}, kFixedFlags, Escape::IsCancel) {
    setFont(DesignFont(9, false));
    CreateControls();

    const std::array<WallOptions*, kWallpaperCount> wallpapers = Wallpapers(model().wall);
    // Edits go only into m_work, so Cancel needs no undo.
    for (int n = 0; n < kWallpaperCount; ++n)
        m_work[n] = *wallpapers[n];

    // An index from outside the ten falls back to the first change slot.
    const int index =
        (wallpaperIndex >= 0 && wallpaperIndex < kWallpaperCount) ? wallpaperIndex : 0;
    // setChecked does not emit clicked, so the handler is called directly. For example,
    // kRandomFolderWallpaper + 1 checks optWRWallNum[1] and runs optWRWallNum_Click(1).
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

std::span<const ControlSpec> frmWallOption::Controls() {
    return kControls;
}

void frmWallOption::CreateControls() {
    const ControlSet controls =
        BuildControls(this, kControls, [](const ControlSpec& spec, QWidget* container) -> QWidget* {
            if (QLatin1String(spec.name) == QLatin1String("chkSizeCng"))
                return new WrappingCheckBox(QString::fromUtf8(spec.caption), container);
            return new QPlainTextEdit(container);
        });
    Frame1 = controls.get<QGroupBox>("Frame1");
    controls.fill(optWCWallNum, "optWCWallNum");
    controls.fill(optWRWallNum, "optWRWallNum");
    controls.fill(optWMWallNum, "optWMWallNum");
    // These handlers are tied to clicked, which only user clicks emit, so the constructor's
    // setChecked does not call them a second time.
    for (int i = 0; i < ChangeSlotCount; ++i)
        connect(optWCWallNum[i], &QRadioButton::clicked, this,
                [this, i] { optWCWallNum_Click(i); });
    // There are two random buttons and two manual buttons, so one loop wires both pairs.
    for (int s = 0; s < 2; ++s) {
        connect(optWRWallNum[s], &QRadioButton::clicked, this,
                [this, s] { optWRWallNum_Click(s); });
        connect(optWMWallNum[s], &QRadioButton::clicked, this,
                [this, s] { optWMWallNum_Click(s); });
    }

    fraFileInfo = controls.get<QGroupBox>("fraFileInfo");
    txtFileName = controls.get<QPlainTextEdit>("txtFileName");
    // The text edit is read-only, frameless, has no scroll bars and uses the window colour as its
    // base. It looks like a label, but a long path wraps anywhere instead of being cut off.
    txtFileName->setReadOnly(true);
    txtFileName->document()->setDocumentMargin(0);
    txtFileName->setFrameShape(QFrame::NoFrame);
    txtFileName->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtFileName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtFileName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette dialogColour = txtFileName->palette();
    dialogColour.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtFileName->setPalette(dialogColour);
    lblSize = controls.get<QLabel>("lblSize");
    lblColor = controls.get<QLabel>("lblColor");
    lblFileSize = controls.get<QLabel>("lblFileSize");

    Frame2 = controls.get<QGroupBox>("Frame2");
    chkSizeCng = controls.get<QCheckBox>("chkSizeCng");
    // Also when a selection shows another wallpaper's flag, as designed.
    connect(chkSizeCng, &QCheckBox::toggled, this, [this] { chkSizeCng_Click(); });

    cmdCancel = controls.get<QPushButton>("cmdCancel");
    cmdOK = controls.get<QPushButton>("cmdOK");
    // With autoDefault off, focusing either button does not make it the default, so Enter does not
    // press it.
    for (QPushButton* b : {cmdCancel, cmdOK})
        b->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Both footnotes share one palette with red text.
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    Label5 = controls.get<QLabel>("Label5");
    Label6 = controls.get<QLabel>("Label6");
    for (QLabel* l : {Label5, Label6})
        l->setPalette(red);
}

// An empty path shows "（なし）" with the other labels cleared. A path that ProbeBitmap reads shows
// its dimensions, byte size and colour count. Any other path shows "（不明）" for size and colours,
// plus the raw file length.
void frmWallOption::ShowFileDetails(const std::string& path) {
    // The frame is shown again because a random selection hides it.
    fraFileInfo->show();
    if (path.empty()) {
        txtFileName->setPlainText(QStringLiteral("（なし）"));
        lblSize->clear();
        lblFileSize->clear();
        lblColor->clear();
        return;
    }
    txtFileName->setPlainText(QString::fromStdString(path));
    if (const std::optional<BitmapFacts> info = ProbeBitmap(path)) {
        lblSize->setText(Number(info->Width) + QStringLiteral(" × ") + Number(info->Height));
        lblFileSize->setText(Number(info->FileSize) + QStringLiteral(" Byte"));
        lblColor->setText(Number(info->ColorCount) + QStringLiteral("色"));
        return;
    }
    std::error_code ec;
    uintmax_t length = 0;
    // The error_code overloads keep a missing or unreadable file from throwing. It is shown as
    // length 0 instead.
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
    // Any nonzero Stretch counts as checked.
    chkSizeCng->setChecked(m_work[m_selection].Stretch != 0);
}

// m_selection is set before ShowStretchFlag, so the toggled signal that setChecked may raise
// writes to the newly selected entry, not the previous one.
void frmWallOption::optWCWallNum_Click(int i) {
    ShowFileDetails(model().wall.WC[i].WCFileName);
    m_selection = i;
    ShowStretchFlag();
}

void frmWallOption::optWRWallNum_Click(int s) {
    // A random mode has no single file to describe, so the details frame is hidden.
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
    // Stretch and TempCopy always take the same 0 or 1 value here, so any change made through the
    // box keeps them equal.
    const uint8_t v = chkSizeCng->isChecked() ? 1 : 0;
    m_work[m_selection].Stretch = v;
    m_work[m_selection].TempCopy = v;
}

void frmWallOption::cmdOK_Click() {
    {
        // All entries are written back, including those never selected, which just receive their
        // own copied values.
        const BusyCursorGuard busy;
        const std::array<WallOptions*, kWallpaperCount> wallpapers = Wallpapers(model().wall);
        for (int n = 0; n < kWallpaperCount; ++n)
            *wallpapers[n] = m_work[n];
    }
    AcceptWithSound();
}

void frmWallOption::cmdCancel_Click() {
    CancelWithSound();
}

// Returns true only when the dialog ended through OK.
bool ShowWallOption(QWidget* owner, int wallpaperIndex) {
    frmWallOption dialog(owner, wallpaperIndex);
    return dialog.exec() == QDialog::Accepted;
}

// In random mode the list source gives the list entry, and any other source gives the folder
// entry. In manual mode, slot 1 gives the second manual entry and any other value gives the first.
// Any other mode uses SelectedChangeSlot, but a value at or above ChangeSlotCount falls back to 0.
int CurrentWallpaperIndex() {
    const Model& m = model();
    switch (m.wall.WMode) {
    case WallModeRandom:
        return m.wall.WR.WRMode == RandomSourceList ? kRandomListWallpaper : kRandomFolderWallpaper;
    case WallModeManual:
        return kFirstManualWallpaper + (m.run.SelectedManualSlot == 1 ? 1 : 0);
    default:
        return m.run.SelectedChangeSlot < ChangeSlotCount ? m.run.SelectedChangeSlot : 0;
    }
}

} // namespace zeb

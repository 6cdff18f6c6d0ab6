/*
 * Edits, for one change or manual wallpaper slot, the extra pictures per monitor in a normal
 * column and a dark-style column. The constructor copies the slot's own file and its two file sets
 * into members; every click, double-click, drop and button then works on that copy through Cell,
 * which maps a column and row to the string it edits, while ShowCell redraws that one label.
 * Select records the cell that 変更 and 削除 act on and paints it in the selection colours. Only OK
 * copies the two sets back into the model, and for a change slot also rearms the scheduler; Cancel
 * drops the copy.
 */
#include "ui/dialogs/frmSetWMulti.h"

#include "engine/ChangeScheduler.h"
#include "platform/FileChoosers.h"
#include "platform/Services.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DropRules.h"
#include "ui/kit/EventLabel.h"
#include "ui/kit/Twips.h"

#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <optional>

namespace zeb {

namespace {

constexpr ControlFont kHeading{8.25, true};
constexpr ControlFont kRowName{9.75, true};
constexpr ControlFont kButton{9.75, true};
constexpr ControlFont kNote{8.25, false};
// Vertical distance in twips between consecutive monitor rows.
constexpr int kRowStep = 360;

constexpr ControlSpec kControls[] = {
    {"Label2", ControlKind::Label, {960, 120, 2535, 180}, "通常", kHeading},
    {"Label3", ControlKind::Label, {3600, 120, 2535, 180}, "ﾀﾞｰｸﾓｰﾄﾞ", kHeading},
    {"Label10", ControlKind::Label, {120, 360, 735, 255}, "ﾓﾆﾀｰ１", kRowName},
    {"Label11", ControlKind::Label, {120, 720, 735, 255}, "ﾓﾆﾀｰ２", kRowName},
    {"Label12", ControlKind::Label, {120, 1080, 735, 255}, "ﾓﾆﾀｰ３", kRowName},
    {"Label13", ControlKind::Label, {120, 1440, 735, 255}, "ﾓﾆﾀｰ４", kRowName},
    ControlSpec{"lblMonFile", ControlKind::SunkenLabel, {960, 360, 2535, 255}}.array(
        VariantMonitorCount, kRowStep),
    ControlSpec{"lblDarkFile", ControlKind::SunkenLabel, {3600, 360, 2535, 255}}.array(
        VariantMonitorCount, kRowStep),
    {"lblWallName", ControlKind::Label, {120, 1800, 6015, 255}, "", {9, true}},
    {"cmdMonDel", ControlKind::Button, {120, 2160, 1215, 375}, "削除", kButton},
    {"cmdMonRegst", ControlKind::Button, {1440, 2160, 1215, 375}, "変更", kButton},
    {"cmdCancel", ControlKind::Button, {3720, 2160, 1215, 375}, "Cancel", kButton},
    {"cmdOK", ControlKind::Button, {4920, 2160, 1215, 375}, "OK", kButton},
    {"Label4",
     ControlKind::Label,
     {120, 2640, 6015, 255},
     "*ﾓﾆﾀｰは左から順に１、２…と数えます。空欄はﾓﾆﾀｰ１と同じ壁紙です。",
     kNote},
    {"Label5",
     ControlKind::Label,
     {120, 2845, 6015, 255},
     "*ﾀﾞｰｸﾓｰﾄﾞ用はﾃﾞｽｸﾄｯﾌﾟがﾀﾞｰｸﾓｰﾄﾞのときに使われます。",
     kNote},
};

} // namespace

frmSetWMulti::frmSetWMulti(QWidget* owner, uint8_t mode, int slot)
    : ZebDialog(owner, "frmSetWMulti", "ﾓﾆﾀｰ別･ﾀﾞｰｸﾓｰﾄﾞ用の壁紙", {6255, 3135}, kFixedFlags,
                Escape::IsCancel),
      m_mode(mode == WallModeManual ? WallModeManual : WallModeChange), m_slot(slot) {
    setFont(DesignFont(9, false));
    const int slotCount = m_mode == WallModeManual ? ManualSlotCount : ChangeSlotCount;
    // An out-of-range slot falls back to slot 0 of that kind, so the indexing below stays inside
    // the arrays.
    if (m_slot < 0 || m_slot >= slotCount)
        m_slot = 0;
    if (m_mode == WallModeManual) {
        const ManualSlot& s = model().wall.WM[size_t(m_slot)];
        m_ownFile = s.WMFileName;
        m_mon = s.WMMonFile;
        m_dark = s.WMDarkFile;
    } else {
        const ChangeSlot& s = model().wall.WC[size_t(m_slot)];
        m_ownFile = s.WCFileName;
        m_mon = s.WCMonFile;
        m_dark = s.WCDarkFile;
    }
    CreateControls();
}

frmSetWMulti::~frmSetWMulti() = default;

std::span<const ControlSpec> frmSetWMulti::Controls() {
    return kControls;
}

QString frmSetWMulti::WallName(uint8_t mode, int slot) {
    static const char* const digits[] = {"１", "２", "３", "４", "５", "６"};
    // A negative slot or one past the six digits is named as slot 0; slot 2 gives the digit ３.
    const QString digit = QString::fromUtf8(digits[slot >= 0 && slot < 6 ? slot : 0]);
    if (mode == WallModeManual)
        return QStringLiteral("ﾏﾆｭｱﾙﾓｰﾄﾞ 壁紙") + digit;
    return QStringLiteral("切り替えﾓｰﾄﾞ壁紙") + digit;
}

void frmSetWMulti::CreateControls() {
    const ControlSet controls = BuildControls(this, kControls);
    controls.fill(Label1, "Label1");
    controls.fill(lblMonFile, "lblMonFile");
    controls.fill(lblDarkFile, "lblDarkFile");
    lblWallName = controls.get<QLabel>("lblWallName");
    lblWallName->setText(WallName(m_mode, m_slot));
    cmdMonDel = controls.get<QPushButton>("cmdMonDel");
    cmdMonRegst = controls.get<QPushButton>("cmdMonRegst");
    cmdCancel = controls.get<QPushButton>("cmdCancel");
    cmdOK = controls.get<QPushButton>("cmdOK");

    // The two footnotes are drawn in red by changing only the window text colour of a copy of the
    // dialog palette.
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    for (const char* note : {"Label4", "Label5"})
        controls.get<QLabel>(note)->setPalette(red);

    for (int r = 0; r < VariantMonitorCount; ++r) {
        for (EventLabel* cell : {lblMonFile[r], lblDarkFile[r]}) {
            cell->setDropTarget(true);
            // The picked cell is drawn in the selection colour.
            cell->setAutoFillBackground(true);
        }
        // Each lambda captures its own row r, so one handler per kind of event serves every row.
        connect(lblMonFile[r], &EventLabel::clicked, this, [this, r] { lblMonFile_Click(r); });
        connect(lblMonFile[r], &EventLabel::doubleClicked, this,
                [this, r] { lblMonFile_DblClick(r); });
        connect(lblMonFile[r], &EventLabel::dropped, this,
                [this, r](const QMimeData* data) { lblMonFile_OLEDragDrop(r, data); });
        connect(lblDarkFile[r], &EventLabel::clicked, this, [this, r] { lblDarkFile_Click(r); });
        connect(lblDarkFile[r], &EventLabel::doubleClicked, this,
                [this, r] { lblDarkFile_DblClick(r); });
        connect(lblDarkFile[r], &EventLabel::dropped, this,
                [this, r](const QMimeData* data) { lblDarkFile_OLEDragDrop(r, data); });
    }

    // Without a picture of its own the slot has nothing for the cells to vary.
    const bool usable = !m_ownFile.empty();
    for (int r = 0; r < VariantMonitorCount; ++r) {
        // Monitor 1's normal cell stays disabled even when the slot is usable, since Editable
        // refuses it.
        lblMonFile[r]->setEnabled(usable && Editable(NormalColumn, r));
        lblDarkFile[r]->setEnabled(usable);
        ShowCell(NormalColumn, r);
        ShowCell(DarkColumn, r);
    }
    cmdMonDel->setEnabled(usable);
    cmdMonRegst->setEnabled(usable);
    // Row 1 of the normal column, monitor 2, is picked first because row 0 there cannot be edited;
    // with no own file nothing is picked and m_row keeps its default of 1.
    if (usable)
        Select(NormalColumn, 1);

    // None of the buttons is default, so Enter presses none of them.
    for (QPushButton* b : {cmdMonDel, cmdMonRegst, cmdCancel, cmdOK}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdMonDel, &QPushButton::clicked, this, [this] { cmdMonDel_Click(); });
    connect(cmdMonRegst, &QPushButton::clicked, this, [this] { cmdMonRegst_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

std::string& frmSetWMulti::Cell(Column column, int r) {
    // Rows are 0-based here while MonFileOf and DarkFileOf are given r + 1; row 2 is monitor 3.
    if (column == DarkColumn)
        return DarkFileOf(m_dark, r + 1);
    // Returns a reference into the copy, so writing to it changes what OK later stores; for row 0
    // of the normal column that is m_ownFile, which OK never writes back.
    if (r == 0)
        return m_ownFile;
    return MonFileOf(m_mon, r + 1);
}

EventLabel* frmSetWMulti::CellLabel(Column column, int r) const {
    return column == DarkColumn ? lblDarkFile[r] : lblMonFile[r];
}

bool frmSetWMulti::Editable(Column column, int r) const {
    // Monitor 1's normal picture is the slot's own file, set in the main window.
    return column == DarkColumn || r > 0;
}

void frmSetWMulti::ShowCell(Column column, int r) {
    const std::string& path = Cell(column, r);
    EventLabel* label = CellLabel(column, r);
    // The tooltip is set first and holds the path even when it is empty.
    label->setToolTip(QString::fromStdString(path));
    if (!path.empty()) {
        label->setText(QString::fromStdString(path));
        return;
    }
    // An empty cell shows what it falls back to: the locked monitor 1 cell shows that there is
    // none, an empty dark cell shows kSameAsNormalText and an empty normal cell shows
    // kSameAsMonitor1Text.
    if (!Editable(column, r))
        label->setText(QStringLiteral("（なし）"));
    else
        label->setText(
            QString::fromUtf8(column == DarkColumn ? kSameAsNormalText : kSameAsMonitor1Text));
}

void frmSetWMulti::Select(Column column, int r) {
    m_column = column;
    m_row = r;
    // Every cell in both columns is repainted, so the previous pick loses its highlight without
    // being tracked.
    for (int row = 0; row < VariantMonitorCount; ++row) {
        for (Column c : {NormalColumn, DarkColumn}) {
            const bool picked = c == column && row == r;
            EventLabel* label = CellLabel(c, row);
            label->setBackgroundRole(picked ? QPalette::Highlight : QPalette::Window);
            label->setForegroundRole(picked ? QPalette::HighlightedText : QPalette::WindowText);
        }
    }
}

void frmSetWMulti::lblMonFile_Click(int r) {
    // A click on the locked monitor 1 cell leaves the pick where it was.
    if (Editable(NormalColumn, r))
        Select(NormalColumn, r);
}

void frmSetWMulti::lblMonFile_DblClick(int r) {
    if (!Editable(NormalColumn, r))
        return;
    Select(NormalColumn, r);
    // A double-click picks the cell and then opens the file chooser exactly as 変更 does.
    cmdMonRegst_Click();
}

void frmSetWMulti::lblMonFile_OLEDragDrop(int r, const QMimeData* data) {
    Drop(NormalColumn, r, data);
}

void frmSetWMulti::lblDarkFile_Click(int r) {
    // Dark cells are editable in every row, so a click always picks them.
    Select(DarkColumn, r);
}

void frmSetWMulti::lblDarkFile_DblClick(int r) {
    Select(DarkColumn, r);
    cmdMonRegst_Click();
}

void frmSetWMulti::lblDarkFile_OLEDragDrop(int r, const QMimeData* data) {
    Drop(DarkColumn, r, data);
}

void frmSetWMulti::Drop(Column column, int r, const QMimeData* data) {
    // Refused when the slot has no own file, matching the disabled cells, and on the locked cell.
    if (m_ownFile.empty() || !Editable(column, r))
        return;
    const BusyCursorGuard busy;
    const std::optional<std::string> path = AcceptSingleDrop(data, DropTarget::File);
    // When no single path comes back from the drop the cell is left alone.
    if (!path)
        return;
    // The drop fills the cell it fell on; the picked cell stays as it was.
    Cell(column, r) = *path;
    ShowCell(column, r);
}

void frmSetWMulti::cmdMonDel_Click() {
    // The buttons are disabled without an own file, but these public handlers check again since
    // they can be called directly.
    if (m_ownFile.empty() || !Editable(m_column, m_row))
        return;
    // A cleared cell falls back, and ShowCell then shows the fallback text.
    Cell(m_column, m_row).clear();
    ShowCell(m_column, m_row);
}

void frmSetWMulti::cmdMonRegst_Click() {
    if (m_ownFile.empty() || !Editable(m_column, m_row))
        return;
    const std::string path = ChooseOpenFile(kSlotPictureFilter, CurrentFolder());
    // An empty path from the chooser leaves the cell as it was.
    if (path.empty())
        return;
    Cell(m_column, m_row) = path;
    ShowCell(m_column, m_row);
}

void frmSetWMulti::cmdOK_Click() {
    if (m_mode == WallModeManual) {
        ManualSlot& s = model().wall.WM[size_t(m_slot)];
        // Only the two copied sets are written; the slot's own file is never changed here.
        s.WMMonFile = m_mon;
        s.WMDarkFile = m_dark;
    } else {
        ChangeSlot& s = model().wall.WC[size_t(m_slot)];
        s.WCMonFile = m_mon;
        s.WCDarkFile = m_dark;
        // The slot in force comes back at the next tick with its new variants.
        RearmScheduler();
    }
    AcceptWithSound();
}

void frmSetWMulti::cmdCancel_Click() {
    CancelWithSound();
}

} // namespace zeb

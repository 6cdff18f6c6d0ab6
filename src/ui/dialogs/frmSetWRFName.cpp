/*
 * Edits the list of files that random mode picks from, in a list box that mirrors a vector of
 * paths row for row. The constructor loads the stored names, trusting the stored count only as far
 * as the name vector reaches. Append, the row deletes and clear-all each change the vector and the
 * list box together, and ShowCount shows the vector's size. Files come in through the open-file
 * chooser or by dropping onto the list box; OK replaces the stored names and count with the
 * vector.
 */
#include "ui/dialogs/frmSetWRFName.h"

#include "core/Model.h"
#include "platform/FileChoosers.h"
#include "platform/Services.h"
#include "ui/kit/ControlTable.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/DropRules.h"
#include "ui/kit/Twips.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace zeb {

namespace {

// 32767, the most an int16_t holds, since the count is stored in WRRgFileNum.
constexpr size_t kMostFiles = std::numeric_limits<int16_t>::max();

// The list box takes dropped file lists and hands them on.
class DropList : public QListWidget {
  public:
    DropList(QWidget* parent, std::function<void(const QMimeData*)> onDrop)
        : QListWidget(parent), m_onDrop(std::move(onDrop)) {
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }

  protected:
    // Every drag is accepted here; which dropped paths count is decided by the handler through
    // AcceptPictureListDrop.
    void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override {
        e->acceptProposedAction();
        m_onDrop(e->mimeData());
    }

  private:
    std::function<void(const QMimeData*)> m_onDrop;
};

constexpr ControlSpec kControls[] = {
    {"Label1", ControlKind::Label, {120, 120, 5175, 240}, "登録されているﾌｧｲﾙ"},
    {"lstRgFileList", ControlKind::Custom, {120, 360, 5175, 2010}, "", {9, false}},
    {"cmdAllDel", ControlKind::Button, {120, 2520, 1215, 375}, "すべて削除"},
    {"cmdDel", ControlKind::Button, {1440, 2520, 1215, 375}, "削除"},
    {"cmdAppend", ControlKind::Button, {4080, 2520, 1215, 375}, "追加"},
    {"cmdCancel", ControlKind::Button, {2760, 3120, 1215, 375}, "Cancel"},
    {"cmdOK", ControlKind::Button, {4080, 3120, 1215, 375}, "OK"},
    {"lblFileNum", ControlKind::Label, {120, 3240, 2535, 255}},
};

} // namespace

// Esc, and Enter through the default button, are Cancel.
frmSetWRFName::frmSetWRFName(QWidget* owner)
    : ZebDialog(owner, "frmSetWRFName", "ランダムモードの壁紙の追加・削除", {5400, 3600},
                kFixedFlags, Escape::IsCancel) {
    setFont(DesignFont(9.75, true));
    CreateControls();

    // The count says how many names are valid; a damaged one never reads past them.
    const RandomList& list = model().wall.WR.list;
    const size_t count =
        std::min<size_t>(std::max<int>(list.WRRgFileNum, 0), list.WRRgFileName.size());
    for (size_t n = 0; n < count; ++n)
        Append(list.WRRgFileName[n]);
    ShowCount();
}

frmSetWRFName::~frmSetWRFName() = default;

std::span<const ControlSpec> frmSetWRFName::Controls() {
    return kControls;
}

void frmSetWRFName::CreateControls() {
    const ControlSet controls =
        BuildControls(this, kControls, [this](const ControlSpec&, QWidget* container) {
            return new DropList(container,
                                [this](const QMimeData* d) { lstRgFileList_OLEDragDrop(d); });
        });
    Label1 = controls.get<QLabel>("Label1");
    lstRgFileList = controls.get<QListWidget>("lstRgFileList");
    // Extended selection lets several rows be picked at once for 削除.
    lstRgFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(lstRgFileList, &QListWidget::itemSelectionChanged, this,
            [this] { lstRgFileList_Click(); });

    cmdAllDel = controls.get<QPushButton>("cmdAllDel");
    cmdDel = controls.get<QPushButton>("cmdDel");
    // Delete starts disabled until a row is selected.
    cmdDel->setEnabled(false);
    cmdAppend = controls.get<QPushButton>("cmdAppend");
    cmdCancel = controls.get<QPushButton>("cmdCancel");
    cmdOK = controls.get<QPushButton>("cmdOK");
    for (QPushButton* b : {cmdAllDel, cmdDel, cmdAppend, cmdCancel, cmdOK})
        b->setAutoDefault(false);
    cmdCancel->setDefault(true);
    connect(cmdAllDel, &QPushButton::clicked, this, [this] { cmdAllDel_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdAppend, &QPushButton::clicked, this, [this] { cmdAppend_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    lblFileNum = controls.get<QLabel>("lblFileNum");
}

bool frmSetWRFName::Append(const std::string& path) {
    // The vector and the list box grow together, so row n of one is always entry n of the other.
    if (m_files.size() >= kMostFiles)
        return false;
    m_files.push_back(path);
    lstRgFileList->addItem(QString::fromStdString(path));
    return true;
}

void frmSetWRFName::ShowCount() {
    lblFileNum->setText(QStringLiteral("登録ﾌｧｲﾙ数：") + QString::number(m_files.size()));
}

void frmSetWRFName::cmdAppend_Click() {
    // No check of kind or duplicates here: "全てのﾌｧｲﾙ(*.*)" lets any file in.
    const std::string path = ChooseOpenFile(kRandomListFilter, CurrentFolder());
    // An empty path, as from a cancelled chooser, adds nothing.
    if (path.empty())
        return;
    if (!Append(path))
        return;
    ShowCount();
    cmdAllDel->setEnabled(true);
}

void frmSetWRFName::lstRgFileList_OLEDragDrop(const QMimeData* data) {
    const BusyCursorGuard busy;
    bool taken = false;
    for (const std::string& path : AcceptPictureListDrop(data))
        taken = Append(path) || taken;
    ShowCount();
    if (taken)
        cmdAllDel->setEnabled(true);
}

void frmSetWRFName::lstRgFileList_Click() {
    // Delete is enabled only while a row is current and at least one row is selected.
    cmdDel->setEnabled(lstRgFileList->currentRow() >= 0 &&
                       !lstRgFileList->selectedItems().isEmpty());
}

void frmSetWRFName::cmdDel_Click() {
    {
        // The selection handler would run once for every row taken out.
        const QSignalBlocker quiet(lstRgFileList);
        // Rows go from the bottom up so removing one leaves the indices of those still to check
        // unchanged, and the vector erase uses the same index.
        for (int row = lstRgFileList->count() - 1; row >= 0; --row) {
            if (!lstRgFileList->item(row)->isSelected())
                continue;
            // takeItem hands ownership of the item back, hence the delete.
            delete lstRgFileList->takeItem(row);
            m_files.erase(m_files.begin() + row);
            ShowCount();
        }
    }
    // With signals blocked no selection handler ran, so the selection and the delete button are
    // reset by hand here.
    lstRgFileList->clearSelection();
    lstRgFileList->setCurrentRow(-1);
    cmdDel->setEnabled(false);
}

void frmSetWRFName::cmdAllDel_Click() {
    if (m_files.empty())
        return;
    {
        // Blocked so the selection handler does not run while the rows go; the buttons are set
        // directly below.
        const QSignalBlocker quiet(lstRgFileList);
        lstRgFileList->clear();
    }
    m_files.clear();
    cmdDel->setEnabled(false);
    cmdAllDel->setEnabled(false);
    ShowCount();
}

void frmSetWRFName::cmdOK_Click() {
    RandomList& list = model().wall.WR.list;
    list.WRRgFileName = m_files;
    // The cast cannot overflow because Append stops at kMostFiles.
    list.WRRgFileNum = int16_t(m_files.size());
    AcceptWithSound();
}

void frmSetWRFName::cmdCancel_Click() {
    CancelWithSound();
}

} // namespace zeb

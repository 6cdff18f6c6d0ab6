#pragma once

#include "core/Model.h"
#include "ui/kit/ZebDialog.h"

#include <array>
#include <span>
#include <string>

class QLabel;
class QMimeData;
class QPushButton;

namespace zeb {

class EventLabel;
struct ControlSpec;

inline constexpr const char* kSameAsMonitor1Text = "（ﾓﾆﾀｰ１と同じ）";
inline constexpr const char* kSameAsNormalText = "（通常と同じ）";

// "ﾓﾆﾀｰ別･ﾀﾞｰｸﾓｰﾄﾞ用の壁紙": the pictures one change or manual slot shows on
// monitors 2 to 4, and in the dark style on monitors 1 to 4. It edits a copy of
// the slot's cells and writes them back only on OK.
class frmSetWMulti : public ZebDialog {
    Q_OBJECT

  public:
    // The cells of a table column: the normal pictures, then the dark ones.
    enum Column { NormalColumn = 0, DarkColumn = 1 };

    // `mode` is WallModeChange or WallModeManual; `slot` the slot of that kind.
    frmSetWMulti(QWidget* owner, uint8_t mode, int slot);
    ~frmSetWMulti() override;

    // The controls as designed, in twips of the window.
    static std::span<const ControlSpec> Controls();

    // The slot's name as "壁紙の設定" words it: "切り替えﾓｰﾄﾞ壁紙３", "ﾏﾆｭｱﾙﾓｰﾄﾞ 壁紙１".
    static QString WallName(uint8_t mode, int slot);

    // The cell that 変更 and 削除 act on.
    Column SelectedColumn() const { return m_column; }
    int SelectedRow() const { return m_row; }

    void lblMonFile_Click(int r);
    void lblMonFile_DblClick(int r);
    void lblMonFile_OLEDragDrop(int r, const QMimeData* data);
    void lblDarkFile_Click(int r);
    void lblDarkFile_DblClick(int r);
    void lblDarkFile_OLEDragDrop(int r, const QMimeData* data);
    void cmdMonDel_Click();
    void cmdMonRegst_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

  private:
    std::array<QLabel*, VariantMonitorCount> Label1{};
    std::array<EventLabel*, VariantMonitorCount> lblMonFile{};
    std::array<EventLabel*, VariantMonitorCount> lblDarkFile{};
    QLabel* lblWallName = nullptr;
    QPushButton* cmdMonDel = nullptr;
    QPushButton* cmdMonRegst = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    void CreateControls();
    // The path a cell holds in the copy; row 0's normal cell is the slot's own file.
    std::string& Cell(Column column, int r);
    EventLabel* CellLabel(Column column, int r) const;
    bool Editable(Column column, int r) const;
    void ShowCell(Column column, int r);
    void Select(Column column, int r);
    void Drop(Column column, int r, const QMimeData* data);

    uint8_t m_mode;
    int m_slot;
    std::string m_ownFile;
    MonFiles m_mon{};
    DarkFiles m_dark{};
    Column m_column = NormalColumn;
    int m_row = 1;
};

} // namespace zeb

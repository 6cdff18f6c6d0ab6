#pragma once

#include "ui/kit/ZebDialog.h"

#include <QPoint>
#include <span>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zeb {

struct ControlSpec;

// The title a configuration is saved under, asked before the file name. It has
// no title bar: the user drags it by its surface.
class frmSaveTitle : public ZebDialog {
    Q_OBJECT

  public:
    explicit frmSaveTitle(QWidget* owner = nullptr);

    // The controls as designed, in twips of the window.
    static std::span<const ControlSpec> Controls();

    void cmdOK_Click();
    void cmdCancel_Click();

    // The path written by OK; empty when nothing was written.
    const std::string& WrittenPath() const { return m_written; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QLabel* lblTitle = nullptr;
    QLineEdit* txtSaveTitle = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();

    std::string m_written;
    // Set while the dialog follows the pointer itself (no window manager to ask).
    bool m_dragging = false;
    QPoint m_grab;
};

} // namespace zeb

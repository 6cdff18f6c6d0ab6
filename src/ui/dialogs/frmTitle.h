#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <span>

class QLabel;
class QTimer;

namespace zeb {

struct ControlSpec;

inline constexpr const char* kTitleCredit = "(C) Zebrine 開発チーム";

// The title screen shown at start-up: name and version on a blue gradient, the
// start sound of the time of day, and after two seconds or a click the main
// window, exactly once.
class frmTitle : public QWidget {
    Q_OBJECT

  public:
    explicit frmTitle(std::function<void()> showMainWindow);
    ~frmTitle() override;

    // The controls as designed, in twips of the window or the frame a row names.
    static std::span<const ControlSpec> Controls();

    void Timer1_Timer();
    void Form_Click();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* lblTitle = nullptr;
    QLabel* lblVer = nullptr;
    QLabel* lblMes = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Form_Load();
    void Form_Unload();

    std::function<void()> m_showMainWindow;
    QPixmap m_image;
    bool m_unloaded = false;
};

} // namespace zeb

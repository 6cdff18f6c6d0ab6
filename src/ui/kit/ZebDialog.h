#pragma once

#include "ui/kit/WindowTopmost.h"

#include <QDialog>

namespace zeb {

// What every dialog of the program shares: modal, a fixed border, the owner
// stepped out of the topmost band while it is open, and the OK and Cancel sounds.
// A dialog only reports how it closed; whoever opened it shows what it changed.
class ZebDialog : public QDialog {
    Q_OBJECT

  public:
    // A fixed border with a title bar and no buttons on it.
    static constexpr Qt::WindowFlags kFixedFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                   Qt::WindowTitleHint |
                                                   Qt::MSWindowsFixedSizeDialogHint;

    // Without a Cancel button, Esc and the close box just close the dialog;
    // with one they are Cancel, sound included. A window that closes only on a
    // click ignores Esc; the window manager's close still closes it.
    enum class Escape { Closes, IsCancel, Ignored };

    // The dialog's client size as designed, in twips; none for a window that
    // sizes itself.
    struct TwipsSize {
        int width = 0;
        int height = 0;
    };

    // `name` is the object name, `title` the caption; a dialog with a size is
    // fixed at it and centred on the screen.
    ZebDialog(QWidget* owner, const char* name, const char* title, TwipsSize size,
              Qt::WindowFlags flags, Escape escape);
    ~ZebDialog() override;

  protected:
    // The Ok sound, then closed as accepted.
    void AcceptWithSound();
    // The Cancel sound, then closed as rejected.
    void CancelWithSound();

    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TopmostRelease m_topmost;
    Escape m_escape;
};

} // namespace zeb

#pragma once

#include "platform/Services.h"

#include <QWidget>
#include <memory>

namespace zeb {

// The program's help window. The shell service hands help requests to it; quitting
// the help closes the window if one is open.
class HelpViewer : public Shell {
  public:
    HelpViewer();
    ~HelpViewer() override;
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    void helpQuit() override;

    // The help window while it is shown, or null.
    QWidget* openWindow() const;

  protected:
    // Takes over a help window so that helpQuit can close it.
    void adoptWindow(std::unique_ptr<QWidget> window);

  private:
    std::unique_ptr<QWidget> m_window;
};

} // namespace zeb

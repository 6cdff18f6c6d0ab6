#pragma once

#include "platform/Services.h"

#include <functional>
#include <memory>

namespace zeb {

class HelpWindow;

// The help viewer behind the shell service: one help window, made on the first
// request and reused; quitting the help closes it.
class HelpViewer : public Shell {
  public:
    HelpViewer();
    ~HelpViewer() override;
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    void helpContents(const std::string& helpFile) override;
    void helpOnHelp(const std::string& helpFile) override;
    void helpQuit() override;

    // The help window while it is shown, or null.
    HelpWindow* openWindow() const;

    // Made each time the help window comes on the screen and dropped when it
    // leaves: what the program holds while its help is shown (the main window's
    // step out of the topmost band, so the help is never hidden under it).
    using WhileShown = std::function<std::shared_ptr<void>()>;
    void setWhileShown(WhileShown make);

  private:
    void show(const std::string& page);
    void shownChanged(bool shown);

    WhileShown m_whileShown;
    std::shared_ptr<void> m_held;
    std::unique_ptr<HelpWindow> m_window;
};

} // namespace zeb

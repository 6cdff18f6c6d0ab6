#pragma once

#include "platform/Services.h"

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

  private:
    void show(const std::string& page);

    std::unique_ptr<HelpWindow> m_window;
};

} // namespace zeb

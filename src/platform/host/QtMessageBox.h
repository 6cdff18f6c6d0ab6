#pragma once

#include "platform/Services.h"

namespace zeb {

// Modal Qt message boxes with the icon, buttons and title a style asks for.
class QtMessageBox : public MessageBoxService {
  public:
    int show(const std::string& text, const std::string& title, int style) override;
};

} // namespace zeb

#pragma once

#include "platform/Services.h"

namespace zeb {

// The application-wide hourglass. Nested requests stack, so only the outermost
// release shows the normal cursor again.
class QtBusyCursor : public BusyCursor {
  public:
    ~QtBusyCursor() override;
    void setBusy(bool busy) override;

  private:
    int m_depth = 0;
};

} // namespace zeb

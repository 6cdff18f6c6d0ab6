#pragma once

#include "platform/Services.h"

namespace zeb {

// The host's local time, as the program's clock and scheduler read it.
class SystemClock : public Clock {
  public:
    LocalTime now() override;
};

} // namespace zeb

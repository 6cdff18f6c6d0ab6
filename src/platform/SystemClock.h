#pragma once

#include "platform/Services.h"

#include <ctime>

namespace zeb {

// The host's local time, as the program's clock and scheduler read it.
class SystemClock : public Clock {
  public:
    LocalTime now() override;
};

// The calendar fields of a broken-down time, milliseconds left at 0.
LocalTime LocalTimeOf(const std::tm& parts);

} // namespace zeb

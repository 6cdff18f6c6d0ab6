#pragma once

#include "core/Model.h"
#include "platform/Services.h"

#include <string>

namespace zeb {

ClockStamp ClockStampOf(const LocalTime& t);

// Reads the host clock into model().run.ClockNow; the scheduler sees only this.
void SampleClockNow();

// "1998/11/16 (Mon) 09:05:07"
std::string ClockText(const ClockStamp& now);

} // namespace zeb

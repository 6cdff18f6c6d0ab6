#pragma once

#include "core/Model.h"
#include "engine/ChangeScheduler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zeb {

// Picks an index below a count (count > 0).
using PickFunction = std::function<int(int count)>;

// Re-seeds from the host clock's time of day, then draws one index with every
// index equally likely.
int PickIndexFromTimeOfDay(int count);

// The picks of one change with a picture per monitor: `first` (monitor 1's, the
// ordinary pick) and then, for each further monitor up to `monitors`, another
// index below `count`, all distinct while there are enough.
std::vector<int> PickForMonitors(int count, int first, int monitors);

// "あと" + the seconds in full-width digits + "秒".
std::string CountdownText(int secondsLeft);

// What one rotation tick shows in the progress box before it counts or changes.
struct RotationFrame {
    std::string text;
    // The bar spans 0..elapsed on a scale of 0..interval.
    int16_t elapsed = 0;
    int16_t interval = 0;
    // The change is due exactly now: let pending events (the repaint) run first.
    bool settleBeforeChange = false;
};

// The random mode's countdown and change, one step per timWRChange event. The elapsed
// count is the main window's; only a change resets it, so it survives mode switches.
class RandomRotation {
  public:
    explicit RandomRotation(Model& m = model(), ApplyFunction apply = {}, PickFunction pick = {});

    RotationFrame frame() const;
    // Counts one second, or at the end of the interval makes a change. Returns true
    // when this step was a change (whether or not a picture was found).
    bool advance();

    int16_t elapsed() const { return m_elapsed; }

  private:
    void change();

    Model& m_model;
    ApplyFunction m_apply;
    PickFunction m_pick;
    int16_t m_elapsed = 0;
};

} // namespace zeb

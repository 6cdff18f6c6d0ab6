#pragma once

#include "fakes/Fakes.h"

namespace zeb::test {

// The services start-up, shutdown and the main window reach, installed for the
// object's lifetime over private folders, with the model at its defaults on the
// way in and out so no test inherits another's settings.
class AppHost {
  public:
    AppHost();
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    TempHome home;
    ManualClock clock;
    RecordingSound sound;
    RecordingShell shell;
    RecordingLauncher launcher;
    ScriptedMessageBox boxes;
    ScriptedDialogs dialogs;
    RecordingCursor cursor;
    FixedScreen screen{1920, 1080};
    FakeOs os;

  private:
    Host services();
    ScopedHost m_scope;
};

} // namespace zeb::test

/*
 * Installs the fake services for an AppHost's lifetime and resets the model to defaults on
 * construction and again on destruction, so no test inherits another's settings.
 */
#include "fakes/AppHost.h"

#include "core/Model.h"

namespace zeb::test {

// m_scope is declared after every fake, so the addresses services() hands it point at members
// already built.
AppHost::AppHost() : m_scope(services()) {
    ApplyDefaults(model());
}

AppHost::~AppHost() {
    ApplyDefaults(model());
}

Host AppHost::services() {
    return {.messageBox = &boxes,
            .sound = &sound,
            .clock = &clock,
            .screen = &screen,
            .cursor = &cursor,
            .shell = &shell,
            .launcher = &launcher,
            .dialogs = &dialogs,
            .os = &os};
}

} // namespace zeb::test

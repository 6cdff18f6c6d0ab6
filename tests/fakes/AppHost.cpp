#include "fakes/AppHost.h"

#include "core/Model.h"

namespace zeb::test {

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
            .shell = &shell,
            .launcher = &launcher,
            .os = &os};
}

} // namespace zeb::test

/*
 * Runs a backend's tool commands one after another through ProcessRunner.
 */
#include "platform/desktop/DesktopBackend.h"

#include "platform/desktop/ProcessRunner.h"

namespace zeb {

bool DesktopBackend::runAll(const std::vector<std::vector<std::string>>& commands) {
    for (const auto& command : commands) {
        const ProcessResult result = ProcessRunner::run(command);
        if (!result.ok())
            return fail(CommandText(command) + ": " + result.error);
    }
    return true;
}

} // namespace zeb

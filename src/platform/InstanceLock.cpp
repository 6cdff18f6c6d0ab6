#include "platform/InstanceLock.h"

#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zeb {

InstanceLock::InstanceLock(std::string path) {
    const bool chosen = !path.empty();
    if (!chosen)
        path = RuntimeFolder() + "zebrine.lock";
    // The descriptor must not leak into programs we start (the paint program, a
    // help viewer), or they would keep the lock after we exit. A link in the
    // lock's place is not followed: it would create or lock a file elsewhere.
    constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    m_fd = open(path.c_str(), kFlags, 0600);
    if (m_fd < 0 && !chosen) // XDG_RUNTIME_DIR named a folder that is gone
        m_fd = open((WindowsFolder() + "zebrine.lock").c_str(), kFlags, 0600);
    if (m_fd < 0) {
        m_acquired = true;
        return;
    }
    m_acquired = flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    if (!m_acquired) {
        close(m_fd);
        m_fd = -1;
    }
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        close(m_fd); // closing the last descriptor drops the lock
}

} // namespace zeb

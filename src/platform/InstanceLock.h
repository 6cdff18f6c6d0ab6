#pragma once

#include <string>

namespace zeb {

// An advisory lock (flock) on a lock file; the kernel drops it if the process dies.
class InstanceLock {
public:
    // Takes the lock on RuntimeFolder() + "zebrine.lock" unless a path is given.
    explicit InstanceLock(std::string path = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another running instance holds the lock.
    bool acquired() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace zeb

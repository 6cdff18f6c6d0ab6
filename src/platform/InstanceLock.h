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

    // False when another running instance holds the lock. A lock file that cannot
    // be opened at all says nothing about other instances and counts as acquired.
    bool acquired() const { return m_acquired; }

  private:
    int m_fd = -1;
    bool m_acquired = false;
};

} // namespace zeb

#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QScreen;

namespace zeb {

// Tells once that monitors came, went or changed size, when the signals that
// one change makes have settled.
class ScreenLayoutWatch : public QObject {
  public:
    explicit ScreenLayoutWatch(std::function<void()> changed);

  private:
    void watch(QScreen* screen);

    QTimer m_settle;
};

} // namespace zeb

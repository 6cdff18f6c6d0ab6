#pragma once

#include <QDBusVariant>
#include <QObject>
#include <functional>

namespace zeb {

// Calls back when the desktop's light or dark style changes, as the settings
// portal announces it; silent where no portal runs.
class DesktopStyleWatch : public QObject {
    Q_OBJECT
  public:
    DesktopStyleWatch(std::function<void()> changed, QObject* parent);

  private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    std::function<void()> m_changed;
};

} // namespace zeb

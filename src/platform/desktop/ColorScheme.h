#pragma once

#include <QDBusVariant>
#include <QObject>
#include <functional>

namespace zeb {

// Whether the desktop asks for the dark style now: the settings portal's
// org.freedesktop.appearance color-scheme, else GNOME's color-scheme setting.
bool DesktopPrefersDark();

// Calls back when the desktop's light or dark style changes, as the settings
// portal announces it; silent where no portal runs.
class ColorSchemeWatch : public QObject {
    Q_OBJECT
  public:
    explicit ColorSchemeWatch(std::function<void()> changed);

  private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    std::function<void()> m_changed;
};

} // namespace zeb

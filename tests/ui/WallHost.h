#pragma once

#include "core/Model.h"
#include "fakes/AppHost.h"
#include "fakes/WallpaperPipeline.h"
#include "platform/RegistryFile.h"
#include "platform/SystemColors.h"

#include <QColor>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <string>

namespace zeb::test {

// AppHost plus what the wallpaper commands reach: the two real work surfaces,
// the registry file, a desktop that records each wallpaper and scripted file
// dialogs, on a screen of the test's chosen size.
class WallHost : public AppHost {
  public:
    // The run-time state starts afresh too: no slot selected from a test before.
    WallHost() { Reset(); }
    ~WallHost() { Reset(); }

    // A picture file of one colour, optionally with a marker pixel at its top-left.
    std::string Picture(const std::string& name, QSize size, QColor colour,
                        QColor corner = QColor()) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        if (corner.isValid())
            image.setPixelColor(0, 0, corner);
        const std::string path = folder.path() + name;
        image.save(QString::fromStdString(path));
        return path;
    }

    static QMimeData* FileDrop(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }

    static QColor Desktop() {
        const Rgb c = DesktopColor();
        return QColor(c.r, c.g, c.b);
    }

    TempFolder folder;
    RegistryFile registry;
    RecordingDesktop desktop{&registry};
    ScriptedDialogs dialogs;
    WallpaperPipeline<> pipeline{services(), WindowColor(), DesktopColor()};
    ImageSurface& offScr = pipeline.offScr;
    ImageSurface& wallOffScr = pipeline.wallOffScr;

  private:
    static void Reset() {
        model().run = RunState{};
        model().wall.SaveTitle.clear();
    }
    Host services() {
        Host h = host();
        h.desktop = &desktop;
        h.registry = &registry;
        h.dialogs = &dialogs;
        return h;
    }
};

} // namespace zeb::test

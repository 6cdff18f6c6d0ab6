#include "ui/kit/DropRules.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "platform/PictureKinds.h"
#include "platform/Services.h"

#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cctype>

namespace zeb {

namespace {

void Refuse(const std::string& text, DropTarget target) {
    // The sound panel's boxes come without the Error sound.
    if (target == DropTarget::Sound)
        ShowMessage(text, kDropErrorTitle, MbOk | MbIconExclamation);
    else
        DropRejected(text, kDropErrorTitle);
}

// A picture kind the list takes: one of the list's first kinds by the name's
// last three letters, as the list has always tested them (a name with no dot
// included, which saved lists hold), or any kind by the name's extension.
bool IsPictureName(const std::string& path) {
    const std::string tail = LastThreeLower(path);
    for (const PictureKind& kind : kPictureKinds) {
        if (kind.byLastThree && tail == kind.extension)
            return true;
    }
    return PictureKindOf(path) >= 0;
}

QList<QUrl> DroppedUrls(const QMimeData* data) {
    return data && data->hasUrls() ? data->urls() : QList<QUrl>{};
}

} // namespace

std::string LastThreeLower(const std::string& path) {
    std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail;
}

std::optional<std::string> AcceptSingleDrop(const QMimeData* data, DropTarget target) {
    const QList<QUrl> urls = DroppedUrls(data);
    // Text or anything else without a list of files counts as no items at all.
    if (urls.size() != 1) {
        Refuse(kDropManyText, target);
        return std::nullopt;
    }
    const QUrl& url = urls.front();
    if (!url.isLocalFile()) {
        Refuse(target == DropTarget::Folder ? kDropNotFolderText : kDropNotFileText, target);
        return std::nullopt;
    }
    const QString local = url.toLocalFile();
    const bool isFolder = QFileInfo(local).isDir();
    if (target == DropTarget::Folder) {
        if (!isFolder) {
            Refuse(kDropNotFolderText, target);
            return std::nullopt;
        }
    } else if (isFolder) {
        Refuse(kDropFolderText, target);
        return std::nullopt;
    }
    std::string path = local.toStdString();
    if (target == DropTarget::Sound && LastThreeLower(path) != "wav")
        return std::nullopt;
    return path;
}

std::vector<std::string> AcceptPictureListDrop(const QMimeData* data) {
    std::vector<std::string> accepted;
    for (const QUrl& url : DroppedUrls(data)) {
        if (!url.isLocalFile())
            continue;
        const QString local = url.toLocalFile();
        if (QFileInfo(local).isDir())
            continue;
        std::string path = local.toStdString();
        if (IsPictureName(path))
            accepted.push_back(std::move(path));
    }
    return accepted;
}

void DropRejected(const std::string& text, const std::string& title) {
    PlaySoundEvent(SoundError);
    ShowMessage(text, title, MbOk | MbIconExclamation);
}

} // namespace zeb

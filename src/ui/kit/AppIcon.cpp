#include "ui/kit/AppIcon.h"

// The icon resource sits in a static library: without a reference from code
// that is linked in, the linker would drop it. The macro must stand outside any
// namespace.
static void LoadIconResource() {
    Q_INIT_RESOURCE(zebrine_icons);
}

namespace zeb {

QIcon AppIcon() {
    static const bool loaded = (LoadIconResource(), true);
    (void)loaded;
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/zebrine.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace zeb

/*
 * Gives a dialog a fixed pixel size converted from twips and centres it on the primary screen;
 * with no host screen size the dialog keeps its current position.
 */
#include "ui/kit/DialogSupport.h"

#include "platform/Services.h"
#include "ui/kit/ScreenPlace.h"
#include "ui/kit/Twips.h"

#include <QWidget>

namespace zeb {

void PlaceDialog(QWidget* dialog, int widthTwips, int heightTwips) {
    dialog->setFixedSize(Px(widthTwips), Px(heightTwips));
    if (PrimaryScreenRect().isValid())
        dialog->move(CentredOnPrimaryScreen(dialog->size()));
}

} // namespace zeb

#pragma once

class QWidget;

namespace zeb {

// Gives a dialog its designed client size in twips, fixed, and puts it in the
// middle of the screen.
void PlaceDialog(QWidget* dialog, int widthTwips, int heightTwips);

} // namespace zeb

#pragma once

#include "ui/kit/ControlTable.h"

#include <QObject>
#include <string>

class QWidget;

namespace zeb {

// The "ﾍﾙﾌﾟ(&H)" menu: the help window on its contents or on itself, Readme.txt
// in a text editor, the home page in the browser, and the version dialog.
class HelpCommands : public QObject {
    Q_OBJECT

  public:
    // `window` owns the commands and the version dialog; the menu items come from
    // its `parts`.
    HelpCommands(QWidget* window, const ControlSet& parts);

    void mnuHelpContents_Click();
    void mnuHelpOnHelp_Click();
    void mnuHelpReadme_Click();
    void mnuHelpHP_Click();
    void mnuHelpVer_Click();

    // Opens `appFolder`'s Readme.txt in the host's text editor, or says which of
    // the two is missing.
    static void ShowReadme(const std::string& appFolder);

  private:
    QWidget* m_window;
};

} // namespace zeb

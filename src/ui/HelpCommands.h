#pragma once

#include <QObject>
#include <string>

class QAction;
class QWidget;

namespace zeb {

// The items of the "ﾍﾙﾌﾟ(&H)" menu.
struct HelpMenuItems {
    QAction* contents = nullptr;
    QAction* onHelp = nullptr;
    QAction* readme = nullptr;
    QAction* homePage = nullptr;
    QAction* version = nullptr;
};

// The "ﾍﾙﾌﾟ(&H)" menu: the help window on its contents or on itself, Readme.txt
// in a text editor, the home page in the browser, and the version dialog.
class HelpCommands : public QObject {
    Q_OBJECT

  public:
    // `window` owns the commands and the version dialog.
    HelpCommands(QWidget* window, const HelpMenuItems& items);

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

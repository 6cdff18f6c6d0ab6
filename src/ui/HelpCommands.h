#pragma once

#include <QObject>
#include <string>

namespace zeb {

class frmMain;

// The "ﾍﾙﾌﾟ(&H)" menu's hand-overs to other programs: the help window on its
// contents or on itself, Readme.txt in a text editor, the home page in the browser.
class HelpCommands : public QObject {
    Q_OBJECT

  public:
    explicit HelpCommands(frmMain* window);

    void mnuHelpContents_Click();
    void mnuHelpOnHelp_Click();
    void mnuHelpReadme_Click();
    void mnuHelpHP_Click();

    // Opens `appFolder`'s Readme.txt in the host's text editor, or says which of
    // the two is missing.
    static void ShowReadme(const std::string& appFolder);
};

} // namespace zeb

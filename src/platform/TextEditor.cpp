/*
 * Lists the text editors to try in order and resolves the first one installed through FindProgram.
 */
#include "platform/TextEditor.h"

#include "platform/ProgramSearch.h"

namespace zeb {

const std::vector<std::string>& TextEditors() {
    // Built once, at the first call.
    static const std::vector<std::string> editors = {
        "gnome-text-editor", "gedit",   "kate",     "mousepad", "pluma", "xed",
        "featherpad",        "leafpad", "xdg-open",
    };
    return editors;
}

std::string FindTextEditor() {
    return FindProgram(TextEditors());
}

} // namespace zeb

#include "platform/host/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace zeb {

namespace {

QMessageBox::Icon IconFor(int style) {
    switch (style & 0x70) {
    case MbIconStop:
        return QMessageBox::Critical;
    case MbIconQuestion:
        return QMessageBox::Question;
    case MbIconExclamation:
        return QMessageBox::Warning;
    case MbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Messages join their lines with LF CR; a CR would show as a stray glyph in Qt.
QString DisplayText(const std::string& text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    shown.remove(QLatin1Char('\r'));
    return shown;
}

} // namespace

int QtMessageBox::show(const std::string& text, const std::string& title, int style) {
    const bool yesNo = (style & 0x0F) == MbYesNo;
    QMessageBox box(IconFor(style), QString::fromStdString(title), DisplayText(text),
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    // Messages carry file names, and a name may look like markup.
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    if (yesNo)
        return answer == QMessageBox::Yes ? IdYes : IdNo;
    return IdOk;
}

} // namespace zeb

/*
 * Gives every dialog its object name, title, optional fixed size and modality. It also holds the
 * owner's top-level window out of the topmost band for the dialog's lifetime, and sends Esc and
 * close either to a plain close, to Cancel with its sound, or to nothing, as m_escape says.
 */
#include "ui/kit/ZebDialog.h"

#include "core/Model.h"
#include "core/SoundEffects.h"
#include "ui/kit/DialogSupport.h"

#include <QKeyEvent>

namespace zeb {

ZebDialog::ZebDialog(QWidget* owner, const char* name, const char* title, TwipsSize size,
                     Qt::WindowFlags flags, Escape escape)
    : QDialog(owner, flags), m_topmost(owner ? owner->window() : nullptr), m_escape(escape) {
    setObjectName(QString::fromUtf8(name));
    setWindowTitle(QString::fromUtf8(title));
    if (size.width > 0 && size.height > 0)
        PlaceDialog(this, size.width, size.height);
    setModal(true);
}

ZebDialog::~ZebDialog() = default;

void ZebDialog::AcceptWithSound() {
    PlaySoundEvent(SoundOk);
    accept();
}

void ZebDialog::CancelWithSound() {
    PlaySoundEvent(SoundCancel);
    QDialog::reject();
}

// Only a bare Esc is swallowed; any modified Esc goes on to QDialog.
void ZebDialog::keyPressEvent(QKeyEvent* event) {
    if (m_escape == Escape::Ignored && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog routes Esc and the close box through reject, so IsCancel gives both the Cancel sound.
void ZebDialog::reject() {
    if (m_escape == Escape::IsCancel)
        CancelWithSound();
    else
        QDialog::reject();
}

} // namespace zeb

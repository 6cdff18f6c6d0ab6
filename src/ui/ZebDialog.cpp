/*
 * A modal dialog base that plays the OK or Cancel sound on closing, and lets Escape or the close
 * box count as Cancel when built with Escape::IsCancel.
 */
#include "ui/ZebDialog.h"

#include "core/Model.h"
#include "core/SoundEffects.h"

namespace zeb {

ZebDialog::ZebDialog(QWidget* owner, Qt::WindowFlags flags, Escape escape)
    : QDialog(owner, flags), m_topmost(owner ? owner->window() : nullptr), m_escape(escape) {
    setModal(true);
}

ZebDialog::~ZebDialog() = default;

void ZebDialog::AcceptWithSound() {
    PlaySoundEvent(SoundOk);
    accept();
}

void ZebDialog::CancelWithSound() {
    PlaySoundEvent(SoundCancel);
    // Calls the base reject directly; going through the overridden reject would loop back here.
    QDialog::reject();
}

void ZebDialog::reject() {
    if (m_escape == Escape::IsCancel)
        CancelWithSound();
    else
        QDialog::reject();
}

} // namespace zeb

/*
 * Hands row 2 of the list table to the shared list form, and centres the status window each time
 * it is shown.
 */
#include "Prmrep3.h"

#include <QScreen>
#include <QShowEvent>

namespace Flinta {

TPrmRappForm3::TPrmRappForm3(const TPrintCentralSource &source, QWidget *parent)
    : TPrmListRappForm(PrmList(2), source, parent)
{
}

void TPrmRappForm3::showEvent(QShowEvent *event)
{
    TPrmListRappForm::showEvent(event);
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

} // namespace Flinta

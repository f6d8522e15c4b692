/*
 * Sets up the shared plan report in its compact form and title.
 */
#include "BelCoRap.h"

namespace Dravell {

TBelPlCoRappForm::TBelPlCoRappForm(TPrintCentralSource &source, QWidget *owner)
    : TBelPlanRappBase(QStringLiteral("BelPlCoRappForm"), Title, true, source, owner)
{
}

} // namespace Dravell

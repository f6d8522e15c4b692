#pragma once
// "Beläggningsplan - kompakt": the occupancy plan with the first seven plan weeks one by
// one, a narrow separator and then blocks of four weeks (see BelPlRap.h).
#include "BelPlRap.h"

namespace Dravell {

class TBelPlCoRappForm : public TBelPlanRappBase {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("Beläggningsplan - kompakt");
    TBelPlCoRappForm(TPrintCentralSource &source, QWidget *owner);
};

} // namespace Dravell

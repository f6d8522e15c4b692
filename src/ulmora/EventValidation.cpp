// What each record checks after it was read, before it is stored, after it is loaded from
// its import table and when a correction is saved.
//
// The header decides whether the partner's answer can be read at all. The event records'
// rules against the code lists and the barn journal are not in place yet: until they are,
// an event record keeps the status its reading gave it and is stored as read.
#include "EventRecords.h"

namespace Ulmora {

int TDDHeader::Validate()
{
    // Identifiers compare in character order, trailing blanks included, so a later program
    // of the partner ("ULMORA23", "ULMORB..") passes as well.
    if (GetProgramId() < QString::fromLatin1(OwnProgramId)) {
        if (FelText.trimmed().isEmpty())
            FelText = QStringLiteral("ADED version: ULMORA22 eller högre krävs.");
        return rsCodeMismatch;
    }
    return 0;
}

int TDDFKalvar::Validate() { return Status; }
int TDDInkop::Validate() { return Status; }
int TDDUtgang::Validate() { return Status; }
int TDDTillfUte::Validate() { return Status; }
int TDDReturTUte::Validate() { return Status; }
int TDDTillfInne::Validate() { return Status; }
int TDDReturTInne::Validate() { return Status; }
int TDDSeminering::Validate() { return Status; }
int TDDBeteckning::Validate() { return Status; }
int TDDDrUndSokn::Validate() { return Status; }
int TDDSinlaggning::Validate() { return Status; }
int TDDSjukdom::Validate() { return Status; }
int TDDKalvningar::Validate() { return Status; }
int TDDMjk7Dygn::Validate() { return Status; }
int TDDMjkInd::Validate() { return Status; }
int TDDHull::Validate() { return Status; }
int TDDAktDjUppDV::Validate() { return Status; }
int TDDIndPrMjUpp::Validate() { return Status; }
int TDDBesMjUpp::Validate() { return Status; }
int TDDUpdFodidMan::Validate() { return Status; }

} // namespace Ulmora

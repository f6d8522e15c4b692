#pragma once
// "Läkemedelsjournal" in the order "Diagnos + datum", report 2 of report group 5: a member of the
// family in Sjukdatid.h.
#include "Sjukdatid.h"

namespace Flinta {

class TSjukDiDatRappForm : public TJournalRappForm {
public:
    explicit TSjukDiDatRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TJournalRappForm(JournalMember(2), source, parent)
    {
    }
};

} // namespace Flinta

#pragma once
// "Läkemedelsjournal" in the order "Läkemedel + datum", report 3 of report group 5: a member of the
// family in Sjukdatid.h.
#include "Sjukdatid.h"

namespace Flinta {

class TSjukLakDatRappForm : public TJournalRappForm {
public:
    explicit TSjukLakDatRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TJournalRappForm(JournalMember(3), source, parent)
    {
    }
};

} // namespace Flinta

#pragma once
// "Läkemedelsjournal" in the order "Id + datum", report 1 of report group 5: a member of the
// family in Sjukdatid.h.
#include "Sjukdatid.h"

namespace Flinta {

class TSjukIdDatRappForm : public TJournalRappForm {
public:
    explicit TSjukIdDatRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TJournalRappForm(JournalMember(1), source, parent)
    {
    }
};

} // namespace Flinta

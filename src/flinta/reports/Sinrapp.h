#pragma once
// "Sinläggningar", report 3 of report group 1: the twin of "Sjukdomar" (Sjukrapp.h) over
// the drying offs of yr_sin.
#include "Sjukrapp.h"

namespace Flinta {

class TSinRappForm : public TEventRappForm {
public:
    explicit TSinRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TEventRappForm(EventReport(3), source, parent)
    {
    }
};

} // namespace Flinta

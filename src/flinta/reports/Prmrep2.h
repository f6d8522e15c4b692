#pragma once
// "Provmjölkningslista 2", report 1 of report group 4: two animals side by side on each
// line, six columns each (the family is in Prmrep.h).
#include "Prmrep.h"

namespace Flinta {

class TPrmRappForm2 : public TPrmListRappForm {
public:
    explicit TPrmRappForm2(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TPrmListRappForm(PrmList(1), source, parent)
    {
    }
};

} // namespace Flinta

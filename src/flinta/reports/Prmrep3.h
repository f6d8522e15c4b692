#pragma once
// "Provmjölkningslista 3", report 2 of report group 4: four animals side by side on each
// line with their barn and cup numbers (the family is in Prmrep.h). Its status window
// stands in the middle of the screen.
#include "Prmrep.h"

namespace Flinta {

class TPrmRappForm3 : public TPrmListRappForm {
    Q_OBJECT
public:
    explicit TPrmRappForm3(const TPrintCentralSource &source, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace Flinta

#pragma once
// "Avelstjurar" (report group 8, report 2): every bull of the herd's bull register, in the
// order of the sort entry, with its breed, numbers, doses, straw colour and canister. No
// selection and no group filter; its page header has only its own sort line under the
// title.
#include "DataSetTable.h"
#include "RappForm.h"

namespace Flinta {

// The order of a sort entry of the bull register and its line in the page header; no
// entry (-1) gives the identity order and an empty line.
QString BullSortIndex(int sortEntry);
QString BullSortLine(int sortEntry);
// The breed text of a bull: both codes joined by "x", or the one that is set.
QString BullBreedText(const QVariant &first, const QVariant &second);

class TAvelsTjurRappForm : public TRappForm {
    Q_OBJECT
public:
    explicit TAvelsTjurRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TAvelsTjurRappForm() override;

    // The cell of a column of the current bull.
    QString Cell(int idColumn) const;

protected:
    QString Title() const override { return QStringLiteral("Avelstjurar"); }
    void OpenData() override;
    void PrintHeaderLines(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    TableDataSet m_bulls;
};

} // namespace Flinta

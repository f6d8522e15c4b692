#pragma once
// "Djur att betäcka/seminera": the females present in the herd, each as a block of her
// animal line (barn number, birth date and the columns chosen for the report) and one
// line per service, mating, mating period, embryo transfer or pregnancy examination since
// her latest calving, with the bull used and, when "Dräktighetsstatus" is chosen, the
// pregnancy status of each line.
#include "PReport.h"
#include "RappForm.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace Flinta {

class TFreeTable;

class TBetlRappForm : public TRappForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 82;

    explicit TBetlRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TBetlRappForm() override;

protected:
    QString Title() const override { return QStringLiteral("Djur att betäcka/seminera"); }
    void OpenData() override;
    std::vector<PReport::ReportColumn> Columns() const override { return m_columns; }
    QString CriteriaLine() const override;
    QString SortName(int sortEntry) const override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    struct Data;
    QString optionalCell(int row, int idColumn, int calving, int groupRow);
    QStringList serviceLines(int row, int calving) const;
    QString groupNumbers(int row, int groupRow) const;
    QString expectedCalving(int row, int calving) const;

    std::unique_ptr<Data> d;
    std::vector<PReport::ReportColumn> m_columns;
    QList<int> m_optional; // the chosen optional columns in place order (column 4 too)
    // Whether the chosen columns hold "Dräktighetsstatus": every service line then shows
    // its status.
    bool m_statusSwitch = false;
};

} // namespace Flinta

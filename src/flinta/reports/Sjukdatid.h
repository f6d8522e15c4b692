#pragma once
// "Läkemedelsjournal", the four reports of report group 5: the herd's health and medicine
// journal (yr_lsb) in four orders, "Datum + id", "Id + datum", "Diagnos + datum" and
// "Läkemedel + datum", always in landscape. Each record takes three to five lines: its
// values, the diagnosis and drug texts with the person who treated, the udder-culture
// lines where a quarter was sampled, and an empty line. The members differ only in the
// order, their catalogue columns (order and two widths) and the end of the sort line,
// which TJournalMember holds as data; each cell is placed by its column's name.
#include "DataSetFilter.h"
#include "DataSetTable.h"
#include "RappForm.h"

#include <QStringList>

#include <functional>

namespace Flinta {

struct TJournalMember {
    int Report;             // index in group 5
    const char *Index;      // order of yr_lsb in the index catalogue
    const char *SortText;   // the end of the sort line
};

const TJournalMember &JournalMember(int report);

// "Datum <from> - <to>" when a date edit holds text, then "Löpnummer <from> - <to>" when a
// barn-number edit holds more than blanks, joined with ", ".
QString JournalCriteriaLine(const TPrintChoices &choices);
// The records within the barn numbers, the period, the journal type (0 "O", 1 "F", 2 both)
// and, when any code edit holds text, one of the codes as diagnosis or drug code. A date
// that does not read raises TavoError.
DataSetCondition JournalCondition(const TPrintChoices &choices);
// "yy-mm-dd" of a date; empty for none.
QString JournalShortDate(const QVariant &date);
// The marked quarters ("VF, ", "HF, ", "VB, ", "HB, ") followed by the bacteria.
QString UdderCultureText(const QString &frontLeft, const QString &frontRight, const QString &backLeft,
                         const QString &backRight, const QString &bacteria);

// A field of the record being printed.
using TJournalField = std::function<QVariant(const char *field)>;
// The lines of a record: line 1 with the values, line 2 with the texts, the culture lines
// where a quarter was sampled, and the empty line; each a tab before every column's cell,
// the cell chosen by the column's name.
QStringList JournalRecordLines(const std::vector<PReport::ReportColumn> &columns, const TJournalField &field);

class TJournalRappForm : public TRappForm {
    Q_OBJECT
public:
    TJournalRappForm(const TJournalMember &member, const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TJournalRappForm() override;

protected:
    QString Title() const override;
    void OpenData() override;
    std::vector<PReport::ReportColumn> Columns() const override;
    QString CriteriaLine() const override;
    QString SortName(int sortEntry) const override;
    void PrintColumnHeadings(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    const TJournalMember &m_member;
    TableDataSet m_journal;
    std::vector<PReport::ReportColumn> m_columns;
};

class TSjukDatIdRappForm : public TJournalRappForm {
public:
    explicit TSjukDatIdRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TJournalRappForm(JournalMember(0), source, parent)
    {
    }
};

} // namespace Flinta

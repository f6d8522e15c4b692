#pragma once
// The five reports of the departed animals (report group 2): "Samtliga utgångna",
// "Sålda till liv", "Döda", "Sålda till slakt" and "Tillfälligt ute". One line per animal
// of the herd register with the report's fixed columns and the animal columns the user
// chose, under the page header of the report template. The five are one family: what
// differs between them (which departures, how they sort, the criteria line, the status
// text) is a row of data, TDepartureMember.
//
// An animal's latest barn-journal entry (recipient, recipient memo, transport note) is
// the last one in handling-number order, among its shown entries, of the animal with its
// whole identity; a barn number used again later by another animal does not reach it.
#include "DataSetFilter.h"
#include "DataSetQuery.h"
#include "RappForm.h"

#include <QHash>
#include <QList>

#include <memory>

class TUtgOrsak;

namespace Flinta {

enum class TDepartureKind { All, SoldAlive, Dead, ForSlaughter, TemporarilyOut };

struct TDepartureMember {
    int Report;
    TDepartureKind Kind;
    const char *Title;
    int HelpContext;
    // Sorted by the index catalogue's orders of yr_harst, else by fields set directly.
    bool CatalogueSort;
    // "Födda i SE" limits the animals (IDBES) and is named in the criteria line.
    bool BirthHerdFilter;
    // The recipient in the criteria line follows "Utgångna" when no departure range is given.
    bool RecipientAfterDeparted;
    // The blank line without shading may come before the first row.
    bool BlankLineBeforeFirstRow;
    const char *PrinterStatus;
    const char *FilerStatus;
};

// The member of a report index 0-4 (others give "Samtliga utgångna").
const TDepartureMember &DepartureMember(int report);

// Whether an animal of the register belongs in the member's report: its activity code and
// the flags of its main departure reason.
bool DepartureSelected(TDepartureKind kind, const QString &kdaktiv, bool soldAlive, bool soldForSlaughter);

// The animals the member's report selects, as a condition on yr_harst: departed (but for
// "Tillfälligt ute"), the animal categories, the departure and birth ranges and, for
// "Samtliga utgångna", the herd of birth. A date that does not read raises TavoError.
DataSetCondition DepartureCondition(const TDepartureMember &member, const TPrintChoices &choices);
// The order of the sort entry (0 "Löpnummer", 1 "Djurtyp", 2 "Utgångsdatum", 3 "Identitet").
QString DepartureSortFields(const TDepartureMember &member, int sortEntry);
QString DepartureCriteriaLine(const TDepartureMember &member, const TPrintChoices &choices);

// The recipient test: the recipient typed equals, in upper case, the recipient herd of the
// latest journal entry or a whole line of its recipient memo. An empty text passes all.
bool RecipientMatches(const QString &recipient, const QVariant &idbesml, const QString &memo);

// Cell texts of the family.
// Breed text of a pair of codes: the second's alone when the first is missing, else the
// first's, "x" and the second's (a missing second read as 0).
QString DepartureBreedText(const QVariant &first, const QVariant &second);
// Whole days from birth to departure; empty when either date is missing.
QString DepartureAgeText(const QVariant &birth, const QVariant &departure);
// The first line of a memo, cut to n characters.
QString FirstMemoLine(const QString &memo, int n);

// The rows of the report: yr_harst with the latest journal entry of each animal
// (JOURNAL_IDBESML, JOURNAL_BEMOTTLEV, JOURNAL_BETRANSP).
QString DepartureRowsSql();

class TDepartureRappForm : public TRappForm {
    Q_OBJECT
public:
    TDepartureRappForm(const TDepartureMember &member, const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TDepartureRappForm() override;

    const TDepartureMember &Member() const { return m_member; }
    // The cells of the current row: a fixed column by IDCOLUMN, an optional one by name.
    QString FixedCell(int idColumn) const;
    QString OptionalCell(const QString &name) const;

protected:
    QString Title() const override;
    void OpenData() override;
    std::vector<PReport::ReportColumn> Columns() const override;
    QString CriteriaLine() const override;
    QString SortName(int sortEntry) const override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    bool passes() const;
    QString text(const char *field) const;

    const TDepartureMember &m_member;
    QueryDataSet m_rows;
    std::vector<PReport::ReportColumn> m_fixed, m_chosen;
    QHash<QString, QList<int>> m_groups; // GroupMemberKey -> group numbers
    std::unique_ptr<TUtgOrsak> m_ownReasons;
    const TUtgOrsak *m_reasons = nullptr;
};

using TUtRappForm = TFamilyMemberForm<TDepartureRappForm, &DepartureMember, 0>;
using TSalLivRappForm = TFamilyMemberForm<TDepartureRappForm, &DepartureMember, 1>;
using TDodaRappForm = TFamilyMemberForm<TDepartureRappForm, &DepartureMember, 2>;
using TSlaktRappForm = TFamilyMemberForm<TDepartureRappForm, &DepartureMember, 3>;
using TTURappForm = TFamilyMemberForm<TDepartureRappForm, &DepartureMember, 4>;

} // namespace Flinta

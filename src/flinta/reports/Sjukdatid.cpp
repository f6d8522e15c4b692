/*
 * Prints the medicine journal in one of four orders, chosen by a TJournalMember. OpenData loads
 * the report's columns and opens the journal with the condition made from the choices; the
 * headings and the body both use those columns, so it must come first. For each record in the
 * chosen groups, PrintBody hands a field reader to JournalRecordLines and prints the lines it
 * returns. The cells are matched to columns by name, so the column order can differ between the
 * reports.
 */
#include "Sjukdatid.h"

#include "PRepDef.h"
#include "ReportCanvas.h"

namespace Flinta {

namespace {

using Op = DataSetCondition::Op;

constexpr int JournalHelpContext = 78;

// The position equals the report number that JournalMember indexes by. The second value names an
// index that OpenData looks up for yr_lsb, so it must match the index catalogue.
const TJournalMember JournalMembers[] = {
    {0, "DATID", "datum och id"},
    {1, "IDDAT", "id och datum"},
    {2, "DIAGDAT", "diagnoskod och datum"},
    {3, "LAKDAT", "läkemedel och datum"},
};

const QString UdderCultureHeading = QStringLiteral("Juver, odlingsprov;");

bool journalBlank(const QString &text) { return text.trimmed().isEmpty(); }

QString journalIdentity(const TJournalField &field)
{
    const QString association = KeyText(field("IDFOR"));
    const QString herd = KeyText(field("IDBES"));
    const QString animal = KeyText(field("IDONR"));
    return association + u'-' + herd + u'-' + animal + CheckDigitPart(association, herd, animal);
}

// The cell of a column on line 1 of a record.
QString journalValue(const QString &name, const TJournalField &field)
{
    // Columns are recognised by their exact Swedish name. An unknown name falls through to an
    // empty cell, so a column renamed in the catalogue would go blank here without any error.
    const auto text = [&field](const char *f) { return field(f).toString(); };
    if (name == QLatin1String("Datum"))
        return DateText(field("DAHAE"));
    if (name == QLatin1String("Identitet"))
        return journalIdentity(field);
    if (name == QLatin1String("Diagnoskod"))
        return text("IDDIAGKOD");
    // Names with letters outside ASCII use QStringLiteral, because QLatin1String would read their
    // UTF-8 bytes as separate characters and never match.
    if (name == QStringLiteral("Läkemedelskod"))
        return text("IDLAKKOD");
    if (name == QLatin1String("Dos"))
        return KeyText(field("IDDOS"));
    if (name == QStringLiteral("Karenstid kött"))
        return IntegerText(field("IDKARENSK"));
    if (name == QStringLiteral("Karenstid mjölk"))
        return IntegerText(field("IDKARENSM"));
    if (name == QLatin1String("Antal dagar"))
        return IntegerText(field("ANTBEDAGAR"));
    if (name == QStringLiteral("Första dag"))
        return JournalShortDate(field("KARENSFDAG"));
    if (name == QLatin1String("Sista dag"))
        return JournalShortDate(field("KARENSSDAG"));
    if (name == QStringLiteral("Förskrivande vet"))
        return text("NAMNVET");
    return QString();
}

} // namespace

// A report outside 0 to 3 gets member 0, so the table is not read out of bounds.
const TJournalMember &JournalMember(int report) { return JournalMembers[report >= 0 && report < 4 ? report : 0]; }

QString JournalCriteriaLine(const TPrintChoices &c)
{
    QStringList parts;
    if (!c.EditLow1.isEmpty() || !c.EditHigh1.isEmpty())
        parts << QStringLiteral("Datum ") + c.EditLow1 + QStringLiteral(" - ") + c.EditHigh1;
    if (!journalBlank(c.EditLow2) || !journalBlank(c.EditHigh2))
        parts << QStringLiteral("Löpnummer ") + c.EditLow2 + QStringLiteral(" - ") + c.EditHigh2;
    return parts.join(QStringLiteral(", "));
}

DataSetCondition JournalCondition(const TPrintChoices &c)
{
    DataSetCondition condition;
    AddNumberRange(condition, QStringLiteral("IDBONR"), c.EditLow2, c.EditHigh2);
    AddDateRange(condition, QStringLiteral("DAHAE"), c.EditLow1, c.EditHigh1, QStringLiteral("Period"));
    // Values other than 0 and 1 add no condition on IDKOD, which lets both journal types through.
    if (c.RadioGroupJournal == 0)
        condition.And(DataSetCondition::Compare(QStringLiteral("IDKOD"), Op::Eq, QStringLiteral("O")));
    else if (c.RadioGroupJournal == 1)
        condition.And(DataSetCondition::Compare(QStringLiteral("IDKOD"), Op::Eq, QStringLiteral("F")));
    const QString codeField = c.rbnDiagKod ? QStringLiteral("IDDIAGKOD") : QStringLiteral("IDLAKKOD");
    std::vector<DataSetCondition> codes;
    // At most the first nine edits count, and blank ones are skipped. Edits "12", "" and " 7 "
    // accept records whose code is 12 or 7, in the one field picked above.
    for (const QString &code : c.CodeEdits.mid(0, 9))
        if (!code.trimmed().isEmpty())
            codes.push_back(DataSetCondition::Compare(codeField, Op::Eq, code.trimmed()));
    // With no code given the condition is left out, so that records with any code are listed.
    if (!codes.empty())
        condition.And(DataSetCondition::AnyOf(std::move(codes)));
    return condition;
}

QString JournalShortDate(const QVariant &date)
{
    const QString text = DateText(date);
    // DateText's ten characters "yyyy-mm-dd" lose the century: eight characters from index 2 give
    // "yy-mm-dd". A shorter text, such as the empty one for no date, is returned unchanged.
    return text.size() >= 10 ? text.mid(2, 8) : text;
}

QString UdderCultureText(const QString &frontLeft, const QString &frontRight, const QString &backLeft,
                         const QString &backRight, const QString &bacteria)
{
    QString text;
    // Each name carries its own separator, so marks on front left and back right with bacteria "X"
    // give "VF, HB, X".
    const std::pair<const QString &, const char *> quarters[] = {
        {frontLeft, "VF, "}, {frontRight, "HF, "}, {backLeft, "VB, "}, {backRight, "HB, "}};
    for (const auto &[mark, name] : quarters)
        if (mark == QLatin1String("1"))
            text += QString::fromLatin1(name);
    return text + bacteria;
}

QStringList JournalRecordLines(const std::vector<PReport::ReportColumn> &columns, const TJournalField &field)
{
    const auto text = [&field](const char *f) { return field(f).toString(); };
    const QString diagnosis = text("ZTEXTDIAGN");
    const bool noDiagnosis = journalBlank(diagnosis);
    // Only the quarter marks decide this; bacteria without a marked quarter add no culture lines.
    const bool culture = text("IDJUVFV") == QLatin1String("1") || text("IDJUVFH") == QLatin1String("1")
                         || text("IDJUVBV") == QLatin1String("1") || text("IDJUVBH") == QLatin1String("1");
    const QString quarters = UdderCultureText(text("IDJUVFV"), text("IDJUVFH"), text("IDJUVBV"), text("IDJUVBH"),
                                              text("IDBAKT"));

    // Per line the cells of the diagnosis, drug and veterinarian columns; the others are
    // empty after line 1.
    struct Texts {
        QString diagnosis, drug, vet;
    };
    QList<Texts> more;
    more << Texts{(noDiagnosis ? QString() : diagnosis) + (culture && noDiagnosis ? UdderCultureHeading : QString()),
                  text("ZTEXTLMEDE"), text("NAMNBEH")};
    if (culture) {
        more << Texts{noDiagnosis ? quarters : UdderCultureHeading, {}, {}};
        if (!noDiagnosis)
            more << Texts{quarters, {}, {}};
    }
    // The empty entry becomes a line of tabs alone, which separates this record from the next.
    more << Texts{};

    QStringList lines;
    QString first;
    for (const PReport::ReportColumn &column : columns)
        first += u'\t' + journalValue(column.namn, field);
    lines << first;
    for (const Texts &t : more) {
        QString line;
        for (const PReport::ReportColumn &column : columns) {
            // Every column adds its tab even when it has no text here, so the texts stay under
            // their own headings whatever the column order.
            line += u'\t';
            if (column.namn == QLatin1String("Diagnoskod"))
                line += t.diagnosis;
            else if (column.namn == QStringLiteral("Läkemedelskod"))
                line += t.drug;
            else if (column.namn == QStringLiteral("Förskrivande vet"))
                line += t.vet;
        }
        lines << line;
    }
    return lines;
}

// ---- The form -------------------------------------------------------------------------------

TJournalRappForm::TJournalRappForm(const TJournalMember &member, const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("JournalRappForm%1").arg(member.Report), source, JournalHelpContext, parent),
      m_member(member)
{
    AlwaysLandscape = true;
}

TJournalRappForm::~TJournalRappForm() = default;

QString TJournalRappForm::Title() const { return QStringLiteral("Läkemedelsjournal"); }

QString TJournalRappForm::CriteriaLine() const { return JournalCriteriaLine(Choices); }

// The sort entry is ignored, since the order is fixed by the member.
QString TJournalRappForm::SortName(int) const { return QString::fromUtf8(m_member.SortText); }

std::vector<PReport::ReportColumn> TJournalRappForm::Columns() const { return m_columns; }

void TJournalRappForm::OpenData()
{
    // The order comes from the report chosen, whatever the (hidden) sort list holds.
    Choices.lbxSort = 0;
    PReport::ColumnCatalogue catalogue;
    // The columns are fetched for group 5 and this report, then put in id order. The copy in
    // m_columns is what Columns() returns, so that list is empty until this has run.
    PReport::BuildReportColumns(catalogue, 5, m_member.Report);
    catalogue.setOrder(PReport::CatalogueOrder::IdColumn);
    m_columns = catalogue.rows();

    m_journal.close();
    m_journal.setConnection(Source().HerdConnection());
    m_journal.setTableName(QStringLiteral("yr_lsb"));
    m_journal.setReadOnly(true);
    m_journal.setServerCondition(JournalCondition(Choices));
    m_journal.setIndexFieldNames(CatalogueIndexFields(QStringLiteral("yr_lsb"), QString::fromLatin1(m_member.Index)));
    m_journal.open();
}

void TJournalRappForm::PrintColumnHeadings(ReportCanvas &canvas)
{
    // Set 1 aligns the first heading line by the first letter of a two-letter COLJUST, set 2
    // the second heading line and the records by its second letter.
    const double f = PReport::ColumnWidthFactor(FontSize);
    // Emptied first because the loop appends; a second call would otherwise double the headings.
    Heading1.clear();
    Heading2.clear();
    for (int set = 1; set <= 2; ++set) {
        canvas.clearTabs();
        for (const PReport::ReportColumn &column : m_columns) {
            // A left-aligned column other than id 0 gets one extra unit in both measures. With
            // width 10 it is set with f * 11 and f * 3, while a right-aligned one gets f * 10 and
            // f * 2.
            const int x = column.idColumn != 0 && column.colJust == QLatin1String("L") ? 1 : 0;
            // "CL" gives "C" for set 1 and "L" for set 2; a single letter serves both sets.
            const QString just = column.colJust.size() == 2 ? column.colJust.mid(set - 1, 1) : column.colJust;
            canvas.setTab(ReportCanvas::NA, ColumnAlign(just), f * (column.colWidth + x), f * (2 + x) * HundredthInch);
            if (set == 1) {
                Heading1 += u'\t' + column.header1;
                Heading2 += u'\t' + column.header2;
            }
        }
        canvas.saveTabs(set);
    }
    // The tab sets are saved even when too few lines are left for the headings, since the records
    // depend on them.
    if (canvas.linesLeft() > 7)
        PrintHeadingLines(canvas, 1, 2);
}

void TJournalRappForm::PrintBody(ReportCanvas &canvas)
{
    // The reader looks at the table's current record, so one function serves the whole loop, but
    // its values change with next().
    const TJournalField field = [this](const char *name) { return m_journal.value(QString::fromLatin1(name)); };
    for (m_journal.first(); !m_journal.eof(); m_journal.next()) {
        const auto key = [this](const char *name) { return KeyText(m_journal.value(QString::fromLatin1(name))); };
        if (!InChosenGroups(key("IDFOR"), key("IDBES"), key("IDONR"), key("KDKOEN"), key("IDFAAR")))
            continue;
        const QStringList lines = JournalRecordLines(m_columns, field);
        canvas.updateStatus();
        // A record is never split over two pages.
        if (canvas.linesLeft() < lines.size())
            canvas.newPage();
        // Odd rows are shaded. The counter rises only for printed records, so those skipped by the
        // group test do not disturb the alternation, and all lines of a record share one shade.
        if (Choices.DBCheckSkugg)
            canvas.setTabShade(RowCounter % 2 == 1 ? 5 : 0);
        for (const QString &line : lines)
            canvas.println(line);
        ++RowCounter;
        // Reset after each record so that a page started by the next one does not begin with the
        // shade still on.
        canvas.setTabShade(0);
    }
}

} // namespace Flinta

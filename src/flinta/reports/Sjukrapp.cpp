/*
 * Prints the two event reports, diseases and dryings off, from one form whose differences come
 * from a TEventReport row. OpenData settles the columns and the place of the note, then opens the
 * events joined to the animal register, limited by the typed dates and barn numbers. PrintBody
 * walks those rows, drops the ones that passes() or the group choice rejects, and hands the cells
 * and the wrapped note to printEvent. OpenData has to run before PrintBody, since both m_columns
 * and m_noteTab are filled there.
 */
#include "Sjukrapp.h"

#include "Regsjuk.h"
#include "ReportCanvas.h"

namespace Flinta {

namespace {

// Status window of the event reports.
constexpr int EventHelpContext = 91;

// EventReport picks by position, so report 2 must stay first and report 3 second. The position
// within SortFields is the sort entry of the form. The form keeps a reference to its row, which
// therefore has to outlive it, as this static table does.
const TEventReport EventReports[] = {
    {2, "Sjukdomar", "yr_sjuk",
     {QStringLiteral("IDBONR;DAHAND;SJUKDOM"), QStringLiteral("DAHAND DESC;IDBONR;SJUKDOM")}, false},
    {3, "Sinläggningar", "yr_sin", {QStringLiteral("IDBONR"), QStringLiteral("DAHAND DESC;IDBONR")}, true},
};

// Column id 2 has two meanings: the disease in report 2 and the latest calving in report 3. Tests
// on this constant must therefore check DryingOff as well.
constexpr int LatestCalvingColumn = 2;
constexpr int NoteColumn = 3;

} // namespace

// Numbers other than 3 give the disease report.
const TEventReport &EventReport(int report) { return EventReports[report == 3 ? 1 : 0]; }

QString EventCriteriaLine(const TEventReport &report, const TPrintChoices &c)
{
    QStringList parts;
    if (!c.EditLow1.isEmpty() || !c.EditHigh1.isEmpty())
        parts << QStringLiteral("Händelsedatum ") + c.EditLow1 + QStringLiteral(" - ") + c.EditHigh1;
    // Compares the text as typed, so "0" to "500" is printed although the lower bound is the
    // default.
    if (!(c.EditLow2 == QLatin1String("0") && c.EditHigh2 == QLatin1String("9999")))
        parts << QStringLiteral("Löpnummer ") + c.EditLow2 + QStringLiteral(" - ") + c.EditHigh2;
    if (report.DryingOff && c.chbSin)
        parts << QStringLiteral("Endast aktuella sinkor");
    return parts.join(QStringLiteral(", "));
}

// Holds just the limits that can be put on the event table. The rules that need the register row
// are left to TEventRappForm::passes().
DataSetCondition EventCondition(const TPrintChoices &c)
{
    DataSetCondition condition;
    AddDateRange(condition, QStringLiteral("DAHAND"), c.EditLow1, c.EditHigh1, QStringLiteral("Datum"));
    AddNumberRange(condition, QStringLiteral("IDBONR"), c.EditLow2, c.EditHigh2);
    return condition;
}

bool DryingOffCurrent(const QDate &dryingOff, const QDate &latestCalving)
{
    // An animal with no calving date counts as current. A drying off on 1 March is current after a
    // calving on 10 February, but not after one on 1 March or 20 April.
    return !latestCalving.isValid() || latestCalving < dryingOff;
}

// The join uses the whole identity, not the barn number. Being a LEFT JOIN it keeps events whose
// animal is gone, with H_FOUND 0, and passes() drops them.
QString EventRowsSql(const TEventReport &report)
{
    // The table name is one of ours, never typed text.
    return QStringLiteral("SELECT e.*, CASE WHEN h.rowid IS NULL THEN 0 ELSE 1 END AS H_FOUND,"
                          " h.KDAKTIV AS H_KDAKTIV, h.DASENKALVN AS H_DASENKALVN"
                          " FROM %1 e LEFT JOIN yr_harst h ON h.IDFOR = e.IDFOR AND h.IDBES = e.IDBES"
                          " AND h.IDONR = e.IDONR AND h.KDKOEN = e.KDKOEN AND h.IDFAAR = e.IDFAAR")
        .arg(QString::fromLatin1(report.Table));
}

// ---- The form -------------------------------------------------------------------------------

TEventRappForm::TEventRappForm(const TEventReport &report, const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("EventRappForm%1").arg(report.Report), source, EventHelpContext, parent),
      m_report(report)
{
    HeadingsOnEveryPage = true;
}

TEventRappForm::~TEventRappForm() = default;

QString TEventRappForm::Title() const { return QString::fromUtf8(m_report.Title); }

QString TEventRappForm::CriteriaLine() const { return EventCriteriaLine(m_report, Choices); }

QString TEventRappForm::SortName(int sortEntry) const
{
    switch (sortEntry) {
    case 0: return QStringLiteral("löpnummer");
    case 1: return QStringLiteral("händelsedatum");
    default: return QString();
    }
}

std::vector<PReport::ReportColumn> TEventRappForm::Columns() const { return m_columns; }

void TEventRappForm::OpenData()
{
    // The rows are taken in id order, which is also the order that PrintBody builds its cells in.
    PReport::ColumnCatalogue catalogue;
    PReport::BuildReportColumns(catalogue, 1, m_report.Report);
    catalogue.setOrder(PReport::CatalogueOrder::IdColumn);
    m_columns.clear();
    m_noteTab = 0;
    for (const PReport::ReportColumn &column : catalogue.rows()) {
        // With "Endast aktuella sinkor" every row's latest calving is before its drying off.
        if (m_report.DryingOff && Choices.chbSin && column.idColumn == LatestCalvingColumn)
            continue;
        // m_noteTab counts from 1 after the skip above. With ids 0 to 3 in the catalogue the note
        // is at 4, or at 3 when the calving column is left out; 0 means no note column.
        m_columns.push_back(column);
        if (column.idColumn == NoteColumn)
            m_noteTab = int(m_columns.size());
    }

    m_rows.close();
    m_rows.setConnection(Source().HerdConnection());
    m_rows.setSql(EventRowsSql(m_report));
    m_rows.setReadOnly(true);
    m_rows.setServerCondition(EventCondition(Choices));
    // An entry outside the list gives an empty field list, because QStringList::value returns a
    // default string.
    m_rows.setIndexFieldNames(m_report.SortFields.value(Choices.lbxSort));
    m_rows.open();
}

bool TEventRappForm::passes() const
{
    const auto value = [this](const char *field) { return m_rows.value(QString::fromLatin1(field)); };
    if (value("H_FOUND").toInt() != 1)
        return false;
    // The register state matters for dryings off alone; diseases of animals that have left are
    // still listed.
    if (m_report.DryingOff) {
        if (value("H_KDAKTIV").toString() != QLatin1String("A"))
            return false;
        if (Choices.chbSin && !DryingOffCurrent(value("DAHAND").toDate(), value("H_DASENKALVN").toDate()))
            return false;
    }
    return true;
}

QString TEventRappForm::cell(int idColumn) const
{
    const auto value = [this](const char *field) { return m_rows.value(QString::fromLatin1(field)); };
    switch (idColumn) {
    case 0: return IntegerText(value("IDBONR"));
    case 1: return DateText(value("DAHAND"));
    case 2: {
        if (!m_report.DryingOff)
            return DiseaseText(value("SJUKDOM"));
        // A calving is shown only when it came after the drying off. For a drying off on 1 March,
        // one on 20 April is printed, while one from the year before leaves the cell empty.
        const QDate calving = value("H_DASENKALVN").toDate();
        return calving.isValid() && calving > value("DAHAND").toDate() ? DateText(calving) : QString();
    }
    default: return QString();
    }
}

void TEventRappForm::PrintBody(ReportCanvas &canvas)
{
    for (m_rows.first(); !m_rows.eof(); m_rows.next()) {
        if (!passes())
            continue;
        // The note wraps within its column's text area; an empty note is one blank line.
        QStringList note;
        const QList<ReportTab> &tabs = canvas.tabs();
        const QString ant = m_rows.value(QStringLiteral("ANT")).toString();
        if (m_noteTab > 0 && m_noteTab <= tabs.size() && !ant.trimmed().isEmpty()) {
            // tabs() is indexed from 0 and m_noteTab from 1. The margin is taken off on both sides
            // to get the width the text can fill.
            const ReportTab &tab = tabs.at(m_noteTab - 1);
            note = canvas.wrapText(ant, tab.width - 2 * tab.margin);
        }
        // printEvent prints one line per note entry, so an empty list would lose the whole row.
        if (note.isEmpty())
            note << QStringLiteral(" ");
        const auto key = [this](const char *field) { return KeyText(m_rows.value(QString::fromLatin1(field))); };
        if (!InChosenGroups(key("IDFOR"), key("IDBES"), key("IDONR"), key("KDKOEN"), key("IDFAAR")))
            continue;
        QStringList cells;
        // The note is held out of the cells because printEvent adds it last on each line. This
        // relies on the note being the last column.
        for (const PReport::ReportColumn &column : m_columns)
            if (column.idColumn != NoteColumn)
                cells << cell(column.idColumn);
        printEvent(canvas, cells, note);
    }
}

void TEventRappForm::printEvent(ReportCanvas &canvas, const QStringList &cells, const QStringList &note)
{
    canvas.updateStatus();
    // Breaks the page before the row, so that a note of three lines is not begun with two lines
    // left.
    if (canvas.linesLeft() < note.size())
        canvas.newPage();
    if (Choices.DBCheckSkugg)
        canvas.setTabShade(RowCounter % 2 == 1 ? 5 : 0);
    // Every line of the note repeats the row's tabs, so that a shade runs under all of them.
    for (int line = 0; line < note.size(); ++line) {
        QString text;
        // Later lines keep the tabs but not the values: with three cells, the second note line
        // starts with three empty cells and lands under the first.
        for (const QString &value : cells)
            text += u'\t' + (line == 0 ? value : QString());
        if (m_noteTab > 0)
            text += u'\t' + note.at(line);
        canvas.println(text);
    }
    // Counts events and not lines, so the shade alternates per row however long the notes are. The
    // shade is then cleared so that it does not carry over to what is printed next.
    ++RowCounter;
    canvas.setTabShade(0);
}

} // namespace Flinta

/*
 * Prints the five reports of departed animals from one form, steered by a TDepartureMember row.
 * OpenData finds the departure reasons, builds the fixed and chosen columns, and opens the
 * register rows with each animal's latest journal entry. The selection is made in two steps:
 * DepartureCondition limits the rows by register fields, and passes() then tests the departure
 * reason, the recipient and the chosen groups. PrintBody turns each remaining row into one tabbed
 * line. The free functions hold the rules and texts without form state, while the cell functions
 * read the current row of m_rows and need OpenData to have run.
 */
#include "Utrapp.h"

#include "CodeTexts.h"
#include "Data.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "GroupFilter.h"
#include "Globals.h"
#include "PRepDef.h"
#include "ReportCanvas.h"

#include <QRegularExpression>

namespace Flinta {

namespace {

using Op = DataSetCondition::Op;

// clang-format off
const TDepartureMember Members[] = {
    {0, TDepartureKind::All,            "Samtliga utgångna", 81, false, true,  true,  false, "Redigerar sida  %p", "Redigerar sida %p"},
    {1, TDepartureKind::SoldAlive,      "Sålda till liv",    80, true,  false, false, false, "Redigerar sida %p",  "Redigerar sida %p"},
    {2, TDepartureKind::Dead,           "Döda",              76, true,  false, false, true,  "Redigerar sida %p",  "Redigerar sida %p"},
    {3, TDepartureKind::ForSlaughter,   "Sålda till slakt",  97, false, false, false, false, "Redigerar sida %p",  "Redigerar sida  %p"},
    {4, TDepartureKind::TemporarilyOut, "Tillfälligt ute",   82, true,  false, false, false, "Redigerar sida %p",  "Redigerar sida %p"},
};
// clang-format on

// The orders of the sort entries: fields set directly, and the index catalogue's orders.
const char *const DirectSortFields[4] = {"IDBONR", "KDKOEN;KVKALV;KDDJURTYP;IDBONR", "DAUTGANG DESC;IDBONR",
                                         "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"};
// Names of indexes, not fields; DepartureSortFields looks them up for yr_harst. The position is
// the sort entry, as in DirectSortFields and DepartureSortNames, so the three arrays must keep the
// same order.
const char *const CatalogueSortIndexes[4] = {"IDBONR", "DJURTYP", "DAUTGANGB", "FULLSTID"};
const char *const DepartureSortNames[4] = {"löpnummer", "djurtyp", "utgångsdatum", "identitet"};

bool isBlankText(const QString &text) { return text.trimmed().isEmpty(); }

// Appends a part after the separator, which is left out while the text is still blank.
void appendPart(QString &text, const QString &separator, const QString &part)
{
    if (!isBlankText(text))
        text += separator;
    text += part;
}

// Zero and negative codes count as missing, as does text that does not read as a number, since
// toInt() then gives 0.
bool codeMissing(const QVariant &code) { return !code.isValid() || code.isNull() || code.toInt() <= 0; }

} // namespace

const TDepartureMember &DepartureMember(int report)
{
    // The index is the report number, so the rows of Members must stay in that order. Forms keep a
    // reference to the row, which lives as long as the program.
    return Members[report >= 0 && report < 5 ? report : 0];
}

// Slaughter wins when a reason has both flags. The sold-alive, dead and slaughter reports
// therefore share no animal, and together they cover each one with code "U": a reason with neither
// flag falls under dead.
bool DepartureSelected(TDepartureKind kind, const QString &kdaktiv, bool soldAlive, bool soldForSlaughter)
{
    if (kind == TDepartureKind::TemporarilyOut)
        return kdaktiv == QLatin1String("T");
    if (kdaktiv != QLatin1String("U"))
        return false;
    switch (kind) {
    case TDepartureKind::SoldAlive: return soldAlive && !soldForSlaughter;
    case TDepartureKind::Dead: return !soldAlive && !soldForSlaughter;
    case TDepartureKind::ForSlaughter: return soldForSlaughter;
    default: return true;
    }
}

DataSetCondition DepartureCondition(const TDepartureMember &member, const TPrintChoices &c)
{
    DataSetCondition condition;
    // For "Tillfälligt ute" no activity code is set here, so present animals come through as well;
    // DepartureSelected then keeps those with code "T".
    if (member.Kind != TDepartureKind::TemporarilyOut)
        condition.And(DataSetCondition::Compare(QStringLiteral("KDAKTIV"), Op::Eq, QStringLiteral("U")));
    condition.And(FemaleCategoryCondition(c.chbKor, c.chbKvigor));
    // KDKOEN 1 is the sex code of the bulls. They are removed by exclusion, separately from the
    // choice of cows and heifers above.
    if (!c.chbTjurar)
        condition.And(DataSetCondition::Compare(QStringLiteral("KDKOEN"), Op::Ne, 1));
    // The text members are references into c, which outlives this array. Each end of a range is
    // its own entry, so a range may be open at one end, and both bounds are included.
    const struct {
        const QString &text;
        const char *field;
        Op op;
        const char *caption;
    } ranges[] = {{c.EditLow1, "DAUTGANG", Op::Ge, "Utgång från"},
                  {c.EditHigh1, "DAUTGANG", Op::Le, "Utgång till"},
                  {c.EditLow2, "DAFOED", Op::Ge, "Född från"},
                  {c.EditHigh2, "DAFOED", Op::Le, "Född till"}};
    for (const auto &range : ranges) {
        const QDate date = SelectionEditDate(range.text, QString::fromUtf8(range.caption));
        // An edit that gives no valid date adds no limit.
        if (date.isValid())
            condition.And(DataSetCondition::Compare(QString::fromLatin1(range.field), range.op, date));
    }
    // Compared as a number, so leading zeros in the typed herd make no difference: "0123" finds
    // herd 123.
    if (member.BirthHerdFilter && !isBlankText(c.Edit11))
        condition.And(DataSetCondition::Compare(QStringLiteral("IDBES"), Op::Eq, NumberTextOf(c.Edit11).toLongLong()));
    return condition;
}

QString DepartureSortFields(const TDepartureMember &member, int sortEntry)
{
    // An unknown entry gives an empty order; the check also guards the array lookups below.
    if (sortEntry < 0 || sortEntry > 3)
        return QString();
    if (member.CatalogueSort)
        return CatalogueIndexFields(QStringLiteral("yr_harst"), QString::fromLatin1(CatalogueSortIndexes[sortEntry]));
    return QString::fromLatin1(DirectSortFields[sortEntry]);
}

QString DepartureCriteriaLine(const TDepartureMember &member, const TPrintChoices &c)
{
    QString text;
    // With all three categories chosen nothing is limited, so none is named. Cows and bulls alone
    // give "Kor, Tjurar".
    if (!(c.chbKor && c.chbKvigor && c.chbTjurar)) {
        const std::pair<bool, const char *> kinds[] = {{c.chbKor, "Kor"}, {c.chbKvigor, "Kvigor"}, {c.chbTjurar, "Tjurar"}};
        for (const auto &[checked, name] : kinds)
            if (checked)
                appendPart(text, QStringLiteral(", "), QString::fromLatin1(name));
    }
    const bool departureRange = !isBlankText(c.EditLow1) || !isBlankText(c.EditHigh1);
    if (departureRange)
        appendPart(text, QStringLiteral(", "), QStringLiteral("Utgångna ") + c.EditLow1 + QStringLiteral(" - ") + c.EditHigh1);
    if (!isBlankText(c.Edit1)) {
        // The recipient normally continues the departure part after a space, as in "Utgångna
        // 2020-01-01 - 2020-06-30 till prod plats 123". Without a range there is no "Utgångna" to
        // continue, so members with this flag begin a new part that supplies the word.
        if (member.RecipientAfterDeparted && !departureRange)
            appendPart(text, QStringLiteral(", "), QStringLiteral("Utgångna till prod plats ") + c.Edit1);
        else
            appendPart(text, QStringLiteral(" "), QStringLiteral("till prod plats ") + c.Edit1);
    }
    const bool birthRange = !isBlankText(c.EditLow2) || !isBlankText(c.EditHigh2);
    if (birthRange)
        appendPart(text, QStringLiteral(", "), QStringLiteral("Födda ") + c.EditLow2 + QStringLiteral(" - ") + c.EditHigh2);
    if (member.BirthHerdFilter && !isBlankText(c.Edit11)) {
        // Same pattern as for the recipient: the herd continues "Födda <from> - <to>" when there
        // is a birth range, and otherwise brings its own "Födda".
        if (!birthRange)
            appendPart(text, QStringLiteral(", "), QStringLiteral("Födda i SE-") + c.Edit11);
        else
            appendPart(text, QStringLiteral(" "), QStringLiteral("i SE-") + c.Edit11);
    }
    return text;
}

// Takes the herd first and then the memo, so either one is enough. An animal without a journal
// entry has a null herd and an empty memo, and fails once a recipient is typed.
bool RecipientMatches(const QString &recipient, const QVariant &idbesml, const QString &memo)
{
    if (recipient.isEmpty())
        return true;
    const QString wanted = recipient.toUpper();
    if (!idbesml.isNull() && idbesml.isValid() && KeyText(idbesml).toUpper() == wanted)
        return true;
    // "\r\n" comes first in the pattern so that the pair counts as one break. Lines are compared
    // whole and untrimmed: "svensson" finds the line "SVENSSON" but not "SVENSSON 2".
    const QStringList lines = memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &line : lines)
        if (line.toUpper() == wanted)
            return true;
    return false;
}

QString DepartureBreedText(const QVariant &first, const QVariant &second)
{
    // The first code decides the form. Codes 0 and 2 give the text of breed 2 alone, while 1 and 2
    // give both texts with "x" between; two missing codes give an empty cell.
    if (codeMissing(first))
        return codeMissing(second) ? QString() : RasText(second.toInt());
    const int secondCode = second.isValid() && !second.isNull() ? second.toInt() : 0;
    return RasText(first.toInt()) + u'x' + RasText(secondCode);
}

QString DepartureAgeText(const QVariant &birth, const QVariant &departure)
{
    const QDate born = birth.toDate();
    const QDate left = departure.toDate();
    if (!born.isValid() || !left.isValid())
        return QString();
    // Counts days, not months or years: born on 1 March and departed on 11 March gives "10".
    return QString::number(born.daysTo(left));
}

QString FirstMemoLine(const QString &memo, int n)
{
    if (memo.isEmpty())
        return QString();
    // A memo that begins with a line break gives an empty text, since its first line is empty.
    return memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))).constFirst().left(n);
}

// The inner query finds the highest IDNRHAND among the animal's entries with IDNRVISA above 0, and
// the join then fetches that entry by IDNRHAND alone. This needs IDNRHAND to be unique in
// yr_journal, or an animal would get several rows. The LEFT JOIN keeps animals without an entry,
// with the JOURNAL_ fields null.
QString DepartureRowsSql()
{
    return QStringLiteral(
        "SELECT h.*, j.IDBESML AS JOURNAL_IDBESML, j.BEMOTTLEV AS JOURNAL_BEMOTTLEV, j.BETRANSP AS JOURNAL_BETRANSP"
        " FROM yr_harst h LEFT JOIN yr_journal j ON j.IDNRHAND = ("
        " SELECT l.IDNRHAND FROM yr_journal l WHERE l.IDFOR = h.IDFOR AND l.IDBES = h.IDBES AND l.IDONR = h.IDONR"
        " AND l.KDKOEN = h.KDKOEN AND l.IDFAAR = h.IDFAAR AND l.IDNRVISA > 0 ORDER BY l.IDNRHAND DESC LIMIT 1)");
}

// ---- The form -------------------------------------------------------------------------------

TDepartureRappForm::TDepartureRappForm(const TDepartureMember &member, const TPrintCentralSource &source,
                                       QWidget *parent)
    : TRappForm(QStringLiteral("DepartureRappForm%1").arg(member.Report), source, member.HelpContext, parent),
      m_member(member)
{
    // The printer and the file output have separate status texts, and for some members they differ
    // in spacing, so both are taken from the row.
    StatusFormat = QString::fromUtf8(member.PrinterStatus);
    FilerStatusFormat = QString::fromUtf8(member.FilerStatus);
    BlankLineBeforeFirstRow = member.BlankLineBeforeFirstRow;
}

// Defined here and not in the header, where TUtgOrsak is just declared: the unique_ptr member
// needs the full type to delete it.
TDepartureRappForm::~TDepartureRappForm() = default;

QString TDepartureRappForm::Title() const { return QString::fromUtf8(m_member.Title); }

QString TDepartureRappForm::SortName(int sortEntry) const
{
    return sortEntry >= 0 && sortEntry < 4 ? QString::fromUtf8(DepartureSortNames[sortEntry]) : QString();
}

QString TDepartureRappForm::CriteriaLine() const { return DepartureCriteriaLine(m_member, Choices); }

void TDepartureRappForm::OpenData()
{
    const QSqlDatabase herd = Source().HerdConnection();
    // The data module's reasons are borrowed when it exists; otherwise the form makes and owns a
    // table. m_reasons points to either and must be set before passes() or a reason cell is used.
    if (DataModule1) {
        m_reasons = &DataModule1->UtgOrsak();
    } else {
        m_ownReasons = std::make_unique<TUtgOrsak>(Globals ? Globals->Db().CommonConnection() : herd);
        m_reasons = m_ownReasons.get();
    }

    PReport::ColumnCatalogue fixed, optional;
    PReport::BuildReportColumns(fixed, 2, m_member.Report);
    fixed.setOrder(PReport::CatalogueOrder::IdColumn);
    m_fixed = fixed.rows();
    PReport::BuildAnimalColumns(optional, 2, m_member.Report);
    m_chosen.clear();
    bool groupColumn = false;
    // Keeps the order in which the chosen ids are returned. An id that is not in this report's
    // catalogue is passed over, so an outdated choice gives no empty column.
    for (int id : RappDef::ChosenColumnIds(herd, 2, m_member.Report))
        if (const PReport::ReportColumn *column = optional.findById(id)) {
            m_chosen.push_back(*column);
            groupColumn = groupColumn || column->namn == QLatin1String("Gruppnummer");
        }

    // The group numbers of every animal at once, when the report shows them.
    m_groups.clear();
    // One read for the whole report replaces a query per animal, and it is skipped when the column
    // is not shown.
    if (groupColumn)
        m_groups = ReadAnimalGroupNumbers(herd);

    m_rows.close();
    m_rows.setConnection(herd);
    m_rows.setSql(DepartureRowsSql());
    m_rows.setReadOnly(true);
    // The condition and the order are set on the closed data set, before open(), so that the rows
    // come out limited and sorted by the current choices.
    m_rows.setServerCondition(DepartureCondition(m_member, Choices));
    m_rows.setIndexFieldNames(DepartureSortFields(m_member, Choices.lbxSort));
    m_rows.open();
}

// Fixed columns first, then the chosen ones. PrintBody writes its cells in this same order, and a
// change to one has to be made in both, or values end up under the wrong headings.
std::vector<PReport::ReportColumn> TDepartureRappForm::Columns() const
{
    std::vector<PReport::ReportColumn> columns = m_fixed;
    columns.insert(columns.end(), m_chosen.begin(), m_chosen.end());
    return columns;
}

QString TDepartureRappForm::text(const char *field) const { return KeyText(m_rows.value(QString::fromLatin1(field))); }

bool TDepartureRappForm::passes() const
{
    // A missing reason reads as 0 and is looked up as that code.
    const int reason = m_rows.value(QStringLiteral("KDUTGH")).toInt();
    if (!DepartureSelected(m_member.Kind, text("KDAKTIV"), IsSoldAlive(*m_reasons, reason),
                           IsSoldForSlaughter(*m_reasons, reason)))
        return false;
    // Tested here and not in DepartureCondition, because it needs the joined journal entry and a
    // search through the lines of its memo.
    if (!RecipientMatches(Choices.Edit1, m_rows.value(QStringLiteral("JOURNAL_IDBESML")),
                          m_rows.value(QStringLiteral("JOURNAL_BEMOTTLEV")).toString()))
        return false;
    return InChosenGroups(text("IDFOR"), text("IDBES"), text("IDONR"), text("KDKOEN"), text("IDFAAR"));
}

QString TDepartureRappForm::FixedCell(int idColumn) const
{
    switch (idColumn) {
    case 0: return IntegerText(m_rows.value(QStringLiteral("IDBONR")));
    case 1:
        return ReportIdentityText(m_rows.value(QStringLiteral("IDFOR")), m_rows.value(QStringLiteral("IDBES")),
                                  m_rows.value(QStringLiteral("IDONR")));
    case 2: return DateText(m_rows.value(QStringLiteral("DAUTGANG")));
    case 3: return DateText(m_rows.value(QStringLiteral("DAFOED")));
    // Cut to six characters.
    case 4: return CutToLength(m_reasons->OrsakShortText(m_rows.value(QStringLiteral("KDUTGH")).toInt(), false), 6);
    default: return QString();
    }
}

// The names must match the catalogue's namn letter for letter; a name not handled here gives an
// empty cell under its heading.
QString TDepartureRappForm::OptionalCell(const QString &name) const
{
    const auto value = [this](const char *field) { return m_rows.value(QString::fromLatin1(field)); };
    const auto parent = [&](const char *idfor, const char *idbes, const char *idonr) {
        // The parent is left blank only when all three parts are missing, so a partly known
        // identity is still printed.
        const bool none = isBlankText(KeyText(value(idfor))) && value(idbes).isNull() && value(idonr).isNull();
        return none ? QString() : ReportIdentityText(value(idfor), value(idbes), value(idonr));
    };
    if (name == QStringLiteral("Ras"))
        return DepartureBreedText(value("KDRASD1"), value("KDRASD2"));
    if (name == QStringLiteral("Identitet fader"))
        return parent("IDFORF", "IDBESF", "IDONRF");
    if (name == QStringLiteral("Ras fader"))
        return DepartureBreedText(value("KDRASD1F"), value("KDRASD2F"));
    if (name == QStringLiteral("Identitet moder"))
        return parent("IDFORM", "IDBESM", "IDONRM");
    if (name == QStringLiteral("Ras moder"))
        return DepartureBreedText(value("KDRASD1M"), value("KDRASD2M"));
    if (name == QStringLiteral("Djurtyp (kön)"))
        return Groups::AnimalTypeText(value("KDDJURTYP").toInt(), value("KDKOEN").toInt(), value("KVKALV").toInt());
    // The text is cut to 23 characters, here and for the second reason.
    if (name == QStringLiteral("Biorsak 1"))
        return BiorsakText(*m_reasons, value("KDUTGB1").toInt(), false).left(23);
    if (name == QStringLiteral("Biorsak 2"))
        return BiorsakText(*m_reasons, value("KDUTGB2").toInt(), false).left(23);
    if (name == QStringLiteral("Ålder"))
        return DepartureAgeText(value("DAFOED"), value("DAUTGANG"));
    if (name == QStringLiteral("Mottagare")) {
        const QVariant herd = value("JOURNAL_IDBESML");
        // Shows the herd of the journal entry and not the memo. An animal found through a memo
        // line can therefore have an empty cell here.
        return herd.isNull() || !herd.isValid() ? QString() : QStringLiteral("SE-") + KeyText(herd);
    }
    if (name == QStringLiteral("Gruppnummer"))
        return AKRappGroupText(m_groups.value(GroupMemberKey(text("IDFOR"), text("IDBES"), text("IDONR"),
                                                             text("KDKOEN"), text("IDFAAR"))));
    if (name == QStringLiteral("Födelsedatum"))
        return DateText(value("DAFOED"));
    if (name == QStringLiteral("Ingångsdatum"))
        return DateText(value("DAINGANG"));
    if (name == QStringLiteral("Transportnotering"))
        return FirstMemoLine(value("JOURNAL_BETRANSP").toString(), 30);
    if (name == QStringLiteral("Kort namn"))
        return text("BEDJUR");
    return QString();
}

void TDepartureRappForm::PrintBody(ReportCanvas &canvas)
{
    for (m_rows.first(); !m_rows.eof(); m_rows.next()) {
        if (!passes())
            continue;
        QString line;
        // A tab goes before each cell, the first included, and empty cells keep theirs, so a
        // missing value does not shift the cells after it.
        for (const PReport::ReportColumn &column : m_fixed)
            line += u'\t' + FixedCell(column.idColumn);
        for (const PReport::ReportColumn &column : m_chosen)
            line += u'\t' + OptionalCell(column.namn);
        // PrintRow is called for accepted animals alone, so skipped rows take no part in the
        // printed sequence.
        PrintRow(canvas, line);
    }
}

} // namespace Flinta

/*
 * Prints two service reports from one form class, with their differences held in a table of
 * TServiceReport entries. The choices become a server condition and a criteria line, and OpenData
 * opens the service table with that condition and the chosen order. PrintBody then walks the
 * records, drops those outside the chosen groups and builds each row from Cell, which reads the
 * current record. OpenData must therefore have run before PrintBody or Cell is used.
 */
#include "Semrapp.h"

#include "CodeTexts.h"
#include "ReportCanvas.h"

namespace Flinta {

namespace {

using Op = DataSetCondition::Op;

// Status window and page layout of every service report.
constexpr int ServiceHelpContext = 91;

// An entry's position must equal its report number, since ServiceReport indexes by it. The two
// string lists run in parallel: sort entry 2 orders by IDBONR first and is named "löpnummer". Add
// or move an order in both lists together. The forms keep a reference to their entry, which works
// because the table lasts as long as the program.
const TServiceReport ServiceReports[] = {
    {0,
     "Semineringar",
     {6},
     {QStringLiteral("DAINSBET;IDBONR;KDINSBET;KDKONSSORT"), QStringLiteral("DAINSBET DESC;IDBONR DESC;KDINSBET;KDKONSSORT"),
      QStringLiteral("IDBONR;DAINSBET;KDINSBET;KDKONSSORT"), QStringLiteral("BETJURID;IDBONR;KDKONSSORT"),
      QStringLiteral("KDKONSSORT;BETJURID;IDBONR"), QStringLiteral("IDTJM;DAINSBET DESC;IDBONR")},
     {QStringLiteral("datum"), QStringLiteral("datum omvänt"), QStringLiteral("löpnummer"), QStringLiteral("använd tjur"),
      QStringLiteral("könssorterad"), QStringLiteral("tjänsteman")},
     false},
    {1,
     "Betäckningar",
     {2, 3, 5},
     {QStringLiteral("DAINSBET;IDBONR;KDINSBET;KDKONSSORT"), QStringLiteral("DAINSBET DESC;IDBONR;KDINSBET;KDKONSSORT"),
      QStringLiteral("IDBONR;DAINSBET;KDINSBET;KDKONSSORT"), QStringLiteral("BETJURID;IDBONR;KDKONSSORT")},
     {QStringLiteral("datum"), QStringLiteral("datum omvänt"), QStringLiteral("löpnummer"), QStringLiteral("använd tjur")},
     true},
};

bool blankEdit(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

// A number other than 1 falls back to report 0, so the index stays within the table.
const TServiceReport &ServiceReport(int report) { return ServiceReports[report == 1 ? 1 : 0]; }

// The parts are joined with And, so a record must meet each one that is given. The kinds are added
// even when the edits are blank, which keeps other services out of the report: report 1 asks for
// KDINSBET in 2, 3, 5.
DataSetCondition ServiceCondition(const TServiceReport &report, const TPrintChoices &c)
{
    DataSetCondition condition;
    AddNumberRange(condition, QStringLiteral("IDBONR"), c.EditLow2, c.EditHigh2);
    AddDateRange(condition, QStringLiteral("DAINSBET"), c.EditLow1, c.EditHigh1, QStringLiteral("Datum"));
    if (!blankEdit(c.Edit1))
        condition.And(DataSetCondition::Compare(QStringLiteral("IDTJM"), Op::Eq, NumberTextOf(c.Edit1).toLongLong()));
    QVariantList kinds;
    for (int kind : report.Kinds)
        kinds << kind;
    condition.And(DataSetCondition::In(QStringLiteral("KDINSBET"), kinds));
    return condition;
}

// Barn numbers 10 to 20 and technician 7 give "Löpnummer 10 - 20, Tjänsteman 7". A range with one
// end filled is still shown, with the other end left empty, and blank choices give an empty line.
QString ServiceCriteriaLine(const TPrintChoices &c)
{
    QString text;
    if (!blankEdit(c.EditLow2) || !blankEdit(c.EditHigh2))
        text = QStringLiteral("Löpnummer ") + c.EditLow2 + QStringLiteral(" - ") + c.EditHigh2;
    if (!blankEdit(c.EditLow1) || !blankEdit(c.EditHigh1)) {
        if (!blankEdit(text))
            text += QStringLiteral(", ");
        text += QStringLiteral("Datum ") + c.EditLow1 + QStringLiteral(" - ") + c.EditHigh1;
    }
    if (!blankEdit(c.Edit1)) {
        if (!blankEdit(text))
            text += QStringLiteral(", ");
        text += QStringLiteral("Tjänsteman ") + c.Edit1;
    }
    return text;
}

QString ServiceKindText(const QVariant &kind, const QVariant &pregnancyCode)
{
    const int code = pregnancyCode.toInt();
    // Kind 5 with code 0 gives "Beh/stat/spec", with code 2 "Dräktig" and with code 7 just "7". A
    // null code converts to 0 and so also gives the kind's own name.
    const auto byPregnancy = [code](const char *zero) {
        switch (code) {
        case 0: return QString::fromUtf8(zero);
        case 1: return QStringLiteral("Ej dräktig");
        case 2: return QStringLiteral("Dräktig");
        default: return QString::number(code);
        }
    };
    // A null kind would convert to 0 and end in the default branch with the same empty text; the
    // test makes the case explicit.
    if (kind.isNull() || !kind.isValid())
        return QString();
    switch (kind.toInt()) {
    case 1: return QStringLiteral("Semin");
    case 2: return QStringLiteral("Enstaka bet");
    case 3: return QStringLiteral("Fribetäckning");
    case 4: return QStringLiteral("ET-inläggning");
    case 5: return byPregnancy("Beh/stat/spec");
    case 6: return byPregnancy("Djurägarsemin");
    default: return QString();
    }
}

QString ServiceBullText(const QVariant &identity, const QVariant &kind)
{
    QString text = BullIdText(identity.toString(), kind.toString());
    text.remove(u' ');
    return text;
}

// ---- The form -------------------------------------------------------------------------------

TServiceRappForm::TServiceRappForm(const TServiceReport &report, const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("ServiceRappForm%1").arg(report.Report), source, ServiceHelpContext, parent),
      m_report(report)
{
    // The line height belongs to the report, so it is set from the table here and not from the
    // choices.
    SixLinesPerInch = report.SixLinesPerInch;
}

TServiceRappForm::~TServiceRappForm() = default;

QString TServiceRappForm::Title() const { return QString::fromUtf8(m_report.Title); }

QString TServiceRappForm::CriteriaLine() const { return ServiceCriteriaLine(Choices); }

QString TServiceRappForm::SortName(int sortEntry) const { return m_report.SortNames.value(sortEntry); }

void TServiceRappForm::OpenData()
{
    // The table is closed before its settings change, so the form can open its data again with new
    // choices. A date that does not read raises from ServiceCondition, before open() is reached.
    m_services.close();
    m_services.setConnection(Source().HerdConnection());
    m_services.setTableName(QStringLiteral("yr_betinsdr"));
    m_services.setReadOnly(true);
    m_services.setServerCondition(ServiceCondition(m_report, Choices));
    // Without a sort entry the records keep the table's order.
    m_services.setIndexFieldNames(m_report.SortFields.value(Choices.lbxSort));
    m_services.open();
}

QString TServiceRappForm::Cell(int idColumn) const
{
    const auto value = [this](const char *field) { return m_services.value(QString::fromLatin1(field)); };
    const auto sexed = [&] { return value("KDKONSSORT").toString() == QLatin1String("1") ? QStringLiteral("X") : QString(); };
    // Column ids are counted per report, so the same id means different things: id 0 is the date
    // in report 0 and the barn number in report 1. An id without a case gives an empty cell, so a
    // new column needs a case in the right switch.
    if (m_report.Report == 0) {
        switch (idColumn) {
        case 0: return DateText(value("DAINSBET"));
        case 1: return IntegerText(value("IDBONR"));
        case 2: return ServiceBullText(value("BETJURID"), value("KDTYPIDF"));
        case 3: return sexed();
        case 4: return value("BETJURNAMN").toString();
        case 5: return HeatIntensityText(KeyText(value("KDBRUNST")));
        case 6: return HeatSignText(KeyText(value("KDUPPLYS")));
        case 7: return PregnancyCheckText(KeyText(value("KDREDRHU")));
        case 8: return IntegerText(value("IDTJM"));
        default: return QString();
        }
    }
    switch (idColumn) {
    case 0: return IntegerText(value("IDBONR"));
    case 1: return ServiceKindText(value("KDINSBET"), value("KDREDRHU"));
    case 2: return DateText(value("DAINSBET"));
    case 3: return ServiceBullText(value("BETJURID"), value("KDTYPIDF"));
    case 4: return value("BETJURNAMN").toString();
    case 5: return DateText(value("DASDATBP"));
    case 6: return IntegerText(value("IDTJM"));
    default: return QString();
    }
}

void TServiceRappForm::PrintBody(ReportCanvas &canvas)
{
    const std::vector<PReport::ReportColumn> columns = Columns();
    for (m_services.first(); !m_services.eof(); m_services.next()) {
        const auto key = [this](const char *field) { return KeyText(m_services.value(QString::fromLatin1(field))); };
        // Services are a female's: her group membership is looked up with sex 2.
        if (!InChosenGroups(key("IDFOR"), key("IDBES"), key("IDONR"), QStringLiteral("2"), key("IDFAAR")))
            continue;
        QString line;
        for (const PReport::ReportColumn &column : columns)
            line += u'\t' + Cell(column.idColumn);
        PrintRow(canvas, line);
    }
}

} // namespace Flinta

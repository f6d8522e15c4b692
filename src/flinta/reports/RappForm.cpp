/*
 * Turns the print central's choices into a drawn report, and holds the text, selection and column
 * helpers that report forms share. runReport calls Prepare, which reads the choices, opens the
 * data, fetches the columns and hangs the page header and the body on the canvas as callbacks; the
 * canvas's execute then draws through them. The header callback rebuilds the tab stops and heading
 * lines, so the rows that follow depend on it. Derived forms step in through the virtual methods
 * and the settings that Prepare and the printing methods read.
 */
#include "RappForm.h"

#include "AnalysRapp.h"
#include "BoundQuery.h"
#include "CodeListRoutines.h"
#include "Clock.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"
#include "PRepDef.h"
#include "ReportCanvas.h"
#include "SqlIndexCatalog.h"
#include "SwedishFormat.h"

#include <QLabel>
#include <QPrinter>
#include <QSqlQuery>

#include <cmath>

namespace Flinta {

ReportAlign ColumnAlign(const QString &colJust)
{
    switch (PReport::JustifyOf(colJust)) {
    case PReport::Justify::Left: return ReportAlign::Left;
    case PReport::Justify::Right: return ReportAlign::Right;
    default: return ReportAlign::Center;
    }
}

QDate SelectionEditDate(const QString &text, const QString &caption)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    QDate date;
    // An exception from TextToDate and an invalid date returned by it end in the same state, so
    // both give the one message that names the caption.
    try {
        date = TextToDate(trimmed);
    } catch (const std::exception &) {
        date = QDate();
    }
    if (!date.isValid())
        throw TavoError(QStringLiteral("Felaktigt datum i %1: %2").arg(caption, trimmed));
    return date;
}

void AddDateRange(DataSetCondition &condition, const QString &field, const QString &from, const QString &to,
                  const QString &caption)
{
    // A blank edit gives a null date and leaves its side of the range open. An unreadable to-date
    // throws after the from-bound has been added, so the condition is then only half built.
    const QDate low = SelectionEditDate(from, caption + QStringLiteral(" från"));
    if (low.isValid())
        condition.And(DataSetCondition::Compare(field, DataSetCondition::Op::Ge, low));
    const QDate high = SelectionEditDate(to, caption + QStringLiteral(" till"));
    if (high.isValid())
        condition.And(DataSetCondition::Compare(field, DataSetCondition::Op::Le, high));
}

void AddNumberRange(DataSetCondition &condition, const QString &field, const QString &from, const QString &to)
{
    if (!from.trimmed().isEmpty())
        condition.And(DataSetCondition::Compare(field, DataSetCondition::Op::Ge, NumberTextOf(from).toLongLong()));
    if (!to.trimmed().isEmpty())
        condition.And(DataSetCondition::Compare(field, DataSetCondition::Op::Le, NumberTextOf(to).toLongLong()));
}

QString CatalogueIndexFields(const QString &table, const QString &index)
{
    // Built on the first call and kept for the rest of the program, so later lookups don't fill
    // the catalogue again.
    static const TSqlIndexArray catalogue = [] {
        TSqlIndexArray indexes;
        InitSqlIndexes(indexes);
        return indexes;
    }();
    return SqlIndexFields(catalogue, table, index);
}

// ---- Cell texts ---------------------------------------------------------------------------

QString IntegerText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // Decimals are cut toward zero, not rounded: 12.9 gives "12" and -12.9 gives "-12". Text that
    // is no number has already been returned as it stands.
    return QString::number(qint64(std::trunc(number)));
}

QString DateText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return SwedishFormat::Date(value.toDate());
    // Ten characters are the length of yyyy-mm-dd, so a time of day after the date falls away.
    return value.toString().left(10);
}

QDate FieldDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QDate();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Text whose first ten characters are no ISO date gives a null date, just as an empty field
    // does.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QString KeyText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // A whole double loses its decimal part, so 1234.0 gives "1234" while 12.5 stays "12.5".
        // The bound keeps the cast within qint64 and within the range where a double holds whole
        // numbers exactly.
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return value.toString();
}

QString CheckDigitPart(const QString &association, const QString &herd, const QString &animal)
{
    try {
        return SeCheckDigitText(association, herd, animal, QString(), QString(), true);
    } catch (const std::exception &) {
        return QString(); // numbers that make no Swedish identity have no check digit
    }
}

QString ReportIdentityText(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr)
{
    const QString association = KeyText(idfor);
    const QString herd = KeyText(idbes);
    const QString animal = KeyText(idonr);
    // The check digit is worked out from the unfitted texts, not from the padded parts printed
    // before it.
    return PadLeft(association, 2) + u'-' + PadLeft(herd, 6) + u'-' + PadLeft(animal, 4)
           + CheckDigitPart(association, herd, animal);
}

QString GroupMemberKey(const QString &idfor, const QString &idbes, const QString &idonr, const QString &kdkoen,
                       const QString &idfaar)
{
    // Numbers are brought to one spelling, so that "0012" and "12" find the same animal; text that
    // is no number is only trimmed. For example SE, 0123, 7, 2 and a blank year give
    // "SE|123|7|2|". The bars keep neighbouring parts from running together.
    const auto number = [](const QString &text) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? KeyText(value) : text.trimmed();
    };
    return idfor.trimmed() + u'|' + number(idbes) + u'|' + number(idonr) + u'|' + number(kdkoen) + u'|'
           + number(idfaar);
}

DataSetCondition FemaleCategoryCondition(bool cows, bool heifers)
{
    using Op = DataSetCondition::Op;
    const auto notFemale = DataSetCondition::Compare(QStringLiteral("KDKOEN"), Op::Ne, 2);
    // With neither box checked only the animals whose KDKOEN is not 2 remain.
    if (!cows && !heifers)
        return notFemale;
    if (cows && !heifers)
        return DataSetCondition::AnyOf({notFemale, DataSetCondition::Compare(QStringLiteral("KVKALV"), Op::Gt, 0)});
    // The null test is an alternative of its own because a missing count does not compare as 0 or
    // less in SQL.
    if (!cows && heifers)
        return DataSetCondition::AnyOf({notFemale, DataSetCondition::Compare(QStringLiteral("KVKALV"), Op::Le, 0),
                                        DataSetCondition::IsNull(QStringLiteral("KVKALV"))});
    return DataSetCondition();
}

QHash<QString, QList<int>> ReadAnimalGroupNumbers(const QSqlDatabase &herd)
{
    // An animal with several rows gets several numbers, repeats included, and one without a row
    // has no key. The selected columns must stay in the parameter order of GroupMemberKey, with
    // IDGRPNR last.
    QHash<QString, QList<int>> groups;
    QSqlQuery members = SelectBound(herd, QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDGRPNR"
                                                              " FROM yr_grpdjur ORDER BY rowid"));
    while (members.next())
        groups[GroupMemberKey(KeyText(members.value(0)), KeyText(members.value(1)), KeyText(members.value(2)),
                              KeyText(members.value(3)), KeyText(members.value(4)))]
            .append(members.value(5).toInt());
    return groups;
}

double RestOfLineWidth(const ReportCanvas &canvas, double before, int fontSize)
{
    // The right waste limits the line here, not the right margin. With a page of 210, a waste of
    // 5, a left margin of 15 and 100 already used, 90 less twice the factor remains.
    return canvas.pageWidth() - canvas.rightWaste() - canvas.marginLeft() - before
           - 2 * PReport::ColumnWidthFactor(fontSize);
}

double SetColumnTabs(ReportCanvas &canvas, const std::vector<PReport::ReportColumn> &columns, int fontSize,
                     QString &heading1, QString &heading2, quint8 boxLines)
{
    const double f = PReport::ColumnWidthFactor(fontSize);
    // The columns placed before these ones count for a column that takes the rest of the line.
    const QList<ReportTab> &placed = canvas.tabs();
    // The left margin is taken off because RestOfLineWidth subtracts it again by itself.
    const double before = placed.isEmpty() ? 0 : placed.last().left + placed.last().width - canvas.marginLeft();
    double total = 0;
    for (const PReport::ReportColumn &column : columns) {
        heading1 += u'\t' + column.header1;
        heading2 += u'\t' + column.header2;
        // A left-justified column of catalogue width 10 and IDCOLUMN 3 becomes 11 f wide with an
        // inner margin of 3 f hundredths of an inch; centred, it would be 10 f and 2 f.
        const int g = column.idColumn > 0 && column.colJust == QLatin1String("L") ? 1 : 0;
        const double width = column.colWidth > 0 ? f * (column.colWidth + g) : RestOfLineWidth(canvas, before + total, fontSize);
        // The first tab starts at the left margin, each further one where the previous ends.
        canvas.setTab(ReportCanvas::NA, ColumnAlign(column.colJust), width, f * (2 + g) * HundredthInch, boxLines);
        total += width;
    }
    // Tab stops that were already on the canvas are not part of this sum.
    return total;
}

// ---- The form -------------------------------------------------------------------------------

TRappForm::TRappForm(const QString &objectName, const TPrintCentralSource &source, int helpContext, QWidget *parent)
    : TReportStatusWindow(objectName, QStringLiteral("Label1"), parent), m_source(source)
{
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setMinimumSize(345, 57);
    // The title hint alone beside CustomizeWindowHint gives a title bar without a system menu or
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setProperty("helpContext", helpContext);
    Help::BindF1(this, helpContext);
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
TRappForm::~TRappForm() = default;

std::vector<PReport::ReportColumn> TRappForm::Columns() const
{
    PReport::ColumnCatalogue catalogue;
    PReport::BuildReportColumns(catalogue, m_source.GetSelGroup(), m_source.GetSelReport());
    catalogue.setOrder(PReport::CatalogueOrder::IdColumn);
    return catalogue.rows();
}

void TRappForm::Prepare(ReportCanvas &canvas)
{
    // Choices and font size are set before OpenData so that an override can use them. Columns runs
    // after it and may therefore depend on the data opened.
    Choices = m_source.PrintChoices();
    if (ReportFileName.isEmpty() && Globals)
        ReportFileName = Globals->ReportFileName;
    FontSize = PReport::EffectiveFontSize(m_source.GetSelFontSize());
    OpenData();
    m_columns = Columns();
    BaseFont = ReportFontSpec{QStringLiteral("Arial"), double(FontSize), 0};
    // The title size is a whole number division: 12 points give 192 / 10 = 19, not 19.2.
    TitleFont = ReportFontSpec{QStringLiteral("Arial"), double(FontSize * 16 / 10), ReportFontSpec::Bold};
    HeadingFont = ReportFontSpec{QStringLiteral("Arial"), double(FontSize), ReportFontSpec::Bold};
    HeadingSpacing = FontSize / 10.0;
    RowCounter = 0;

    canvas.setUnits(ReportCanvas::Units::Millimetres);
    canvas.setTitle(QStringLiteral("ReportPrinter Report"));
    canvas.setMargins(15, 10, 10, 10);
    if (SixLinesPerInch)
        canvas.setLinesPerInch(6);
    else
        canvas.setLineHeightFromFont();
    canvas.setFont(BaseFont);
    canvas.setStatusLabel(StatusLabel);
    canvas.setStatusFormat(UseFiler && !FilerStatusFormat.isEmpty() ? FilerStatusFormat : StatusFormat);
    const bool landscape = AlwaysLandscape || m_source.DBCheckLigg();
    canvas.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The page header runs from the printer's unprintable strips, in the report file too.
    const PrinterPageMetrics page = DefaultPrinterPage(landscape);
    // RestOfLineWidth reads the right waste, so this also decides how wide a column that takes the
    // rest of the line becomes.
    canvas.setWastes(QMarginsF(page.unprintableLeft, 0, page.unprintableRight, 0));
    if (UseFiler) {
        canvas.setDestination(ReportCanvas::Destination::ReportFile);
        canvas.setFileName(ReportFileName);
    } else {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!PrinterName.isEmpty())
            m_printer->setPrinterName(PrinterName);
        if (!PrinterOutputFile.isEmpty()) {
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setOutputFileName(PrinterOutputFile);
        }
        // Copied from the canvas, so the canvas must have its orientation before this point.
        m_printer->setPageOrientation(canvas.orientation());
        canvas.setDestination(ReportCanvas::Destination::Printer);
        // The form keeps ownership of the printer and the canvas gets a bare pointer, so the form
        // must outlive the drawing. Another Prepare for the printer replaces the object.
        canvas.setPrinter(m_printer.get());
    }
    // Both callbacks hold this form and the canvas by reference, so neither may be destroyed
    // before execute has returned.
    canvas.onPrintHeader = [this, &canvas] { printPageHeader(canvas); };
    canvas.onPrint = [this, &canvas] {
        // The count starts over with each call of the body, not only with each Prepare.
        RowCounter = 0;
        PrintBody(canvas);
    };
}

void TRappForm::runReport(ReportCanvas &canvas)
{
    try {
        Prepare(canvas);
        // A stop during Prepare skips the drawing altogether, and a false result from execute also
        // counts as stopped.
        if (!m_aborted && !canvas.execute())
            m_aborted = true;
    } catch (const std::exception &error) {
        // A report that cannot be read or written ends as stopped: nothing of it is shown.
        m_aborted = true;
        Host::ShowMessageBox(QString::fromUtf8(error.what()), windowTitle(), Host::MbOk | Host::MbIconError);
    }
    // Reached after success, stop and error alike, so the window gets its end text in each case.
    showEndText(canvas);
}

void TRappForm::printPageHeader(ReportCanvas &canvas)
{
    PrintHerdReportHead(canvas, FontSize, Choices.HerdName, Clock::Today(),
                        Choices.HerdCountry + QStringLiteral(" - ") + Choices.HerdNumber, Title(), true);
    PrintHeaderLines(canvas);
    // Keeps italics that PrintHeaderLines may have left on out of the column headings.
    canvas.setItalic(false);
    PrintColumnHeadings(canvas);
}

void TRappForm::PrintHeaderLines(ReportCanvas &canvas)
{
    const QString criteria = CriteriaLine();
    if (!criteria.trimmed().isEmpty()) {
        canvas.printCenter(criteria, canvas.pageWidth() / 2);
        canvas.newLine();
    }
    canvas.printCenter(GroupSortLine(), canvas.pageWidth() / 2);
    canvas.newLine();
}

void TRappForm::PrintColumnHeadings(ReportCanvas &canvas)
{
    // SetColumnTabs appends to the tab stops and to both heading lines. Without the clearing, a
    // second page would place its columns after those of the first and repeat the headings.
    canvas.clearTabs();
    Heading1.clear();
    Heading2.clear();
    SetColumnTabs(canvas, m_columns, FontSize, Heading1, Heading2);
    // The tab stops are set even when the headings are left out, since the rows need them. With
    // exactly 7 lines left no headings are printed.
    if (canvas.linesLeft() > 7 || HeadingsOnEveryPage)
        PrintHeadingLines(canvas);
}

// A tab set of 0 keeps the current stops. The set restored last stays active after the return, so
// it also applies to the rows printed next.
void TRappForm::PrintHeadingLines(ReportCanvas &canvas, int tabSet1, int tabSet2)
{
    if (HeadingSpaceBefore)
        canvas.lineFeed(HeadingSpacing);
    canvas.setFont(HeadingFont);
    if (tabSet1 > 0)
        canvas.restoreTabs(tabSet1);
    canvas.println(Heading1);
    if (tabSet2 > 0)
        canvas.restoreTabs(tabSet2);
    canvas.println(Heading2);
    canvas.lineFeed(HeadingSpacing);
    canvas.setFont(BaseFont);
}

QString TRappForm::GroupSortLine() const
{
    QString text;
    if (Choices.chbGrupper)
        text = QStringLiteral("Grupp: ") + Choices.uteGrp.join(QStringLiteral(", "));
    // With groups 1 and 3 marked and a sort entry named X the line reads "Grupp: 1, 3, sorterat på
    // X"; without groups it reads "Sorterat på X". A negative sort index adds no name.
    text += text.trimmed().isEmpty() ? QStringLiteral("Sorterat på ") : QStringLiteral(", sorterat på ");
    if (Choices.lbxSort >= 0)
        text += SortName(Choices.lbxSort);
    return text;
}

void TRappForm::PrintRow(ReportCanvas &canvas, const QString &line)
{
    PrintListRow(canvas, {}, Choices.DBCheckSkugg, RowCounter, line,
                 TListRowRule{BlankLineOffset, BlankLineBeforeFirstRow});
}

bool TRappForm::InChosenGroups(const QString &idfor, const QString &idbes, const QString &idonr,
                               const QString &kdkoen, const QString &idfaar) const
{
    // The box is read from the choices taken by Prepare, while membership is asked of the print
    // central at each call. The year goes before the sex code here, the reverse of this method's
    // own parameters, and all five are strings, so a mix-up is easy to miss.
    return !Choices.chbGrupper || m_source.InGruppdjurTable(idfor, idbes, idonr, idfaar, kdkoen);
}

} // namespace Flinta

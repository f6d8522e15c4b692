/*
 * Prints the rows of yr_tjur as a table, one line per row, in the chosen sort order. OpenData
 * opens the table read-only on the index for that sort, and PrintHeaderLines prints the sort as a
 * centred line. PrintBody then walks the rows and builds each line from Cell, which reads whatever
 * row m_bulls stands on, so the data must be open before the body is printed.
 */
#include "AvTjrapp.h"

#include "CodeTexts.h"
#include "Data.h"
#include "ExtUtils.h"
#include "ReportCanvas.h"

namespace Flinta {

namespace {

constexpr int BullsHelpContext = 91;

struct TBullSort {
    const char *index;
    const char *line;
};
// Choices.lbxSort is the position in this table, so the order of the entries matters. The limit 8
// in BullSortIndex and BullSortLine is its length and must follow when a sort is added.
const TBullSort BullSorts[] = {
    {"IND1", "Sorterat på identitet"},
    {"NAMN", "Sorterat på namn"},
    {"STBNR", "Sorterat på stamboksnummer"},
    {"TJCKOD", "Sorterat på tjurcentral, kodnummer"},
    {"RAS", "Sorterat på ras"},
    {"ANTDOSER", "Sorterat på antal doser"},
    {"FARG", "Sorterat på färg payette"},
    {"KANISTER", "Sorterat på kanister"},
};

// Null, zero, negative and non-numeric codes all count as no breed, since toInt gives 0 for text
// it cannot read.
bool breedSet(const QVariant &code) { return code.isValid() && !code.isNull() && code.toInt() > 0; }

} // namespace

QString BullSortIndex(int sortEntry)
{
    return QString::fromLatin1(BullSorts[sortEntry >= 0 && sortEntry < 8 ? sortEntry : 0].index);
}

QString BullSortLine(int sortEntry)
{
    // Out of range gives no text, while BullSortIndex falls back to IND1.
    return sortEntry >= 0 && sortEntry < 8 ? QString::fromUtf8(BullSorts[sortEntry].line) : QString();
}

QString BullBreedText(const QVariant &first, const QVariant &second)
{
    if (breedSet(first) && breedSet(second))
        return RasText(first.toInt()) + u'x' + RasText(second.toInt());
    if (breedSet(first))
        return RasText(first.toInt());
    if (breedSet(second))
        return RasText(second.toInt());
    return QString();
}

TAvelsTjurRappForm::TAvelsTjurRappForm(const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("AvelsTjurRappForm"), source, BullsHelpContext, parent)
{
    BlankLineOffset = 1;
}

TAvelsTjurRappForm::~TAvelsTjurRappForm() = default;

void TAvelsTjurRappForm::OpenData()
{
    m_bulls.close();
    m_bulls.setConnection(Source().HerdConnection());
    m_bulls.setTableName(QStringLiteral("yr_tjur"));
    m_bulls.setReadOnly(true);
    m_bulls.setIndexFieldNames(CatalogueIndexFields(QStringLiteral("yr_tjur"), BullSortIndex(Choices.lbxSort)));
    m_bulls.open();
}

void TAvelsTjurRappForm::PrintHeaderLines(ReportCanvas &canvas)
{
    canvas.printCenter(BullSortLine(Choices.lbxSort), canvas.pageWidth() / 2);
    canvas.newLine();
}

QString TAvelsTjurRappForm::Cell(int idColumn) const
{
    const auto value = [this](const char *field) { return m_bulls.value(QString::fromLatin1(field)); };
    switch (idColumn) {
    case 0:
        // Padding to 2, 6 and 4 characters keeps the parts aligned from row to row.
        return PadLeft(KeyText(value("IDFOR")), 2) + u'-' + PadLeft(KeyText(value("IDBES")), 6) + u'-'
               + PadLeft(KeyText(value("IDONR")), 4);
    case 1: return BullBreedText(value("KDRASD1"), value("KDRASD2"));
    case 2: return IntegerText(value("IDSTAM"));
    case 3: return KeyText(value("IDTJC")) + u'-' + KeyText(value("IDKODNR"));
    case 4: return value("KDKONSSORT").toString() == QLatin1String("1") ? QStringLiteral("X") : QString();
    case 5: return value("BEDJUR").toString();
    case 6: return IntegerText(value("ANTDOSER"));
    // A null must be caught first, as toInt would turn it into colour 0.
    case 7: return value("KDFARG").isNull() ? QString() : StrawColourText(value("KDFARG").toInt());
    case 8: return value("BEKANISTER").toString();
    case 9: return value("BEOVRIGT").toString();
    default: return QString();
    }
}

void TAvelsTjurRappForm::PrintBody(ReportCanvas &canvas)
{
    const std::vector<PReport::ReportColumn> columns = Columns();
    for (m_bulls.first(); !m_bulls.eof(); m_bulls.next()) {
        QString line;
        // Each cell gets a tab before it, the first one too.
        for (const PReport::ReportColumn &column : columns)
            line += u'\t' + Cell(column.idColumn);
        PrintRow(canvas, line);
    }
}

} // namespace Flinta

/*
 * Holds one animal as typed text and looks it up in the herd's register through a cursor of its
 * own. The searches read the key fields of the object, so the caller fills those first; each
 * search sets its filter, opens the table if it is closed, picks an index and then looks. The
 * filter stays on the table afterwards, so what a later reader sees depends on the last search.
 * The breed and date routines work on the texts alone and need no open table.
 */
#include "FlintaObject.h"

#include "CodeListRoutines.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"

namespace Ferbo {

namespace {
// A literal of the client-side filter: the text in single quotes, inner quotes doubled.
QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// Afterwards part 2 is empty only when no breed was given: ("A", "") and ("A", "A") both become
// ("", "A"), while ("A", "B") stays.
void tidyBreed(QString &part1, QString &part2)
{
    if (!part1.isEmpty() && part2.isEmpty()) {
        part2 = part1;
        part1.clear();
    }
    if (part1 == part2) part1.clear();
}

QString century(const QString &yy)
{
    int year = 0;
    // The digit tests refuse signed text such as "-5", which could otherwise pass as a number.
    if (yy.size() != 2 || !yy.at(0).isDigit() || !yy.at(1).isDigit() || !TryParseInt(yy, year))
        throw ConvertError(QStringLiteral("'%1' är inget årtal").arg(yy));
    return year >= 50 ? QStringLiteral("19") : QStringLiteral("20");
}
} // namespace

TFlintaObject::TFlintaObject(TDbGlobals &db) : m_db(db) {}

void TFlintaObject::Open()
{
    Table.close();
    Table.setConnection(m_db.HerdConnection());
    Table.setTableName(MakeTableName(0, QStringLiteral("HARST")));
    Table.open();
}

void TFlintaObject::Close() { Table.close(); }

void TFlintaObject::Refresh()
{
    if (Table.isActive()) RefreshTable(Table, true);
}

void TFlintaObject::ClearFilter()
{
    SetFilterText(Table, QString());
    SetFilterActive(Table, true);
}

bool TFlintaObject::LocateIdentity()
{
    // Drops a filter left by an earlier search, which would hide departed animals from this one.
    ClearFilter();
    if (!Table.isActive()) Open();
    m_db.SetIndex(Table, QStringLiteral("IND"));
    SetKey();
    AddKeyValue(QStringLiteral("IDFOR"), IdFor);
    AddKeyValue(QStringLiteral("IDBES"), IdBes);
    AddKeyValue(QStringLiteral("IDONR"), IdOnr);
    AddKeyValue(QStringLiteral("KDKOEN"), Sex);
    AddKeyValue(QStringLiteral("IDFAAR"), IdFaar);
    return GotoKey(Table);
}

bool TFlintaObject::LocateActiveBarnNo()
{
    // Sex goes into the filter and only the barn number into the key, so Sex must be set first: at
    // -1 the filter asks for KDKOEN = -1.
    QString filter = QStringLiteral("KDAKTIV <> 'U'");
    AppendWithSeparator(filter, QStringLiteral("KDKOEN = %1").arg(Sex), QStringLiteral("AND"));
    SetFilterText(Table, filter);
    SetFilterActive(Table, true);
    if (!Table.isActive()) Open();
    m_db.SetIndex(Table, QStringLiteral("IDBONR"));
    SetKey();
    AddKeyValue(QStringLiteral("IDBONR"), IdBonr);
    return GotoKey(Table);
}

// Sex and birth year are not compared, so an animal that differs only in those still counts.
bool TFlintaObject::ActiveIdentityExists()
{
    QString filter = QStringLiteral("KDAKTIV <> 'U'");
    AppendWithSeparator(filter, QStringLiteral("IDFOR = ") + quoted(IdFor), QStringLiteral("AND"));
    AppendWithSeparator(filter, QStringLiteral("IDBES = ") + NumberTextOf(IdBes), QStringLiteral("AND"));
    AppendWithSeparator(filter, QStringLiteral("IDONR = ") + NumberTextOf(IdOnr), QStringLiteral("AND"));
    SetFilterText(Table, filter);
    SetFilterActive(Table, true);
    if (!Table.isActive()) Open();
    m_db.SetIndex(Table, QStringLiteral("IND"));
    Table.first();
    return !Table.isEmpty();
}

void TFlintaObject::Clear()
{
    // A new text field must be added to this list, or the previous animal's value stays in the
    // next registration.
    for (QString *text : {&IdFor, &IdBes, &IdOnr, &CheckDigitText, &Breed1, &Breed2, &IdFaar, &IdBonr, &Calvings,
                          &BirthDate, &FatherBreed1, &FatherBreed2, &FatherIdFaar, &MotherIdFor, &MotherIdBes,
                          &MotherIdOnr, &MotherBreed1, &MotherBreed2, &MotherIdFaar, &BioMotherIdFaar,
                          &BioMotherBreed1, &BioMotherBreed2, &DepartureCause, &DepartureCause1, &DepartureCause2})
        text->clear();
    Sex = -1;
    EmbryoTransfer = false;
}

int TFlintaObject::CheckRas()
{
    tidyBreed(Breed1, Breed2);
    tidyBreed(FatherBreed1, FatherBreed2);
    tidyBreed(MotherBreed1, MotherBreed2);
    tidyBreed(BioMotherBreed1, BioMotherBreed2);
    // After the tidying, part 2 alone tells whether a pair holds a breed.
    const bool own = !Breed2.isEmpty(), father = !FatherBreed2.isEmpty();
    const bool mother = !MotherBreed2.isEmpty(), bioMother = !BioMotherBreed2.isEmpty();
    if (!own && !father && !mother && !bioMother) return 1;
    if (!own && !father) return 2;
    if (!own && father && !mother && !bioMother) return 3;
    return 0;
}

QString TFlintaObject::NormalizeDateText(const QString &text)
{
    QString s = text;
    try {
        switch (s.size()) {
        case 2: s = century(s) + s + QStringLiteral("-01-01"); break;
        case 4: s += QStringLiteral("-01-01"); break;
        case 6:
            s = century(s.left(2)) + s;
            // The later dash goes in first so that position 4 still holds: 20240315, 202403-15,
            // 2024-03-15.
            s.insert(6, u'-');
            s.insert(4, u'-');
            break;
        case 8:
            // A dash at position 5 marks yy-mm-dd, as in 24-03-15, which lacks only its century;
            // otherwise the eight characters are read as yyyymmdd.
            if (s.at(5) != u'-') {
                s.insert(6, u'-');
                s.insert(4, u'-');
            } else {
                s = century(s.left(2)) + s;
            }
            break;
        default: break;
        }
    } catch (const TavoError &) {
        s = text;
    }
    // The calendar has the last word: 240230 becomes 2024-02-30, which is no date, and gives
    // "Fel". A ten-character text arrives here as typed.
    const QDate date = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("Fel");
}

} // namespace Ferbo

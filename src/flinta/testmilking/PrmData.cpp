/*
 * Prepares, edits and registers a milk test held in two tables, uteMjolk with a row for each
 * animal and uteprhuvud with a single header row. Open loads them and copies Method and Status
 * into members that steer which rules apply. NewTest refills both from the herd, the setters
 * change the current row and keep its codes, sample flag and bottle number consistent, and
 * RegisterAll writes the result onward in one transaction. RegisterAll makes none of the checks,
 * so RegistrationChecks comes first. Direct SQL runs beside the table objects, which is why
 * RefreshTable follows such writes.
 */
#include "PrmData.h"

#include "BoundQuery.h"
#include "QueueNumbers.h"
#include "Data.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "SqliteDb.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Flinta {

namespace {

const QString kCalvedLately = QStringLiteral("Kalvning inom 4 dagar");
const QString kDriedOff = QStringLiteral("Sinlagd");

// Joins the five identifying fields into one text for hashing. The numbers are formatted from
// their values, so the same animal gets the same key even if two tables hold a field in different
// types. IDBES is written without decimals or exponent: 1234567 stays "1234567", where the default
// format would give "1.23457e+06".
QString prmAnimalKey(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr, const QVariant &kdkoen,
                     const QVariant &idfaar)
{
    return idfor.toString() + u'|' + QString::number(idbes.toDouble(), 'f', 0) + u'|' +
           QString::number(idonr.toInt()) + u'|' + QString::number(kdkoen.toInt()) + u'|' +
           QString::number(idfaar.toInt());
}

// Null and unreadable text both become 0, so callers can use "greater than 0" to mean that there
// is a value.
double prmNumber(const QVariant &value) { return value.isNull() ? 0.0 : value.toDouble(); }

// A start time as stored: the four digits TTMM followed by "00", as a number.
QVariant storedTime(const QString &text)
{
    // The text "0630" becomes 063000, stored as the number 63000; shownTime pads it to six digits
    // again and keeps the first four.
    return (PadLeftZeros(text.trimmed(), 4) + QStringLiteral("00")).toDouble();
}

QString shownTime(const QVariant &stored)
{
    const double value = prmNumber(stored);
    // A stored 0 means no time. That takes nothing from the user, as registration asks for times
    // from 0001 to 2400.
    if (value <= 0)
        return QString();
    return PadLeftZeros(PlainNumber(value), 6).left(4);
}

QVariant textNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

// Walks a data set's visible rows with the current row kept.
template <typename Visit>
void forEachRow(DataSet &table, Visit &&visit)
{
    // The position is kept as a row number, not as a key, so the visitor should not reorder or
    // delete rows. The number is checked against the row count before it is restored, which also
    // covers an empty table.
    const int keep = table.recNo();
    table.disableControls();
    try {
        table.first();
        while (!table.eof()) {
            visit();
            table.next();
        }
    } catch (...) {
        // The same restoring as at the normal end, so that a failing visitor does not leave the
        // views switched off.
        if (keep > 0 && keep <= table.recordCount())
            table.setRecNo(keep);
        table.enableControls();
        throw;
    }
    if (keep > 0 && keep <= table.recordCount())
        table.setRecNo(keep);
    table.enableControls();
}

} // namespace

TPrmData::TPrmData(TDataModule1 &data, TDbGlobals &db, TGlobals &globals) : m_data(data), m_db(db), m_globals(globals)
{
    uteMjolk.setTableName(MakeTableName(0, QStringLiteral("mjolk")));
    uteMjolk.setObjectName(QStringLiteral("uteMjolk"));
    uteprhuvud.setTableName(MakeTableName(0, QStringLiteral("prhuvud")));
    uteprhuvud.setObjectName(QStringLiteral("uteprhuvud"));
    // "Dygn" and "Övrigt" exist in the grid only.
    uteMjolk.addCalculatedField(QStringLiteral("KGMJDY"), FieldType::Float);
    uteMjolk.addCalculatedField(QStringLiteral("HAENDKOMM"), FieldType::Text);
    uteMjolk.OnCalcFields = [](DataSet &table) {
        const QVariant mo = table.value(QStringLiteral("KGMJMO"));
        const QVariant mi = table.value(QStringLiteral("KGMJMI"));
        const QVariant kv = table.value(QStringLiteral("KGMJKV"));
        // The total is null only when all three yields are null, so a recorded 0 shows as 0 and
        // differs from a row without figures. For example 12.5, null and 10 give 22.5.
        if (mo.isNull() && mi.isNull() && kv.isNull())
            table.setValue(QStringLiteral("KGMJDY"), QVariant());
        else
            table.setValue(QStringLiteral("KGMJDY"), prmNumber(mo) + prmNumber(mi) + prmNumber(kv));
        const QVariant day = table.value(QStringLiteral("DAHAEND"));
        const QString comment = table.value(QStringLiteral("BEKOMM")).toString();
        // A dated comment is cut to 32 characters: ten for the date, one space and 21 for the
        // comment, exactly enough for the text about a recent calving. A comment without a date is
        // not cut.
        table.setValue(QStringLiteral("HAENDKOMM"),
                       day.isNull() ? comment
                                    : (day.toDate().toString(Qt::ISODate) + u' ' + comment).left(32));
    };
}

TPrmData::~TPrmData() { Close(); }

QSqlDatabase TPrmData::herd() const { return m_db.HerdConnection(); }

void TPrmData::Open()
{
    // Works as a reload when the tables are already open. A closed table gets the herd connection
    // just before it opens.
    for (TableDataSet *table : {&uteMjolk, &uteprhuvud}) {
        if (table->isActive()) {
            RefreshTable(*table, true);
        } else {
            table->setConnection(herd());
            table->open();
        }
    }
    m_db.SetIndex(uteMjolk, QStringLiteral("ORDNLOPNR"));
    // Guarantees the header row, so later code can go to the first row and edit it without asking
    // whether it exists.
    if (uteprhuvud.isEmpty()) {
        uteprhuvud.append();
        uteprhuvud.setValue(QStringLiteral("IDBFOR"), m_globals.Association.left(2));
        uteprhuvud.setValue(QStringLiteral("IDBBES"), m_globals.Herd);
        uteprhuvud.post();
    }
    uteprhuvud.first();
    // The members are working copies of the stored settings; null fields read as 0 and false.
    // WriteStatus and NewTest have to keep both sides equal.
    Method = uteprhuvud.value(QStringLiteral("KDMETOD")).toInt();
    Status = uteprhuvud.value(QStringLiteral("KDSTATUS")).toInt();
    HandheldYields = uteprhuvud.value(QStringLiteral("KDMJKFRDH")).toBool();
}

void TPrmData::Close()
{
    for (TableDataSet *table : {&uteMjolk, &uteprhuvud}) {
        if (table->isActive()) {
            // Close also runs from the destructor, which must not throw, and an edit that fails in
            // the first table must not leave the second one open.
            try {
                table->checkBrowseMode();
            } catch (const std::exception &) {
            }
            table->close();
        }
    }
}

// ---- A new test ---------------------------------------------------------------------------

void TPrmData::NewTest(int method, const QDate &today)
{
    if (!uteMjolk.isActive())
        Open();
    // The members change before the database work because insertRow reads them through Prepare0()
    // and counts in BottleCounter. A rollback does not reach them, so the old values are kept for
    // the catch block.
    const int oldMethod = Method, oldStatus = Status, oldCounter = BottleCounter;
    Method = method;
    Status = psPrepare;
    BottleCounter = 0;
    TSqlTransaction transaction;
    try {
        BeginSqlTransaction(herd(), transaction);
        // Inside the transaction, so the old test comes back if a later step fails. The refresh
        // lets the table object see that its rows are gone.
        SqliteDb::exec(herd(), QStringLiteral("DELETE FROM yr_mjolk"));
        RefreshTable(uteMjolk, false);
        uteMjolk.setKeepStatements(true);
        // Takes females with KDAKTIV 'A' or 'T', at least one calving and KDMJOLKPR set to 1. The
        // ORDER BY decides the order of insertion and with it the numbers that insertRow hands
        // out.
        QSqlQuery animals = SelectBound(
            herd(), QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DASENKALVN, KDDJURTYP"
                                   " FROM yr_harst WHERE (KDAKTIV = 'A' OR KDAKTIV = 'T') AND KDKOEN = 2"
                                   " AND KVKALV > 0 AND KDMJOLKPR = 1 ORDER BY IDBONR, KDKOEN"));
        // The result is copied and the query finished before the inserts, so no read is open on
        // the connection while rows are written.
        std::vector<TPrmAnimal> list;
        while (animals.next()) {
            TPrmAnimal animal{animals.value(0), animals.value(1), animals.value(2), animals.value(3),
                              animals.value(4), animals.value(5),
                              QDate::fromString(animals.value(6).toString().left(10), Qt::ISODate),
                              animals.value(7).toInt()};
            list.push_back(animal);
        }
        animals.finish();
        // Every drying off of the herd read once, by animal.
        QHash<QString, QList<QDate>> dryOffs;
        // Sorted by date, so each animal's list is ascending. insertRow relies on this: the last
        // matching date is the one it keeps.
        QSqlQuery sin = SelectBound(herd(), QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND FROM yr_sin"
                                                           " WHERE DAHAND IS NOT NULL ORDER BY DAHAND"));
        while (sin.next())
            dryOffs[prmAnimalKey(sin.value(0), sin.value(1), sin.value(2), sin.value(3), sin.value(4))]
                << QDate::fromString(sin.value(5).toString().left(10), Qt::ISODate);
        sin.finish();
        // An animal that the herd table lists twice still gets one row.
        QSet<QString> listed;
        uteMjolk.disableControls();
        for (const TPrmAnimal &animal : list) {
            const QString key = prmAnimalKey(animal.Idfor, animal.Idbes, animal.Idonr, animal.Kdkoen, animal.Idfaar);
            if (listed.contains(key))
                continue;
            listed.insert(key);
            // An animal without any drying off gets an empty list from value().
            insertRow(animal, dryOffs.value(key), today);
        }
        uteMjolk.enableControls();
        uteMjolk.setKeepStatements(false);

        // The header of the new test; the reporter and other settings of the old one stay.
        const QVariantList keep = [&] {
            // Values are copied by position before the header row is deleted and put back by
            // position into the new one. The fields set after that overwrite what belonged to the
            // old test.
            QVariantList values;
            if (!uteprhuvud.isEmpty()) {
                uteprhuvud.first();
                for (int i = 0; i < uteprhuvud.fieldCount(); ++i)
                    values << uteprhuvud.value(i);
            }
            return values;
        }();
        SqliteDb::exec(herd(), QStringLiteral("DELETE FROM yr_prhuvud"));
        RefreshTable(uteprhuvud, false);
        uteprhuvud.append();
        for (int i = 0; i < keep.size() && i < uteprhuvud.fieldCount(); ++i)
            uteprhuvud.setValue(i, keep.at(i));
        uteprhuvud.setValue(QStringLiteral("IDBFOR"), m_globals.Association.left(2));
        uteprhuvud.setValue(QStringLiteral("IDBBES"), m_globals.Herd);
        // A null test date marks the test as not registered; LoadHeader shows no registration text
        // until SaveHeader fills it.
        uteprhuvud.setValue(QStringLiteral("DAPROVN"), QVariant());
        uteprhuvud.setValue(QStringLiteral("KDANMODAPR"), false);
        uteprhuvud.setValue(QStringLiteral("KDANKVDAPR"), false);
        uteprhuvud.setValue(QStringLiteral("DASKAPAD"), today);
        uteprhuvud.setValue(QStringLiteral("KDMETOD"), Method);
        uteprhuvud.setValue(QStringLiteral("KDSTATUS"), Status);
        uteprhuvud.setValue(QStringLiteral("KDMJKFRDH"), HandheldYields);
        uteprhuvud.post();
        SqliteDb::exec(herd(), QStringLiteral("DELETE FROM yr_mjbarhet"));
        CommitSqlTransaction(transaction);
    } catch (...) {
        uteMjolk.setKeepStatements(false);
        // The exception may come between the disabling and the enabling above, so enabling is
        // repeated until the table's views are live again.
        while (uteMjolk.controlsDisabled())
            uteMjolk.enableControls();
        RollbackIfActive(transaction);
        Method = oldMethod;
        Status = oldStatus;
        BottleCounter = oldCounter;
        for (TableDataSet *table : {&uteMjolk, &uteprhuvud}) {
            // Each table is restored on its own, and errors here are swallowed so that the
            // original exception is the one rethrown.
            try {
                if (table->state() != DataSetState::Browse && table->isActive())
                    table->cancel();
                RefreshTable(*table, false);
            } catch (const std::exception &) {
            }
        }
        throw;
    }
    // Runs after the commit, so a failure from here on leaves the new test in place. The home
    // consumption is written into the header row just created.
    BerHemfbr(today);
    // insertRow numbered the bottles in the order of the herd query; this pass numbers them again
    // in the table's own index order.
    if (Prepare0())
        RecalcBottleNumbers();
    uteMjolk.first();
}

QString TPrmData::InsertMjolk(const TPrmAnimal &animal, const QDate &today)
{
    if (!uteMjolk.isActive())
        Open();
    // The answer is an empty string on success and the message to show on a duplicate. The test
    // uses all five key fields, because the running number in the message is not what identifies
    // the animal.
    if (SqliteDb::selectValue(herd(),
                              QStringLiteral("SELECT 1 FROM yr_mjolk WHERE IDFOR = ? AND IDBES = ? AND IDONR = ?"
                                             " AND KDKOEN = ? AND IDFAAR = ?"),
                              {animal.Idfor, animal.Idbes, animal.Idonr, animal.Kdkoen, animal.Idfaar})
            .isValid())
        return QStringLiteral("Löpnummer ") + QString::number(animal.Idbonr.toInt()) +
               QStringLiteral(" finns redan i tabellen!");
    QList<QDate> dryOffs;
    // IDFAAR stands before KDKOEN in this statement, unlike the duplicate test above; the bound
    // values follow that order.
    QSqlQuery rows = SelectBound(herd(),
                                 QStringLiteral("SELECT DAHAND FROM yr_sin WHERE IDFOR = ? AND IDBES = ? AND IDONR = ?"
                                                " AND IDFAAR = ? AND KDKOEN = ? AND DAHAND IS NOT NULL ORDER BY DAHAND"),
                                 {animal.Idfor, animal.Idbes, animal.Idonr, animal.Idfaar, animal.Kdkoen});
    while (rows.next())
        dryOffs << QDate::fromString(rows.value(0).toString().left(10), Qt::ISODate);
    rows.finish();
    insertRow(animal, dryOffs, today);
    return QString();
}

void TPrmData::insertRow(const TPrmAnimal &animal, const QList<QDate> &dryOffs, const QDate &today)
{
    bool candidate = true;
    QVariant comment, commentDay, div1;
    // Whole days are counted: calved three days ago means no sample, four days ago means a sample
    // is possible. A calving dated after today gives a negative count and also rules the sample
    // out.
    if (animal.LastCalving.isValid() && animal.LastCalving.daysTo(today) < 4) {
        candidate = false;
        comment = kCalvedLately;
        commentDay = animal.LastCalving;
    }
    // Animal type 8 gets code 4 from the start. RegisterAll makes the reverse link and sets type 8
    // for animals that carry code 4.
    if (animal.AnimalType == 8) {
        candidate = false;
        div1 = 4;
    }
    // Drying offs after the latest calving (all of them without one); the latest sets the
    // comment.
    for (const QDate &day : dryOffs) {
        // A drying off on the calving day itself does not count. This runs after the calving test,
        // so its comment replaces that one when both apply.
        if (!animal.LastCalving.isValid() || day > animal.LastCalving) {
            candidate = false;
            comment = kDriedOff;
            commentDay = day;
        }
    }
    const bool female = animal.Kdkoen.toInt() == 2;
    const bool flag = candidate && female;

    uteMjolk.append();
    uteMjolk.setValue(QStringLiteral("IDFOR"), animal.Idfor);
    uteMjolk.setValue(QStringLiteral("IDBES"), animal.Idbes);
    uteMjolk.setValue(QStringLiteral("IDONR"), animal.Idonr);
    uteMjolk.setValue(QStringLiteral("KDKOEN"), animal.Kdkoen);
    uteMjolk.setValue(QStringLiteral("IDFAAR"), animal.Idfaar);
    uteMjolk.setValue(QStringLiteral("IDBONR"), animal.Idbonr);
    uteMjolk.setValue(QStringLiteral("KDDIV1"), div1);
    uteMjolk.setValue(QStringLiteral("ANSIST"), 0);
    uteMjolk.setValue(QStringLiteral("BEKOMM"), comment);
    uteMjolk.setValue(QStringLiteral("DAHAEND"), commentDay);
    // While Prepare0() holds, a flagged animal gets the next bottle number at once. In the other
    // modes the flag is stored without a number.
    if (Prepare0()) {
        if (flag) {
            ++BottleCounter;
            uteMjolk.setValue(QStringLiteral("IDKOPPNR"), BottleCounter);
            uteMjolk.setValue(QStringLiteral("KDKOPP"), true);
        } else {
            uteMjolk.setValue(QStringLiteral("KDKOPP"), false);
        }
    } else {
        uteMjolk.setValue(QStringLiteral("KDKOPP"), flag);
        // One more than the highest value puts the animal last. The query sees posted rows, and
        // this row is not posted yet, so it does not count itself.
        if (Method == pmCreate)
            uteMjolk.setValue(QStringLiteral("ANSIST"), SokMaxAnsist() + 1);
    }
    uteMjolk.post();
}

QStringList TPrmData::AddableAnimals(bool departed)
{
    QStringList items;
    // The two lists do not overlap. Rows with a null KDAKTIV need their own condition, since NOT
    // of an unknown comparison is not true in SQL and they would appear in neither list.
    QSqlQuery animals = SelectBound(
        herd(), QStringLiteral("SELECT KDKOEN, IDBONR, IDFAAR FROM yr_harst WHERE ") +
                    (departed ? QStringLiteral("NOT (KDAKTIV = 'A' OR KDAKTIV = 'T') OR KDAKTIV IS NULL")
                              : QStringLiteral("KDAKTIV = 'A' OR KDAKTIV = 'T'")) +
                    QStringLiteral(" ORDER BY IDBONR, KDKOEN"));
    // The text is built as sex, dash, barn number, star, year, and AddAnimal takes it apart again,
    // so the two must change together.
    while (animals.next())
        items << QString::number(animals.value(0).toInt()) + u'-' + QString::number(animals.value(1).toInt()) + u'*' +
                     QString::number(animals.value(2).toInt());
    return items;
}

QString TPrmData::AddAnimal(const QString &item, const QDate &today)
{
    const int dash = item.indexOf(u'-');
    const int star = item.indexOf(u'*');
    // A missing star gives -1, which is less than the dash's position, so this one test covers
    // both absent and swapped separators. For "2-415*19" the parts are 2, 415 and 19.
    if (dash < 0 || star < dash)
        return QString();
    const int sex = item.left(dash).toInt();
    const int barnNo = item.mid(dash + 1, star - dash - 1).toInt();
    const int year = item.mid(star + 1).toInt();
    QSqlQuery animal = SelectBound(herd(),
                                   QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DASENKALVN,"
                                                  " KDDJURTYP FROM yr_harst WHERE IDBONR = ? AND IDFAAR = ? AND KDKOEN = ?"),
                                   {barnNo, year, sex});
    // An item that matches no animal adds nothing and gives an empty string, as a malformed one
    // does; a message comes back just for a duplicate.
    if (!animal.next())
        return QString();
    const TPrmAnimal found{animal.value(0), animal.value(1), animal.value(2), animal.value(3), animal.value(4),
                           animal.value(5), QDate::fromString(animal.value(6).toString().left(10), Qt::ISODate),
                           animal.value(7).toInt()};
    animal.finish();
    return InsertMjolk(found, today);
}

// ---- Bottle numbers -----------------------------------------------------------------------

double TPrmData::SokMaxAnsist()
{
    // MAX over an empty table, or over nulls alone, is null and becomes 0, so the first animal
    // gets 1.
    return prmNumber(SqliteDb::selectValue(herd(), QStringLiteral("SELECT MAX(ANSIST) FROM yr_mjolk")));
}

double TPrmData::FindMaxBottleNo()
{
    // Tank bottles are kept in the header and are not part of this maximum.
    return prmNumber(SqliteDb::selectValue(herd(), QStringLiteral("SELECT MAX(IDKOPPNR) FROM yr_mjolk")));
}

// Numbers the flagged females 1, 2, 3 and so on in index order and removes the number from the
// unflagged ones: flags on, off, on give 1, null, 2. Males are passed over and keep what they
// have. Callers use it while Prepare0() holds, where the numbers follow from the flags and gaps
// are not wanted.
void TPrmData::RecalcBottleNumbers()
{
    double number = 0;
    // The caller may have sorted the table differently. Numbering needs the fixed order, and the
    // old one is put back at the end.
    const QString index = uteMjolk.indexFieldNames();
    m_db.SetIndex(uteMjolk, QStringLiteral("ORDNLOPNR"));
    forEachRow(uteMjolk, [&] {
        if (uteMjolk.value(QStringLiteral("KDKOEN")).toInt() != 2)
            return;
        const QVariant wanted = uteMjolk.value(QStringLiteral("KDKOPP")).toBool() ? QVariant(++number) : QVariant();
        const QVariant now = uteMjolk.value(QStringLiteral("IDKOPPNR"));
        // Rows whose number is already right are not written. Nulls are compared first because a
        // null would otherwise read as 0.
        if (now.isNull() != wanted.isNull() || (!now.isNull() && now.toDouble() != wanted.toDouble())) {
            uteMjolk.edit();
            uteMjolk.setValue(QStringLiteral("IDKOPPNR"), wanted);
            uteMjolk.post();
        }
    });
    // Brings the counter in line, so the next insertRow continues after the highest number just
    // given.
    BottleCounter = int(number);
    uteMjolk.setIndexFieldNames(index);
}

void TPrmData::SuggestTankBottles(TPrmHeader &header)
{
    // Tank bottles follow the cows' bottles. With 40 as the highest number, tank 1 gets 41 and
    // tank 2 gets 42, or 41 when tank 1 is not used. A tank without a kind loses its bottle, and
    // with pmBarcode the bottles of the tanks in use are left as they are.
    const double highest = FindMaxBottleNo();
    if (header.Tank1Kind == 0)
        header.Tank1Bottle.clear();
    else if (Method != pmBarcode)
        header.Tank1Bottle = PlainNumber(highest + 1);
    if (header.Tank2Kind == 0)
        header.Tank2Bottle.clear();
    else if (Method != pmBarcode)
        header.Tank2Bottle = PlainNumber(highest + (header.Tank1Kind != 0 ? 2 : 1));
}

void TPrmData::MoveLast()
{
    if (uteMjolk.isEmpty())
        return;
    // The animal's key is remembered because the renumbering or refresh can change which row is
    // current; the locate at the end finds her again.
    const QVariantList key = {uteMjolk.value(QStringLiteral("IDFOR")), uteMjolk.value(QStringLiteral("IDBES")),
                              uteMjolk.value(QStringLiteral("IDONR")), uteMjolk.value(QStringLiteral("KDKOEN")),
                              uteMjolk.value(QStringLiteral("IDFAAR"))};
    // Both maxima are read before the edit starts, so they describe the posted rows.
    const double ansist = SokMaxAnsist() + 1;
    const double bottle = FindMaxBottleNo() + 1;
    editCurrent();
    uteMjolk.setValue(QStringLiteral("ANSIST"), ansist);
    // A sampled animal first takes the number after the highest, and the renumbering then closes
    // the gap she left. With bottles 1 to 3, moving number 1 makes her 4 for a moment, and
    // afterwards the numbers run from 1 to 3 again.
    const bool renumber = Prepare0() && uteMjolk.value(QStringLiteral("KDKOPP")).toBool();
    if (renumber)
        uteMjolk.setValue(QStringLiteral("IDKOPPNR"), bottle);
    postCurrent();
    if (renumber)
        RecalcBottleNumbers();
    else
        RefreshTable(uteMjolk, true);
    uteMjolk.locate(QStringLiteral("IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"), key);
}

// ---- Editing a row ------------------------------------------------------------------------

bool TPrmData::isFemale() const { return uteMjolk.value(QStringLiteral("KDKOEN")).toInt() == 2; }

void TPrmData::editCurrent()
{
    // Joins an edit or insert already under way, so the setters work both on a resting row and on
    // one being typed in.
    if (uteMjolk.state() == DataSetState::Browse)
        uteMjolk.edit();
}

void TPrmData::postCurrent()
{
    if (uteMjolk.state() != DataSetState::Browse)
        uteMjolk.post();
}

bool TPrmData::FieldEditable(const QString &field) const
{
    // Record numbers count from 1 and the row argument from 0.
    return uteMjolk.isEmpty() ? false : FieldEditableAt(uteMjolk.recNo() - 1, field);
}

bool TPrmData::FieldEditableAt(int row, const QString &field) const
{
    if (row < 0 || row >= RowCount())
        return false;
    // Reads by row number without moving the current record, so any row can be asked about while
    // another is being edited.
    const auto at = [&](const char *name) { return uteMjolk.valueAt(row, uteMjolk.fieldIndex(QString::fromLatin1(name))); };
    const QString f = field.toUpper();
    const bool female = at("KDKOEN").toInt() == 2;
    const bool flag = at("KDKOPP").toBool();
    if (f == QLatin1String("KDKOPP"))
        return female;
    if (f == QLatin1String("IDKOPPNR"))
        return female && flag;
    // Yields can be typed only for a sampled female and only in the reporting stage; the
    // divergence codes below are open on every row.
    if (f == QLatin1String("KGMJMO") || f == QLatin1String("KGMJMI") || f == QLatin1String("KGMJKV"))
        return female && flag && Status == psReport;
    if (f == QLatin1String("KDDIV1") || f == QLatin1String("KDDIV2"))
        return true;
    // Matches the setters, which remove the date when KDDIV1 is not 2.
    if (f == QLatin1String("DASIN"))
        return at("KDDIV1").toInt() == 2;
    // Identity fields, comments and calculated columns end up here and are read-only.
    return false;
}

void TPrmData::sampleFlagCleared()
{
    // Follows up on a flag that the caller has already cleared and posted. Code 31 in KDDIV1 goes
    // together with the flag.
    if (uteMjolk.value(QStringLiteral("KDDIV1")).toInt() == 31) {
        editCurrent();
        uteMjolk.setValue(QStringLiteral("KDDIV1"), QVariant());
        postCurrent();
    }
    // While Prepare0() holds, the whole series is renumbered to close the gap. In the other two
    // cases just this row loses its number and the rest keep theirs; any remaining mode leaves the
    // number where it is.
    if (Prepare0()) {
        RecalcBottleNumbers();
    } else if ((Method == pmCreate && Status == psReport) || Method == pmReadWrite) {
        editCurrent();
        uteMjolk.setValue(QStringLiteral("IDKOPPNR"), QVariant()); // ClearIdKoppNr
        postCurrent();
    }
}

void TPrmData::SetSampleFlag(bool on)
{
    // Males have no sample flag to set, the same rule as in FieldEditableAt.
    if (!isFemale())
        return;
    editCurrent();
    uteMjolk.setValue(QStringLiteral("KDKOPP"), on);
    postCurrent();
    // The flag is posted before this point because RecalcBottleNumbers walks the table and reads
    // it from the rows.
    if (!on)
        sampleFlagCleared();
    else if (Prepare0())
        RecalcBottleNumbers();
}

// Stores the number as given, without comparing it with other rows; the numbers are examined
// together in RegistrationChecks.
void TPrmData::SetBottleNumber(const QVariant &number)
{
    editCurrent();
    uteMjolk.setValue(QStringLiteral("IDKOPPNR"), number);
    postCurrent();
}

bool TPrmData::SetYield(const QString &field, const QVariant &kg)
{
    editCurrent();
    uteMjolk.setValue(field, kg);
    const double mo = prmNumber(uteMjolk.value(QStringLiteral("KGMJMO")));
    const double mi = prmNumber(uteMjolk.value(QStringLiteral("KGMJMI")));
    const double kv = prmNumber(uteMjolk.value(QStringLiteral("KGMJKV")));
    const int div1 = uteMjolk.value(QStringLiteral("KDDIV1")).toInt();
    // Codes 3 and 20 are dropped when the three yields add up to 0, whether the fields are null or
    // hold zeros.
    if (mo + mi + kv == 0 && (div1 == 3 || div1 == 20))
        uteMjolk.setValue(QStringLiteral("KDDIV1"), QVariant());
    postCurrent();
    // The value is already posted, so a true result is a warning for the caller to show and not a
    // refusal.
    return YieldTooHigh(mo, mi, kv);
}

void TPrmData::SetDivCode(int list, const QVariant &code)
{
    editCurrent();
    uteMjolk.setValue(list == 1 ? QStringLiteral("KDDIV1") : QStringLiteral("KDDIV2"), code);
    // UpdateSin: a drying-off date belongs to code 2 only.
    if (uteMjolk.value(QStringLiteral("KDDIV1")).toInt() != 2)
        uteMjolk.setValue(QStringLiteral("DASIN"), QVariant());
    postCurrent();
    // UpdateKdKopp: the codes may clear the sample flag, never set it.
    if (!(Method == pmCreate && Status == psReport) && uteMjolk.value(QStringLiteral("KDKOPP")).toBool()) {
        // Here a recorded 0 counts as a yield; only three nulls mean that there is none.
        const bool noYield = uteMjolk.value(QStringLiteral("KGMJMO")).isNull() &&
                             uteMjolk.value(QStringLiteral("KGMJMI")).isNull() &&
                             uteMjolk.value(QStringLiteral("KGMJKV")).isNull();
        if (CodesClearSampleFlag(uteMjolk.value(QStringLiteral("KDDIV1")), uteMjolk.value(QStringLiteral("KDDIV2")),
                                 noYield)) {
            // The cleared flag is posted first, since sampleFlagCleared may renumber the table
            // from the stored flags.
            editCurrent();
            uteMjolk.setValue(QStringLiteral("KDKOPP"), false);
            postCurrent();
            sampleFlagCleared();
        }
    }
}

void TPrmData::SetDryOffDate(const QVariant &date)
{
    editCurrent();
    uteMjolk.setValue(QStringLiteral("DASIN"), date);
    // A date given without code 2 in KDDIV1 is taken back before the post, so it is not stored.
    if (uteMjolk.value(QStringLiteral("KDDIV1")).toInt() != 2)
        uteMjolk.setValue(QStringLiteral("DASIN"), QVariant());
    postCurrent();
}

// Gathers the current row's figures and the header's test type into one plain value, so a rule can
// be applied to it without reaching into the tables. Null yields become 0.
TPrmRowState TPrmData::RowState(const TPrmHeader &header) const
{
    TPrmRowState row;
    row.Male = !isFemale();
    row.Morning = prmNumber(uteMjolk.value(QStringLiteral("KGMJMO")));
    row.Midday = prmNumber(uteMjolk.value(QStringLiteral("KGMJMI")));
    row.Evening = prmNumber(uteMjolk.value(QStringLiteral("KGMJKV")));
    row.SampleFlag = uteMjolk.value(QStringLiteral("KDKOPP")).toBool();
    row.Ordinary = header.Ordinary();
    row.ThreeMilkings = header.ThreeMilkings;
    return row;
}

void TPrmData::DeleteCurrent()
{
    if (uteMjolk.isEmpty())
        return;
    uteMjolk.remove();
    // The deleted row may have held a bottle number, and the numbers after it move down by one.
    if (Prepare0())
        RecalcBottleNumbers();
}

int TPrmData::Cleanup()
{
    // While Prepare0() holds, a bottle number is derived from the flag and says nothing about
    // entered data, so an otherwise empty row may go. In the other modes a number above 0 keeps
    // the row.
    const bool bottleCounts = !Prepare0();
    QString sql = QStringLiteral("DELETE FROM yr_mjolk WHERE KGMJMI IS NULL AND KGMJKV IS NULL AND KGMJMO IS NULL"
                                 " AND KDDIV1 IS NULL AND KDDIV2 IS NULL AND DAHAEND IS NULL"
                                 " AND (BEKOMM IS NULL OR BEKOMM = '')");
    if (bottleCounts)
        sql += QStringLiteral(" AND NOT (IFNULL(IDKOPPNR, 0) > 0)");
    // Rows are counted in the table object before and after the refresh: 60 before and 52 after
    // returns 8.
    const int before = RowCount();
    SqliteDb::exec(herd(), sql);
    RefreshTable(uteMjolk, true);
    if (Prepare0())
        RecalcBottleNumbers();
    return before - RowCount();
}

int TPrmData::RowCount() const { return uteMjolk.isActive() ? uteMjolk.recordCount() : 0; }

int TPrmData::BottleNoCount() const
{
    int n = 0;
    const int f = uteMjolk.fieldIndex(QStringLiteral("IDKOPPNR"));
    // The comparison adds 1 or 0, so nulls and zeros are not counted.
    for (int row = 0; row < RowCount(); ++row)
        n += prmNumber(uteMjolk.valueAt(row, f)) > 0;
    return n;
}

int TPrmData::YieldCount() const
{
    int n = 0;
    const int mo = uteMjolk.fieldIndex(QStringLiteral("KGMJMO"));
    const int mi = uteMjolk.fieldIndex(QStringLiteral("KGMJMI"));
    const int kv = uteMjolk.fieldIndex(QStringLiteral("KGMJKV"));
    // A row counts once however many of its three yields are above 0.
    for (int row = 0; row < RowCount(); ++row)
        n += prmNumber(uteMjolk.valueAt(row, mo)) > 0 || prmNumber(uteMjolk.valueAt(row, mi)) > 0 ||
             prmNumber(uteMjolk.valueAt(row, kv)) > 0;
    return n;
}

// ---- Header -------------------------------------------------------------------------------

TPrmHeader TPrmData::LoadHeader() const
{
    TPrmHeader h;
    const auto v = [this](const char *field) { return uteprhuvud.value(QString::fromLatin1(field)); };
    const QVariant tested = v("DAPROVN");
    // The registration text comes from the flags saved at registration, not from the analysis
    // boxes, which may have been changed since. A test with both flags reads as the date followed
    // by ", Kv+Mo".
    if (!tested.isNull()) {
        h.RegisteredText = tested.toDate().toString(Qt::ISODate);
        const bool kv = v("KDANKVDAPR").toBool(), mo = v("KDANMODAPR").toBool();
        if (kv && mo)
            h.RegisteredText += QStringLiteral(", Kv+Mo");
        else if (kv)
            h.RegisteredText += QStringLiteral(", Kv");
        else if (mo)
            h.RegisteredText += QStringLiteral(", Mo");
    }
    h.Created = v("DASKAPAD").toDate();
    h.Reporter = v("IDINRAPP").toString();
    h.WithoutAnalyses = v("KDSLAG").toInt() == 4;
    h.PrevMonthFree = v("KDBESUPP").toInt() == 7;
    h.EveningTime = shownTime(v("TIMJKV"));
    h.MorningTime = shownTime(v("TIMJMO"));
    h.ThreeMilkings = v("KDPROV3GGR").toBool();
    // Comes after the fields above because Ordinary() is asked of the header being filled. A box
    // that was never stored starts ticked in an ordinary test with three milkings; a stored false
    // stays false.
    const bool tickedWhenEmpty = h.Ordinary() && h.ThreeMilkings;
    h.EveningAnalysis = v("KDANKV").isNull() ? tickedWhenEmpty : v("KDANKV").toBool();
    h.MorningAnalysis = v("KDANMO").isNull() ? tickedWhenEmpty : v("KDANMO").toBool();
    // Null becomes 0, meaning no month, and a value outside the range is pulled in, so 13 reads as
    // 12.
    const auto month = [](const QVariant &m) { return m.isNull() ? 0 : std::clamp(m.toInt(), 0, 12); };
    h.HfMonth1 = month(v("HFBRMAN1"));
    h.HfMonth2 = month(v("HFBRMAN2"));
    h.HfKg1 = v("HFBRKG1").isNull() ? QString() : PlainNumber(v("HFBRKG1").toDouble());
    h.HfKg2 = v("HFBRKG2").isNull() ? QString() : PlainNumber(v("HFBRKG2").toDouble());
    // The stored kind is translated into a position for the given tank; SaveHeader goes the other
    // way with TankKindCode.
    h.Tank1Kind = TankPositionOf(v("KDTANK1"), 1);
    h.Tank2Kind = TankPositionOf(v("KDTANK2"), 2);
    // A stored 0 counts as no bottle and gives an empty text, which is what the registration
    // checks test for.
    h.Tank1Bottle = prmNumber(v("IDKOPPNR1")) > 0 ? PlainNumber(v("IDKOPPNR1").toDouble()) : QString();
    h.Tank2Bottle = prmNumber(v("IDKOPPNR2")) > 0 ? PlainNumber(v("IDKOPPNR2").toDouble()) : QString();
    h.HandheldYields = v("KDMJKFRDH").toBool();
    return h;
}

void TPrmData::SaveHeader(const TPrmHeader &h, bool registering, const QDate &today)
{
    if (!uteprhuvud.isActive())
        Open();
    uteprhuvud.first();
    // The row may already be in edit state, and then the edit is continued.
    if (uteprhuvud.state() == DataSetState::Browse)
        uteprhuvud.edit();
    // The row is posted whatever step fails, so the other values are kept.
    try {
        uteprhuvud.setValue(QStringLiteral("IDBFOR"), m_globals.Association.left(2));
        uteprhuvud.setValue(QStringLiteral("IDBBES"), m_globals.Herd);
        // The test date and the two registered analysis flags change only when registering with a
        // date. An ordinary save leaves the record of the last registration alone while the boxes
        // themselves are stored further down.
        if (registering && !h.DateText.trimmed().isEmpty()) {
            uteprhuvud.setValue(QStringLiteral("DAPROVN"), h.DateText.trimmed());
            uteprhuvud.setValue(QStringLiteral("KDANKVDAPR"), h.EveningAnalysis);
            uteprhuvud.setValue(QStringLiteral("KDANMODAPR"), h.MorningAnalysis);
        }
        uteprhuvud.setValue(QStringLiteral("KDSLAG"), h.WithoutAnalyses ? 4 : 1);
        for (const char *field : {"DARAPP", "DASTANS", "DAANK"})
            uteprhuvud.setValue(QString::fromLatin1(field), today);
        // The reporter's name is cut to ten characters.
        uteprhuvud.setValue(QStringLiteral("IDINRAPP"), h.Reporter.left(10));
        uteprhuvud.setValue(QStringLiteral("KDBESUPP"), h.PrevMonthFree ? 7 : 0);
        uteprhuvud.setValue(QStringLiteral("TIMJKV"), storedTime(h.EveningTime));
        uteprhuvud.setValue(QStringLiteral("KDANKV"), h.EveningAnalysis);
        uteprhuvud.setValue(QStringLiteral("TIMJMO"), storedTime(h.MorningTime));
        uteprhuvud.setValue(QStringLiteral("KDANMO"), h.MorningAnalysis);
        // Month 0 means none chosen and is stored as null, which LoadHeader turns back into 0.
        uteprhuvud.setValue(QStringLiteral("HFBRMAN1"), h.HfMonth1 > 0 ? QVariant(h.HfMonth1) : QVariant());
        uteprhuvud.setValue(QStringLiteral("HFBRKG1"), textNumber(h.HfKg1));
        uteprhuvud.setValue(QStringLiteral("HFBRMAN2"), h.HfMonth2 > 0 ? QVariant(h.HfMonth2) : QVariant());
        uteprhuvud.setValue(QStringLiteral("HFBRKG2"), textNumber(h.HfKg2));
        uteprhuvud.setValue(QStringLiteral("KDMJKFRDH"), HandheldYields);
        uteprhuvud.setValue(QStringLiteral("KDPROV3GGR"), h.ThreeMilkings);
        uteprhuvud.setValue(QStringLiteral("KDTANK1"), TankKindCode(h.Tank1Kind, 1));
        uteprhuvud.setValue(QStringLiteral("KDTANK2"), TankKindCode(h.Tank2Kind, 2));
        uteprhuvud.setValue(QStringLiteral("IDKOPPNR1"), textNumber(h.Tank1Bottle));
        uteprhuvud.setValue(QStringLiteral("IDKOPPNR2"), textNumber(h.Tank2Bottle));
    } catch (...) {
        uteprhuvud.post();
        throw;
    }
    uteprhuvud.post();
}

void TPrmData::WriteStatus(int status)
{
    // The member and the stored field change together. The header table must be open with its row
    // in place, since it is not opened here.
    Status = status;
    uteprhuvud.first();
    uteprhuvud.edit();
    uteprhuvud.setValue(QStringLiteral("KDSTATUS"), status);
    uteprhuvud.post();
}

THomeConsumption TPrmData::BerHemfbr(const QDate &today)
{
    std::vector<THomeDay> days;
    // Read straight from the database, so quantities count once they are posted. The rows are
    // copied out before the header is edited.
    QSqlQuery rows = SelectBound(herd(), QStringLiteral("SELECT DAMJK, KGKUND1, KGKUND2, KGHUSH, KGKALV, KGOVR"
                                                        " FROM yr_mjkred ORDER BY DAMJK"));
    while (rows.next())
        days.push_back({QDate::fromString(rows.value(0).toString().left(10), Qt::ISODate), rows.value(1),
                        rows.value(2), rows.value(3), rows.value(4), rows.value(5)});
    rows.finish();
    // The qualified name is needed: inside the class a plain BerHemfbr means this method, which
    // hides the free function that does the calculation.
    const THomeConsumption result = Flinta::BerHemfbr(std::move(days), today);
    // The result is returned even when there is no header row to write it to. A month that the
    // calculation leaves out is stored as null, so an old figure does not linger.
    if (uteprhuvud.isActive() && !uteprhuvud.isEmpty()) {
        uteprhuvud.first();
        uteprhuvud.edit();
        uteprhuvud.setValue(QStringLiteral("HFBRMAN1"), result.Month1 ? QVariant(*result.Month1) : QVariant());
        uteprhuvud.setValue(QStringLiteral("HFBRKG1"), result.Kg1 ? QVariant(*result.Kg1) : QVariant());
        uteprhuvud.setValue(QStringLiteral("HFBRMAN2"), result.Month2 ? QVariant(*result.Month2) : QVariant());
        uteprhuvud.setValue(QStringLiteral("HFBRKG2"), result.Kg2 ? QVariant(*result.Kg2) : QVariant());
        uteprhuvud.post();
    }
    return result;
}

// ---- Registration -------------------------------------------------------------------------

TPrmCheck TPrmData::CheckDivCodeConflicts()
{
    TPrmCheck check;
    // With pmCreate the combination is not examined at all.
    if (Method == pmCreate)
        return check;
    // Null yields and codes make the comparisons unknown, so such rows are not picked. The animal
    // with the lowest IDBONR is returned, so repeated checks point at the same one until it is
    // corrected.
    const QString base = QStringLiteral("SELECT IDBONR FROM yr_mjolk WHERE (KGMJMO > 0 OR KGMJMI > 0 OR KGMJKV > 0)"
                                        " AND (KDDIV1 > 0 OR KDDIV2 > 0) AND ");
    // Codes 2 and 4 conflict with a yield in the first list, but just code 4 in the second.
    QVariant cow = SqliteDb::selectValue(herd(), base + QStringLiteral("KDDIV1 IN (2, 4) ORDER BY IDBONR LIMIT 1"));
    if (cow.isValid())
        return TPrmCheck{false, QStringLiteral("Konflikt mellan avkastning och Div kod 1"), QStringLiteral("Grid"), cow};
    cow = SqliteDb::selectValue(herd(), base + QStringLiteral("KDDIV2 = 4 ORDER BY IDBONR LIMIT 1"));
    if (cow.isValid())
        return TPrmCheck{false, QStringLiteral("Konflikt mellan avkastning och Div kod 2"), QStringLiteral("Grid"), cow};
    return check;
}

TPrmCheck TPrmData::CheckDryOffDates()
{
    // SetDivCode allows code 2 without a date, since the code is entered first; the missing date
    // is caught here.
    const QVariant cow = SqliteDb::selectValue(
        herd(), QStringLiteral("SELECT IDBONR FROM yr_mjolk WHERE KDDIV1 = 2 AND DASIN IS NULL ORDER BY IDBONR LIMIT 1"));
    if (cow.isValid())
        return TPrmCheck{false, QStringLiteral("Sindatum saknas"), QStringLiteral("Grid"), cow};
    return TPrmCheck();
}

TPrmCheck TPrmData::RegistrationChecks(const TPrmHeader &h, const QDate &today)
{
    // The checks stop at the first failure. The focus text names the field the window should go
    // to, and the cow is filled in when one row is to blame.
    const auto fail = [](const QString &message, const QString &focus, const QVariant &cow = {}) {
        return TPrmCheck{false, message, focus, cow};
    };
    if (h.Reporter.trimmed().isEmpty())
        return fail(QStringLiteral("'Inrapporterad av' måste anges"), QStringLiteral("Reporter"));
    if (h.DateText.trimmed().isEmpty())
        return fail(QStringLiteral("Datum måste anges"), QStringLiteral("Date"));
    // A text comparison, which gives the right order for dates written year first with leading
    // zeros.
    if (h.DateText.trimmed() > today.toString(Qt::ISODate))
        return fail(QStringLiteral("Datum efter dagens datum"), QStringLiteral("Date"));
    // The function answers with the name of the field that lacks a proper time, so its result
    // serves as the focus as well.
    const QString missingTime = MissingAnalysisTime(h.EveningAnalysis, h.MorningAnalysis, h.EveningTime, h.MorningTime);
    if (!missingTime.isEmpty())
        return fail(QStringLiteral("Tidpunkt måste anges på formen TTMM (0001-2400)"), missingTime);
    // The query comes last in the condition and runs only if both boxes are empty in an ordinary
    // test. Without a single yield in the table the empty boxes are accepted.
    if (h.Ordinary() && !h.EveningAnalysis && !h.MorningAnalysis &&
        SqliteDb::selectValue(herd(), QStringLiteral("SELECT 1 FROM yr_mjolk WHERE KGMJMO > 0 OR KGMJMI > 0"
                                                     " OR KGMJKV > 0 LIMIT 1"))
            .isValid())
        return fail(QStringLiteral("Inget analysuttag markerat"), QStringLiteral("EveningAnalysis"));
    if (Status != psReport)
        return fail(QStringLiteral("Metodstatus måste vara 'Rapportera'"), QStringLiteral("Method"));
    const struct {
        int kind;
        // A reference into the header, valid because the array does not outlive this call.
        const QString &bottle;
        QString noKind, noBottle, kindFocus, bottleFocus;
    } tanks[] = {{h.Tank1Kind, h.Tank1Bottle, QStringLiteral("Antal mål för tankprov 1 saknas"),
                  QStringLiteral("Koppnummer för tankprov 1 saknas"), QStringLiteral("Tank1Kind"),
                  QStringLiteral("Tank1Bottle")},
                 {h.Tank2Kind, h.Tank2Bottle, QStringLiteral("Antal mål för tankprov 2 saknas"),
                  QStringLiteral("Koppnummer för tankprov 2 saknas"), QStringLiteral("Tank2Kind"),
                  QStringLiteral("Tank2Bottle")}};
    for (const auto &tank : tanks) {
        // Kind and bottle must come together: either one alone is refused, and a tank with neither
        // is simply not used.
        if (!tank.bottle.trimmed().isEmpty() && tank.kind == 0)
            return fail(tank.noKind, tank.kindFocus);
        if (tank.kind != 0 && tank.bottle.trimmed().isEmpty())
            return fail(tank.noBottle, tank.bottleFocus);
    }
    TPrmCheck check = CheckDivCodeConflicts();
    if (check.IsFailure())
        return check;
    check = CheckDryOffDates();
    if (check.IsFailure())
        return check;
    if (h.Ordinary()) {
        // The two lists are filled in step, so the row number that CheckBottleNumbers reports can
        // be used to find the cow. A sampled row without a number goes in as 0.
        std::vector<double> numbers;
        QVariantList cows;
        QSqlQuery rows = SelectBound(herd(), QStringLiteral("SELECT IDKOPPNR, IDBONR FROM yr_mjolk WHERE KDKOPP <> 0"));
        while (rows.next()) {
            numbers.push_back(prmNumber(rows.value(0)));
            cows << rows.value(1);
        }
        rows.finish();
        const TBottleCheck bottles =
            CheckBottleNumbers(Method, numbers, h.Tank1Kind != 0, h.Tank1Bottle, h.Tank2Kind != 0, h.Tank2Bottle);
        // A tank number other than 0 builds the focus name, 2 giving "Tank2Bottle"; otherwise the
        // focus is the grid.
        if (!bottles.Ok)
            return fail(bottles.Message,
                        bottles.Tank ? QStringLiteral("Tank%1Bottle").arg(bottles.Tank) : QStringLiteral("Grid"),
                        bottles.Row >= 0 ? cows.at(bottles.Row) : QVariant());
    }
    return TPrmCheck();
}

namespace {

// The rows that codes 2, 4 or 5 excuse from the yield and bottle questions.
const QString kPrmNotExcused = QStringLiteral(" AND NOT (IFNULL(KDDIV1, 0) IN (2, 4, 5) OR IFNULL(KDDIV2, 0) IN (4, 5))");

} // namespace

std::pair<int, QVariant> TPrmData::BottlesWithoutYield(const TPrmHeader &h)
{
    // IFNULL lets a null yield count as none; a bare comparison would be unknown and the row would
    // be missed. The midday yield is considered just for a test with three milkings.
    const QString sql = QStringLiteral("FROM yr_mjolk WHERE KDKOPP <> 0 AND NOT (IFNULL(KGMJKV, 0) > 0)"
                                       " AND NOT (IFNULL(KGMJMO, 0) > 0)") +
                        (h.ThreeMilkings ? QStringLiteral(" AND NOT (IFNULL(KGMJMI, 0) > 0)") : QString()) + kPrmNotExcused;
    // The count and the first animal share one condition, so they always describe the same rows.
    // With a count of 0 no animal comes back.
    const int n = SqliteDb::selectValue(herd(), QStringLiteral("SELECT COUNT(*) ") + sql).toInt();
    return {n, SqliteDb::selectValue(herd(), QStringLiteral("SELECT IDBONR ") + sql +
                                                 QStringLiteral(" ORDER BY ANSIST, IDBONR LIMIT 1"))};
}

std::pair<int, QVariant> TPrmData::YieldsWithoutBottle(const TPrmHeader &h)
{
    // The opposite case: a yield but no bottle number above 0. The parenthesis opened here is
    // closed by whichever branch follows.
    const QString sql = QStringLiteral("FROM yr_mjolk WHERE NOT (IFNULL(IDKOPPNR, 0) > 0) AND (KGMJKV > 0 OR KGMJMO > 0") +
                        (h.ThreeMilkings ? QStringLiteral(" OR KGMJMI > 0)") : QStringLiteral(")")) + kPrmNotExcused;
    const int n = SqliteDb::selectValue(herd(), QStringLiteral("SELECT COUNT(*) ") + sql).toInt();
    return {n, SqliteDb::selectValue(herd(), QStringLiteral("SELECT IDBONR ") + sql +
                                                 QStringLiteral(" ORDER BY ANSIST, IDBONR LIMIT 1"))};
}

void TPrmData::RegisterAll(const TPrmHeader &h, const QDate &today)
{
    if (!uteMjolk.isActive())
        Open();
    // The SQL below reads and writes the stored rows, so an edit still in progress must be settled
    // before it starts.
    uteMjolk.checkBrowseMode();
    const QString testDate = h.DateText.trimmed();
    int nurseCows = 0;
    TSqlTransaction transaction;
    try {
        BeginSqlTransaction(herd(), transaction);
        // Part of the transaction, so the test date disappears again if a later step fails. It
        // also makes the header row current for the two reads that follow.
        SaveHeader(h, true, today);
        const QString idfor = uteprhuvud.value(QStringLiteral("IDBFOR")).toString();
        const QVariant idbes = uteprhuvud.value(QStringLiteral("IDBBES"));

        // UpdateMjolk: the start times of every cow row, then what her codes carry.
        SqliteDb::exec(herd(), QStringLiteral("UPDATE yr_mjolk SET TIMJKV = CASE WHEN KDKOEN = 2 THEN ? ELSE 0 END,"
                                              " TIMJMO = CASE WHEN KDKOEN = 2 THEN ? ELSE 0 END"),
                       {storedTime(h.EveningTime), storedTime(h.MorningTime)});
        QSqlQuery rows = SelectBound(herd(), QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DASIN,"
                                                            " KDDIV1, KDDIV2 FROM yr_mjolk ORDER BY ANSIST, IDBONR"));
        struct Cow {
            // The values stand in the same order as the question marks of keyWhere.
            QVariantList key;
            QVariant idbonr, dasin;
            bool nurse;
        };
        std::vector<Cow> cows;
        while (rows.next()) {
            // Rows are collected first and the query finished, because the loop below writes to
            // the database. Code 4 in either list marks a nurse cow.
            cows.push_back({{rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4)},
                            rows.value(5),
                            rows.value(6),
                            rows.value(7).toInt() == 4 || rows.value(8).toInt() == 4});
        }
        rows.finish();
        const QString keyWhere =
            QStringLiteral(" WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ?");
        for (const Cow &cow : cows) {
            nurseCows += cow.nurse;
            if (!cow.dasin.isNull()) {
                const QString dasin = cow.dasin.toString().left(10);
                const QVariant latest =
                    SqliteDb::selectValue(herd(), QStringLiteral("SELECT MAX(DAHAND) FROM yr_sin") + keyWhere, cow.key);
                // A drying off is added only if it is later than the latest one known, so
                // registering the same test twice does not store it twice. An animal without any
                // must exist in yr_harst before a first one is written.
                const bool add =
                    latest.isNull()
                        ? SqliteDb::selectValue(herd(), QStringLiteral("SELECT 1 FROM yr_harst") + keyWhere, cow.key)
                              .isValid()
                        : latest.toString().left(10) < dasin;
                if (add)
                    SqliteDb::exec(herd(),
                                   QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR,"
                                                  " DAHAND) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   cow.key + QVariantList{cow.idbonr, dasin});
            }
            // Stores the mark in the herd table, and insertRow gives such an animal code 4 in the
            // next test.
            if (cow.nurse)
                SqliteDb::exec(herd(), QStringLiteral("UPDATE yr_harst SET KDDJURTYP = 8") + keyWhere, cow.key);
        }

        // The one "PR" row: updated while unsent, else a new one with the next number.
        const QVariant unsent = SqliteDb::selectValue(
            herd(), QStringLiteral("SELECT ID FROM yr_sandcdb WHERE DASAND IS NULL AND IDFOR = ? AND IDBES = ?"
                                   " AND IDONR = 0 AND IDFAAR = 0 AND KDKOEN = 0 AND KDTYP = 'PR' ORDER BY ID LIMIT 1"),
            {idfor, idbes});
        if (unsent.isValid()) {
            SqliteDb::exec(herd(), QStringLiteral("UPDATE yr_sandcdb SET DAHAND = ? WHERE ID = ?"), {testDate, unsent});
        } else {
            // The running number is written back to the journal row it was taken from, in the same
            // transaction, so it is used up only if the new row is stored as well.
            const auto [headerRow, sendNo, runningNo] = NextQueueNumbers(herd());
            SqliteDb::exec(herd(), QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = ? WHERE rowid = ?"),
                           {runningNo, headerRow});
            SqliteDb::exec(herd(),
                           QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, KDAENDR,"
                                          " KDTYP, IDSANDNR, DAHAND) VALUES (?, ?, ?, 0, 0, 0, 1, 'PR', ?, ?)"),
                           {runningNo, idfor, idbes, sendNo, testDate});
        }
        CommitSqlTransaction(transaction);
    } catch (...) {
        RollbackIfActive(transaction);
        // After the rollback the table objects still hold what was undone, so they are read again,
        // each on its own so that one failure does not stop the other.
        for (TableDataSet *table : {&uteMjolk, &uteprhuvud}) {
            try {
                RefreshTable(*table, true);
            } catch (const std::exception &) {
            }
        }
        // These shared tables belong to the data module and are refreshed only where they are
        // open.
        for (TableDataSet *table : {&m_data.uteBesJourn, &m_data.uteSandCdb, &m_data.uteHarst}) {
            if (table->isActive())
                RefreshTable(*table, true);
        }
        throw;
    }
    // The statements above went past the table object, which would go on showing the old start
    // times.
    RefreshTable(uteMjolk, true);
    for (TableDataSet *table : {&m_data.uteBesJourn, &m_data.uteSandCdb}) {
        if (table->isActive())
            RefreshTable(*table, true);
    }
    // The shared animal table shows the nurse cows just marked.
    if (nurseCows && m_data.uteHarst.isActive())
        RefreshTable(m_data.uteHarst, true);
}

} // namespace Flinta

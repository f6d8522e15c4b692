/*
 * Prints a free report: OpenData reads the definition and columns and builds a TFreeReportLines,
 * which loads the report's rows and the herd tables into memory with maps by animal. For each row
 * PrintBody calls selectRow, which finds the animal's register row, journal entry, calvings and
 * services, and then line, which turns the columns into tab-separated cells. A cell is a plain
 * table field or is worked out by computed. selectRow must run before animalKey and line, because
 * both read the positions it leaves behind.
 */
#include "Frirap.h"

#include "BoundQuery.h"
#include "Clock.h"
#include "CodeTexts.h"
#include "Data.h"
#include "DataSetSql.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "HerdCodes.h"
#include "ReportCanvas.h"
#include "SwedishFormat.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace Flinta {

using PReport::ReportColumn;

namespace {

// The computed columns by FORKORT: the catalogue number each stands for.
const QHash<QString, int> &freeComputedColumns()
{
    // Keys must match the catalogue's FORKORT letter for letter. The number selects the case in
    // computed; a number without a case there, such as 301, prints an empty cell.
    static const QHash<QString, int> codes = {
        {QStringLiteral("DtKön"), 101},   {QStringLiteral("ID"), 102},       {QStringLiteral("Ras"), 103},
        {QStringLiteral("Akt"), 104},     {QStringLiteral("IDFar"), 106},    {QStringLiteral("IDMor"), 107},
        {QStringLiteral("Mjk"), 115},     {QStringLiteral("Köt"), 116},      {QStringLiteral("RasF"), 117},
        {QStringLiteral("RasM"), 118},    {QStringLiteral("GrpNr"), 130},    {QStringLiteral("Ålder"), 140},
        {QStringLiteral("Åld2"), 141},    {QStringLiteral("DiBes"), 150},    {QStringLiteral("1:bet"), 200},
        {QStringLiteral("Sisbet"), 201},  {QStringLiteral("Anvtjur"), 202},  {QStringLiteral("Bettyp"), 203},
        {QStringLiteral("Drstat"), 204},  {QStringLiteral("Brunst"), 209},   {QStringLiteral("Upplys"), 211},
        {QStringLiteral("#kalv"), 300},   {QStringLiteral("Inkdag"), 301},   {QStringLiteral("Inkdat"), 302},
        {QStringLiteral("Koald"), 303},   {QStringLiteral("KInt"), 304},     {QStringLiteral("Berkalv"), 305},
        {QStringLiteral("KdForlos"), 307}, {QStringLiteral("Kalvkön"), 310}, {QStringLiteral("UtOr"), 704},
        {QStringLiteral("Bior1"), 705},   {QStringLiteral("Bior2"), 706},
    };
    return codes;
}

struct TFreeWeight {
    const char *Occasion; // KDTILLF, "S" the latest
    bool WithDate;
    int Kind;             // KDHAND: 15 weighing, 16 chest girth
};

const QHash<QString, TFreeWeight> &freeWeightColumns()
{
    static const QHash<QString, TFreeWeight> weights = [] {
        QHash<QString, TFreeWeight> table;
        const struct {
            const char *Name;
            const char *Occasion;
        } occasions[] = {{"Fövi", "F"},   {"200", "200"}, {"365", "365"}, {"550", "550"},   {"Övrvi", "0"},
                         {"Bevi", "1"},   {"Avvi", "2"},  {"Instvi", "3"}, {"Betvi", "4"},  {"Klvvi", "5"},
                         {"Förvi", "8"},  {"Slutvi", "9"}, {"S.vi", "S"}};
        // Each occasion yields two columns: "200" prints the weight alone and "200da" the date
        // with it. The chest girth pair is added after the loop because it has kind 16.
        for (const auto &o : occasions) {
            const QString name = QString::fromUtf8(o.Name);
            table.insert(name, {o.Occasion, false, 15});
            table.insert(name + QStringLiteral("da"), {o.Occasion, true, 15});
        }
        table.insert(QStringLiteral("S.bro"), {"S", false, 16});
        table.insert(QStringLiteral("S.broda"), {"S", true, 16});
        return table;
    }();
    return weights;
}

const QHash<QString, QPair<QString, QString>> &freeGrowthColumns()
{
    // Each pair is the KDTILLF of the starting and the ending weighing, "S" meaning the latest:
    // "T2f200" runs from "F" to "200". The empty pair of "T2fbete" makes growthCell return an
    // empty cell.
    static const QHash<QString, QPair<QString, QString>> growth = {
        {QStringLiteral("TiföSvi"), {"F", "S"}},    {QStringLiteral("Fsvi"), {"8", "S"}},
        {QStringLiteral("Avsvi"), {"2", "S"}},      {QStringLiteral("FöAv"), {"F", "2"}},
        {QStringLiteral("T2sen"), {"200", "S"}},    {QStringLiteral("T2ff"), {"F", "8"}},
        {QStringLiteral("T2fa"), {"F", "2"}},       {QStringLiteral("T2fs"), {"F", "9"}},
        {QStringLiteral("T2ffs"), {"8", "9"}},      {QStringLiteral("T2as"), {"2", "9"}},
        {QStringLiteral("T2bete"), {"F", "1"}},     {QStringLiteral("T2fbete"), {QString(), QString()}},
        {QStringLiteral("T2is"), {"3", "9"}},       {QStringLiteral("T2f200"), {"F", "200"}},
        {QStringLiteral("T2f365"), {"F", "365"}},   {QStringLiteral("T2200365"), {"200", "365"}},
    };
    return growth;
}

// A field as the report prints it: nothing for Null, a whole number without decimals.
QString freeText(const QVariant &value) { return KeyText(value); }

// Text made of spaces counts as blank, just as Null does.
bool freeBlank(const QVariant &value) { return value.isNull() || !value.isValid() || freeText(value).trimmed().isEmpty(); }

// A code field that holds a code: not Null and not 0.
bool freeCodeSet(const QVariant &value) { return !freeBlank(value) && freeText(value) != QLatin1String("0"); }

// Builds the lookup key of the maps. Tables and lookups must both come through here, or the texts
// will not match. Callers that identify an animal by barn number put it in the second place and
// pass empty variants for the parts they leave out.
QString freeKey5(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr, const QVariant &kdkoen,
                 const QVariant &idfaar)
{
    return GroupMemberKey(freeText(idfor), freeText(idbes), freeText(idonr), freeText(kdkoen), freeText(idfaar));
}

// The key without sex, for mothers in the calving table and animals in the service table. The sex
// place stays empty, so these keys do not match those of freeKey5 for an animal with a sex.
QString freeKey4(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr, const QVariant &idfaar)
{
    return GroupMemberKey(freeText(idfor), freeText(idbes), freeText(idonr), QString(), freeText(idfaar));
}

QString freeIdentity(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr)
{
    return PadLeft(freeText(idfor), 2) + u'-' + PadLeft(freeText(idbes), 6) + u'-' + PadLeft(freeText(idonr), 4);
}

// When just the second part is set, that breed stands alone. When the first is set, both are
// written with "x" between them, a Null second part being read as code 0.
QString freeBreed(const QVariant &part1, const QVariant &part2)
{
    if (!freeCodeSet(part1))
        return freeCodeSet(part2) ? RasText(part2.toInt()) : QString();
    return RasText(part1.toInt()) + u'x' + RasText(part2.toInt());
}

// A bull's identity by its kind, characters counted from 1 as in BETJURID.
QString freeBullText(const QString &b, const QString &kind)
{
    // Both ends are included: part(4, 11) is mid(3, 8), eight characters. Positions past the end
    // of a short text give less or nothing.
    const auto part = [&b](int from, int to) { return b.mid(from - 1, to - from + 1); };
    const auto breed = [&] {
        bool ok = false;
        const int code = part(1, 2).trimmed().toInt(&ok);
        return RasText(ok ? code : 0);
    };
    // Character 12 is skipped: "SWE12345678 0001" becomes "SE 12345678-0001".
    if (kind == QLatin1String("F")) {
        const QString country = part(1, 3) == QLatin1String("SWE") ? QStringLiteral("SE") : part(1, 3);
        return country + u' ' + part(4, 11) + u'-' + part(13, 16);
    }
    if (kind == QLatin1String("S")) {
        // Characters 3 to 5 hold the country. A Swedish bull is shown without it, by breed and
        // characters 6 to 11; others keep everything from character 3 to 18.
        const QString at3 = part(3, 5);
        if (at3 != QLatin1String("SWE") && at3 != QLatin1String("SE "))
            return breed() + u' ' + part(3, 18);
        return breed() + u' ' + part(6, 11);
    }
    // "123456" becomes "12-3456".
    if (kind == QLatin1String("T"))
        return part(1, 2) + u'-' + part(3, 6);
    // "12345678" becomes "12*34 5678".
    if (kind == QLatin1String("O"))
        return part(1, 2) + u'*' + part(3, 4) + u' ' + part(5, 8);
    return QString();
}

// Cuts a value to its ten date characters, dropping a time part, before padding it to that width.
QString freeDatePadded(const QVariant &value) { return PadLeft(freeText(value).left(10), 10); }

} // namespace

// ---- Rows in memory -----------------------------------------------------------------------

void TFreeTable::load(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // Straight through SQLite's statement: a whole herd's tables are read per print.
    SqliteStatement statement(db, sql);
    statement.bindAll(values);
    m_fields.clear();
    m_rows.clear();
    const int columns = statement.columnCount();
    // Field names are stored in upper case, so lookups must use upper case too; cell converts the
    // catalogue's names for this reason.
    for (int i = 0; i < columns; ++i)
        m_fields.insert(statement.columnName(i).toUpper(), i);
    while (statement.step()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(statement.value(i, FieldType::Unknown));
        m_rows.push_back(std::move(row));
    }
}

struct TFreeReportLines::Data {
    QSqlDatabase herd;
    TFreeTable rows, harst, journal, calvings, services, weighings;
    // These maps hold row numbers in the tables above, one per key, and so go stale if a table is
    // loaded again. When two rows share a key, the one inserted last stays.
    QHash<QString, int> harstByKey, harstByCalf, lastJournal;
    // The lists keep the order in which the rows were loaded. The code that takes the first or
    // last element as earliest or latest depends on the ORDER BY in the constructor.
    QHash<QString, QList<int>> calvingsByMother, servicesByAnimal, weighingsByAnimal, groups;
    // Filled on demand by computed, so a loss code shared by many animals is looked up once.
    QHash<int, QString> flossTexts;
};

// Loads whole tables up front so that selectRow needs no query per row. The report's own rows come
// first, and a faulty condition row throws before the herd tables are read.
TFreeReportLines::TFreeReportLines(const QSqlDatabase &herd, const TFreeReportDef &def,
                                   const std::vector<ReportColumn> &columns)
    : d(std::make_unique<Data>()), m_def(def), m_columns(columns)
{
    d->herd = herd;
    const TFreeRowSource source = FreeReportRowSource(herd, def.Type);
    const QList<TFreeCondition> conditions = FreeReportConditions(def.Filters, source);
    QVariantList values;
    // The list is both filled by FreeReportSelect and passed on to load in one call. This works
    // because load takes it by reference and reads it after its arguments are evaluated; a
    // parameter taken by value could be copied while still empty.
    d->rows.load(herd, FreeReportSelect(source, conditions, FreeReportOrder(def.Type, def.Sort), values), values);

    // Each table once, into maps by animal.
    d->harst.load(herd, QStringLiteral("SELECT * FROM yr_harst"));
    for (int r = 0; r < d->harst.count(); ++r) {
        const auto v = [&](const char *name) { return d->harst.value(r, name); };
        d->harstByKey.insert(freeKey5(v("IDFOR"), v("IDBES"), v("IDONR"), v("KDKOEN"), v("IDFAAR")), r);
        // A second way to the register, by barn number, sex and IDFAAR, which calfCategory uses to
        // find the calf of a calving.
        d->harstByCalf.insert(freeKey5(QVariant(), v("IDBONR"), QVariant(), v("KDKOEN"), v("IDFAAR")), r);
    }
    // insert replaces an earlier row with the same key, so with this order the entry with the
    // highest IDNRHAND remains as the animal's last one.
    d->journal.load(herd, QStringLiteral("SELECT * FROM yr_journal ORDER BY IDNRHAND"));
    for (int r = 0; r < d->journal.count(); ++r) {
        const auto v = [&](const char *name) { return d->journal.value(r, name); };
        d->lastJournal.insert(freeKey5(v("IDFOR"), v("IDBES"), v("IDONR"), v("KDKOEN"), v("IDFAAR")), r);
    }
    // The date order makes the first and last element of a mother's list her earliest and latest
    // calving, which selectRow and the calving interval rely on.
    d->calvings.load(herd, QStringLiteral("SELECT * FROM yr_kalvning ORDER BY DAKALVN"));
    for (int r = 0; r < d->calvings.count(); ++r) {
        const auto v = [&](const char *name) { return d->calvings.value(r, name); };
        d->calvingsByMother[freeKey4(v("IDFORM"), v("IDBESM"), v("IDONRM"), v("IDFAARM"))].append(r);
    }
    // Date order is needed by selectRow, where the latest status wins, and by the first and last
    // service columns.
    d->services.load(herd, QStringLiteral("SELECT * FROM yr_betinsdr ORDER BY DAINSBET, KDINSBET"));
    for (int r = 0; r < d->services.count(); ++r) {
        const auto v = [&](const char *name) { return d->services.value(r, name); };
        d->servicesByAnimal[freeKey4(v("IDFOR"), v("IDBES"), v("IDONR"), v("IDFAAR"))].append(r);
    }
    // Date order lets weightCell and growthCell take the last matching row as the latest weighing.
    d->weighings.load(herd, QStringLiteral("SELECT * FROM yr_vagning ORDER BY DAHAND"));
    for (int r = 0; r < d->weighings.count(); ++r) {
        const auto v = [&](const char *name) { return d->weighings.value(r, name); };
        d->weighingsByAnimal[freeKey5(QVariant(), v("IDBONR"), QVariant(), v("KDKOEN"), v("IDFAAR"))].append(r);
    }
    QSqlQuery groups = SelectBound(
        herd, QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDGRPNR FROM yr_grpdjur ORDER BY rowid"));
    while (groups.next())
        d->groups[freeKey5(groups.value(0), groups.value(1), groups.value(2), groups.value(3), groups.value(4))].append(
            groups.value(5).toInt());
}

TFreeReportLines::~TFreeReportLines() = default;

int TFreeReportLines::rowCount() const { return d->rows.count(); }

QVariant TFreeReportLines::reg(const char *name) const { return d->harst.value(m_reg, name); }

// In the journal report the printed row is itself the journal entry. The other types read the
// entry that selectRow found for the animal.
QVariant TFreeReportLines::jour(const char *name) const
{
    return m_def.Type == frtJournal ? d->rows.value(m_row, name) : d->journal.value(m_journal, name);
}

QVariant TFreeReportLines::calv(const char *name) const { return d->calvings.value(m_calving, name); }

// In the service report the printed row is the service. Otherwise m_serviceAt points into
// m_services; it is -1 when a last service was asked for and there is none, and that gives an
// empty value.
QVariant TFreeReportLines::serv(const char *name) const
{
    if (m_def.Type == frtServices)
        return d->rows.value(m_row, name);
    if (m_serviceAt < 0 || m_serviceAt >= m_services.size())
        return QVariant();
    return d->services.value(m_services.at(m_serviceAt), name);
}

// Clears what the previous row left and then finds the new animal's rows. The order matters: the
// register row comes first, because the journal, calving and service lookups use its identity.
void TFreeReportLines::selectRow(int row)
{
    QElapsedTimer timer;
    timer.start();
    m_row = row;
    FAnimalMissing = false;
    // Stays true in the service report, which does not look up a current calving; calving cells
    // are empty there.
    FNoCalving = true;
    FHasService = false;
    FServiceStatus = 0;
    FStrikeOut = false;
    m_reg = m_journal = m_calving = -1;
    m_calvings.clear();
    m_services.clear();
    m_serviceAt = 0;

    const auto v = [&](const char *name) { return d->rows.value(row, name); };
    // Service rows are looked up in the register as sex 2, the value under which the other columns
    // print "Kviga" or "Ko".
    const QVariant sex = m_def.Type == frtServices ? QVariant(2) : v("KDKOEN");
    const QString key = freeKey5(v("IDFOR"), v("IDBES"), v("IDONR"), sex, v("IDFAAR"));
    m_reg = d->harstByKey.value(key, -1);
    // Rows of the animal report come from the register itself, so the question is asked for the
    // other types.
    FAnimalMissing = m_def.Type != frtAnimals && m_reg < 0;
    // Strikes out an entry whose IDNRVISA is 0; a Null there does not count as 0.
    if (m_def.Type == frtJournal)
        FStrikeOut = !v("IDNRVISA").isNull() && v("IDNRVISA").toDouble() == 0;
    else
        // The animal's latest journal entry; a service of an animal missing from the
        // register finds it by the service's own identity.
        m_journal = d->lastJournal.value(m_reg >= 0 ? freeKey5(reg("IDFOR"), reg("IDBES"), reg("IDONR"), reg("KDKOEN"),
                                                               reg("IDFAAR"))
                                                    : key,
                                         -1);
    if (m_reg >= 0) {
        m_calvings = d->calvingsByMother.value(freeKey4(reg("IDFOR"), reg("IDBES"), reg("IDONR"), reg("IDFAAR")));
        if (m_def.Type == frtServices) {
            FHasService = true;
            FServiceStatus = v("KDREDRHU").toInt();
        } else {
            FNoCalving = m_calvings.isEmpty();
            m_calving = FNoCalving ? -1 : m_calvings.last();
            // Dates are compared as ISO text. An empty text means no calving, and then no service
            // is dropped for its date.
            const QString since = FNoCalving ? QString() : freeText(calv("DAKALVN"));
            for (int s : d->servicesByAnimal.value(freeKey4(reg("IDFOR"), reg("IDBES"), reg("IDONR"), reg("IDFAAR")))) {
                const QVariant date = d->services.value(s, "DAINSBET");
                // With a latest calving on 2024-03-10, a service on 2024-03-09 is dropped and one
                // on 2024-03-10 is kept. A service without a date is dropped as well.
                if (!since.isEmpty() && (date.isNull() || freeText(date) < since))
                    continue;
                // Later rows overwrite earlier ones, so the status is that of the latest row with
                // KDREDRHU above 0. In this branch FHasService is set by such a row and not by a
                // service alone.
                if (d->services.value(s, "KDREDRHU").toInt() > 0) {
                    FHasService = true;
                    FServiceStatus = d->services.value(s, "KDREDRHU").toInt();
                }
                // A row of kind 5 may set the status above but is not listed as a service, so the
                // first and last service columns pass it by.
                if (d->services.value(s, "KDINSBET").toInt() != 5)
                    m_services.append(s);
            }
        }
    } else if (m_def.Type == frtServices) {
        // The animal is not in the register, but the row itself still tells of a service and its
        // status.
        FHasService = true;
        FServiceStatus = v("KDREDRHU").toInt();
    }
    LookupNanoseconds += timer.nsecsElapsed();
}

// Gives the five identity parts in the order that PrintBody hands to InChosenGroups. A journal
// entry uses the register's identity when the animal is there, else its own.
QStringList TFreeReportLines::animalKey() const
{
    const auto v = [&](const char *name) {
        return m_def.Type == frtJournal && m_reg >= 0 ? freeText(reg(name)) : freeText(d->rows.value(m_row, name));
    };
    return {v("IDFOR"), v("IDBES"), v("IDONR"), m_def.Type == frtServices ? QStringLiteral("2") : v("KDKOEN"),
            v("IDFAAR")};
}

QString TFreeReportLines::line()
{
    // Each line starts at the first service. Cells can move this position, so the order of the
    // columns matters: a plain service field placed after "Sisbet" shows the last service, and one
    // placed before it the first.
    m_serviceAt = 0;
    QString text;
    // Each cell has a tab in front, the first one too. An empty cell still adds its tab, which
    // keeps the later cells in their columns.
    for (const ReportColumn &column : m_columns)
        text += u'\t' + cell(column);
    return text;
}

QString TFreeReportLines::cell(const ReportColumn &column)
{
    // A column without a table is worked out by its FORKORT; the others name a table and a field
    // to copy.
    if (column.tabell.isEmpty())
        return computed(column);
    const QString table = column.tabell.toLower();
    // Held in a variable because the pointers from constData below are valid just as long as this
    // array lives.
    const QByteArray field = column.tabcol.toUpper().toLatin1();
    // Register fields are blank for an animal missing from the register, while journal and service
    // fields can still be printed from the row or its journal entry.
    if (table == QLatin1String("harst"))
        return FAnimalMissing ? QString() : freeText(reg(field.constData()));
    if (table == QLatin1String("journal"))
        return freeText(jour(field.constData()));
    if (table == QLatin1String("kalvning"))
        return FNoCalving ? QString() : freeText(calv(field.constData()));
    if (table == QLatin1String("betinsdr"))
        return freeText(serv(field.constData()));
    return QString();
}

// FORKORT is tried as a weight, then as a growth, then as a numbered column; an unknown one gets
// -1 and ends as an empty cell. Besides returning text it may move m_serviceAt, which later cells
// of the same line see.
QString TFreeReportLines::computed(const ReportColumn &column)
{
    if (const auto weight = freeWeightColumns().find(column.forkort); weight != freeWeightColumns().end())
        return FAnimalMissing ? QString()
                              : weightCell(QString::fromLatin1(weight->Occasion), weight->WithDate, weight->Kind);
    if (const auto growth = freeGrowthColumns().find(column.forkort); growth != freeGrowthColumns().end())
        return FAnimalMissing ? QString() : growthCell(growth->first, growth->second);
    const int code = freeComputedColumns().value(column.forkort, -1);
    const bool lastOfS = code == 201 || code == 202 || code == 203 || code == 305;
    // "1:bet" moves to the first service, and 201, 202, 203 and 305 to the last; other columns
    // leave the position alone. With no services the last position is -1, which serv answers with
    // an empty value.
    if (m_def.Type != frtServices && (code == 200 || lastOfS))
        m_serviceAt = code == 200 ? 0 : int(m_services.size()) - 1;
    // m_services is not filled in the service report, where the row itself is the service, so its
    // emptiness says nothing there.
    const bool sEmpty = m_def.Type == frtServices ? false : m_services.isEmpty();

    // The two columns that say something of an animal missing from the register.
    if (code == 101) {
        if (!FAnimalMissing) {
            // Type 8 is tested before the sex and so wins over "Kviga" and "Ko".
            const int type = reg("KDDJURTYP").toInt();
            if (!reg("KDDJURTYP").isNull() && type == 8)
                return QStringLiteral("Am-/diko");
            if (reg("KDKOEN").toInt() == 2)
                return reg("KVKALV").toInt() < 1 ? QStringLiteral("Kviga") : QStringLiteral("Ko");
            // Null is turned into -1 because toInt would make it 0, which is printed as "Tjur".
            switch (reg("KDDJURTYP").isNull() ? -1 : type) {
            case 0: return QStringLiteral("Tjur");
            case 4: return QStringLiteral("Stut");
            case 5: return QStringLiteral("Avelstjur");
            default: return QString();
            }
        }
        if (jour("KDID").toInt() == 1)
            return jour("KDKOEN").toInt() == 2 ? QStringLiteral("Kviga") : QStringLiteral("Tjur");
        return QString();
    }
    if (code == 102) {
        QString id;
        if (!FAnimalMissing)
            id = freeIdentity(reg("IDFOR"), reg("IDBES"), reg("IDONR"));
        else if (jour("KDID").toInt() == 1)
            id = QStringLiteral("Dödfödd");
        else
            id = freeIdentity(jour("IDFOR"), jour("IDBES"), jour("IDONR"));
        const QString association = freeText(jour("IDFOR"));
        const bool hasJournal = m_def.Type == frtJournal || m_journal >= 0;
        // The comparison is by text. "23" lies between the bounds and gets no ending; "00", "99"
        // and "SE" lie outside and have IDKONTSIFF added, provided that there is a journal entry
        // to take it from.
        if (hasJournal && !(association > QLatin1String("00") && association < QLatin1String("99")))
            id += u'-' + freeText(jour("IDKONTSIFF"));
        return id;
    }
    // After this line the cases can read the register without asking whether the animal is there;
    // 704 makes that test itself.
    if (FAnimalMissing && code != 704)
        return QString();

    const QDate today = Clock::Today();
    switch (code) {
    case 103: return freeBreed(reg("KDRASD1"), reg("KDRASD2"));
    case 104: return freeText(reg("KDAKTIV"));
    // The sire is written in the first form that the register has data for: IDTJC and IDKODNR with
    // up to seven characters of the name, then IDSTAMF with the breed in front, and last the
    // identity with IDFAARF. The order of the tests decides which wins when several are filled.
    case 106: {
        QString text;
        if (freeCodeSet(reg("IDTJC")) && freeCodeSet(reg("IDKODNR"))) {
            text = freeText(reg("IDTJC")) + u'-' + freeText(reg("IDKODNR"));
            if (!freeBlank(reg("BETJURNAMN")))
                text += u'-' + freeText(reg("BETJURNAMN")).left(7);
        } else if (freeCodeSet(reg("IDSTAMF"))) {
            // The breed prefix hangs on the second breed part. Without it IDSTAMF stands alone,
            // even if the first part is set.
            if (!freeCodeSet(reg("KDRASD2F")))
                text = freeText(reg("IDSTAMF"));
            else
                text = (freeCodeSet(reg("KDRASD1F")) ? RasText(reg("KDRASD1F").toInt()) + u'x' : QString())
                       + RasText(reg("KDRASD2F").toInt()) + u'-' + freeText(reg("IDSTAMF"));
        } else {
            text = ReportIdentityText(reg("IDFORF"), reg("IDBESF"), reg("IDONRF"));
            if (!freeBlank(reg("IDFAARF")))
                text += u'-' + freeText(reg("IDFAARF"));
        }
        return u' ' + text;
    }
    case 107:
        return ReportIdentityText(reg("IDFORM"), reg("IDBESM"), reg("IDONRM"));
    case 115: return reg("KDMJOLKPR").toBool() ? QStringLiteral(" X ") : QString();
    case 116: return reg("KDKOTTPR").toBool() ? QStringLiteral(" X ") : QString();
    case 117: return freeBreed(reg("KDRASD1F"), reg("KDRASD2F"));
    case 118: return freeBreed(reg("KDRASD1M"), reg("KDRASD2M"));
    case 130: return groupNumbers();
    case 140:
    case 141: {
        const QDate birth = FieldDate(reg("DAFOED"));
        if (!birth.isValid())
            return QString();
        const QDate out = FieldDate(reg("DAUTGANG"));
        // Age stops at the exit date for an animal that has left; for others it runs to today.
        const QDate end = out.isValid() ? out : today;
        if (code == 140)
            return QString::number(birth.daysTo(end));
        // An animal with no calvings gets its age in months and days, one with calvings in years,
        // months and days.
        return reg("KVKALV").toInt() < 1 ? AgeMonthsDaysText(0, birth, end) : AgeYearsMonthsDaysText(0, birth, end);
    }
    case 150: {
        const QDate in = FieldDate(reg("DAINGANG"));
        // The day of entry counts as day 1, so an animal that came in today shows 1.
        return in.isValid() ? QString::number(in.daysTo(today) + 1) : QString();
    }
    case 200:
    // Both columns read the same field; they differ by the service position set above.
    case 201: return sEmpty ? QString() : freeText(serv("DAINSBET"));
    case 202: {
        // Matters in the service report, where rows of kind 5 are printed; for the other types
        // selectRow has already left them out.
        if (sEmpty || serv("KDINSBET").toInt() == 5)
            return QString();
        return freeBullText(freeText(serv("BETJURID")), freeText(serv("KDTYPIDF")));
    }
    case 203: {
        if (!FHasService || sEmpty)
            return QString();
        const QString date = freeDatePadded(serv("DAINSBET"));
        switch (serv("KDINSBET").toInt()) {
        case 1: return QStringLiteral("Ins ") + date;
        case 2: return QStringLiteral("Bet ") + date;
        // Kind 3 is a period and prints its start and its end, the others a single date.
        case 3: return date + QStringLiteral(" - ") + freeDatePadded(serv("DASDATBP"));
        case 4: return QStringLiteral("ET ") + date;
        case 6: return QStringLiteral("Dji ") + date;
        // Remaining kinds show their date when KDREDRHU holds a status of 1 or more.
        default: return serv("KDREDRHU").toInt() >= 1 ? date : QString();
        }
    }
    case 204: return FHasService ? PregnancyCheckText(QString::number(FServiceStatus)) : QString();
    case 209: return FHasService ? HeatIntensityText(freeText(serv("KDBRUNST"))) : QString();
    case 211: return FHasService ? HeatSignText(freeText(serv("KDUPPLYS"))) : QString();
    case 300:
        if (reg("KDKOEN").toInt() == 1)
            return QString();
        // 99 in KVKALV marks an unknown number of calvings, which expectedCalving takes into
        // account as well.
        return reg("KVKALV").toInt() == 99 ? QStringLiteral("Okänt") : freeText(reg("KVKALV"));
    case 303: {
        const QDate birth = FieldDate(reg("DAFOED"));
        if (FNoCalving || !birth.isValid())
            return QString();
        // Age at the latest calving in months of 30.44 days: 913 days give 30.0.
        return SwedishFormat::Number(birth.daysTo(FieldDate(calv("DAKALVN"))) / 30.44, 1);
    }
    case 304: {
        const int calvings = reg("KVKALV").toInt();
        if (calvings <= 1)
            return QString();
        // The span between the first and last calving on record is divided by one less than the
        // count in KVKALV. Three calvings over 761 days give 761 / (2 * 30.44) = 12.5 months. With
        // no calving rows the span stays 0.
        qint64 span = 0;
        if (!m_calvings.isEmpty()) {
            const QDate first = FieldDate(d->calvings.value(m_calvings.first(), "DAKALVN"));
            const QDate last = FieldDate(d->calvings.value(m_calvings.last(), "DAKALVN"));
            if (first.isValid() && last.isValid())
                span = std::abs(first.daysTo(last));
        }
        return SwedishFormat::Number(double(span) / ((calvings - 1) * 30.44), 1);
    }
    case 305: return expectedCalving();
    case 307: {
        if (FNoCalving)
            return QString();
        const int floss = calv("KDFLOSS").toInt();
        if (!d->flossTexts.contains(floss))
            d->flossTexts.insert(floss, FlossText(d->herd, floss));
        return d->flossTexts.value(floss);
    }
    case 310: return calfCategory();
    case 704: {
        if (FAnimalMissing || freeBlank(reg("DAUTGANG")))
            return QString();
        // The animal has an exit date, but the journal entry being read is not an exit, so the
        // fixed text replaces the reason.
        if (freeText(jour("KDKATJ")) != QLatin1String("UTG"))
            return QStringLiteral("T-U");
        // The reason texts belong to the data module; without one the cell stays empty.
        return DataModule1 ? CutToLength(DataModule1->UtgOrsak().OrsakShortText(reg("KDUTGH").toInt(), false), 6)
                           : QString();
    }
    case 705:
    case 706: {
        const QVariant reason = reg(code == 705 ? "KDUTGB1" : "KDUTGB2");
        if (!freeCodeSet(reason) || !DataModule1)
            return QString();
        return BiorsakText(DataModule1->UtgOrsak(), reason.toInt(), true);
    }
    default: return QString(); // also "Inkdag" and "Inkdat": an empty cell keeps the rest in place
    }
}

// Joins the numbers with commas while the text fits in eight characters. Groups 12, 345 and 67
// give "12,345..", because "12,345,67" would be nine. The two dots come on top of the limit.
QString TFreeReportLines::groupNumbers()
{
    const QList<int> numbers =
        d->groups.value(freeKey5(reg("IDFOR"), reg("IDBES"), reg("IDONR"), reg("KDKOEN"), reg("IDFAAR")));
    QString text;
    for (int number : numbers) {
        const QString next = text.isEmpty() ? QString::number(number) : text + u',' + QString::number(number);
        if (next.size() > 8) {
            text += QStringLiteral("..");
            break;
        }
        text = next;
    }
    return text;
}

// Goes through the animal's rows of one kind in date order. "S" lets each match replace the one
// before and so ends at the latest; a named occasion stops at its first match.
QString TFreeReportLines::weightCell(const QString &occasion, bool withDate, int kind)
{
    const QList<int> rows =
        d->weighingsByAnimal.value(freeKey5(QVariant(), reg("IDBONR"), QVariant(), reg("KDKOEN"), reg("IDFAAR")));
    int found = -1;
    for (int r : rows) {
        if (d->weighings.value(r, "KDHAND").toInt() != kind)
            continue;
        if (occasion == QLatin1String("S"))
            found = r;
        else if (freeText(d->weighings.value(r, "KDTILLF")).trimmed() == occasion) {
            found = r;
            break;
        }
    }
    if (found < 0)
        return QString();
    // Chest girth is stored in KDMATT and weight in VIVAGN, so the kind chooses the field as well
    // as the rows.
    const QString value = freeText(d->weighings.value(found, kind == 16 ? "KDMATT" : "VIVAGN"));
    if (!withDate)
        return value;
    return freeText(d->weighings.value(found, "DAHAND")) + QStringLiteral(" - ") + PadLeft(value, 4);
}

// Daily growth between two occasions: from 40 to 200 in 200 days is 160 * 1000 / 200 = 800. The
// cell is empty when either weighing, its weight or its date is missing.
QString TFreeReportLines::growthCell(const QString &from, const QString &to)
{
    if (from.isEmpty())
        return QString();
    const QList<int> rows =
        d->weighingsByAnimal.value(freeKey5(QVariant(), reg("IDBONR"), QVariant(), reg("KDKOEN"), reg("IDFAAR")));
    // Returns the first row with the wanted KDTILLF, or for "S" the last row in date order; -1
    // when there is none.
    const auto occasion = [&](const QString &code) {
        int found = -1;
        for (int r : rows) {
            if (code == QLatin1String("S"))
                found = r;
            else if (freeText(d->weighings.value(r, "KDTILLF")).trimmed() == code)
                return r;
        }
        return found;
    };
    const int a = occasion(from);
    const int b = occasion(to);
    if (a < 0 || b < 0)
        return QString();
    const QVariant wa = d->weighings.value(a, "VIVAGN");
    const QVariant wb = d->weighings.value(b, "VIVAGN");
    const QDate da = FieldDate(d->weighings.value(a, "DAHAND"));
    const QDate db = FieldDate(d->weighings.value(b, "DAHAND"));
    // Equal dates are refused because the day count below is the divisor.
    if (wa.isNull() || wb.isNull() || !da.isValid() || !db.isValid() || da == db)
        return QString();
    // Grams a day, fraction dropped; a loss leaves the cell empty, as in the weighing
    // reports.
    const qint64 grams = qint64(wb.toInt() - wa.toInt()) * 1000 / da.daysTo(db);
    return grams < 0 ? QString() : QString::number(grams);
}

QString TFreeReportLines::expectedCalving()
{
    if (m_reg < 0)
        return QString();
    // Through a look-up of its own, so that no row source moves.
    const QList<int> services =
        d->servicesByAnimal.value(freeKey4(reg("IDFOR"), reg("IDBES"), reg("IDONR"), reg("IDFAAR")));
    // The count decides which services matter. From 1 to 98 calvings, those before the latest
    // calving are left out; with 0, or with 99 for unknown, all dates are considered.
    const int calvings = reg("KVKALV").toInt();
    const QString latestCalving =
        m_calvings.isEmpty() ? QString() : freeText(d->calvings.value(m_calvings.last(), "DAKALVN"));
    int count = 0;
    QString latest;
    for (int s : services) {
        const QString date = freeText(d->services.value(s, "DAINSBET"));
        if (calvings >= 1 && calvings <= 98 && date < latestCalving)
            continue;
        const int kind = d->services.value(s, "KDINSBET").toInt();
        // Kinds 1, 2 and 6 each add one, held at 99. A period of kind 3 without an end date sets
        // 99 at once. Other rows are skipped and do not affect the latest date either.
        if (kind == 1 || kind == 2 || kind == 6)
            count = count == 99 ? 99 : count + 1;
        else if (kind == 3 && freeBlank(d->services.value(s, "DASDATBP")))
            count = 99;
        else
            continue;
        if (date > latest)
            latest = date;
    }
    // No counted service means no expected date, so the cell is empty.
    if (count == 0)
        return QString();
    // The second breed part is preferred, and the first is used when the second is 0 or Null.
    const int breed = reg("KDRASD2").toInt() != 0 ? reg("KDRASD2").toInt() : reg("KDRASD1").toInt();
    const QDate expected = ExpectedCalvingDate(breed, count, 0, FieldDate(latest), calvings == 0, Clock::Today());
    return expected.isValid() ? expected.toString(Qt::ISODate) : QString();
}

// Finds the calf of the animal's latest calving in the register by IDKOERA, the calving's KDKOEN
// and the year of its date, "2024" from "2024-03-10". A calf that is not in the register gives an
// empty cell.
QString TFreeReportLines::calfCategory()
{
    if (FNoCalving)
        return QString();
    const int calf = d->harstByCalf.value(
        freeKey5(QVariant(), calv("IDKOERA"), QVariant(), calv("KDKOEN"), freeText(calv("DAKALVN")).left(4)), -1);
    if (calf < 0)
        return QString();
    if (d->harst.value(calf, "KDKOEN").toInt() == 2)
        return d->harst.value(calf, "KVKALV").toInt() < 1 ? QStringLiteral("Kviga") : QStringLiteral("Ko");
    const QVariant type = d->harst.value(calf, "KDDJURTYP");
    // Must come before the switch, since toInt would read Null as 0 and print "Tjur".
    if (type.isNull())
        return QString();
    switch (type.toInt()) {
    case 0: return QStringLiteral("Tjur");
    case 4: return QStringLiteral("Stut");
    case 5: return QStringLiteral("Avelstjur");
    default: return QString();
    }
}

// ---- The form -------------------------------------------------------------------------------

std::vector<ReportColumn> FreeReportColumns(const QSqlDatabase &herd, int rapNr, int type)
{
    PReport::ColumnCatalogue catalogue;
    PReport::BuildAnimalColumns(catalogue, FreeReportGroup, type);
    std::vector<ReportColumn> columns;
    // Keeps the slot order as the column order. An id that the catalogue for this type does not
    // have is left out.
    for (int id : ReadFreeReportColumns(herd, rapNr))
        if (const ReportColumn *column = catalogue.findById(id))
            columns.push_back(*column);
    return columns;
}

TFriRappForm::TFriRappForm(const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("FriRappForm"), source, 0, parent)
{
    BlankLineOffset = 1;
}

TFriRappForm::~TFriRappForm() = default;

// Asks just whether a slot is filled, without building the catalogue. A database error is answered
// as no columns instead of being thrown to the caller.
bool TFriRappForm::HasColumns() const
{
    try {
        return !ReadFreeReportColumns(Source().HerdConnection(), Source().GetSelReport()).isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

void TFriRappForm::Readregdef()
{
    // The definition is read first because its type decides which catalogue the columns are taken
    // from.
    m_def = ReadFreeReportDef(Source().HerdConnection(), Source().GetSelReport());
    m_columns = FreeReportColumns(Source().HerdConnection(), m_def.RapNr, m_def.Type);
}

void TFriRappForm::OpenData()
{
    Readregdef();
    // Needs the definition and columns just read. All loading happens in this constructor, so
    // errors in the database or in a condition row are thrown from here.
    m_lines = std::make_unique<TFreeReportLines>(Source().HerdConnection(), m_def, m_columns);
}

void TFriRappForm::PrintHeaderLines(ReportCanvas &canvas)
{
    canvas.printCenter(QStringLiteral("Sorterat på ") + m_def.Sort, canvas.pageWidth() / 2);
    canvas.newLine();
}

void TFriRappForm::PrintBody(ReportCanvas &canvas)
{
    for (int row = 0; row < m_lines->rowCount(); ++row) {
        m_lines->selectRow(row);
        const QStringList key = m_lines->animalKey();
        // Tested before line is called, so no cells are worked out for animals outside the chosen
        // groups.
        if (!InChosenGroups(key.at(0), key.at(1), key.at(2), key.at(3), key.at(4)))
            continue;
        const QString line = m_lines->line();
        // Set anew for each printed row, so a struck-out entry does not affect the one after it.
        canvas.setStrikeOut(m_lines->FStrikeOut);
        PrintRow(canvas, line);
    }
    // Without this, a struck-out last row would leave the setting on for whatever is drawn next.
    canvas.setStrikeOut(false);
}

} // namespace Flinta

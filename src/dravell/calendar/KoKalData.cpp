/*
 * Supplies the rows of the cow and young-stock calendars and carries their edits to the herd
 * database. Open builds the table over INDAKT, chooses its filters by YoungStock and hangs the
 * calculated fields and date rules on its events. Entering edit renews the rules and notes the
 * row's previous dates; a post then writes the pending history and the row in one transaction,
 * while a cancel drops that history. The look-ups by row and field answer for values, titles,
 * colours, hints and write access. YoungStock must be set before Open, which picks filters, rules
 * and calculated fields by it.
 */
#include "KoKalData.h"

#include "DataSetFilter.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "DravellApplication.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "IndData.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <sqlite3.h>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <iterator>

namespace Dravell {

namespace {

// The herd table as the calendar writes it: the history the date rules collected for
// the row goes into the same transaction as the row itself, whichever way the post
// comes (the grid, the main window's navigator, a browse-mode check), and a failed
// post leaves both the database and the pending history as they were.
class TKoKalTable : public TableDataSet {
public:
    // Takes the owner's pointer by reference, not the rules object: renewRules puts a new object
    // behind that pointer, and the table has to write the pending events of the one in force.
    TKoKalTable(const QSqlDatabase &db, const QString &tableName, TGlobals &globals,
                std::unique_ptr<TDateRules> &rules, QObject *parent)
        : TableDataSet(db, tableName, parent), m_globals(globals), m_rules(rules)
    {
    }

protected:
    void writeInsert(DataSetRow &row) override
    {
        withHistory([&] { TableDataSet::writeInsert(row); });
    }
    void writeUpdate(const DataSetRow &oldRow, DataSetRow &row, const std::vector<bool> &changed) override
    {
        withHistory([&] { TableDataSet::writeUpdate(oldRow, row, changed); });
    }
    // An animal goes together with its test-day results: none is left without its animal.
    void writeDelete(const DataSetRow &row) override
    {
        const QString animal = row.values.value(fieldIndex(QStringLiteral("IDFODID"))).toString();
        RunInSqlTransaction(connection(), [&] {
            SqliteDb::exec(connection(), QStringLiteral("DELETE FROM ") + MakeTableName(2, QStringLiteral("INDPMFOD"))
                                             + QStringLiteral(" WHERE IDFODID = ?"),
                           {animal});
            TableDataSet::writeDelete(row);
        });
    }

private:
    // Saves the pending events and then runs the given write inside one transaction. An exception
    // from either leaves before the last line, so the events are still there when the user
    // corrects the row and posts again.
    template <typename Write>
    void withHistory(Write write)
    {
        RunInSqlTransaction(connection(), [&] {
            try {
                for (const TPendingEvent &event : m_rules->Pending())
                    m_globals.SaveUserEvent(event.Kind, event.AnimalId, event.OldDate, event.NewDate);
            } catch (const TavoError &e) {
                // The farmer's words first; the database's own reason helps support.
                throw TavoError(TDateRules::RecordError + QLatin1Char('\n') + e.message());
            }
            // Stands outside the try so that an error of the row itself is not given the wording
            // meant for the history.
            write();
        });
        // Comes after the transaction has returned; dropped any earlier, the events would be lost
        // if the commit failed.
        m_rules->DropPending();
    }

    TGlobals &m_globals;
    std::unique_ptr<TDateRules> &m_rules; // renewed while no row is in edit
};

// The server condition keeps exited animals and young stock out; the client filter says
// the same for the rows the calendar itself changes (a NULL mark passes "<> 'True'").
const QString kServerCondition = QStringLiteral(
    "((KDPAUTG IS NULL) OR (KDPAUTG = 'False')) AND ((KDUD Is NULL) OR (KDUD = 'False'))");
const QString kClientFilter = QStringLiteral("KDPAUTG <> 'True' AND KDUD <> 'True'");
// The young-stock calendar has only its client filter.
const QString kYoungClientFilter = QStringLiteral("KDPAUTG <> 'True' AND KDUD = 'True'");

TDateRules::THerdSettings herdSettings(const TBesFst &besFst)
{
    TDateRules::THerdSettings settings;
    settings.DryDaysCow = besFst.ANDASINKO;
    settings.DryDaysFirstCalver = besFst.ANDASINFK;
    settings.AskDryTreatment = besFst.KDFRSINBEH;
    return settings;
}

// The fields calcFields reads and writes, found once per open: every row of the herd
// passes there at each open and refresh.
#define KOKAL_CALC_FIELDS(X)                                                                       \
    X(PTSNR) X(IDDJGRP) X(IDFSTGRP) X(ANLAKT) X(DAINSBET) X(IDFODID) X(DAFOED) X(DAUTG) X(KDANV)    \
    X(KDRAS1) X(KDRAS2) X(ANINSBET) X(KDDRSTAT) X(DAKALV) X(KDMJKIND) X(REMJKIND) X(MIDBES)       \
    X(MIDFOR) X(MIDONR) X(MIDFAAR) X(FBETJUR) X(FIDTJC) X(FIDKODNR) X(FIDSTAM) X(FIDBES)          \
    X(FKDRAS1) X(FKDRAS2) X(FIDFOR) X(FIDONR) X(MFIDTJC) X(MFIDKODNR) X(MFIDSTAM) X(MFIDBES)      \
    X(MFKDRAS1) X(MFKDRAS2) X(MFIDFOR) X(MFIDONR) X(PTSNR_SF) X(IDDJGRP_SF) X(IDFSTGRP_SF)        \
    X(ANLAKT_SF) X(DAINSBET_SF) X(AALDER) X(KDKOEN) X(KDANVSTR) X(RASSTR) X(DABERKALV)            \
    X(DADRGIVINS) X(DRSTATSTR) X(SEID) X(IDFAAR) X(MJKINDEX) X(MSEID) X(FIDSTR) X(FIDURSPR)       \
    X(MFIDSTR) X(MFIDURSPR)

// Enumerators and names come from the same list, so an enumerator's value is the index of its name
// and of its entry in m_calcPositions: PTSNR is 0, IDDJGRP is 1 and so on. A field is added in the
// list alone.
enum class CalcField : int {
#define KOKAL_ENUM(name) name,
    KOKAL_CALC_FIELDS(KOKAL_ENUM)
#undef KOKAL_ENUM
    Count
};

constexpr const char *CalcFieldNames[] = {
#define KOKAL_NAME(name) #name,
    KOKAL_CALC_FIELDS(KOKAL_NAME)
#undef KOKAL_NAME
};
static_assert(std::size(CalcFieldNames) == size_t(CalcField::Count));

// The fields of a sire's identity: those of the sire and those of the dam's sire.
struct SireFields {
    CalcField tjc, codeNo, stam, herd, breed1, breed2, association, number;
};
using F = CalcField;
// The initialisers are positional, so their order must follow the members of SireFields. A swapped
// pair would still compile, since the members share one type.
constexpr SireFields SireOfAnimal{F::FIDTJC, F::FIDKODNR, F::FIDSTAM, F::FIDBES, F::FKDRAS1, F::FKDRAS2, F::FIDFOR, F::FIDONR};
constexpr SireFields SireOfDam{F::MFIDTJC, F::MFIDKODNR, F::MFIDSTAM, F::MFIDBES, F::MFKDRAS1, F::MFKDRAS2, F::MFIDFOR, F::MFIDONR};

// The identity of a sire or the dam's sire and what kind of identity it is, from the
// row's fields; the sire's name only for the sire. value gives a field's value.
template <typename Value>
void sireIdentity(const Value &value, const SireFields &fields, bool withName, QString &text, QString &kind)
{
    // Takes a pointer to a member, which lets the same code read the sire's fields or those of the
    // dam's sire.
    auto v = [&](CalcField SireFields::*field) { return value(fields.*field); };
    text.clear();
    kind.clear();
    const int tjc = v(&SireFields::tjc).toInt();
    const int codeNo = v(&SireFields::codeNo).toInt();
    const double stam = v(&SireFields::stam).toDouble();
    const double herd = v(&SireFields::herd).toDouble();
    // The first kind of identity that is filled wins, and null fields count as 0. With tjc 12 and
    // codeNo 345 the text is "12-345", whatever the other fields hold. When no case fits, text and
    // kind stay empty.
    if (tjc > 0 && codeNo > 0) {
        text = QString::number(tjc) + QLatin1Char('-') + QString::number(codeNo);
        if (withName) text += QStringLiteral("  ") + value(F::FBETJUR).toString();
        kind = QStringLiteral("Tjurcentral-Kodnr");
    } else if (stam > 0) {
        const QVariant breed1 = v(&SireFields::breed1);
        const QVariant breed2Value = v(&SireFields::breed2);
        const QString breed2 = breed2Value.isNull() ? QString() : QString::number(breed2Value.toInt());
        // The number is held as a double. Going through a 64-bit integer keeps its digits, where
        // QString::number on the double would turn 1234567 into 1.23457e+06.
        const QString number = QString::number(qint64(std::llround(stam)));
        // Breeds 1 and 2 with number 4567 give "1/2-4567"; with the first breed null or 0 it is
        // "2-4567". A null second breed leaves its place empty instead of showing 0.
        if (breed1.isNull() || breed1.toInt() == 0)
            text = breed2 + QLatin1Char('-') + number;
        else
            text = QString::number(breed1.toInt()) + QLatin1Char('/') + breed2 + QLatin1Char('-') + number;
        kind = QStringLiteral("Ras-Stamboksnr");
    } else if (herd > 0) {
        // An identity without its association is shown with association 0: the association
        // is the herd-register prefix, and a missing one must not turn into a huge number.
        const int association = qMax(0, v(&SireFields::association).toInt());
        text = FormatSeId(association, int(std::llround(herd)), v(&SireFields::number).toInt(), true);
        kind = QStringLiteral("SE-identitet");
    }
}

// Null becomes an invalid QDate, so callers need to test isValid() and nothing else.
QDate dateValue(const QVariant &v)
{
    return v.isNull() ? QDate() : v.toDate();
}

} // namespace

// Gives the smallest and largest number that can be typed in a column of the given width. The
// minus sign costs a place, so the range is not symmetrical: width 4 without decimals gives -999
// to 9999, and width 1 gives 0 to 9.
void OptionalNumberRange(int width, int decimals, double &minimum, double &maximum)
{
    if (decimals < 0 || decimals == 0) {
        // Without decimals the format still rounds to whole numbers, so the bounds are
        // those of the width alone.
        minimum = 1.0 - std::pow(10.0, width - 1);
        maximum = std::pow(10.0, width) - 1.0;
        return;
    }
    // The decimal point takes a place too. Width 5 with 2 decimals has scale 100: the minimum is
    // (1 - 1000) / 100 = -9.99 and the maximum (10000 - 1) / 100 = 99.99, both five characters
    // long.
    const double scale = std::pow(10.0, decimals);
    // Fractions such as 9.99 have no exact binary form, so the quotient is rounded to the wanted
    // decimals before it serves as a bound.
    minimum = RoundToDecimals(decimals, (1.0L - std::pow(10.0L, width - 2)) / scale);
    maximum = RoundToDecimals(decimals, (std::pow(10.0L, width - 1) - 1.0L) / scale);
}

TKoKalData::TKoKalData(TGlobals &globals, TDbGlobals &db, TIndDataDM *indData, QObject *parent)
    : QObject(parent), m_globals(globals), m_db(db), m_indData(indData)
{
}

TKoKalData::~TKoKalData()
{
    // A row still in edit is discarded, not posted. This is done in the destructor's body because
    // cancelling calls AfterCancel, which uses m_rules, and the members still exist here.
    if (m_table) {
        m_table->cancel();
        m_table->close();
    }
}

void TKoKalData::Open()
{
    Close();
    // Comes before the table is opened, so that the rows it reads already have their marks
    // cleared.
    ResetShowFlags();
    const QSqlDatabase herd = m_db.HerdConnection();
    m_besFst = std::make_unique<TBesFst>(this, herd);
    m_valfriDv = std::make_unique<TValfriDv>(this, &m_db);
    // The young stock has no expected calving.
    if (YoungStock) m_indData = nullptr;
    // Needs m_besFst, from which the rules take their herd settings.
    renewRules();
    if (m_indData) m_indData->ReopenDrGivIns();

    // The positions belong to the previous table. The set of calculated fields depends on
    // YoungStock, so they are resolved anew at the first row.
    m_calcPositions.clear();
    auto table = std::make_unique<TKoKalTable>(herd, MakeTableName(2, QStringLiteral("INDAKT")), m_globals,
                                               m_rules, this);
    table->setObjectName(QStringLiteral("uteIndAkt"));
    // Stored in the member before the fields are added, since addCalculatedFields works on
    // m_table.
    m_table = std::move(table);
    addCalculatedFields();
    // Fields and handlers must be in place before open(), which already runs calcFields on the
    // rows.
    m_table->OnCalcFields = [this](DataSet &row) { calcFields(row); };
    // The rules are renewed first and the dates taken after: renewing may replace the object, and
    // dates taken by the old one would go with it.
    m_table->AfterEdit = [this](DataSet &row) {
        renewRules();
        m_rules->TakePreviousDates(row);
    };
    m_table->AfterInsert = [this](DataSet &row) {
        renewRules();
        m_rules->TakePreviousDates(row);
    };
    // Pending events belong to the abandoned edit; if they stayed, the next post would write them
    // as history.
    m_table->AfterCancel = [this](DataSet &) { m_rules->DropPending(); };
    // calcFields gets the expected calving from m_indData, so its data is read again before the
    // rows are recalculated.
    m_table->BeforeRefresh = [this](DataSet &) {
        if (m_indData) m_indData->RefreshDrGivIns();
    };
    if (!YoungStock) m_table->setServerFilter(kServerCondition);
    m_table->setFilterText(YoungStock ? kYoungClientFilter : kClientFilter);
    m_table->setFiltered(true);
    m_table->open();
    // Entry 2 holds the sort order of the young-stock calendar and entry 1 that of the cow
    // calendar; when it is blank the rows are sorted by KO.
    const QString index = m_globals.SortIndexes[YoungStock ? 2 : 1].trimmed();
    m_db.SetIndex(*m_table, index.isEmpty() ? QStringLiteral("KO") : index);
    // After the index is set, so that the cursor stands on the first row of the chosen order.
    m_table->first();
    // Taken last: the marks cleared by ResetShowFlags count as writes of this connection, and a
    // state noted before them would make UnchangedSinceOpen answer false from the start.
    herdWriteState(m_changesAtOpen, m_versionAtOpen);
}

// Two counters are needed. sqlite3_total_changes64 counts the rows written through this
// connection, while data_version changes when another connection has committed. Both are -1 when
// there is no SQLite handle.
void TKoKalData::herdWriteState(qint64 &changes, qint64 &version) const
{
    changes = version = -1;
    const QSqlDatabase herd = m_db.HerdConnection();
    sqlite3 *handle = SqliteDb::handle(herd);
    if (!handle) return;
    changes = sqlite3_total_changes64(handle);
    version = SqliteDb::selectValue(herd, QStringLiteral("PRAGMA data_version")).toLongLong();
}

// Answers false when the state is unknown, so a caller reads again rather than trusting old rows.
// The counters see writes, not contents: a value changed and then changed back also gives false.
bool TKoKalData::UnchangedSinceOpen() const
{
    if (!m_table || !m_table->isActive() || m_changesAtOpen < 0) return false;
    qint64 changes = 0, version = 0;
    herdWriteState(changes, version);
    return changes == m_changesAtOpen && version == m_versionAtOpen;
}

// A row entering edit gets rules with the herd settings as they stand (the window reloads
// them on activation); nothing is pending between two rows, so nothing is lost.
TDateRuleSettings TKoKalData::ruleSettings() const
{
    return YoungStock ? TDateRuleSettings::YoungStockCalendar() : TDateRuleSettings::CowCalendar();
}

void TKoKalData::renewRules()
{
    const TDateRules::THerdSettings herd = herdSettings(*m_besFst);
    if (m_rules && m_rules->Pending().isEmpty()) {
        const TDateRules::THerdSettings &held = m_rulesHerd;
        if (held.DryDaysCow == herd.DryDaysCow && held.DryDaysFirstCalver == herd.DryDaysFirstCalver
            && held.AskDryTreatment == herd.AskDryTreatment)
            return;
        auto renewed = std::make_unique<TDateRules>(m_globals, ruleSettings(), herd);
        // Today and the callback live on the rules object and may have been set from outside, so
        // they are carried over to the new one.
        renewed->Today = m_rules->Today;
        renewed->OnDatesChanged = m_rules->OnDatesChanged;
        m_rules = std::move(renewed);
    } else if (!m_rules) {
        m_rules = std::make_unique<TDateRules>(m_globals, ruleSettings(), herd);
        m_rules->Today = Today;
    }
    m_rulesHerd = herd;
}

// Discards an open edit; a caller that wants to keep it calls PostEdits first. The table object
// stays but is inactive, which is why the other methods test isActive() and not just the pointer.
void TKoKalData::Close()
{
    if (!m_table) return;
    m_table->cancel();
    m_table->close();
}

void TKoKalData::Refresh()
{
    if (!m_table || !m_table->isActive()) return;
    // A row that cannot be posted stops the refresh, so what the user typed stays in the row to be
    // corrected.
    if (!PostEdits()) return;
    RefreshTable(*m_table, true);
}

void TKoKalData::ResetShowFlags()
{
    const QString table = MakeTableName(2, QStringLiteral("INDAKT"));
    // Marked animals are few and mostly none: one look spares reading the whole table.
    // The mark compares as the filter below compares it, true being stored as 1.
    if (!SqliteDb::selectValue(m_db.HerdConnection(),
                               QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE KDSHOVERI = ?)").arg(QuoteSqlIdentifier(table)),
                               {1})
             .toBool())
        return;
    // A plain TableDataSet of its own: clearing the marks runs no date rules and writes no
    // history, as the calendar's table would.
    TableDataSet shown(m_db.HerdConnection(), table);
    shown.setServerFilter(QStringLiteral("KDSHOVERI = 'True'"));
    shown.open();
    if (shown.isEmpty()) return;
    // In key order a posted row keeps its place, so the walk visits every row once.
    shown.setIndexFieldNames(QStringLiteral("IDFODID"));
    // One transaction for the whole walk: a failure leaves the marks as they were, and the posts
    // share a single commit.
    RunInSqlTransaction(m_db.HerdConnection(), [&] {
        for (shown.first(); !shown.eof(); shown.next()) {
            // A suckler cow that has not calved keeps its mark; in the young-stock calendar
            // every suckler cow keeps it.
            const QVariant lactation = shown.value(QStringLiteral("ANLAKT"));
            // In the cow calendar a lactation of exactly 0 keeps the mark of a suckler cow; a null
            // lactation or one from 1 up loses it.
            const bool suckler = shown.value(QStringLiteral("KDAMKO")).toBool();
            if (suckler && (YoungStock || (!lactation.isNull() && lactation.toInt() == 0)))
                continue;
            shown.edit();
            shown.setValue(QStringLiteral("KDSHOVERI"), false);
            shown.post();
        }
    });
}

// The names added here must also stand in KOKAL_CALC_FIELDS, because calcFields finds them through
// that list. A name missing on either side shows up as a "not found" error at the first row that
// uses it.
void TKoKalData::addCalculatedFields()
{
    for (const char *name : {"PTSNR_SF", "IDDJGRP_SF", "IDFSTGRP_SF", "ANLAKT_SF", "IDFAAR"})
        m_table->addCalculatedField(QString::fromLatin1(name), FieldType::SmallInt);
    for (const char *name : {"DAINSBET_SF", "DABERKALV", "DADRGIVINS"})
        m_table->addCalculatedField(QString::fromLatin1(name), FieldType::Date);
    for (const char *name : {"AALDER", "RASSTR", "DRSTATSTR", "SEID", "MJKINDEX", "MSEID", "FIDSTR", "FIDURSPR",
                             "MFIDSTR", "MFIDURSPR"})
        m_table->addCalculatedField(QString::fromLatin1(name), FieldType::Text);
    // In the cow calendar these two fields do not exist and their positions are negative. That
    // does no harm, as calcFields touches them under YoungStock alone.
    if (YoungStock) {
        m_table->addCalculatedField(QStringLiteral("KDKOEN"), FieldType::SmallInt);
        m_table->addCalculatedField(QStringLiteral("KDANVSTR"), FieldType::Text);
    }
}

// Resolved at the first row, when the table has its full set of fields, and kept until Open clears
// them. The order is that of CalcField, so the enumerator serves as index.
const std::vector<int> &TKoKalData::calcPositions(const DataSet &row)
{
    if (m_calcPositions.empty()) {
        for (const char *name : CalcFieldNames) m_calcPositions.push_back(row.fieldIndex(QString::fromLatin1(name)));
    }
    return m_calcPositions;
}

namespace {

// A field's position; a field the table lacks fails where it is used, as a look-up by
// name would.
int positionOf(const std::vector<int> &positions, CalcField field)
{
    const int position = positions[size_t(field)];
    if (position < 0)
        throw DbError(QStringLiteral("Field '%1' not found.").arg(QString::fromLatin1(CalcFieldNames[int(field)])));
    return position;
}

} // namespace

void TKoKalData::calcFields(DataSet &row)
{
    // Every row of the herd passes here at each open and refresh: the fields are found by
    // the positions resolved at the first row.
    const std::vector<int> &positions = calcPositions(row);
    auto get = [&](CalcField field) { return row.value(positionOf(positions, field)); };
    auto set = [&](CalcField field, const QVariant &value) { row.setValue(positionOf(positions, field), value); };
    // Gives the value or, when it is null, the fallback; with zeroToo a 0 counts as empty as well.
    // IDDJGRP needs that because AddAnimal stores 0 for no group, so such an animal sorts as 100.
    // A lactation of 0 is a real value and sorts first.
    auto orDefault = [&](CalcField name, int fallback, bool zeroToo) {
        const QVariant v = get(name);
        return (v.isNull() || (zeroToo && v.toInt() == 0)) ? QVariant(fallback) : v;
    };

    // Sort keys that put empty values last.
    set(F::PTSNR_SF, orDefault(F::PTSNR, 1000, false));
    set(F::IDDJGRP_SF, orDefault(F::IDDJGRP, 100, true));
    set(F::IDFSTGRP_SF, orDefault(F::IDFSTGRP, 100, false));
    set(F::ANLAKT_SF, orDefault(F::ANLAKT, 100, false));
    const QDate service = dateValue(get(F::DAINSBET));
    set(F::DAINSBET_SF, service.isValid() ? service : QDate(9999, 1, 1));

    const QString id = get(F::IDFODID).toString();
    // The identity's parts serve the SE identity, the sex and the birth year alike.
    int idAssociation = 0, idHerd = 0, idNumber = 0, idYear = 0, idSex = 0;
    // When the identity cannot be split, its parts are not used: SEID becomes empty, and the birth
    // year and the young stock's sex become null.
    const bool idSplit = SplitFodId(id, idAssociation, idHerd, idNumber, idYear, idSex);
    const int lactation = get(F::ANLAKT).toInt();
    const QDate birth = dateValue(get(F::DAFOED));
    const QDate exit = dateValue(get(F::DAUTG));
    // An animal that has left keeps the age it had on its exit date; for the others the age runs
    // up to Today.
    const QDate until = exit.isValid() ? exit : Today;
    set(F::AALDER, lactation < 1 || YoungStock ? AgeMonthsDaysText(0, birth, until)
                                              : AgeYearsMonthsDaysText(0, birth, until));
    if (YoungStock) {
        // -1 stands for an unknown sex and is stored as null, so the cell stays empty and CellHint
        // gives no text.
        const int sex = idSplit ? idSex : -1;
        set(F::KDKOEN, sex < 0 ? QVariant() : QVariant(sex));
        const QVariant use = get(F::KDANV);
        set(F::KDANVSTR, use.isNull() ? QVariant() : QVariant(KalvAnvShortText(use.toInt())));
    }

    const int breed1 = get(F::KDRAS1).toInt();
    const int breed2 = get(F::KDRAS2).toInt();
    set(F::RASSTR, RasCrossText(breed1, breed2));

    // Both stay null in the young-stock calendar, where Open has cleared m_indData, and when no
    // calving date can be worked out.
    QVariant expected, givingService;
    if (m_indData) {
        QDate used;
        const QDate calving = m_indData->GetExpectedCalvingEx(id, NonZeroOr(breed1, breed2), get(F::ANINSBET).toInt(),
                                                              get(F::KDDRSTAT).toInt(), dateValue(get(F::DAKALV)),
                                                              service, lactation < 1, used, Today);
        // The service is stored just with a valid calving date. CellColor and CellHint compare it
        // with DAINSBET to show that another service than the latest one led to the pregnancy.
        if (calving.isValid()) {
            expected = calving;
            if (used.isValid()) givingService = used;
        }
    }
    set(F::DABERKALV, expected);
    set(F::DADRGIVINS, givingService);

    set(F::DRSTATSTR, DrStatusText(get(F::KDDRSTAT).toInt()));
    set(F::SEID, (idSplit ? FormatSeId(idAssociation, idHerd, idNumber, true) : QString()).left(YoungStock ? 16 : 19));
    const int birthYear = idSplit ? idYear : -1;
    set(F::IDFAAR, birthYear < 0 ? QVariant() : QVariant(birthYear));
    set(F::MJKINDEX, MjIndexText(get(F::KDMJKIND).toString(), get(F::REMJKIND).toInt()));

    const double damHerd = get(F::MIDBES).toDouble();
    // A herd number below 1, which a null also gives, means that the dam has no identity to show.
    if (damHerd < 1) {
        set(F::MSEID, QVariant());
    } else {
        // With association 1, herd 123456, number 12 and year 98 the parts fit and are formatted
        // directly. Herd 1234567 exceeds six digits, so that dam goes through FormatFodId and
        // FodIdToSeId instead.
        const int association = get(F::MIDFOR).toInt();
        const int herd = int(std::llround(damHerd));
        const int number = get(F::MIDONR).toInt();
        const int year = get(F::MIDFAAR).toInt();
        // Parts that fill their places of a dam's identity exactly come back from it as
        // they went in; any other goes the whole way through the identity's text.
        const bool fits = association >= 0 && association <= 99 && herd >= 0 && herd <= 999999 && number >= 0 && number <= 9999
                          && year >= 0 && year <= 99;
        set(F::MSEID, fits ? FormatSeId(association, herd, number, true)
                           : FodIdToSeId(FormatFodId(association, herd, number, year, 2)));
    }

    QString text, kind;
    // The same two strings serve both calls; sireIdentity clears them first, so an animal without
    // a dam's sire does not inherit the sire's text.
    sireIdentity(get, SireOfAnimal, true, text, kind);
    set(F::FIDSTR, text.left(30));
    set(F::FIDURSPR, kind);
    sireIdentity(get, SireOfDam, false, text, kind);
    set(F::MFIDSTR, text);
    set(F::MFIDURSPR, kind);
}

// ---------------------------------------------------------------- columns

const QList<TKoKalColumn> &TKoKalData::DesignColumns()
{
    // The tilde in a title parts the two heading lines, and a title with an empty second line ends
    // in "~ ". Title builds the headings of the optional columns in the same form.
    static const QList<TKoKalColumn> columns = {
        {QStringLiteral("IDBONR"), QStringLiteral("Löp~nr"), 4, true},
        {QStringLiteral("DAFOED"), QStringLiteral("Födelse-~datum"), 8, false},
        {QStringLiteral("AALDER"), QStringLiteral("Ålder~år/mån/d"), 8, true},
        {QStringLiteral("PTSNR"), QStringLiteral("Pts~nr"), 4, true},
        {QStringLiteral("IDDJGRP"), QStringLiteral("Grp~nr"), 3, true},
        {QStringLiteral("IDFSTGRP"), QStringLiteral("Fst~alt"), 3, true},
        {QStringLiteral("RASSTR"), QStringLiteral("Ras~nr"), 5, true},
        {QStringLiteral("VILEVVIKT"), QStringLiteral("Lev~vikt"), 4, true},
        {QStringLiteral("KDHULL"), QStringLiteral("Hull~ "), 4, true},
        {QStringLiteral("DAHULL"), QStringLiteral("Hull~datum"), 8, false},
        {QStringLiteral("DAKALV"), QStringLiteral("Senaste~kalvning"), 8, false},
        {QStringLiteral("ANLAKT"), QStringLiteral("Kalvn~nr"), 4, true},
        {QStringLiteral("DABRUNST"), QStringLiteral("Senaste~brunst"), 8, false},
        {QStringLiteral("ANBRUNSTCY"), QStringLiteral("Brunst~cykel"), 5, true},
        {QStringLiteral("DAINSBET"), QStringLiteral("Senaste~Ins/bet"), 8, false},
        {QStringLiteral("ANINSBET"), QStringLiteral("Ins~nr"), 3, true},
        {QStringLiteral("DRSTATSTR"), QStringLiteral("Dräkt~status"), 6, false},
        {QStringLiteral("DABERKALV"), QStringLiteral("Beräknad~kalvning"), 8, false},
        {QStringLiteral("DASIN"), QStringLiteral("Sinläggn-~datum"), 8, false},
        {QStringLiteral("KDSINBEH"), QStringLiteral("Sintids-~behandlad"), 8, false},
        {QStringLiteral("KDUTSLAG"), QStringLiteral("Utsl~ "), 4, false},
        {QStringLiteral("DAUTG"), QStringLiteral("Utgångs-~datum"), 8, false},
        {QStringLiteral("DAINK"), QStringLiteral("Inköps-~datum"), 8, false},
        {QStringLiteral("KDAMKO"), QStringLiteral("Amko~ "), 5, false},
        {QStringLiteral("KDSHOVERI"), QStringLiteral("Visa kv/~amko"), 7, false},
        {QStringLiteral("SEID"), QStringLiteral("Födelseidentitet~ "), 16, false},
        {QStringLiteral("IDFAAR"), QStringLiteral("Föd~år"), 4, true},
        {QStringLiteral("MJKINDEX"), QStringLiteral("Index~ "), 5, true},
        {QStringLiteral("REKOINDEX"), QStringLiteral("Koindex~ "), 5, true},
        {QStringLiteral("BENAMN"), QStringLiteral("Namn~ "), 12, false},
        {QStringLiteral("MSEID"), QStringLiteral("Mor~ "), 16, false},
        {QStringLiteral("FIDSTR"), QStringLiteral("Far~ "), 25, false},
        {QStringLiteral("MFIDSTR"), QStringLiteral("Morfar~ "), 16, false},
    };
    return columns;
}

// Kept apart from DesignColumns because shared fields may differ in title and width: AALDER is
// headed without years, as calcFields writes months and days for young stock, and REKOINDEX is
// headed "NTM" instead of "Koindex".
const QList<TKoKalColumn> &TKoKalData::YoungStockColumns()
{
    static const QList<TKoKalColumn> columns = {
        {QStringLiteral("IDBONR"), QStringLiteral("Löp~nr"), 4, true},
        {QStringLiteral("KDKOEN"), QStringLiteral("Kön~ "), 3, true},
        {QStringLiteral("DAFOED"), QStringLiteral("Födelse-~datum"), 8, false},
        {QStringLiteral("AALDER"), QStringLiteral("Ålder~mån/d"), 7, true},
        {QStringLiteral("PTSNR"), QStringLiteral("Pts~nr"), 4, true},
        {QStringLiteral("IDDJGRP"), QStringLiteral("Grp~nr"), 3, true},
        {QStringLiteral("RASSTR"), QStringLiteral("Ras~nr"), 5, true},
        {QStringLiteral("KDANVSTR"), QStringLiteral("Anv~ "), 5, false},
        {QStringLiteral("VILEVVIKT"), QStringLiteral("Lev~vikt"), 4, true},
        {QStringLiteral("KDHULL"), QStringLiteral("Hull~ "), 4, true},
        {QStringLiteral("DAHULL"), QStringLiteral("Hull~datum"), 8, false},
        {QStringLiteral("DABRUNST"), QStringLiteral("Senaste~brunst"), 8, false},
        {QStringLiteral("ANBRUNSTCY"), QStringLiteral("Brunst~cykel"), 5, true},
        {QStringLiteral("DAINSBET"), QStringLiteral("Senaste~Ins/bet"), 8, false},
        {QStringLiteral("DAUTG"), QStringLiteral("Utgångs-~datum"), 8, false},
        {QStringLiteral("DAINK"), QStringLiteral("Inköps-~datum"), 8, false},
        {QStringLiteral("SEID"), QStringLiteral("Födelseidentitet~ "), 16, false},
        {QStringLiteral("IDFAAR"), QStringLiteral("Föd~år"), 4, true},
        {QStringLiteral("MJKINDEX"), QStringLiteral("Index~ "), 5, true},
        {QStringLiteral("REKOINDEX"), QStringLiteral("NTM~ "), 5, true},
        {QStringLiteral("MSEID"), QStringLiteral("Mor~ "), 16, false},
        {QStringLiteral("FIDSTR"), QStringLiteral("Far~ "), 25, false},
        {QStringLiteral("MFIDSTR"), QStringLiteral("Morfar~ "), 16, false},
        {QStringLiteral("BENAMN"), QStringLiteral("Namn~ "), 12, false},
    };
    return columns;
}

QStringList TKoKalData::OptionalFields()
{
    QStringList fields;
    // The four views of a slot stand together: VFDATE1, VFBOOL1, VFFLOAT1, VALFRIDV1, then VFDATE2
    // and so on. OptionalSlot reads these names back, so the prefixes must agree in both places.
    for (int n = 1; n <= TValfriDv::SlotCount; ++n) {
        const QString s = QString::number(n);
        fields << QStringLiteral("VFDATE") + s << QStringLiteral("VFBOOL") + s << QStringLiteral("VFFLOAT") + s
               << QStringLiteral("VALFRIDV") + s;
    }
    return fields;
}

// Returns the slot number of an optional field, or 0 for other fields, so the result can be used
// as a condition. kind is written on a match and otherwise left untouched; "vffloat3" gives slot 3
// and kind 3.
int TKoKalData::OptionalSlot(const QString &field, int *kind)
{
    static const struct {
        const char *prefix;
        int kind;
    } prefixes[] = {{"VFDATE", 1}, {"VFBOOL", 2}, {"VFFLOAT", 3}, {"VALFRIDV", 4}};
    const QString upper = field.toUpper();
    for (const auto &p : prefixes) {
        const QLatin1String prefix(p.prefix);
        if (!upper.startsWith(prefix)) continue;
        bool ok = false;
        const int slot = upper.mid(prefix.size()).toInt(&ok);
        // A prefix without a number, or with one outside 1 to SlotCount, is no optional field. The
        // search can end here because no prefix is the start of another.
        if (!ok || slot < 1 || slot > TValfriDv::SlotCount) return 0;
        if (kind) *kind = p.kind;
        return slot;
    }
    return 0;
}

QString TKoKalData::Title(const QString &field) const
{
    if (const int slot = OptionalSlot(field)) {
        // The headings come from m_valfriDv, which Open creates; before that an optional column
        // has no title.
        if (!m_valfriDv) return QString();
        const TValfriSlot &s = m_valfriDv->Slot(slot);
        QString title = s.Heading1 + QLatin1Char('~') + s.Heading2;
        // An empty second heading turns "Vikt~" into "Vikt~ ", the form the fixed columns use.
        if (title.endsWith(QLatin1Char('~'))) title += QLatin1Char(' ');
        return title;
    }
    for (const TKoKalColumn &column : Columns())
        if (column.Field.compare(field, Qt::CaseInsensitive) == 0) return column.Title;
    // A field that is in neither group is shown by its own name.
    return field;
}

QString TKoKalData::MessageTitle(const QString &field) const
{
    // Makes a one-line title for messages: "Senaste~brunst" becomes "Senaste brunst". "Hull~ "
    // would end in two spaces, which are cut off to leave "Hull".
    QString title = Title(field);
    title.replace(QLatin1Char('~'), QLatin1Char(' '));
    while (title.endsWith(QLatin1Char(' '))) title.chop(1);
    return title;
}

// ---------------------------------------------------------------- rows

int TKoKalData::RowCount() const
{
    return m_table && m_table->isActive() ? m_table->recordCount() : 0;
}

int TKoKalData::CurrentRow() const
{
    // Records are numbered from 1 and rows from 0, so record 1 is row 0; -1 means that no table is
    // open. SetCurrentRow adds the one back.
    return m_table && m_table->isActive() ? m_table->recNo() - 1 : -1;
}

bool TKoKalData::Editing() const
{
    return m_table && (m_table->state() == DataSetState::Edit || m_table->state() == DataSetState::Insert);
}

// Deletes the row under the cursor after asking, and returns true once it is gone. Refusals, a No
// and errors return false; errors are shown here and do not reach the caller.
bool TKoKalData::DeleteCurrentAnimal()
{
    if (!m_table || !m_table->isActive())
        return false;
    // A pending edit of the row goes with the row.
    if (Editing())
        CancelEdits();
    if (m_table->isEmpty())
        return false;
    try {
        const QString animal = m_table->value(QStringLiteral("IDFODID")).toString();
        // With 0 or null in KDMAN, stored results block the deletion. Other values, such as the 1
        // that AddAnimal writes, skip this test, and the results then go with the animal in
        // TKoKalTable::writeDelete.
        if (m_table->value(QStringLiteral("KDMAN")).toInt() == 0) {
            QSqlQuery results(m_db.HerdConnection());
            results.prepare(QStringLiteral("SELECT 1 FROM ") + MakeTableName(2, QStringLiteral("INDPMFOD"))
                            + QStringLiteral(" WHERE IDFODID = ? LIMIT 1"));
            results.addBindValue(animal);
            if (!results.exec())
                throw DbError(results.lastError().text());
            if (results.next()) {
                ShowMessageBox(QStringLiteral("Du kan inte radera ett djur som har\nfoder- eller avkastningsuppgifter!"),
                               mtInformation, mbOK);
                return false;
            }
        }
        // A pending edit has already been cancelled at this point, so a No leaves the row as it
        // was last stored, without the typed changes.
        if (ShowMessageBox(QStringLiteral("Radera djur?"), mtConfirmation, mbYes | mbNo) != mrYes)
            return false;
        m_table->remove();
        return true;
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return false;
    }
}

// Moves to the row, sets the values and posts them together. Moving posts the row that is left, so
// false may also mean that the earlier row could not be stored; nothing has been set in the new
// row then.
bool TKoKalData::SetValuesAndPost(int row, const QList<QPair<QString, QVariant>> &values)
{
    if (!SetCurrentRow(row))
        return false;
    try {
        // A row already in edit keeps its earlier changes, and the new values are posted together
        // with them.
        if (!Editing())
            m_table->edit();
        for (const auto &[field, value] : values)
            m_table->setValue(field, value);
    } catch (const std::exception &e) {
        // The edit is not cancelled: the row stays open with the values set before the failing
        // one, until it is posted or CancelEdits is called.
        MyExcept(e);
        return false;
    }
    // Sent before the post, so the grid also shows the new values when the post fails and the row
    // remains in edit.
    emit repaintNeeded();
    return post();
}

bool TKoKalData::AddAnimal(const TNewAnimal &animal, bool youngStock)
{
    // A pending edit of another row is stored first; if that fails, no animal is added and the
    // user stays with the row to correct.
    if (!m_table || !m_table->isActive() || !post())
        return false;
    try {
        // Read again so that the defaults below follow the herd settings as they are stored now.
        m_besFst->Load();
        const int sex = FodIdSex(animal.FodId);
        m_table->insert();
        m_table->setValue(QStringLiteral("IDFODID"), animal.FodId);
        m_table->setValue(QStringLiteral("IDBONR"), animal.LopNr);
        m_table->setValue(QStringLiteral("KDMAN"), 1);
        // Sex 1 gives use 2 and sex 2 gives use 1. IsReadOnly opens the heat and service dates for
        // sex 2 with use 1, so a new female can have them entered at once. With another sex KDANV
        // stays null.
        if (sex == 1 || sex == 2)
            m_table->setValue(QStringLiteral("KDANV"), sex == 1 ? 2 : 1);
        m_table->setValue(QStringLiteral("KDAMKO"), false);
        m_table->setValue(QStringLiteral("KDUTSLAG"), false);
        m_table->setValue(QStringLiteral("KDFKTILL"), m_besFst->KDFKTILL == 1);
        m_table->setValue(QStringLiteral("KDDRTILL"), m_besFst->KDDRTILL == 1);
        m_table->setValue(QStringLiteral("KDBERDAGFR"), m_besFst->ANBERDAGFR > 0);
        if (animal.Ras1 > 0)
            m_table->setValue(QStringLiteral("KDRAS1"), animal.Ras1);
        if (animal.Ras2 > 0)
            m_table->setValue(QStringLiteral("KDRAS2"), animal.Ras2);
        m_table->setValue(QStringLiteral("IDDJGRP"), 0);
        if (youngStock)
            m_table->setValue(QStringLiteral("KDUD"), true);
        m_table->post();
        RefreshTable(*m_table, true);
        // The refresh may move the cursor, so the new animal is looked up by its identity. The
        // result is not tested: an animal that belongs to the other calendar is filtered out here,
        // and true still means that it was stored.
        m_table->locate(QStringLiteral("IDFODID"), animal.FodId);
        return true;
    } catch (const std::exception &e) {
        // Unlike a failed change in SetValuesAndPost, a failed insert is cancelled, so that no
        // half-filled animal remains in the table.
        if (Editing())
            CancelEdits();
        MyExcept(e);
        return false;
    }
}

// Stores the row in edit, and returns true when there is nothing to store. An error is shown here
// and turned into false, so callers stop on false without a message of their own.
bool TKoKalData::post()
{
    if (!Editing()) return true;
    try {
        m_table->checkBrowseMode();
        return true;
    } catch (const std::exception &e) {
        MyExcept(e);
        return false;
    }
}

bool TKoKalData::PostEdits()
{
    return post();
}

void TKoKalData::CancelEdits()
{
    if (!m_table) return;
    m_table->cancel();
    if (m_rules) m_rules->DropPending();
}

// Leaving a row posts it, and a failed post keeps the cursor where it was. Asking for the current
// row returns true without posting, so an edit in progress goes on.
bool TKoKalData::SetCurrentRow(int row)
{
    if (!m_table || !m_table->isActive() || row < 0 || row >= RowCount()) return false;
    if (row == CurrentRow()) return true;
    if (!post()) return false;
    m_table->setRecNo(row + 1);
    return true;
}

// Reads by row number without going through SetCurrentRow, so painting cells does not post the row
// in edit.
QVariant TKoKalData::rowValue(int row, const QString &field) const
{
    if (!m_table || !m_table->isActive()) return {};
    return m_table->valueAt(row, m_table->fieldIndex(field));
}

QVariant TKoKalData::Value(int row, const QString &field) const
{
    return rowValue(row, field);
}

// Decides by column first and then by the animal. An inactive table and an unknown field both
// count as read-only, so a grid column without a field behind it cannot be typed in.
bool TKoKalData::IsReadOnly(int row, const QString &field) const
{
    if (!m_table || !m_table->isActive()) return true;
    const QString f = field.toUpper();
    const int index = m_table->fieldIndex(f);
    if (index < 0) return true;
    // Optional views are written through their slot's text.
    if (OptionalSlot(f) == 0 && m_table->fieldDef(index).calculated && f != QLatin1String("RASSTR")
        && !(YoungStock && f == QLatin1String("KDANVSTR")))
        return true;
    // Locked in both calendars, although they are stored fields and so pass the test for
    // calculated ones.
    if (f == QLatin1String("IDBONR") || f == QLatin1String("DAHULL")) return true;
    if (YoungStock) {
        // Only the heat and service dates belong to a female kept for breeding.
        if (f != QLatin1String("DABRUNST") && f != QLatin1String("ANBRUNSTCY") && f != QLatin1String("DAINSBET"))
            return false;
        const QVariant use = rowValue(row, QStringLiteral("KDANV"));
        // Writable for sex 2 with use 1, the pair AddAnimal gives a new female. A null use locks
        // the cell, also for a female.
        return !(FodIdSex(rowValue(row, QStringLiteral("IDFODID")).toString()) == 2 && !use.isNull() && use.toInt() == 1);
    }
    static const QStringList femaleOnly = {QStringLiteral("DAKALV"),   QStringLiteral("DABRUNST"),
                                           QStringLiteral("ANBRUNSTCY"), QStringLiteral("DAINSBET"),
                                           QStringLiteral("DASIN"),    QStringLiteral("KDAMKO"),
                                           QStringLiteral("KDSHOVERI")};
    if (femaleOnly.contains(f)) {
        const bool female = FodIdSex(rowValue(row, QStringLiteral("IDFODID")).toString()) == 2;
        const QVariant use = rowValue(row, QStringLiteral("KDANV"));
        return !(female && !use.isNull() && use.toInt() == 1);
    }
    // The calving number and the service number are open once the date they belong to, DAKALV or
    // DAINSBET, is filled in.
    if (f == QLatin1String("ANLAKT")) return rowValue(row, QStringLiteral("DAKALV")).isNull();
    if (f == QLatin1String("ANINSBET")) return rowValue(row, QStringLiteral("DAINSBET")).isNull();
    return false;
}

// Returns the text colour of a cell, or an invalid colour when no rule applies. The rules run one
// after another and a later one replaces an earlier: DAINK with KDDAINK set is blue, but in a row
// where KDMAN is 2 it ends up red. Moving a block therefore changes the result.
QColor TKoKalData::CellColor(int row, const QString &field, bool highlighted) const
{
    if (!m_table || !m_table->isActive() || row < 0 || row >= RowCount()) return {};
    const QString f = field.toUpper();
    auto date = [&](const char *name) { return dateValue(rowValue(row, QString::fromLatin1(name))); };
    auto flag = [&](const char *name) { return rowValue(row, QString::fromLatin1(name)).toBool(); };
    // On a highlighted row both colours give way to WindowColor; gray below has no such
    // replacement.
    const QColor marked = highlighted ? WindowColor : Blue;
    const QColor warned = highlighted ? WindowColor : Red;

    QColor color;
    if (YoungStock) {
        if ((f == QLatin1String("DAINK") && flag("KDDAINK")) || (f == QLatin1String("DAUTG") && flag("KDDAUTG")))
            color = marked;
        if ((f == QLatin1String("DAHULL") || f == QLatin1String("KDHULL")) && flag("KDHULLMAN")) color = marked;
        const QVariant origin = rowValue(row, QStringLiteral("KDMAN"));
        // Comes last for young stock and applies to the whole row, so it replaces the blue of a
        // marked date.
        if (!origin.isNull() && origin.toInt() == 2) color = warned;
        return color;
    }
    const QDate calving = date("DAKALV");
    // A drying-off date before the latest calving belongs to the lactation that has ended, so it
    // is grayed. The mark KDDASIN may still turn it blue below.
    if (f == QLatin1String("DASIN") && calving.isValid() && (!date("DASIN").isValid() || calving > date("DASIN")))
        color = Gray;
    static const struct {
        const char *field;
        const char *mark;
    } marks[] = {{"DAKALV", "KDDAKALV"}, {"DAINSBET", "KDDAINS"}, {"DASIN", "KDDASIN"}, {"DAINK", "KDDAINK"},
                 {"DAUTG", "KDDAUTG"}};
    for (const auto &m : marks)
        if (f == QLatin1String(m.field) && flag(m.mark)) color = marked;
    if (f == QLatin1String("DAHULL") || f == QLatin1String("KDHULL")) {
        const QDate scored = date("DAHULL");
        // A body score dated before the latest calving is out of date, and that warning goes
        // before the mark for KDHULLMAN.
        if (scored.isValid() && calving.isValid() && calving > scored)
            color = warned;
        else if (flag("KDHULLMAN"))
            color = marked;
    }
    const QVariant origin = rowValue(row, QStringLiteral("KDMAN"));
    if (!origin.isNull() && origin.toInt() == 2) color = warned;
    if (f == QLatin1String("DAINSBET")) {
        // Red here means that the pregnancy is reckoned from another service than the one shown;
        // CellHint makes the same comparison and names the date.
        const QDate giving = date("DADRGIVINS");
        if (giving.isValid() && giving != date("DAINSBET")) color = warned;
    }
    return color;
}

QColor TKoKalData::CellBackground(int row, const QString &field) const
{
    if (!YoungStock || !m_table || !m_table->isActive() || row < 0 || row >= RowCount()) return {};
    // The young-stock calendar has no KDSHOVERI column, so the yellow IDBONR cell is how the mark
    // can be seen there.
    if (field.compare(QLatin1String("IDBONR"), Qt::CaseInsensitive) == 0
        && rowValue(row, QStringLiteral("KDSHOVERI")).toBool())
        return Yellow;
    return {};
}

// Returns the tooltip of a cell, or an empty string when there is nothing to explain.
QString TKoKalData::CellHint(int row, const QString &field) const
{
    if (!m_table || !m_table->isActive() || row < 0 || row >= RowCount()) return {};
    const QString f = field.toUpper();
    if (YoungStock && f == QLatin1String("KDKOEN")) {
        const QVariant sex = rowValue(row, f);
        if (sex.isNull()) return {};
        return sex.toInt() == 1 ? QStringLiteral("Handjur") : sex.toInt() == 2 ? QStringLiteral("Hondjur") : QString();
    }
    if (f == QLatin1String("DAINSBET") && !YoungStock) {
        // Uses the test that colours the cell in CellColor, so a date that is red for this reason
        // also gets its explanation.
        const QDate giving = dateValue(rowValue(row, QStringLiteral("DADRGIVINS")));
        if (giving.isValid() && giving != dateValue(rowValue(row, QStringLiteral("DAINSBET"))))
            return QStringLiteral("Dräktighetsgivande seminering: ") + DateToShortText(giving);
        return {};
    }
    // The kind of identity that sireIdentity found, stored by calcFields beside the text; it tells
    // how a number such as "12-345" is to be read.
    if (f == QLatin1String("FIDSTR")) return rowValue(row, QStringLiteral("FIDURSPR")).toString();
    if (f == QLatin1String("MFIDSTR")) return rowValue(row, QStringLiteral("MFIDURSPR")).toString();
    return {};
}

} // namespace Dravell

/*
 * Supplies the coded choice lists of the exchange and checks single codes against them. Some lists
 * are fixed in the code, the others are read from tables in the Common schema through one shared
 * reader. The yes/no checks build the same list a caller would get and look for the code in it, so
 * list and check cannot drift apart. While a TCodeListScope lives, table lists read on its thread
 * are kept and reused, which spares a run of checks from repeating the queries. List getters let
 * database errors through as exceptions, whereas the checks turn them into a plain "not found".
 */
#include "ExchangeCodeLists.h"

#include "ExchangeItems.h"
#include "ExtUtils.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <stdexcept>

namespace Ulmora {

namespace {

// Ties a boolean column of a code table to the bit set in the entry's flags when that column is
// true.
struct TFlagColumn {
    const char *column;
    int bit;
};

// The lists read while a TCodeListScope lives, by connection, table and text flags.
thread_local std::map<QString, TCodeList> *t_keptLists = nullptr;

// Replaces the list with the table's rows, from the kept lists if possible. Table, column and
// order names go into the SQL as text because identifiers cannot be bound, so callers pass
// literals.
void fillFromTable(const QSqlDatabase &db, TCodeList &list, int flags, const char *table, const char *codeColumn,
                   const char *order, std::initializer_list<TFlagColumn> flagColumns)
{
    list.clear();
    QString key;
    if (t_keptLists) {
        // The key leaves out the code column, order and flag columns. That works because each
        // table has a single getter here; a second getter for the same table with other columns
        // would be handed the first one's list.
        key = db.connectionName() + QLatin1Char('|') + QLatin1String(table) + QLatin1Char('|') + QString::number(flags);
        const auto kept = t_keptLists->find(key);
        if (kept != t_keptLists->end()) {
            list = kept->second;
            return;
        }
    }
    QString sql = QStringLiteral("SELECT * FROM Common.") + QLatin1String(table);
    // The active flag is bound as a value; a quoted 'True' never equals a stored boolean.
    if (!(flags & clWithInactive))
        sql += QStringLiteral(" WHERE KDAKTIV = ?");
    sql += QStringLiteral(" ORDER BY ") + QLatin1String(order);
    QSqlQuery query(db);
    query.prepare(sql);
    if (!(flags & clWithInactive))
        query.addBindValue(true);
    // The list was cleared above, so it is empty when this throws, and nothing is kept for the
    // key.
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    while (query.next()) {
        const QString text = query.value(QLatin1String((flags & clShortText) ? "BETEXTK" : "BETEXTL")).toString();
        TCodeEntry entry;
        // Lookups compare LeadingInt of this text with the code, so a list meant for
        // activeEntryFlags must not be read with clNoCode.
        entry.text = (flags & clNoCode) ? text : query.value(QLatin1String(codeColumn)).toString() + u' ' + text;
        for (const TFlagColumn &f : flagColumns)
            if (query.value(QLatin1String(f.column)).toBool())
                entry.flags |= f.bit;
        if (query.value(QStringLiteral("KDAKTIV")).toBool())
            entry.flags |= cfActive;
        list.append(entry);
    }
    // Stored only after all rows are read, so a partial list is never kept. An empty result is
    // kept too and is not queried again.
    if (t_keptLists)
        (*t_keptLists)[key] = list;
}

bool fixedListHas(void (*fill)(QStringList &), int code)
{
    QStringList list;
    fill(list);
    for (const QString &entry : list)
        if (LeadingInt(entry) == code)
            return true;
    return false;
}

// The flags of the active entry with the code; -1 when none or on any error.
template <typename Fill>
int activeEntryFlags(Fill fill, int code) noexcept
{
    // The function is noexcept, so an exception from the query must be caught here or the program
    // would terminate. A caller cannot tell a database error from an unknown code.
    try {
        TCodeList list;
        fill(list);
        for (const TCodeEntry &entry : list)
            if (LeadingInt(entry.text) == code)
                return entry.flags;
    } catch (...) {
    }
    return -1;
}

} // namespace

// Scopes may nest: only the one that finds no map creates it and later deletes it, while inner
// ones share it. The pointer is per thread, so a scope must end on the thread where it began, and
// the outermost must end last. Table changes made meanwhile do not show in lists already kept.
TCodeListScope::TCodeListScope() : m_outermost(t_keptLists == nullptr)
{
    if (m_outermost)
        t_keptLists = new std::map<QString, TCodeList>;
}

TCodeListScope::~TCodeListScope()
{
    if (m_outermost) {
        delete t_keptLists;
        t_keptLists = nullptr;
    }
}

void TDDCodeLists::GetIdPrefixList(QStringList &list)
{
    list = QStringList{"SE", "1", "5", "6", "7", "8", "9", "13", "14", "15", "16", "30", "33", "37"};
}

void TDDCodeLists::GetSexList(QStringList &list)
{
    list = QStringList{QStringLiteral("1 Handjur (även stut)"), QStringLiteral("2 Hondjur")};
}

void TDDCodeLists::GetCalfSexList(QStringList &list)
{
    list = QStringList{QStringLiteral("1 Tjurkalv"), QStringLiteral("2 Kvigkalv")};
}

void TDDCodeLists::GetDiseaseCodeList(QStringList &list)
{
    list = QStringList{QStringLiteral("71 Kalvningsförlamning"), QStringLiteral("72 Kvarbliven efterbörd"),
                       QStringLiteral("73 Mastit"), QStringLiteral("74 Foderleda"), QStringLiteral("75 Klövsjukdom"),
                       QStringLiteral("76 Benlidande"), QStringLiteral("77 Spenskada"),
                       QStringLiteral("78 Sintidsbehandling"), QStringLiteral("79 Övrig sjukdom/behandling")};
}

void TDDCodeLists::GetHeatStrengthList(QStringList &list)
{
    list = QStringList{QStringLiteral("1 Mycket svaga"), QStringLiteral("2 Svaga"), QStringLiteral("3 Tydliga"),
                       QStringLiteral("4 Starka"), QStringLiteral("5 Mycket starka")};
}

// The codes have gaps, so a range test would not do: 74 and 76 are in the list, 75 is not. Numbers
// also overlap with the disease codes, where 71 means something else.
void TDDCodeLists::GetInseminationRemarkList(QStringList &list)
{
    list = QStringList{QStringLiteral("71 Tveksam brunst"), QStringLiteral("72 Ej brunstig (semineras ej)"),
                       QStringLiteral("73 Onormal flytning i samband med ins"),
                       QStringLiteral("74 Blodflytning (semineras)"), QStringLiteral("76 Insemineras i cervix"),
                       QStringLiteral("77 Diarré vid inseminationstillfället"), QStringLiteral("91 Abort"),
                       QStringLiteral("92 Ultraljudsundersökning"), QStringLiteral("99 Avser ej seminera djuret")};
}

void TDDCodeLists::GetPregnancyResultList(QStringList &list)
{
    list = QStringList{QStringLiteral("1 Ej dräktig (undersökt)"), QStringLiteral("2 Dräktig (undersökt)"),
                       QStringLiteral("3 Dräktig? (undersökt)"), QStringLiteral("21 Ej dräktig (ej undersökt)"),
                       QStringLiteral("22 Dräktig (ej undersökt)"), QStringLiteral("31 Ej dräktig, tjurbetäckt"),
                       QStringLiteral("32 Dräktig, tjurbetäckt"), QStringLiteral("33 Dräktig?, tjurbetäckt"),
                       QStringLiteral("41 Ej dräktig (ins i annan besättning)"),
                       QStringLiteral("42 Dräktig (ins i annan besättning)"),
                       QStringLiteral("43 Dräktig? (ins i annan besättning)")};
}

// Not a subset of the pregnancy results: code 3 is a doubtful pregnancy there but free mating
// here.
void TDDCodeLists::GetPregnancyStatusList(QStringList &list)
{
    list = QStringList{QStringLiteral("1 Ej dräktig (undersökt)"), QStringLiteral("2 Dräktig (undersökt)"),
                       QStringLiteral("3 Fri betäckning")};
}

void TDDCodeLists::GetDepartureCauseList(const QSqlDatabase &db, TCodeList &list, int flags)
{
    fillFromTable(db, list, flags, "yr_utgorsak", "IDKOD", "IDKOD",
                  {{"KDSALDLIV", cfSoldLiving}, {"KDSALDSLAKT", cfSoldSlaughter}, {"KDREGBIORS", cfNeedsSubCause},
                   {"KDREGMOTT", cfNeedsRecipient}});
}

void TDDCodeLists::GetDepartureSubCauseList(const QSqlDatabase &db, TCodeList &list, int flags)
{
    fillFromTable(db, list, flags, "yr_utgbiorsak", "IDKOD", "IDKOD", {});
}

void TDDCodeLists::GetBreedList(const QSqlDatabase &db, TCodeList &list, int flags)
{
    fillFromTable(db, list, flags, "yr_ras", "IDRAS", "IDRAS", {});
}

// Bit 1 is the one CalfUseFlag tests, so the two must change together.
void TDDCodeLists::GetCalfUseList(const QSqlDatabase &db, TCodeList &list, int flags)
{
    fillFromTable(db, list, flags, "yr_kalvanv", "IDKOD", "IDKOD", {{"KDLEVANDE", 1}});
}

void TDDCodeLists::GetCalvingEaseList(const QSqlDatabase &db, TCodeList &list, int flags)
{
    // Sorts by the last digit of the code, so 11 would come before 2. Codes with the same last
    // digit have no defined order among themselves.
    fillFromTable(db, list, flags, "yr_floss", "IDKOD", "IDKOD % 10", {{"KDKASTNING", 1}, {"KDTIDIGKLV", 2}});
}

bool TDDCodeLists::IsDepartureCause(const QSqlDatabase &db, int code)
{
    // Zero or more means found, as an entry may carry no flags beyond the active one; only -1
    // means absent.
    return activeEntryFlags([&](TCodeList &l) { GetDepartureCauseList(db, l, 0); }, code) >= 0;
}

bool TDDCodeLists::IsDepartureSubCause(const QSqlDatabase &db, int code)
{
    return activeEntryFlags([&](TCodeList &l) { GetDepartureSubCauseList(db, l, 0); }, code) >= 0;
}

bool TDDCodeLists::IsBreed(const QSqlDatabase &db, int code)
{
    // Short texts are enough, since only the code is compared. Within a scope this list is kept
    // apart from one read with other flags.
    return activeEntryFlags([&](TCodeList &l) { GetBreedList(db, l, clShortText); }, code) >= 0;
}

bool TDDCodeLists::IsCalfUse(const QSqlDatabase &db, int code)
{
    return activeEntryFlags([&](TCodeList &l) { GetCalfUseList(db, l, 0); }, code) >= 0;
}

bool TDDCodeLists::IsCalvingEase(const QSqlDatabase &db, int code)
{
    return activeEntryFlags([&](TCodeList &l) { GetCalvingEaseList(db, l, 0); }, code) >= 0;
}

bool TDDCodeLists::IsCalfSex(int code) { return fixedListHas(&GetCalfSexList, code); }
bool TDDCodeLists::IsDiseaseCode(int code) { return fixedListHas(&GetDiseaseCodeList, code); }
bool TDDCodeLists::IsHeatStrength(int code) { return fixedListHas(&GetHeatStrengthList, code); }
bool TDDCodeLists::IsInseminationRemark(int code) { return fixedListHas(&GetInseminationRemarkList, code); }
bool TDDCodeLists::IsPregnancyResult(int code) { return fixedListHas(&GetPregnancyResultList, code); }
bool TDDCodeLists::IsPregnancyStatus(int code) { return fixedListHas(&GetPregnancyStatusList, code); }

bool TDDCodeLists::CauseNeedsSubCause(const QSqlDatabase &db, int cause)
{
    const int flags = activeEntryFlags([&](TCodeList &l) { GetDepartureCauseList(db, l, 0); }, cause);
    // The sign must be tested first: -1 has all bits set, so an unknown cause would otherwise seem
    // to need a sub-cause.
    return flags >= 0 && (flags & cfNeedsSubCause);
}

// Returns -1 for an unknown or inactive cause or a failed query, so callers must check for a
// negative value before testing bits.
int TDDCodeLists::DepartureCauseFlags(const QSqlDatabase &db, int cause)
{
    return activeEntryFlags([&](TCodeList &l) { GetDepartureCauseList(db, l, 0); }, cause);
}

bool TDDCodeLists::CauseNeedsRecipient(const QSqlDatabase &db, int cause)
{
    const int flags = activeEntryFlags([&](TCodeList &l) { GetDepartureCauseList(db, l, 0); }, cause);
    return flags >= 0 && (flags & cfNeedsRecipient);
}

bool TDDCodeLists::CalfUseFlag(const QSqlDatabase &db, int calfUse)
{
    const int flags = activeEntryFlags([&](TCodeList &l) { GetCalfUseList(db, l, 0); }, calfUse);
    return flags >= 0 && (flags & 1);
}

void TDDCodeLists::FillEventTypeList(QComboBox &box)
{
    box.clear();
    // This order is the display order. Items carry only a name and no type number, so code that
    // maps a row back to a type depends on it: row 0 is type 11, row 1 is type 2.
    for (int type : {11, 2, 3, 4, 5, 20, 21, 6, 7, 8, 9, 10, 22, 12, 13}) {
        QString name;
        TDDEventItems::EventName(type, name);
        box.addItem(name);
    }
}

} // namespace Ulmora

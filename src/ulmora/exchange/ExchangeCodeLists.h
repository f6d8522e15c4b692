#pragma once
// The code lists imported codes are checked against: eight fixed lists and five read from the
// journal's code tables, whose rows carry flag bits (the entry's object value).
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QComboBox;

namespace Ulmora {

struct TCodeEntry {
    QString text; // code, a blank and a description
    int flags = 0;
};
using TCodeList = QList<TCodeEntry>;

// Text flags of the table-read lists.
constexpr int clNoCode = 1;        // leave the code out
constexpr int clShortText = 2;     // BETEXTK instead of BETEXTL
constexpr int clWithInactive = 4;  // inactive rows as well

// Entry flag bits.
constexpr int cfSoldLiving = 1;    // departure cause; the calf lives for calf uses; abortion for calving ease
constexpr int cfSoldSlaughter = 2; // departure cause; early calving for calving ease
constexpr int cfNeedsSubCause = 4;
constexpr int cfNeedsRecipient = 8;
constexpr int cfActive = 16;

// While one lives, each list read from the code tables is read once and then handed out
// again: for a run that checks thousands of events inside one transaction, which sees the
// code tables as they stood at its start all along. Scopes nest; the outermost one counts.
class TCodeListScope {
public:
    TCodeListScope();
    ~TCodeListScope();
    TCodeListScope(const TCodeListScope &) = delete;
    TCodeListScope &operator=(const TCodeListScope &) = delete;

private:
    bool m_outermost = false;
};

class TDDCodeLists {
public:
    TDDCodeLists() = delete;

    static void GetIdPrefixList(QStringList &list);
    static void GetSexList(QStringList &list);
    static void GetCalfSexList(QStringList &list);
    static void GetDiseaseCodeList(QStringList &list);
    static void GetHeatStrengthList(QStringList &list);
    static void GetInseminationRemarkList(QStringList &list);
    static void GetPregnancyResultList(QStringList &list);
    static void GetPregnancyStatusList(QStringList &list);

    // Read on the herd connection, whose attached common database holds the code tables.
    // Throw on a database error.
    static void GetDepartureCauseList(const QSqlDatabase &db, TCodeList &list, int flags);
    static void GetDepartureSubCauseList(const QSqlDatabase &db, TCodeList &list, int flags);
    static void GetBreedList(const QSqlDatabase &db, TCodeList &list, int flags);
    static void GetCalfUseList(const QSqlDatabase &db, TCodeList &list, int flags);
    static void GetCalvingEaseList(const QSqlDatabase &db, TCodeList &list, int flags);

    // Each test reads its list anew (active rows only) and answers false on any error.
    static bool IsDepartureCause(const QSqlDatabase &db, int code);
    static bool IsDepartureSubCause(const QSqlDatabase &db, int code);
    static bool IsBreed(const QSqlDatabase &db, int code);
    static bool IsCalfUse(const QSqlDatabase &db, int code);
    static bool IsCalvingEase(const QSqlDatabase &db, int code);
    static bool IsCalfSex(int code);
    static bool IsDiseaseCode(int code);
    static bool IsHeatStrength(int code);
    static bool IsInseminationRemark(int code);
    static bool IsPregnancyResult(int code);
    static bool IsPregnancyStatus(int code);
    static bool CauseNeedsSubCause(const QSqlDatabase &db, int cause);
    static bool CauseNeedsRecipient(const QSqlDatabase &db, int cause);
    // The flags (cf...) of a departure cause's row; -1 when the code lists have no such cause.
    static int DepartureCauseFlags(const QSqlDatabase &db, int cause);
    static bool CalfUseFlag(const QSqlDatabase &db, int calfUse);

    // The event kinds a user picks from, in the order the journal shows them.
    static void FillEventTypeList(QComboBox &box);
};

} // namespace Ulmora

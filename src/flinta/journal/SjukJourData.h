#pragma once
// The health and medicine journal yr_lsb and its code lists in the common database
// (diagnoses yr_koddiag, drugs yr_kodlak, names of veterinarians and treaters yr_vetbeh):
// the checks of an entry, the rows it writes, changes and deletes, and the small list
// edits the entry window offers. Widget-free, so a test calls it straight.
//
// Every code, text and name reaches SQL as a bound value. A registration for a group
// writes the rows of all its members in one transaction: all or none.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace Flinta {

// Journal types of IDKOD.
inline const QString LsbObligatory = QStringLiteral("O");
inline const QString LsbVoluntary = QStringLiteral("F");

// The fixed list of bacterial cultures, sorted the way the combo shows them.
QStringList LsbCultureTexts();
// The list's own spelling of the text (compared without regard to case), else empty.
QString SnapToListItem(const QStringList &items, const QString &text);

// The sort orders of the journal list: caption and index name.
struct TLsbSortOrder {
    QString Caption;
    QString IndexName;
};
QList<TLsbSortOrder> LsbSortOrders();
// "Händelsedatum (omvänt)" is chosen when the list opens.
constexpr int LsbDefaultSort = 3;

// The animal a row is written for.
struct TLsbAnimal {
    QString IdFor;
    qlonglong IdBes = 0;
    int IdOnr = 0;
    int KdKoen = 2;
    int IdFaar = 0;
    QVariant IdBonr; // Null when the animal has none
};

// What the entry window writes into a row besides the identity and the journal type.
struct TLsbFields {
    QString DateText; // yyyy-mm-dd as shown
    QString DiagCode, DiagText;
    bool JuvVF = false, JuvHF = false, JuvVB = false, JuvHB = false;
    QString Culture;
    QString DrugCode, DrugText, Dose;
    QString WithdrawalMilk, WithdrawalMeat, TreatmentDays; // digits or empty
    QString FirstDay, LastDay;                              // yyyy-mm-dd or empty
    QString Vet, Treater;
};

// Where a failed check puts the focus.
namespace LsbFocus {
inline const QString Group = QStringLiteral("Grupp");
inline const QString EarNo = QStringLiteral("Individnr");
inline const QString BarnNo = QStringLiteral("Löpnr");
inline const QString Date = QStringLiteral("Datum");
inline const QString DiagCode = QStringLiteral("Diagnoskod");
inline const QString DrugText = QStringLiteral("Läkemedel");
inline const QString DrugCode = QStringLiteral("Läkemedelskod");
} // namespace LsbFocus

struct TLsbCheck {
    QString Message; // empty: passed
    QString Focus;
    bool Cancelled = false; // a new drug code was refused: end without a message
    bool Ok() const { return Message.isEmpty() && !Cancelled; }
};

// The checks of the entry from the date on. newCode is "Ny kod"; createDrugCode is
// SkapaLakKod, run in its place among the checks (false: the user cancelled).
TLsbCheck CheckLsbFields(const QSqlDatabase &common, const TLsbFields &fields, const QDate &today, bool newCode,
                         const std::function<bool()> &createDrugCode);

// The first and last treatment day after leaving the days field: set only when the date
// and a number of days other than "0" are given and both days are still empty.
struct TLsbTreatmentDays {
    QString First, Last;
};
std::optional<TLsbTreatmentDays> LsbTreatmentDays(const QString &dateText, const QString &days,
                                                   const QString &first, const QString &last);

// ---- The journal rows -------------------------------------------------------------------

// Appends one row per animal in one transaction, each numbered one above the highest
// IDNRHAND read inside it; the numbers given. A failure undoes every row and goes on.
QList<qlonglong> InsertLsbRows(const QSqlDatabase &herd, const QList<TLsbAnimal> &animals, const QString &type,
                               const TLsbFields &fields);
// Rewrites the fields of a row (identity, sex and type stay).
void UpdateLsbRow(const QSqlDatabase &herd, qlonglong idNrHand, const TLsbFields &fields);
void DeleteLsbRow(const QSqlDatabase &herd, qlonglong idNrHand);

// The members of a group in the order IDFOR, IDBES, IDONR, IDFAAR, KDKOEN.
QList<TLsbAnimal> LsbGroupMembers(const QSqlDatabase &herd, int group);
// "IDGRPNR-BEGRP" per group in number order.
QStringList LsbGroupItems(const QSqlDatabase &herd);
// The ear numbers (identity order) and barn numbers above 0 (number order) of the
// animals of a sex, present or departed.
void LsbIdentityLists(const QSqlDatabase &herd, int sex, bool departed, QStringList &earNos, QStringList &barnNos);
// The n-th animal of that ear or barn number among those of the sex and presence.
std::optional<TLsbAnimal> LsbFindAnimal(const QSqlDatabase &herd, int sex, bool departed, bool byBarnNo,
                                        const QString &number, int occurrence);

// ---- The code lists ---------------------------------------------------------------------

struct TDiagnosis {
    qlonglong Id = 0;
    QString Code, Text;
};
// Every diagnosis code in code order (the drop-down), and the active ones.
QList<TDiagnosis> AllDiagnoses(const QSqlDatabase &common);
QList<TDiagnosis> ActiveDiagnoses(const QSqlDatabase &common, bool byText);
bool IsActiveDiagCode(const QSqlDatabase &common, const QString &code);
// A stored diagnosis by code and text, else by the code alone, else by the text alone.
std::optional<TDiagnosis> HittaDiagnosId(const QSqlDatabase &common, const QString &code, const QString &text);

QStringList DrugCodes(const QSqlDatabase &common);
// The non-empty drug texts in text order.
QStringList DrugTexts(const QSqlDatabase &common);
bool DrugCodeExists(const QSqlDatabase &common, const QString &code);
// The text of a code; empty when the code is unknown.
QString DrugTextOf(const QSqlDatabase &common, const QString &code);
// The code of the first drug with that text regardless of case; empty when none.
QString DrugCodeOfText(const QSqlDatabase &common, const QString &text);
bool DrugTextExists(const QSqlDatabase &common, const QString &text);
void InsertDrugCode(const QSqlDatabase &common, const QString &code, const QString &text);
// Removes the rows of that code (text); false on a database error.
bool TaBortLakKod(const QSqlDatabase &common, const QString &code);
bool TaBortLakText(const QSqlDatabase &common, const QString &text);

// Every name in name order; a stored name whose capitalised form differs is rewritten
// in that form on the way.
QStringList VetNames(const QSqlDatabase &common);
bool VetNameExists(const QSqlDatabase &common, const QString &name);
void InsertVetName(const QSqlDatabase &common, const QString &name);
bool TaBortVetNamn(const QSqlDatabase &common, const QString &name);

} // namespace Flinta

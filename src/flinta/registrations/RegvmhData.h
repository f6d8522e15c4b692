#pragma once
// Weighing, measuring and horn status of one animal at a time, without a window: the
// occasion and horn-status code tables, the checks of a registration in their order, the
// writing of the yr_vagning rows and the horn status with their send-queue rows in one
// transaction, the animal list of a walk and the group steps after a registration.
//
// One unsent queue row stands for every value of one kind an animal got on one day, so
// the queue row is added only when none exists and withdrawn only when no value of its
// kind is left for that animal and day.
#include "RegPattern.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <optional>

namespace Flinta {

struct TCodeText {
    QString Code;
    QString Text;
};

// Kinds of registration of the dialog ("Vikt", "Bröstomfång", "Enbart övriga uppgifter").
enum class TVmhKind { None, Weight, Girth, Other };

// The 13 weighing occasions in list order.
const QVector<TCodeText> &WeighingOccasionCodes();
// The 5 horn-status codes, the empty one first.
const QVector<TCodeText> &HornStatusCodes();
// The occasion list of a kind and sex (1 male, 2 female): entries "code padded to 4" +
// text; empty for "Enbart övriga uppgifter" or no kind.
QStringList OccasionList(TVmhKind kind, int sex);
// The code of an occasion entry ("F   Födelse" -> "F"; the blank entry -> "").
QString OccasionCodeOfEntry(const QString &entry);
// The horn-status list: code padded to 2 + text.
QStringList HornStatusList();
// Index of the default occasion in the list: "F" in a beef herd, else "0" for a weight;
// the "0" entry for a girth; -1 otherwise.
int DefaultOccasionIndex(TVmhKind kind, int sex, bool beefHerd);
// The last entry whose first 3 characters match the typed text (trimmed, upper-cased and
// cut or padded to 3); -1 when none does.
int Sok_index(const QStringList &entries, const QString &typed);
// The occasion's date window in days after birth; false for an occasion without one.
bool OccasionWindow(const QString &code, int &firstDay, int &lastDay);
// Whether the date lies in the occasion's window counted from the birth date; the window's
// days come back for the message. An occasion without a window always passes.
bool DatumTest(const QString &occasion, const QDate &date, QDate &first, QDate &last, const QDate &birth);
// Text of an occasion or horn-status code; empty for a code not in the table.
QString OccasionText(const QString &code);
QString HornStatusText(const QString &code);
// "Handjur" / "Hondjur" / "Saknas".
QString SexText(const QVariant &sex);
// "Am-/diko", "Kviga", "Ko", "Tjur", "Stut", "Avelstjur" or empty.
QString AnimalTypeText(const QVariant &sex, const QVariant &kddjurtyp, const QVariant &kvkalv);
// IDFOR-IDBES-IDONR with the check digit of a Swedish identity.
QString AnimalIdText(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr);

// The animal a registration is about, as read from yr_harst.
struct TVmhAnimal {
    QString IdFor;
    qlonglong IdBes = 0;
    int IdOnr = 0;
    int KdKoen = 0;
    int IdFaar = 0;
    int IdBonr = 0;
    QString KdAktiv;
    QDate DaFoed, DaUtgang, DaIngang;
    QVariantMap Row; // every column, for the group row
    QVariantList Key() const { return {IdFor, IdBes, IdOnr, KdKoen, IdFaar}; }
};

// Present (KDAKTIV "A" or "T") or, with departed, departed animal of this sex and barn number.
std::optional<TVmhAnimal> LocateVmhAnimal(const QSqlDatabase &herd, int sex, bool departed, const QString &barnNo);
// The animal by its key, whatever its state.
std::optional<TVmhAnimal> AnimalByKey(const QSqlDatabase &herd, const QVariantList &key);

// What the user entered.
struct TVmhEntry {
    QString EarNo, BarnNo;
    int Sex = 2;
    bool Departed = false;
    TVmhKind Kind = TVmhKind::Weight;
    bool HasOccasion = true;
    QString Occasion; // code of the chosen entry
    QString DateText;
    QString Weight, Girth, Testicle, Cross;
    QString Horn; // code; empty for no horn status
    bool AlsoWeaning = false; // "Även Avvänjningsvikt" shown and ticked
    bool Also200 = false;     // "Även 200-dagars vikt" shown and ticked
    bool EarNoUsedLast = false;
};

// Focus names of the dialog's controls.
namespace VmhFocus {
inline const QString EarNo = QStringLiteral("cboIdOnr");
inline const QString BarnNo = QStringLiteral("cboIdBOnr");
inline const QString AnimalList = QStringLiteral("dbgGrpDjur");
inline const QString Weight = QStringLiteral("rbnVikt");
inline const QString Occasion = QStringLiteral("cboKdTillf");
inline const QString Date = QStringLiteral("daeDaHand");
inline const QString WeightValue = QStringLiteral("edtViVagn");
inline const QString Girth = QStringLiteral("edtKdMattBromf");
inline const QString Testicle = QStringLiteral("edtKdMattTest");
inline const QString Cross = QStringLiteral("edtKdMattKors");
} // namespace VmhFocus

// The outcome of a registration: a failed check, duplicates (several messages), a write
// error, or done. Advance is false only after a duplicate.
struct TVmhOutcome {
    TRegResult Result;
    QStringList Duplicates;
    bool Advance = true;
    bool Registered = false;
    std::optional<TVmhAnimal> Animal;
};

class TRegVMH {
public:
    explicit TRegVMH(const QSqlDatabase &herd) : m_herd(herd) {}

    // The checks of a registration in their order; the located animal comes back with a
    // passing result. confirmDeleteHorn asks "Radera hornstatus?" and is true for Yes.
    TVmhOutcome Check(const TVmhEntry &entry, const QDate &today, const std::function<bool()> &confirmDeleteHorn);
    // Checks and, when they pass, writes (UppdatVMH).
    TVmhOutcome Register(const TVmhEntry &entry, const QDate &today, const std::function<bool()> &confirmDeleteHorn);
    // Duplicate checks, then one transaction of the rows and their queue rows. With
    // deleteHorn ("Enbart övriga uppgifter" with nothing entered, answered Yes) the
    // animal's horn status is emptied and its unsent "HO" row withdrawn.
    TVmhOutcome UppdatVMH(const TVmhEntry &entry, const TVmhAnimal &animal, const QDate &today, bool deleteHorn);

    // The unsent queue row of this animal key, day and kind: added with the next running
    // number unless one exists, or withdrawn. Runs inside the caller's transaction.
    void UppdatSand(const QString &kind, bool remove, const QVariantList &key, const QDate &day);

    // The group steps after a registration (outside its transaction).
    void AddWeighedAnimalToGroup(int group, const TVmhAnimal &animal);
    void RemoveWeighedAnimalFromGroup(int group, const TVmhAnimal &animal);

    // Set by a test to make the writing fail after the first row.
    std::function<void()> FailAfterFirstRow;

private:
    void insertRow(const TVmhAnimal &animal, const TVmhEntry &entry, const QDate &date, const QDate &today, int kdhand,
                   const QString &tillf, const QString &valueColumn, const QString &value);
    bool rowExists(const TVmhAnimal &animal, const QDate &date, int kdhand, const QString *tillf) const;

    QSqlDatabase m_herd;
};

// The animal list of a walk: the present (or departed) animals of the herd register, or
// the animals of one group, in identity order. Each row holds the list's columns and the
// calculated IDDJUR and BEDJURTYP.
QVector<QVariantMap> LoadGroupAnimals(const QSqlDatabase &herd, int group, bool departed);
// The caption of the list: "Alla aktiva och tillfälligt ute (n djur)", "Alla utgångna
// (n djur)" or the group's name with its count.
QString GroupCaption(const QSqlDatabase &herd, int group, bool departed, int count);

} // namespace Flinta

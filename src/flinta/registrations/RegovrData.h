#pragma once
// Other data of one animal, without a window: the checks of a registration, the writing
// of the animal's register row in one transaction (barn number moved in every table,
// calvings, names, animal type, milk or beef, foster mother, father), the "NA" and "BR"
// queue rows kept at most one unsent per animal and kind, and the diverse codes.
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

struct TDiverseCode {
    int Code;
    QString Entry;
    int Sex;
};
// The diverse codes in list order.
const QVector<TDiverseCode> &DiverseCodes();
// The entries offered for a sex ("9 Best kokort", ...).
QStringList DiverseCodeList(int sex);
// The code at the start of an entry; 0 for none.
int DiverseCodeOfEntry(const QString &entry);
// The father's association list.
QStringList FatherAssociations();
// Animal types offered: for a male "Tjur" 0, "Stut" 4, "Avelstjur" 5; for a female the
// empty entry and "Amko" 8.
QStringList AnimalTypeEntries(int sex);
// The code of an animal-type entry by sex; a male without a choice is 0, a female without
// one (or with the empty entry) has none.
QVariant AnimalTypeCode(int sex, int index);
// The entry index of a stored KDDJURTYP; -1 for none.
int AnimalTypeIndex(int sex, const QVariant &kddjurtyp);

// What the dialog shows and the user changes.
struct TOvrEntry {
    QString EarNo, BarnNo; // the identity lists
    QString IdFor, IdBes, IdFaar;
    int Sex = 2;
    bool EarNoUsedLast = false;
    QString KvKalv, NewBarnNo, IdStam, BeDjur, BeDjurL;
    int DivCode = 0;
    int MilkOrBeef = 0; // 1 "Mjölkdjur", 2 "Köttdjur", 0 none
    int DjurTypIndex = -1;
    // The foster mother ("Amko"); her herd filled means she is kept.
    QString FosterIdFor, FosterIdBes, FosterIdOnr, FosterIdFaar;
    // The father.
    QString FatherIdFor, FatherIdBes, FatherIdOnr, FatherIdFaar, FatherTjcKodNr, FatherName, FatherIdStam,
        FatherRas1, FatherRas2;
};

namespace OvrFocus {
inline const QString EarNo = QStringLiteral("cboIdOnr");
inline const QString BarnNo = QStringLiteral("cboIdBOnr");
inline const QString KvKalv = QStringLiteral("edtKvKalv");
inline const QString NewBarnNo = QStringLiteral("edtNyttIdBOnr");
inline const QString MilkOrBeef = QStringLiteral("rgpMjolkKott");
} // namespace OvrFocus

struct TOvrOutcome {
    TRegResult Result;
    bool Registered = false;
    bool Cancelled = false;    // the barn-number question answered No
    bool RenumberFailed = false;
    int BarnNo = 0; // the animal's barn number after the registration
};

class TRegOvr {
public:
    explicit TRegOvr(const QSqlDatabase &herd);

    // The animal's register row by the shown identity and sex; none when not found.
    std::optional<QVariantMap> LocateAnimal(const TOvrEntry &entry) const;
    // What the dialog shows for an animal row (FyllBild): names, calvings (one blank for
    // a male), herd-book number, animal type, milk or beef, the father, the foster mother.
    TOvrEntry FyllBild(const QVariantMap &animal, const TOvrEntry &identity) const;

    // Distinct calving dates of the animal as a mother.
    int KalvnTest(const QString &idfor, const QString &idbes, const QString &idonr, const QString &idfaar) const;
    // No present animal of this sex has the barn number.
    bool BarnNoFree(int barnNo, int sex) const;

    // The checks in their order; a failing result or none.
    TRegResult Check(const TOvrEntry &entry) const;
    // Checks, the barn-number question (confirm, true for Yes) and the writing.
    TOvrOutcome Register(const TOvrEntry &entry, const QDate &today, const std::function<bool()> &confirmRenumber);
    // The writing on the located row in one transaction; a failed renumbering rolls
    // everything back.
    TOvrOutcome UppdatOvr(const TOvrEntry &entry, const QVariantMap &animal, const QDate &today);

    // The unsent row of this kind for the animal: renumbered when it exists (deleted with
    // remove), otherwise a new one with the next running number. Inside the caller's
    // transaction.
    void UppdatSand(const QString &kind, bool remove, const QVariantList &key, const QDate &today);
    // Stores the code for the animal today (one row per animal, day and code) and queues "BR".
    void SaveDiverseCode(const QVariantList &key, int barnNo, int code, const QDate &today);
    // The animal's diverse codes, newest first.
    QVector<QVariantMap> DiverseCodeRows(const QVariantList &key) const;
    // Deletes the row and queues its "BR" withdrawal in one transaction; false and both
    // left when it fails.
    bool RemoveDiverseCode(const QVariantMap &row, const QDate &today);

    // The breed texts and codes of the pick list (replaceable for tests).
    std::function<QString(int)> BreedText;
    std::function<QString(const QString &)> BreedCode;
    // The renumbering of every table (replaceable for tests).
    std::function<bool(const QVariantList &key, int oldNo, int newNo)> Renumber;

private:
    void updateFostMode(const TOvrEntry &entry, const QVariantMap &animal);
    void updateFather(const TOvrEntry &entry, const QVariantMap &animal);
    QString breedTextOf(const QVariant &code) const;

    QSqlDatabase m_herd;
};

QVariantList OvrAnimalKey(const QVariantMap &row);

} // namespace Flinta

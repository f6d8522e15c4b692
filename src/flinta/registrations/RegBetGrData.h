#pragma once
// Matings and pregnancy checks without their window: the checks of an entry, the
// registration for one female or every female of a group in one transaction (each event
// queued for the central cattle database), and the removal of a row together with its
// unsent queue row. Every step goes to the trace RegBetGrDlg.txt.
#include "BetInsFrame.h"

#include <QDate>

#include <functional>
#include <QStringList>

class TDbGlobals;

namespace Flinta {

class TDataModule1;

// What the mating window's fields hold.
struct TMatingEntry {
    QString DateText;          // the date, or the first day of a free-mating period
    bool DateEnabled = true;   // false for a fetched row, which the registration changes
    QString LastDayText;       // the last day of a free-mating period
    QString BarnNo;
    QString Code = QStringLiteral(" "); // " " single mating, "1"/"2" pregnancy check, "3" free mating
    QString Breed;             // breed text as the field shows it
    QString Association, Herd, EarNo, HerdBook, Name, Technician;
    QString Group;             // group number; its females are registered instead
    int GroupFemales = 0;      // entries of the group's female list
    bool Departed = false;     // "Utgångna": departed females
};

class TMatingRegistrar {
public:
    static inline const QString TraceName = QStringLiteral("RegBetGrDlg");

    TMatingRegistrar(TDataModule1 &data, TDbGlobals &db) : m_data(data), m_db(db) {}

    // The technician number written when the entry has none.
    QString DefaultTechnician = QStringLiteral("9999");

    // Checks and writes; the trace goes to the folder (the herd's).
    TBetResult Register(const TMatingEntry &entry, const QString &traceFolder,
                        const QDate &today = QDate::currentDate());
    // Removes the row of these key values (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET,
    // KDINSBET) with its unsent queue row, in one transaction; the trace goes to the
    // folder (the data folder).
    // The trace block is opened before the question; No leaves the row.
    TBetResult Remove(const QVariantList &key, const QString &traceFolder,
                      const std::function<bool()> &confirm = {});

    // The key of the row the last registration wrote.
    QVariantList LastKey;

private:
    void uppdatDjur(TBetInsWork &work, const TMatingEntry &entry, const QString &barnNo, bool group,
                    const QDate &today);
    void uppdatBet(TBetInsWork &work, const TMatingEntry &entry, const TFemale &female, const QDate &today);

    TDataModule1 &m_data;
    TDbGlobals &m_db;
};

} // namespace Flinta

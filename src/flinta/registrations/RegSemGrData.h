#pragma once
// Owner inseminations without their window: the checks of an entry, the registration of
// one female's insemination in one transaction with the semen stock kept in step and the
// event queued, and the removal that gives the dose back and withdraws the unsent queue
// row. Every step goes to the trace RegSemGrDlg.txt in the herd's folder.
#include "BetInsFrame.h"

#include <QDate>

#include <functional>

class TDbGlobals;

namespace Flinta {

class TDataModule1;

// What the insemination window's fields hold.
struct TInseminationEntry {
    QString DateText;
    bool DateEnabled = true; // false for a fetched row, which the registration changes
    QString BarnNo;
    QString Station, CodeNo, OperationNo;
    bool SexSorted = false; // "KS"
    QString Heat, Remark, Pregnancy; // the kept code texts
    QString Name, Technician;
    bool Departed = false; // "Välj utgångna"
};

class TInseminationRegistrar {
public:
    static inline const QString TraceName = QStringLiteral("RegSemGrDlg");

    TInseminationRegistrar(TDataModule1 &data, TDbGlobals &db) : m_data(data), m_db(db) {}

    QString DefaultTechnician = QStringLiteral("9999");

    TBetResult Register(const TInseminationEntry &entry, const QString &traceFolder,
                        const QDate &today = QDate::currentDate());
    // Removes the row of these key values (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET,
    // KDINSBET): its bull gets the dose back, its unsent queue row goes, all in one
    // transaction.
    // The trace block is opened before the question; No leaves the row.
    TBetResult Remove(const QVariantList &key, const QString &traceFolder,
                      const std::function<bool()> &confirm = {});

    QVariantList LastKey;

private:
    void uppdatInsBet(TBetInsWork &work, const TInseminationEntry &entry, const TFemale &female, const QDate &date,
                      const QDate &today);

    TDataModule1 &m_data;
    TDbGlobals &m_db;
};

} // namespace Flinta

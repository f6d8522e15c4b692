#pragma once
// The registration in a receiving herd kept on this computer: a departure becomes a
// purchase there, a temporary move out a temporarily-in, and a return from temporarily in
// a return from temporarily out. It runs after the current herd's commit, on the second
// data module's own connection and in a transaction of its own; whatever happens there,
// the current herd's registration stays.
//
// The press hands over what it has just written (the journal row's identity, and for a
// departure the animal's register row and its weighings, read inside the press's
// transaction) instead of leaving them on some table's cursor.
#include "Data2.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDbGlobals;
class QSqlDatabase;

namespace Ferbo {

// One movement just committed in the current herd.
struct TMottMovement {
    QString Date;            // the event date
    TMottIdentity Journal;   // IDFOR, IDBES, IDONR, KDKOEN, IDFAAR of the journal row
    QVariant JournalBarnNo;  // its IDBONR
    QVariant KdEjSve;        // its KDEJSVE
    // A departure only: the departed animal's register row and weighings.
    TMottAnimal Animal;
    QList<TMottWeighing> Weighings;
};

// The register row of the animal and its weighings, on the current herd's connection;
// a missing row leaves the animal's values null. Failures throw DbError.
TMottAnimal ReadMottAnimal(const QSqlDatabase &herd, const TMottIdentity &id);
QList<TMottWeighing> ReadMottWeighings(const QSqlDatabase &herd, const TMottIdentity &id);

// What the registration window adds to a movement.
struct TMottContext {
    bool AllOK = false;
    QString RecipientText; // idbesml as typed
    QString OwnHerd;       // the current herd number
    QString Note, Transport, Reporter;
    // A refusal or failure: a box for a single animal, a line of the group list for a group.
    std::function<void(const QString &)> Message;
};

// Each true when the movement was registered and committed in the receiving herd.
bool InsertMottInk(TDataModule2 &data2, TDbGlobals &db, const TMottContext &context, const TMottMovement &movement);
bool InsertMottTI(TDataModule2 &data2, TDbGlobals &db, const TMottContext &context, const TMottMovement &movement);
bool InsertMottRet(TDataModule2 &data2, TDbGlobals &db, const TMottContext &context, const TMottMovement &movement);

// "SE-012345-0123-4": association, herd and ear number joined by "-", with the check
// digit for a Swedish identity.
QString MottIdentityText(const TMottIdentity &id);

} // namespace Ferbo

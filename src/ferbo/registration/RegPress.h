#pragma once
// The press of "&Registrera" in the barn journal's registration window, and the common
// journal part that ends every registered animal: the trace, one write transaction on the
// herd connection, the confirmation, the category's check and writer, the herd's number
// counters, the journal row with its number series, the supplier register, the group
// membership, the set-up control, the commit, the reminder of a receiving herd and the
// closing dialogue.
//
// The numbers taken as the highest stored value + 1 (IDNRHAND, IDNRSIDA, UPPDLOP) are
// read inside the press's transaction, which begins with BEGIN IMMEDIATE: another program
// writing the same herd file waits for the commit and never gets the same number.
#include "RegState.h"
#include "RegTrace.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <functional>

class TDbGlobals;

namespace Ferbo {

class TDataModule1;
class TFlintaObject;
class TGlobals;
struct TOtherSettings;
struct TMottMovement;

// A category's check and writer as the press calls them. An empty check means the
// category cannot be registered yet: the press then says so and writes nothing.
struct TCategorySteps {
    std::function<void()> Check;
    std::function<void()> Write;
};

// What a group press needs besides the category's check and writer: opens the members
// the category takes and gives their number (-1 when no group is chosen); puts one member
// into the fields and the record (the write pass puts a few more fields); marks an error
// of the group itself.
struct TGroupSteps {
    std::function<int()> OpenGroup;
    std::function<void(int member, bool writePass)> PutMember;
    std::function<void(const QString &message)> GroupError;
};

class TRegistration {
public:
    TRegistration(TDbGlobals &db, TGlobals &globals, TDataModule1 &data, const TOtherSettings &settings,
                  TRegistrationView &view);

    TRegState State;
    // The time the trace writes (the tests fix it).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // The registration in a receiving herd kept on this computer, by category (UTG, T-U,
    // RTI); true when the movement was registered there. Unset: nothing is registered in
    // another herd.
    std::function<bool(const TMottMovement &)> InsertMottInk, InsertMottTI, InsertMottRet;

    // The whole press for the category the view shows; with group steps, for the members
    // of the chosen group.
    void Press(const TCategorySteps &steps, const TGroupSteps *group = nullptr);
    // The common journal part, once per registered animal; trace lines go to the list
    // when one is given.
    void UpdateGemensam(const QString &dateText, QStringList *trace);
    // JournalNo := the highest IDNRHAND + 1 (1 for an empty journal).
    int HamtaJournalID();
    // The supplier or recipient number into yr_levppn when it is not there yet.
    void WriteLevPpn();
    // The animal into the chosen group of "Lägg i grupp" when it is not a member yet.
    void AddToGroup();

    // The registration record (the data module's second animal record).
    TFlintaObject &Record() const;
    // The message shown when a category's check does not exist yet.
    static QString NotYetMessage(int categoryIndex);

private:
    QSqlDatabase herd() const;
    void rollback(QStringList &trace);
    // The group loop: every member checked first, then each written in a transaction of its own.
    void pressGroup(const TCategorySteps &steps, const TGroupSteps &group, TRegTrace &trace);
    void commit(QStringList *trace);
    // The receiving-herd operation of the registered category, when one runs.
    const std::function<bool(const TMottMovement &)> *receivingHerdOperation() const;
    void registerInReceivingHerd(const std::function<bool(const TMottMovement &)> &operation,
                                 const TMottMovement &movement);

    TDbGlobals &m_db;
    TGlobals &m_globals;
    TDataModule1 &m_data;
    const TOtherSettings &m_settings;
    TRegistrationView &m_view;
};

} // namespace Ferbo

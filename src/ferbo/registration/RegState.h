#pragma once
// What one registration press of the barn journal shares between its steps (the checks,
// the writers, the common journal part and the set-up control), and what the press needs
// of the registration window: the values the user typed and the things the window does
// when the press tells it to. The window implements TRegistrationView; a test can give
// a view of its own and run a press without showing any window.
#include <QString>
#include <QStringList>

namespace Ferbo {

struct TRegState {
    bool AllOK = true;         // the registration in progress has no error yet
    bool WriteJournal = true;  // off: the birth check has already ended the registration
    bool LastAnimal = true;    // the animal ends the press (the last of a group)
    QString KatJCode;          // KDKATJ, set by the category check
    int JournalNo = 0;         // IDNRHAND of the registration
    QString LastDate;          // the event date of the latest registration
    int IdOnrCount = 0;        // animals sharing the chosen ear number
    QString AnnouncedHerd;     // the receiving herd last reminded of
    QStringList GroupMsg;      // messages of a group registration
    bool NoIdentity = false;   // a calf registered without an ear number
    bool RePurchase = false;   // set by the purchase check for its writer
    // The breeding bull chosen as father (stud-book number, station code, code number),
    // written with a purchased animal.
    QString FatherStamNo, FatherTjc, FatherKodNr;
    // The trace lines of the press that runs (null between presses): the departure's check
    // and writer add their steps to it.
    QStringList *TraceList = nullptr;
};

class TRegistrationView {
public:
    virtual ~TRegistrationView() = default;

    // ---- What the user typed --------------------------------------------------------
    virtual int CategoryIndex() const = 0;
    // The text of the category's date field.
    virtual QString DateText() const = 0;
    // The calf's ear number and whether its sex is "Tjur" (births).
    virtual QString CalfEarNoText() const = 0;
    virtual bool CalfIsBull() const = 0;
    // The supplier's or recipient's herd number (idbesml) as typed.
    virtual QString SupplierHerdText() const = 0;
    virtual QStringList NoteLines() const = 0;
    virtual QStringList TransportLines() const = 0;
    virtual bool BornAbroad() const = 0;
    virtual void ClearBornAbroad() = 0;
    // The group of "Lägg i grupp", -1 when none is chosen.
    virtual int AddToGroupNo() const = 0;
    // The recipient-registration panel is shown.
    virtual bool RecipientPanelShown() const = 0;
    // The reporter chosen when the window opened.
    virtual QString Reporter() const = 0;

    // ---- Status line ------------------------------------------------------------------
    virtual void ShowChecking() = 0;
    virtual void ShowErrors() = 0;
    virtual void ShowRegistered() = 0;
    virtual void ClearStatus() = 0;

    // ---- Steps of the press -----------------------------------------------------------
    // Before the check: the transport box hidden, every caption black.
    virtual void PrepareCheck() = 0;
    // The chosen parents into the fields the check reads (births, purchases, opening balance).
    virtual void FixParents() = 0;
    virtual void ClearValues(bool keep) = 0;
    virtual void FillDepartureList() = 0;
    virtual void FillSupplierList() = 0;
    virtual void SetNextSideNo(int number) = 0;
    // The previous-registration box on its last row, the transport note unchecked.
    virtual void ShowLatestRegistration() = 0;
    virtual void ShowGroupMessages(const QStringList &lines) = 0;
    // Re-reads the window's own tables after a press.
    virtual void RefreshTables() = 0;
    // After a registration that went through: the layout again, keeping what is kept.
    virtual void AfterRegistration() = 0;
};

} // namespace Ferbo

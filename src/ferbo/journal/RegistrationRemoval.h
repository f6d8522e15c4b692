#pragma once
// Undoing one registration of the barn journal: the journal row is marked removed
// (IDNRVISA 0, DAANDR today), and what the registration wrote elsewhere is undone in one
// transaction of its own on the herd connection, committed before the farmer is told the
// removal is done: the animal-register row, weighings, calvings and foster-mother rows, group memberships
// and the rows queued for the central cattle database (deleted while unsent, marked
// withdrawn once sent). Only the latest registration of an animal (the highest journal
// number not removed) can be removed.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Ferbo {

// The categories of KDKATJ in the removal's own numbering.
enum TRemovalCategory : int { rcINK = 0, rcUTG, rcTU, rcRET, rcFOD, rcIB, rcTI, rcRTI };
// The category of a KDKATJ text; -1 for an unknown text.
int RemovalCategoryOf(const QString &kdKatj);
// "Inköp", "Utgång", ...; empty for an unknown category.
QString RemovalCategoryText(int category);

enum class TRemovalOutcome { Removed, Refused, Failed };

struct TRemovalResult {
    TRemovalOutcome Outcome = TRemovalOutcome::Failed;
    // Refused: the message and its box kind (TMsgDlgType: 1 error, 2 information).
    // Failed: the step code ("Borttag-040") of a row a step could not find, empty for
    // any other failure, whose text is in Message.
    QString Message;
    int BoxKind = 1;
    QString StepCode;
};

// The message of a step that could not find its row.
QString RemovalStepMessage(const QString &stepCode);
// The refusal while another change holds the herd connection's transaction.
QString RemovalBusyMessage();
// The message after any failed removal.
QString RemovalFailedMessage();

class TRegistrationRemoval {
public:
    // isAbortion tells whether a calving course (KDFLOSS) is an abortion.
    TRegistrationRemoval(const QSqlDatabase &herd, std::function<bool(int kdFloss)> isAbortion,
                         QDate today = QDate::currentDate());

    // Removes the registration with the journal number. Refused and Failed leave every
    // table as it was. A transaction already open on the connection is refused with
    // RemovalBusyMessage(), left as it is: a removal inside it would stand or fall with
    // work it knows nothing of.
    TRemovalResult Remove(double journalNo);

private:
    QSqlDatabase m_herd;
    std::function<bool(int)> m_isAbortion;
    QDate m_today;
};

} // namespace Ferbo

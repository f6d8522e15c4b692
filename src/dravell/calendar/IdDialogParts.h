#pragma once
// What the animal-identity dialogs share: the association list, number boxes that take
// digits only, the birth-year box with its century window, the running-number check and
// the leave-a-box checks that keep the focus in a refused box.
#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TLeaveChecks;

namespace Dravell {

namespace IdDialog {

// "SE" (association 0) and the associations that identities are kept under.
QComboBox *NewAssociationCombo(QWidget *parent);
// 0 for "SE", the association number for another entry, -1 when none is selected.
int Association(const QComboBox *combo);
// Selects the entry of the number ("SE" for 0); none when the number is not listed.
void SelectAssociation(QComboBox *combo, int association);

// A box of at most maxLength characters that takes digits (and the extra characters)
// and control keys; any other key beeps and is dropped.
QLineEdit *NewNumberBox(QWidget *parent, int maxLength, const QString &extra = QString());
// The box's number, -1 when it is empty or not a number.
int Value(const QLineEdit *box);
// Shows the number when it lies within low..high, else leaves the box empty.
void SetValue(QLineEdit *box, int value, int low, int high);

// Leaving a birth-year box that is not empty: the text is widened to four digits; a text
// that is no year and a year outside 1950..today's year are refused with their messages.
// The box shows the widened text (the typed one when it could not be widened). False when
// refused.
bool LeaveYearBox(QLineEdit *box, const QDate &today = QDate::currentDate());
// The two-digit year of a four-digit year box (-1 when it holds no number).
int YearOfBox(const QLineEdit *box);
// Shows a two-digit birth year (0..99) as its four-digit year; else leaves the box empty.
void SetYearBox(QLineEdit *box, int twoDigitYear);

// Whether an animal of the herd without an exit date holds the running number.
bool RunningNumberInUse(const QSqlDatabase &herd, int number);
// Whether an animal of the herd has the birth identity.
bool BirthIdentityExists(const QSqlDatabase &herd, const QString &fodId);

// The "Födelseidentitet" group: association, herd and ear number, one labelled row each;
// a dialog adds further rows to the returned form.
QFormLayout *NewBirthIdentityRows(QWidget *parent, QGroupBox *&group, QComboBox *&fFor, QLineEdit *&fBes,
                                  QLineEdit *&fOnr);

// The field name of a label: its caption without '&' and the trailing ':'.
QString FieldName(const QString &caption);

} // namespace IdDialog

// The frame of the identity dialogs: each box may have a check that runs when the box is
// left (not when focus goes to "Avbryt" or to another window); a refused check gives the
// box the focus back. OK first runs the check of the box that has the focus, then the
// dialog's own checks (CloseChecks), which may refuse and keep the dialog open.
class TIdDialog : public QDialog {
    Q_OBJECT
public:
    explicit TIdDialog(QWidget *parent = nullptr);
    // Lets go of the leave checks while the dialog is whole: the focus leaves its boxes
    // once more while QWidget takes the window down, when their checks must not run.
    ~TIdDialog() override;

    void accept() override;

    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

protected:
    // The buttons of a dialog that edits a stored identity: OK, "Avbryt" and "&Radera";
    // "&Radera" sets deleted and closes the dialog as accepted without the checks.
    QDialogButtonBox *NewEditButtons(QPushButton *&deleteButton, bool &deleted);
    // Registers the check run when the box loses the focus.
    void OnLeave(QWidget *box, std::function<bool()> check);
    // Runs the leave check of the box (true when it has none).
    bool RunLeaveCheck(QWidget *box);
    // The dialog's checks on OK; true lets it close.
    virtual bool CloseChecks() { return true; }
    // Gives the box the focus and selects its text.
    static void FocusBox(QWidget *box);

private:
    std::unique_ptr<TLeaveChecks> m_leave;
};

} // namespace Dravell

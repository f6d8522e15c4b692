#pragma once
// Pieces the four herd dialogs share: the key filter of the number fields, the six
// production and scheme check boxes with their rules, the herd list over yr_besreg, the
// OK / "Avbryt" / "&Hjälp" buttons and the fixed-size frame of the dialogs.
#include "DataSetModel.h"
#include "DataSetTable.h"

#include <QDialog>
#include <QObject>
#include <QString>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class TDbGlobals;

// Lets through digits, control keys (editing, moving, copy and paste) and the extra
// characters given; any other key beeps and is dropped.
class TNumberKeyFilter : public QObject {
    Q_OBJECT
public:
    TNumberKeyFilter(QObject *parent, const QString &extraCharacters = QString());
    // Installs a filter on the edit and returns it. With digitsOnly a validator also keeps
    // pasted text to digits, so the field can hold nothing else.
    static TNumberKeyFilter *Install(QLineEdit *edit, const QString &extraCharacters = QString(),
                                     bool digitsOnly = false);
    // A field whose kind changes: the characters let through besides digits, or every key.
    void SetExtraCharacters(const QString &extraCharacters) { m_extra = extraCharacters; }
    void SetAcceptAll(bool on) { m_acceptAll = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_extra;
    bool m_acceptAll = false;
};

// The integer value of a number field: its text trimmed, 0 when empty or no number.
int NumberFieldValue(const QString &text);

// Letters typed into the edit become upper case as they are typed (the print centrals'
// selection edits); the cursor stays where it was.
void UpperCaseWhileTyping(QLineEdit *edit);

// The six check boxes of the herd-data and the new-herd dialog: the production kinds
// and the schemes that belong to them. Unchecking a production kind unchecks its
// schemes; the three milk schemes exclude each other; after every change (from the
// user or from code) the schemes are enabled only under a checked production kind and
// the dialog's own update runs.
class THerdSchemeBoxes : public QObject {
    Q_OBJECT
public:
    THerdSchemeBoxes(QWidget *parent, std::function<void()> afterClick);

    // The boxes in two columns: milk production over its three schemes, meat
    // production over its scheme.
    QGridLayout *Layout() const { return m_layout; }
    // Enables each scheme box exactly while its production kind is checked.
    void EnableSchemes();
    // "Dravell", "H-kontroll", "Semin" or "Lom" is checked.
    bool AnySchemeChecked() const;
    // A milk scheme is checked.
    bool AnyMilkSchemeChecked() const;

    QCheckBox *chkKdMjolkPr, *chkKontroll, *chkHKontr, *chkSemin, *chkKdKottPr, *chkKottKon;

private:
    void Clicked(QCheckBox *box, bool checked);
    std::function<void()> m_afterClick;
    QGridLayout *m_layout;
};

// The OK, "Avbryt" and "&Hjälp" buttons of a herd dialog in a column at its right side.
// OK is the default button and runs the dialog's accept(); "Avbryt" its reject(); help
// and F1 show the help context.
struct THerdDialogButtons {
    THerdDialogButtons(QDialog *dialog, int helpContext);
    QBoxLayout *Layout;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
};

// Common frame of the herd dialogs: no title-bar buttons, fixed size, centred on the
// main window when shown. With cancel disabled, Escape does not close the dialog either.
class THerdDialog : public QDialog {
    Q_OBJECT
public:
    THerdDialog(QWidget *parent, const QString &caption);
    void SetCancelEnabled(bool enabled);
    void reject() override;

protected:
    // Fixes the size from the layout; called once the controls are in place.
    void FixSize();
    void showEvent(QShowEvent *event) override;
    QPushButton *m_cancelButton = nullptr;
};

// The herds of the choose and remove dialogs: yr_besreg of the common connection,
// filtered to the herds of the programs (KDAPPL1 or KDAPPL4), in herd-number order, with
// the calculated herd id BESNR ("SE-001234") and a read-only grid of the id and the
// farm name.
class THerdList : public QObject {
    Q_OBJECT
public:
    THerdList(QWidget *parent, const QString &idTitle, const QString &nameTitle);

    // Opens the list on the database object's common connection and selects the
    // program's current herd (the first row when it is not listed). Database errors go
    // to the caller.
    void Open(const TDbGlobals &db);

    // Display texts of the selected row's herd and association numbers ("" when none).
    QString IdBesNrText();
    QString IdForNrText();
    bool HasSelection() const { return !m_table.isEmpty(); }

    TableDataSet &Table() { return m_table; }
    QTableView *Grid() const { return m_grid; }

private:
    TableDataSet m_table;
    DataSetModel m_model;
    QTableView *m_grid;
};

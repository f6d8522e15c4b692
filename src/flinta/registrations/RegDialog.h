#pragma once
// The window of a registration of single animals, on the registration pattern
// (RegPattern.h): barn number, date and note above, the buttons in a row, the animal's
// events in a read-only grid below. A dialog derives from it, adds its own fields with
// AddField, names its checked labels and its grid columns, and adds its own behaviour.
//
// The common frame: the window fills the main window's work area, closes and frees
// itself, scales only when the [Scaler] settings ask for it, and its barn-number field
// takes digits and control keys only (any other key is dropped with a beep).
#include "DataSetModel.h"
#include "MainChildForm.h"
#include "RegPattern.h"

#include <QPointer>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

class QComboBox;
class QGridLayout;
class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSqlQuery;
class QTableView;
class QVBoxLayout;
class TDateEdit;
class TDbGlobals;
class TScaler;

namespace Flinta {

class TDataModule1;
class TGlobals;
class TMainForm;

// Lets through digits and control characters; everything else beeps and is dropped.
class TDigitKeyFilter : public QObject {
public:
    explicit TDigitKeyFilter(QObject *parent) : QObject(parent) {}
    // Whether a typed text may reach the field.
    static bool Accepts(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Digits and control keys only in a typed combo box. The window hands a key to the combo
// box that has the focus, which passes it on to its line edit past the line edit's own
// filters: the filter watches the combo box as well, and a validator keeps pasted
// letters out.
void AcceptOnlyDigits(QComboBox *combo);
// The combo box whose own key events these are: the combo box itself or its line edit.
QComboBox *ComboOfKeyTarget(QObject *watched, std::initializer_list<QComboBox *> combos);

// Named fields of the registration windows, so that tests and the tab order find them by
// name: an edit of a given length, digits only when asked; a combo box that takes typing
// without adding what is typed to its list when editable.
QLineEdit *NamedLineEdit(QWidget *parent, const char *name, int maxLength, bool digits);
QComboBox *NamedComboBox(QWidget *parent, const char *name, bool editable);
// A button of a window's button row, which Enter in a field does not press.
QPushButton *NamedRowButton(QWidget *parent, const QString &caption, const char *name);
// The buttons of a window's button row side by side from the left, the rest of the row
// empty; the row's layout.
QHBoxLayout *LayOutButtonRow(QWidget *row, std::initializer_list<QPushButton *> buttons);
// The choices of a group box side by side: a radio button a caption, numbered from 0 in
// the button group returned, the one numbered checked chosen; with trailingSpace the rest
// of the row stays empty.
QButtonGroup *LayOutChoiceRow(QGroupBox *box, const QStringList &captions, int checked, bool trailingSpace = true);
// A read-only list grid that selects one whole row at a time.
QTableView *NamedListGrid(QWidget *parent, const char *name);
// The grid and the data set under its model share one current row: a move of the data
// set selects the grid's row (first column), a row chosen in the grid moves the data set
// that shown gives (nullptr: none to move).
void ShareCurrentRow(QTableView *grid, DataSetModel *model, const std::function<DataSet *()> &shown);
template <typename W>
W *NamedWidget(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The identity fields the animal windows open with: ear number and barn number as typed
// combo boxes of four digits, association, production place and birth year read-only.
void NamedIdentityFields(QWidget *parent, QComboBox *&earNo, QComboBox *&barnNo, QLineEdit *&idFor,
                         QLineEdit *&idBes, QLineEdit *&idFAar);
// The sex group "rgpKdKoen" with its female and male buttons side by side.
QGroupBox *NamedSexBox(QWidget *parent, const QString &femaleCaption, QRadioButton *&female, QRadioButton *&male);
// Runs a query of ear number and barn number per animal: every ear number in query order,
// the barn numbers above zero in numeric order. A failing query leaves both lists empty.
void ReadIdentityLists(QSqlQuery &query, QStringList &earNos, QStringList &barnNos);
// Gives a typed combo box new items and keeps what stands typed in it.
void RefillKeepingText(QComboBox *combo, const QStringList &items);
// Runs the query and stops on the n-th row, the animal the n-th of equal ear numbers in a
// list stands for. False when the query fails or has fewer rows.
bool ExecToOccurrence(QSqlQuery &query, int occurrence);

// A grid model whose column titles take the alignment of their fields (numbers right).
class TRegGridModel : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// Shows a failed result of the pattern in the main window's way: the labels red, the
// message box only while Visafel is on, and "Fel i uppgifter" in the status line (for a
// field error too, so that the status line never shows an earlier outcome).
void ReportRegResult(TMainForm &main, const TRegResult &result, const std::map<QString, QLabel *> &labels);
// Labels back to black.
void ResetLabelColours(const QList<QLabel *> &labels);
// Whether a label shows red.
bool LabelIsRed(const QLabel *label);
// Shows a failed registration of a window without marked labels: the message in the main
// window's way, the focus to the window's control the result names.
void ReportToMain(TMainForm &main, QWidget *form, const TRegResult &result);

class TRegDialog : public TMainChildForm {
    Q_OBJECT
public:
    TRegDialog(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals, const QString &caption,
               int kind, int helpContext, TRegDefinition definition);
    ~TRegDialog() override;

    int Kind() const override { return m_kind; }
    DataSet *NavDataSet() const override;
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    TRegPattern &Pattern() { return *m_pattern; }

    // The handlers of the buttons and the barn number.
    void bbnRegisterClick();
    void bbnDeleteClick();
    void bbnCloseClick();
    virtual void cboLopNrChange();

    QLabel *lblLopNr, *lblDatum, *lblAnt;
    QComboBox *cboLopNr;
    TDateEdit *daeDatum;
    QPlainTextEdit *memAnt;
    QPushButton *bbnRegister, *bbnDelete, *bbnClose, *bbnHelp;
    QTableView *dbgGrid;
    QWidget *pnlTop, *pnlBottom;

protected:
    // The end of a dialog's constructor: scaling, and the window into the work area.
    void FinishCreate();
    // Adds a labelled field below the note's row.
    void AddField(QLabel *label, QWidget *control);
    // Adds a button to the row before "&Stäng".
    void AddButton(QPushButton *button);
    // The grid's columns: captions by field; a field the shown data set lacks is hidden.
    void SetGridColumns(const QList<QPair<QString, QString>> &columns);
    void ApplyGridColumns();
    // The data set the grid shows (the event table; a list query in a list mode).
    virtual DataSet *GridDataSet() const;
    // The labels that P1 turns black, and the field names they stand for.
    virtual QList<QLabel *> CheckedLabels() const { return {lblLopNr, lblDatum}; }
    virtual std::map<QString, QLabel *> LabelsByField() const;
    virtual QWidget *ControlOf(const QString &field) const;
    // The entry as the pattern wants it.
    virtual TRegEntry Entry() const;
    // What a finished registration (done or duplicate) empties.
    virtual void ClearAfterFinish();
    // Whether P1 shows "Kontrollerar uppgifter ".
    virtual bool ShowsChecking() const { return false; }
    // The animal's events (A2); a dialog that orders its table first gives the index.
    virtual QString PreIndex() const { return QString(); }
    // Refreshes the tables and refills the animal list.
    virtual void FormActivate();
    void ShowEventButtons();
    void closeEvent(QCloseEvent *event) override;

    TMainForm &m_mainForm;
    TDataModule1 &m_data;
    TDbGlobals &m_db;
    TGlobals &m_globals;
    int m_kind;
    std::unique_ptr<TRegPattern> m_pattern;
    std::unique_ptr<TRegGridModel> m_model;
    QGridLayout *m_fields;
    QHBoxLayout *m_buttons;
    QList<QPair<QString, QString>> m_columns;
    TScaler *Scaler1 = nullptr;
    bool m_fillingList = false;
};

// The rule of the work area: the active window of the kind stays as it is; an open one of
// the kind comes to the front maximised. Nullptr when none is open (the caller makes one).
QWidget *BringChildOfKind(TMainForm &main, int kind);
// The first step of a window's ChildActivate: false while the whole program is being
// activated (the window then changes nothing); otherwise runs the window's own activation,
// shows a failure as an error box rather than letting it leave the event, and is true.
bool RunChildActivation(TMainForm &main, QObject *sender, const std::function<void()> &activate);
// Adds a new window to the work area, maximised and active.
void ShowInWorkArea(TMainForm &main, TMainChildForm *form);
// Open() of a window of which one at a time is open: the open one of the kind comes
// forward; otherwise the one that make returns (nullptr when it cannot be made) is added.
template <typename Form, typename Make>
Form *BringOrShowChild(TMainForm &main, int kind, Make make)
{
    if (QWidget *open = BringChildOfKind(main, kind))
        return qobject_cast<Form *>(open);
    Form *form = make();
    if (form)
        ShowInWorkArea(main, form);
    return form;
}
// Closes a window of the work area with its frame.
void CloseChildWindow(QWidget *form);

} // namespace Flinta

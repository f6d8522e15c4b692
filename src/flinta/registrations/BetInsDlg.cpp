/*
 * Builds the shared window and drives it from activation to close. The constructor makes the
 * widgets and wires them to the event table without opening it; the first FormActivate opens it
 * and applies the filter and sort order handed in by the subclass. A subclass passes its
 * registration and removal as callbacks, and their TBetResult is turned into status text, emptied
 * fields and a grid read again. The lists and the birth identity come from tables of the data
 * module that are not this window's own, so their filters are set around a read and usually taken
 * off after it. While m_filling is set, a list refill does not start a barn-number search.
 */
#include "BetInsDlg.h"

#include "CodeListCombos.h"
#include "Data.h"
#include "DataSetRoutines.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "RegDialog.h"
#include "Scaler.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// The values paired with these names come from TBetInsWork::EventKey, which follows its own list
// in BetInsFrame.cpp. locate matches names and values by position, so the two lists must keep the
// same fields in the same order.
const QString kBetInsKeyFields = QStringLiteral("IDFOR;IDBES;IDONR;IDFAAR;DAINSBET;KDINSBET");

} // namespace

void ClearComboText(QComboBox *combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

void SetComboText(QComboBox *combo, const QString &text)
{
    // findText gives -1 for a text outside the list. The box then has no chosen item, but an
    // editable one still shows the text.
    const int at = combo->findText(text);
    combo->setCurrentIndex(at);
    if (combo->isEditable())
        combo->setEditText(text);
}

// For KDKONSSORT the stored text "1" is a ticked box, and other values, null included, are an
// unticked one. The display text is blanked so that the code does not stand beside the box; other
// roles and columns go to the base model.
QVariant TBetInsGridModel::data(const QModelIndex &index, int role) const
{
    DataSet *events = dataSet();
    const int field = fieldIndexOfColumn(index.column());
    if (events && field >= 0 && index.isValid() &&
        events->fieldDef(field).name.compare(QLatin1String("KDKONSSORT"), Qt::CaseInsensitive) == 0) {
        if (role == Qt::CheckStateRole)
            return events->valueAt(index.row(), field).toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    return DataSetModel::data(index, role);
}

// Widgets, table and connections are set up here, but nothing is read from the database. The
// subclass still has to add its fields and grid columns and then call FinishCreate.
TBetInsDlg::TBetInsDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals, const QString &caption,
                       int kind, int helpContext, const QString &kindFilter,
                       const QList<QPair<QString, QString>> &sorts)
    : TMainChildForm(main, caption), m_mainForm(main), m_data(data), m_db(db), m_globals(globals), m_kind(kind),
      m_kindFilter(kindFilter)
{
    setProperty("helpContext", helpContext);
    Help::BindF1(this, helpContext);

    m_fieldPanel = new QWidget(this);
    m_fields = new QGridLayout(m_fieldPanel);
    DateEdit1 = NamedWidget(new TDateEdit(m_fieldPanel), "DateEdit1");
    ComboBoxIdbonr = NamedComboBox(m_fieldPanel, "ComboBoxIdbonr", true);
    // Four characters at most, so a typed number ends at 9999 and fits the int that
    // TBetInsWork::LocateFemale converts it to.
    ComboBoxIdbonr->lineEdit()->setMaxLength(4);
    AcceptOnlyDigits(ComboBoxIdbonr);
    ComboBoxTjm = NamedComboBox(m_fieldPanel, "ComboBoxTjm", true);
    ComboBoxTjm->lineEdit()->setMaxLength(4);
    AcceptOnlyDigits(ComboBoxTjm);
    LabelFoedId = NamedWidget(new QLabel(m_fieldPanel), "LabelFoedId");

    rgpSort = NamedWidget(new QGroupBox(QStringLiteral("Sortering"), this), "rgpSort");
    QStringList sortCaptions;
    for (const auto &[caption, index] : sorts) {
        sortCaptions << caption;
        // Captions and index names are kept in step, because rgpSortClick uses the checked
        // button's id as a position in m_sortIndexes.
        m_sortIndexes << index;
    }
    m_sortGroup = LayOutChoiceRow(rgpSort, sortCaptions, 0);

    auto *buttonPanel = new QWidget(this);
    bbnRegister = NamedRowButton(buttonPanel, QStringLiteral("&Registrera"), "bbnRegister");
    bbnGetRow = NamedRowButton(buttonPanel, QStringLiteral("Hä&mta rad"), "bbnGetRow");
    bbnDelete = NamedRowButton(buttonPanel, QStringLiteral("&Ta bort"), "bbnDelete");
    bbnClear = NamedRowButton(buttonPanel, QStringLiteral("R&ensa"), "bbnClear");
    bbnBetaekning = NamedRowButton(buttonPanel, QStringLiteral("&Betäckning"), "bbnBetaekning");
    bbnSeminering = NamedRowButton(buttonPanel, QStringLiteral("S&eminering"), "bbnSeminering");
    bbnAvelstjurar = NamedRowButton(buttonPanel, QStringLiteral("&Avelstjurar"), "bbnAvelstjurar");
    bbnClose = NamedRowButton(buttonPanel, QStringLiteral("&Stäng"), "bbnClose");
    bbnHelp = NamedRowButton(buttonPanel, QStringLiteral("&Hjälp"), "bbnHelp");
    m_buttons = LayOutButtonRow(buttonPanel, {bbnRegister, bbnGetRow, bbnDelete, bbnClear, bbnBetaekning,
                                              bbnSeminering, bbnAvelstjurar, bbnClose, bbnHelp});

    // Each window names its grid.
    dbgGrid = NamedListGrid(this, "dbgGrid");

    auto *frame = new QVBoxLayout(this);
    frame->addWidget(m_fieldPanel);
    frame->addWidget(rgpSort);
    frame->addWidget(buttonPanel);
    frame->addWidget(dbgGrid, 1);

    // The window's own table of the herd's events; the grid shows it.
    m_events.setObjectName(QStringLiteral("uteBetInsDr"));
    // This table is separate from the data module's uteBetInsDr, through which TBetInsWork writes.
    // The grid's filter, order and current row therefore stay apart from the writing, and the grid
    // has to be read again after a write.
    m_events.setConnection(db.HerdConnection());
    m_events.setTableName(QStringLiteral("yr_betinsdr"));
    for (const char *field : {"kdtinsbet", "bettjurid", "kdkod"})
        m_events.addCalculatedField(QString::fromLatin1(field), FieldType::Text);
    m_events.OnCalcFields = [this](DataSet &events) {
        try {
            m_data.uteBetInsDrCalcFields(events);
        } catch (const std::exception &) {
            // A stored identity the display text cannot read shows empty.
        }
    };
    m_model = std::make_unique<TBetInsGridModel>(&m_events);
    dbgGrid->setModel(m_model.get());
    ShareCurrentRow(dbgGrid, m_model.get(), [this] { return m_events.isActive() ? &m_events : nullptr; });

    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this] { rgpSortClick(); });
    connect(bbnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(bbnHelp, &QPushButton::clicked, this, [helpContext] { Help::Context(helpContext); });
    connect(bbnAvelstjurar, &QPushButton::clicked, this, [this] { m_mainForm.OpenRegAvTjGr(); });
    connect(bbnBetaekning, &QPushButton::clicked, this, [this] { m_mainForm.OpenRegBetGr(); });
    // The button goes through the menu item instead of opening the window directly, so it does
    // nothing while that item is disabled.
    connect(bbnSeminering, &QPushButton::clicked, this, [this] {
        if (QAction *item = m_mainForm.Item(QStringLiteral("RegRegInsBetAvelstjurItem")); item && item->isEnabled())
            item->trigger();
    });
    connect(ComboBoxIdbonr, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            ComboBoxIdbonrChange();
    });
    // eventFilter looks for focus on the two boxes and for the Delete key on the technician box or
    // its line edit, which is why that line edit is watched as well.
    for (QObject *watched : {static_cast<QObject *>(ComboBoxIdbonr), static_cast<QObject *>(ComboBoxTjm),
                             static_cast<QObject *>(ComboBoxTjm->lineEdit())})
        watched->installEventFilter(this);

    Scaler1 = new TScaler(this);
    Scaler1->OnScale = ScalerSettingsHandler(TScalerSettings{globals.ScalerActive, globals.ScalerPercent});
}

// The grid is a child widget, deleted by the base class after the members m_model and m_events are
// gone. Detaching the model first keeps the view from reaching into them.
TBetInsDlg::~TBetInsDlg() { dbgGrid->setModel(nullptr); }

// Has to run after the subclass has added its fields: the loop finds just the combo boxes that
// exist by then, and a later one would keep Qt's default completer.
void TBetInsDlg::FinishCreate()
{
    // Typed numbers and codes stand as typed: a completion would turn "7" into "71".
    for (QComboBox *combo : m_fieldPanel->findChildren<QComboBox *>())
        if (combo->isEditable())
            combo->setCompleter(nullptr);
    Scaler1->Loaded();
}

// A field takes two grid rows, the caption above the control. With row 0 the label is in row 0 and
// the control in row 1, so the next field below starts at row 2. Without a caption the control
// still goes to row + 1 and stays level with its neighbours.
void TBetInsDlg::AddField(const QString &caption, QWidget *control, int row, int column)
{
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption, m_fieldPanel);
        label->setObjectName(QStringLiteral("Label") + control->objectName());
        label->setBuddy(control);
        m_fields->addWidget(label, row, column);
    }
    m_fields->addWidget(control, row + 1, column);
}

void TBetInsDlg::SetGridColumns(const QList<QPair<QString, QString>> &columns)
{
    QStringList fields;
    for (const auto &[field, caption] : columns) {
        fields << field;
        m_model->setDisplayLabel(field, caption);
    }
    m_model->setColumns(fields);
}

QString TBetInsDlg::TechnicianDefault() const { return m_mainForm.Ovriga.Tjmnr; }

// Runs at each activation, since other windows may have written to the same tables meanwhile.
// Tables already open are read again and closed ones opened.
void TBetInsDlg::FormActivate()
{
    for (TableDataSet *table : {&m_data.uteHarst, &m_data.uteTjur, &m_data.uteBetInsDr}) {
        if (table->isActive())
            RefreshTable(*table, true);
        else if (m_db.HerdConnection().isOpen())
            table->open();
    }
    if (m_events.isActive()) {
        RefreshTable(m_events, true);
    } else {
        m_events.open();
    }
    // Filter, sort order and the jump to the top belong to the first activation alone, so coming
    // back to the window does not throw the user to the first row. first() comes last because
    // filter and order decide which row is on top.
    if (m_firstActivation) {
        m_firstActivation = false;
        m_events.setFilterText(m_kindFilter);
        m_events.setFiltered(true);
        rgpSortClick();
        m_events.first();
    }
    LabelFoedId->clear();
}

void TBetInsDlg::ChildActivate(QObject *sender)
{
    // A call from the main window while it is activating its children is dropped before any table
    // is read.
    if (sender == &m_mainForm && m_mainForm.ActivatingChildren())
        return;
    // A read error is shown but does not end the activation: the navigator and the search settings
    // below must still be moved to this window.
    try {
        FormActivate();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    TMainChildForm::ChildActivate(sender);
    // The main window now refers to a member of this window, which is why ChildDeactivate and
    // closeEvent take the reference away again.
    m_mainForm.SetNavigatorSource(&m_events);
    m_mainForm.FindEnabled = true;
    m_mainForm.FindIncremental = true;
    m_mainForm.UpdateMenuItems();
    // Ends a wait cursor that may have been set while the window was opening; Qt ignores the call
    // when no override cursor is set.
    QApplication::restoreOverrideCursor();
}

void TBetInsDlg::ChildDeactivate(QObject *sender)
{
    if (ReleasesFrame(sender))
        m_mainForm.NavigatorSource = nullptr;
    TMainChildForm::ChildDeactivate(sender);
}

void TBetInsDlg::closeEvent(QCloseEvent *event)
{
    m_mainForm.NavigatorSource = nullptr;
    m_mainForm.FindEnabled = false;
    m_mainForm.FindIncremental = false;
    // An exception from checkBrowseMode is dropped, so an unfinished edit cannot stop the table
    // from being closed.
    if (m_events.isActive()) {
        try {
            m_events.checkBrowseMode();
        } catch (const std::exception &) {
        }
        m_events.close();
    }
    TMainChildForm::closeEvent(event);
}

void TBetInsDlg::rgpSortClick()
{
    if (!m_events.isActive())
        return;
    // checkedId is -1 when no button is checked; max turns that into 0, the first order. BETIND7
    // is the fallback when the list has no name at that position.
    const int choice = std::max(0, m_sortGroup->checkedId());
    m_db.SetIndex(m_events, m_sortIndexes.value(choice, QStringLiteral("BETIND7")));
}

// Offers the barn numbers of the females chosen by Departed(), in number order and without null or
// zero. Repeated numbers are kept: when two females share number 12 it is listed twice, and
// ComboBoxIdbonrChange passes on which occurrence is meant. The filter is taken off the shared
// table before the list is filled.
void TBetInsDlg::ComboBoxIdbonrEnter()
{
    TableDataSet &harst = m_data.uteHarst;
    if (!harst.isActive())
        return;
    harst.setFilterText(FemalesFilter(Departed()));
    harst.setFiltered(true);
    m_db.SetIndex(harst, QStringLiteral("IDBONR"));
    QStringList numbers;
    const int idbonr = harst.fieldIndex(QStringLiteral("IDBONR"));
    for (int row = 0; row < harst.recordCount(); ++row) {
        const QVariant number = harst.valueAt(row, idbonr);
        if (!number.isNull() && number.toLongLong() > 0)
            numbers << QString::number(number.toLongLong());
    }
    harst.setFiltered(false);
    harst.setFilterText(QString());
    m_filling = true;
    RefillKeepingText(ComboBoxIdbonr, numbers);
    m_filling = false;
    FitComboDropDownWidth(ComboBoxIdbonr);
}

// Looks the number up as it is typed and shows the female's identity in three parts: IDFOR SE,
// IDBES 12345 and IDONR 678 give SE-12345-678. A search that finds nothing or throws empties the
// label.
void TBetInsDlg::ComboBoxIdbonrChange()
{
    TableDataSet &harst = m_data.uteHarst;
    if (!harst.isActive())
        return;
    harst.setFilterText(FemalesFilter(Departed()));
    harst.setFiltered(true);
    bool found = false;
    try {
        found = m_data.SeekBarnNo(ComboBoxIdbonr->currentText(), QStringLiteral("2"),
                                  ComboItemOccurrence(ComboBoxIdbonr));
    } catch (const std::exception &) {
    }
    // The label is built while the filter is still on and the row found by the search is current.
    if (found)
        LabelFoedId->setText(harst.value(QStringLiteral("IDFOR")).toString() + u'-' +
                             QString::number(harst.value(QStringLiteral("IDBES")).toLongLong()) + u'-' +
                             QString::number(harst.value(QStringLiteral("IDONR")).toLongLong()));
    else
        LabelFoedId->clear();
    harst.setFiltered(false);
    harst.setFilterText(QString());
}

// The order comes from the NAMN index but the text from BEDJUR, and bulls with an empty BEDJUR are
// left out.
void TBetInsDlg::FillBullNames(QComboBox *combo, const QString &filter, bool keepFilter)
{
    TableDataSet &bulls = m_data.uteTjur;
    if (!bulls.isActive())
        return;
    bulls.setFilterText(filter);
    bulls.setFiltered(true);
    m_db.SetIndex(bulls, QStringLiteral("NAMN"));
    QStringList names;
    const int bedjur = bulls.fieldIndex(QStringLiteral("BEDJUR"));
    for (int row = 0; row < bulls.recordCount(); ++row) {
        const QString name = bulls.valueAt(row, bedjur).toString();
        if (!name.isEmpty())
            names << name;
    }
    if (!keepFilter) {
        bulls.setFiltered(false);
        bulls.setFilterText(QString());
    }
    m_filling = true;
    RefillKeepingText(combo, names);
    m_filling = false;
    FitComboDropDownWidth(combo);
}

void TBetInsDlg::ComboBoxTjmEnter()
{
    m_filling = true;
    // The numbers are read from the database at each entering, so one that UppdatTjm has added
    // since is offered the next time.
    RefillKeepingText(ComboBoxTjm, TechnicianNumbers(m_db));
    m_filling = false;
    FitComboDropDownWidth(ComboBoxTjm);
}

void TBetInsDlg::DeleteTjm(const QString &number)
{
    // The text is compared as a number: "007" becomes "7", the form in which TechnicianNumbers
    // lists it. A number outside the list ends here without a question.
    if (!TechnicianNumbers(m_db).contains(QString::number(number.trimmed().toInt())))
        return;
    if (ShowMessageBox(QStringLiteral("Ska tjänstemannen tas bort från listan?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        DeleteTechnician(m_db, number);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return;
    }
    // The text must go before the refill, which keeps what the field holds; otherwise the deleted
    // number would remain in it.
    ClearComboText(ComboBoxTjm);
    ComboBoxTjmEnter();
}

bool TBetInsDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Coming back from a field's own drop-down list is no entering of the field.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == ComboBoxIdbonr)
            ComboBoxIdbonrEnter();
        else if (watched == ComboBoxTjm)
            ComboBoxTjmEnter();
    } else if (event->type() == QEvent::KeyPress && (watched == ComboBoxTjm || watched == ComboBoxTjm->lineEdit())) {
        // Delete in a filled technician field means removing the number from the list, not erasing
        // a character. The key is swallowed even when the number is not listed or the user answers
        // No; in an empty field it goes on as usual.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && !ComboBoxTjm->currentText().trimmed().isEmpty()) {
            DeleteTjm(ComboBoxTjm->currentText());
            return true;
        }
    }
    return TMainChildForm::eventFilter(watched, event);
}

void TBetInsDlg::ReportFailures(const TBetResult &result)
{
    for (const TBetFailure &failure : result.Failures) {
        m_mainForm.ShowErrors();
        m_mainForm.MarkError(nullptr, nullptr, failure.Message);
    }
    // Focus holds a widget's object name, such as ComboBoxIdbonr, and is looked up among this
    // window's children.
    if (!result.Failures.isEmpty())
        if (QWidget *focus = findChild<QWidget *>(result.Failures.last().Focus))
            focus->setFocus();
}

// lastKey is a reference read after registration has run, so a caller can pass a list that its own
// callback fills. Taking it by value would put the grid on the key from before the registration.
void TBetInsDlg::RunRegistration(const std::function<TBetResult()> &registration, const QVariantList &lastKey,
                                 const std::function<void()> &clearFields)
{
    m_mainForm.ShowChecking();
    TBetResult result;
    try {
        result = registration();
    } catch (const std::exception &error) {
        result.WriteFailed = true;
        result.Failures.append({QString::fromUtf8(error.what()), ComboBoxIdbonr->objectName()});
    }
    if (result.Registered) {
        m_mainForm.ShowRegistered();
        clearFields();
    } else if (result.Failures.isEmpty()) {
        m_mainForm.ClearStatus(); // nothing was written, nothing was wrong
    } else {
        ReportFailures(result);
    }
    // The grid is read again whatever the outcome. An error here is dropped because the result is
    // already on the status line.
    try {
        ShowRow(lastKey);
    } catch (const std::exception &) {
    }
}

void TBetInsDlg::RunRemoval(
    const std::function<TBetResult(const QVariantList &key, const std::function<bool()> &confirm)> &removal,
    const std::function<void()> &clearFields)
{
    // The key is copied before the question is asked, so the removal concerns the row that was
    // current at the click.
    const QVariantList key = CurrentKey();
    if (key.isEmpty())
        return;
    // A refused removal returns a result without failures, so the result alone does not tell a No
    // from an ordinary outcome. The flag does, and it stays false if removal returns without
    // asking.
    bool confirmed = false;
    const TBetResult result = removal(key, [&confirmed] {
        confirmed = ShowMessageBox(QStringLiteral("Ska aktuell rad tas bort?"), mtConfirmation, mbYesNo) == mrYes;
        return confirmed;
    });
    if (!confirmed)
        return;
    if (!result.Ok())
        ReportFailures(result);
    else
        m_mainForm.ShowDeleted();
    clearFields();
    try {
        // No key is given, as the row that was current may be gone.
        ShowRow({});
    } catch (const std::exception &) {
    }
}

void TBetInsDlg::ShowRow(const QVariantList &key)
{
    if (!m_events.isActive())
        return;
    // The refresh comes before the search: a row just written through the data module's table is
    // not in this window's table until it is read again.
    RefreshTable(m_events, true);
    if (!key.isEmpty())
        m_events.locate(kBetInsKeyFields, key);
}

QVariantList TBetInsDlg::CurrentKey() const
{
    if (!m_events.isActive() || m_events.isEmpty())
        return {};
    return TBetInsWork::EventKey(m_events);
}

} // namespace Flinta

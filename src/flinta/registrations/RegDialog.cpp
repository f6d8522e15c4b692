/*
 * Builds the common window for registering events on single animals and runs its buttons and
 * activation over a TRegPattern, which does the checking, writing and removing. A changed barn
 * number goes to the pattern, whose events then decide whether the grid and the delete button are
 * available. A click on register collects the fields into a TRegEntry, and the TRegResult that
 * comes back sets the labels, status line and focus. The event table is opened on activation and
 * closed on deactivation or closing. A deriving constructor adds its fields and columns first and
 * calls FinishCreate last. The free functions build fields and rows, place windows in the work
 * area and fill identity lists.
 */
#include "RegDialog.h"

#include "Data.h"
#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "Dateedit.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "Scaler.h"
#include "TextRoom.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace Flinta {

// A single refused character refuses the whole text: "12" passes, "1a" fails at the letter.
// Characters below 32, such as Backspace (8) and Enter (13), pass, and so does an empty text.
bool TDigitKeyFilter::Accepts(const QString &typed)
{
    for (const QChar c : typed) {
        if (c.unicode() >= 32 && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

bool TDigitKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow and function keys carry no text and go through. Ctrl combinations are let through
        // so that shortcuts such as copy and paste keep working, which is why pasted text needs
        // the validator set in AcceptOnlyDigits.
        if (!key->text().isEmpty() && !(key->modifiers() & Qt::ControlModifier) && !Accepts(key->text())) {
            QApplication::beep();
            // Returning true ends the event here, so the watched field does not receive the key.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The combo box must be made editable before this call, because it has no line edit until then and
// would get neither the second filter nor the validator. The filter and the validator are owned by
// the widgets they serve.
void AcceptOnlyDigits(QComboBox *combo)
{
    auto *filter = new TDigitKeyFilter(combo);
    combo->installEventFilter(filter);
    if (QLineEdit *edit = combo->lineEdit()) {
        edit->installEventFilter(filter);
        // The star lets the empty text count as valid, so the field can be cleared.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
}

QComboBox *ComboOfKeyTarget(QObject *watched, std::initializer_list<QComboBox *> combos)
{
    // Null entries are skipped. The line edit is tested for existence before it is compared, since
    // a combo box that is not editable has none.
    for (QComboBox *combo : combos)
        if (combo && (watched == combo || (combo->lineEdit() && watched == combo->lineEdit())))
            return combo;
    return nullptr;
}

// Only the alignment of horizontal titles is decided here. Other roles, a model without a data set
// and a column that maps to no field go to the base class.
QVariant TRegGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal) {
        const int field = fieldIndexOfColumn(section);
        if (dataSet() && field >= 0) {
            const FieldType type = dataSet()->fieldDef(field).type;
            const bool number = type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Float;
            return QVariant::fromValue(number ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
        }
    }
    return DataSetModel::headerData(section, orientation, role);
}

void ResetLabelColours(const QList<QLabel *> &labels)
{
    for (QLabel *label : labels) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
}

bool LabelIsRed(const QLabel *label)
{
    return label && label->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// Translates the field names in the result to labels, in the order the result gives them. A name
// missing from the map, or mapped to no label, is passed over without stopping the report.
void ReportRegResult(TMainForm &main, const TRegResult &result, const std::map<QString, QLabel *> &labels)
{
    if (!result.Failed())
        return;
    QList<QLabel *> red;
    for (const QString &field : result.Labels) {
        const auto it = labels.find(field);
        if (it != labels.end() && it->second)
            red << it->second;
    }
    // The status line follows the outcome: a refusal of either kind leaves no earlier
    // "Uppgifterna har registrerats" or "Kontrollerar uppgifter" standing.
    main.ShowErrors();
    // MarkError takes two labels, and value() gives nullptr past the end of the list. With one
    // label found the second argument is nullptr; with three, the third is not marked.
    main.MarkError(red.value(0), red.value(1), result.Message);
}

QWidget *BringChildOfKind(TMainForm &main, int kind)
{
    // The active window is tested before the list is searched, so that its size and state are left
    // alone.
    if (TMainFrame::KindOf(main.ActiveChild()) == kind)
        return main.ActiveChild();
    for (QMdiSubWindow *sub : main.MdiArea()->subWindowList()) {
        if (TMainFrame::KindOf(sub->widget()) == kind) {
            sub->showMaximized();
            main.MdiArea()->setActiveSubWindow(sub);
            return sub->widget();
        }
    }
    return nullptr;
}

bool RunChildActivation(TMainForm &main, QObject *sender, const std::function<void()> &activate)
{
    // Only a call that comes from the main window itself is held back; another sender activates
    // the window even during that time.
    if (sender == &main && main.ActivatingChildren())
        return false;
    try {
        activate();
    } catch (const std::exception &error) {
        // The error is caught here because Qt does not support exceptions passing through its
        // event handling. The function still returns true afterwards, so the caller goes on with
        // its remaining activation steps.
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    return true;
}

void ShowInWorkArea(TMainForm &main, TMainChildForm *form)
{
    MakeRoomForAccents(form);
    QMdiSubWindow *sub = main.AddChildWindow(form);
    // Without an icon of its own a window would show the toolkit's logo in its corner.
    static const QIcon noIcon = [] {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }();
    sub->setWindowIcon(noIcon);
    sub->showMaximized();
    main.MdiArea()->setActiveSubWindow(sub);
}

void ReportToMain(TMainForm &main, QWidget *form, const TRegResult &result)
{
    main.ShowErrors();
    main.MarkError(nullptr, nullptr, result.Message);
    // The focus name in the result is looked up as an object name among the form's children. A
    // name that no child bears leaves the focus where it is.
    if (QWidget *focus = form->findChild<QWidget *>(result.Focus))
        focus->setFocus();
}

void CloseChildWindow(QWidget *form)
{
    // The frame is the form's parent in the work area. A form without such a frame is closed
    // directly.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

void TRegDialog::bbnCloseClick() { CloseChildWindow(this); }

// The pattern is created before the body runs, since the grid model below is built on its event
// table. It is also declared before the model in the class, so the model is destroyed first.
TRegDialog::TRegDialog(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals, const QString &caption,
                       int kind, int helpContext, TRegDefinition definition)
    : TMainChildForm(main, caption), m_mainForm(main), m_data(data), m_db(db), m_globals(globals), m_kind(kind),
      m_pattern(std::make_unique<TRegPattern>(data, db, std::move(definition)))
{
    setProperty("helpContext", helpContext);
    Help::BindF1(this, helpContext);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_fields = new QGridLayout(pnlTop);
    lblLopNr = new QLabel(QStringLiteral("Löpnummer"), pnlTop);
    lblLopNr->setObjectName(QStringLiteral("lblLopNr"));
    cboLopNr = new QComboBox(pnlTop);
    cboLopNr->setObjectName(QStringLiteral("cboLopNr"));
    cboLopNr->setEditable(true);
    cboLopNr->setInsertPolicy(QComboBox::NoInsert);
    cboLopNr->lineEdit()->setMaxLength(4);
    cboLopNr->setToolTip(QStringLiteral("Bruksöronnummer"));
    AcceptOnlyDigits(cboLopNr);
    lblLopNr->setBuddy(cboLopNr);
    lblDatum = new QLabel(QStringLiteral("Datum"), pnlTop);
    lblDatum->setObjectName(QStringLiteral("lblDatum"));
    daeDatum = new TDateEdit(pnlTop);
    daeDatum->setObjectName(QStringLiteral("daeDatum"));
    lblDatum->setBuddy(daeDatum);
    lblAnt = new QLabel(QStringLiteral("Anteckning"), pnlTop);
    lblAnt->setObjectName(QStringLiteral("lblAnt"));
    memAnt = new QPlainTextEdit(pnlTop);
    memAnt->setObjectName(QStringLiteral("memAnt"));
    memAnt->setTabChangesFocus(true);
    // Room for four lines of text plus 10 pixels: a line spacing of 15 gives a maximum height of
    // 70.
    memAnt->setMaximumHeight(memAnt->fontMetrics().lineSpacing() * 4 + 10);
    lblAnt->setBuddy(memAnt);
    m_fields->addWidget(lblLopNr, 0, 0);
    m_fields->addWidget(cboLopNr, 0, 1);
    m_fields->addWidget(lblDatum, 1, 0);
    m_fields->addWidget(daeDatum, 1, 1);
    m_fields->addWidget(lblAnt, 2, 0);
    m_fields->addWidget(memAnt, 2, 1);
    // Column 2 holds no widget and takes the spare width, so labels and fields stay together at
    // the left.
    m_fields->setColumnStretch(2, 1);

    auto *buttonPanel = new QWidget(this);
    m_buttons = new QHBoxLayout(buttonPanel);
    bbnRegister = new QPushButton(QStringLiteral("&Registrera"), buttonPanel);
    bbnRegister->setObjectName(QStringLiteral("bbnRegister"));
    bbnDelete = new QPushButton(QStringLiteral("&Ta bort"), buttonPanel);
    bbnDelete->setObjectName(QStringLiteral("bbnDelete"));
    // Stays off until ShowEventButtons finds events for the animal.
    bbnDelete->setEnabled(false);
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), buttonPanel);
    bbnClose->setObjectName(QStringLiteral("bbnClose"));
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), buttonPanel);
    bbnHelp->setObjectName(QStringLiteral("bbnHelp"));
    for (QPushButton *button : {bbnRegister, bbnDelete, bbnClose, bbnHelp}) {
        button->setAutoDefault(false);
        m_buttons->addWidget(button);
    }
    m_buttons->addStretch(1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QVBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    dbgGrid = new QTableView(pnlBottom);
    dbgGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    bottom->addWidget(dbgGrid);

    // The grid panel takes what the entry panel and the buttons leave of the height; while
    // it is hidden the space stays empty below the buttons, so that the fields keep their
    // places and "&Registrera" does not move when the grid comes and goes.
    pnlTop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    buttonPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *frame = new QVBoxLayout(this);
    frame->addWidget(pnlTop);
    frame->addWidget(buttonPanel);
    // With stretch 1 against 0 for the space below, the visible grid gets the spare height; when
    // it is hidden, that space takes over.
    frame->addWidget(pnlBottom, 1);
    frame->addStretch(0);

    // The event table is named directly because a virtual call in this constructor would not reach
    // a deriving class's GridDataSet. ApplyGridColumns changes to the overriding data set later.
    m_model = std::make_unique<TRegGridModel>(&m_pattern->Events());
    dbgGrid->setModel(m_model.get());
    // The model must already be set, since the grid's selection model is created with it. The
    // lambda asks GridDataSet at each move, so it follows a dialog that switches between data
    // sets.
    ShareCurrentRow(dbgGrid, m_model.get(), [this] { return GridDataSet(); });

    connect(bbnRegister, &QPushButton::clicked, this, &TRegDialog::bbnRegisterClick);
    connect(bbnDelete, &QPushButton::clicked, this, &TRegDialog::bbnDeleteClick);
    connect(bbnClose, &QPushButton::clicked, this, &TRegDialog::bbnCloseClick);
    connect(bbnHelp, &QPushButton::clicked, this, [helpContext] { Help::Context(helpContext); });
    // While m_fillingList is set, text changes look up no animal. A list refill changes the text
    // several times on the way, and each change would otherwise start a search.
    connect(cboLopNr, &QComboBox::currentTextChanged, this, [this] {
        if (!m_fillingList)
            cboLopNrChange();
    });

    // Scaling only when the settings ask for it, to their percentage.
    Scaler1 = new TScaler(this);
    Scaler1->OnScale = ScalerSettingsHandler(TScalerSettings{globals.ScalerActive, globals.ScalerPercent});

    // FormCreate: the date empty, the grid hidden.
    bbnRegister->setVisible(true);
    daeDatum->clear();
    pnlBottom->setVisible(false);
}

// Belongs at the end of the deriving constructor, when the added fields and buttons exist and the
// overrides are in force. Showing the window earlier would present it half built.
void TRegDialog::FinishCreate()
{
    Scaler1->Loaded();
    // The window fills the main window's work area.
    ShowInWorkArea(m_mainForm, this);
}

TRegDialog::~TRegDialog()
{
    // The grid is a child widget and outlives the model, which goes with this class's members. The
    // view is therefore detached while the model still exists.
    dbgGrid->setModel(nullptr);
}

DataSet *TRegDialog::NavDataSet() const { return GridDataSet(); }

DataSet *TRegDialog::GridDataSet() const { return &m_pattern->Events(); }

void TRegDialog::AddField(QLabel *label, QWidget *control)
{
    // The row count is the first free row: rows 0 to 2 are taken by the constructor, so the first
    // added field gets row 3 and the next row 4.
    const int row = m_fields->rowCount();
    m_fields->addWidget(label, row, 0);
    m_fields->addWidget(control, row, 1);
    label->setBuddy(control);
}

void TRegDialog::AddButton(QPushButton *button)
{
    button->setAutoDefault(false);
    // Added buttons keep their call order: the close button stands at index 2, the first new
    // button takes that place and moves it to 3, and the next one goes in at 3.
    m_buttons->insertWidget(m_buttons->indexOf(bbnClose), button);
}

void TRegDialog::SetGridColumns(const QList<QPair<QString, QString>> &columns)
{
    // The full list is kept, including fields the present data set lacks, so that the columns can
    // be chosen again when another data set is shown.
    m_columns = columns;
    ApplyGridColumns();
}

// Must run again whenever GridDataSet gives another data set or the table has been reopened,
// because the columns depend on the fields present at that moment. They keep the order given to
// SetGridColumns.
void TRegDialog::ApplyGridColumns()
{
    DataSet *shown = GridDataSet();
    QStringList fields;
    for (const auto &[field, caption] : m_columns) {
        if (shown->hasField(field)) {
            fields << field;
            m_model->setDisplayLabel(field, caption);
        }
    }
    if (m_model->dataSet() != shown)
        m_model->setDataSet(shown);
    m_model->setColumns(fields);
}

std::map<QString, QLabel *> TRegDialog::LabelsByField() const
{
    // A dialog that checks further fields has to add them here under the names its results use;
    // otherwise ReportRegResult finds no label to mark.
    return {{RegFieldBarnNo, lblLopNr}, {RegFieldDate, lblDatum}};
}

QWidget *TRegDialog::ControlOf(const QString &field) const
{
    if (field == RegFieldDate)
        return daeDatum;
    // Any other name, the empty one included, leads to the barn number, so a failure always has a
    // control to return to.
    return cboLopNr;
}

TRegEntry TRegDialog::Entry() const
{
    TRegEntry entry;
    // The date field takes over its typed text before that text is read, so the entry does not
    // depend on the field having been left first.
    daeDatum->ApplyText();
    entry.DateText = daeDatum->text();
    entry.BarnNo = cboLopNr->currentText();
    entry.Note = memAnt->toPlainText();
    return entry;
}

// The barn number and the date stay for the next registration.
void TRegDialog::ClearAfterFinish() { memAnt->clear(); }

// Has to follow each step that can change the animal's events. The delete button and the grid
// panel share one test, so the button is never enabled beside a hidden grid.
void TRegDialog::ShowEventButtons()
{
    const bool rows = m_pattern->HasEvents();
    bbnDelete->setEnabled(rows);
    pnlBottom->setVisible(rows);
}

void TRegDialog::bbnRegisterClick()
{
    ResetLabelColours(CheckedLabels());
    // A date text that is no date is refused by the date field itself as it is left (the
    // click took the focus): the registration stops here rather than say so a second time.
    if (daeDatum->ApplyText() != TDateEdit::TextAccepted) {
        m_mainForm.ShowErrors();
        m_mainForm.MarkError(lblDatum, nullptr, QString());
        return;
    }
    if (ShowsChecking())
        m_mainForm.ShowChecking();
    TRegResult result;
    try {
        result = m_pattern->Register(Entry());
    } catch (const std::exception &error) {
        // An exception becomes an ordinary failed result for the barn number, so the label,
        // message and focus are handled by the same steps as a refusal.
        result = TRegResult::StatusError(QString::fromUtf8(error.what()), {RegFieldBarnNo}, RegFieldBarnNo);
        result.WriteFailed = true;
    }
    // Finished and Registered are asked separately: a duplicate is finished, so the note is
    // emptied, but it is not reported as registered.
    if (result.Finished)
        ClearAfterFinish();
    if (result.Registered) {
        ShowEventButtons();
        m_mainForm.ShowRegistered();
    } else if (!result.Failed() && ShowsChecking()) {
        m_mainForm.ClearStatus(); // nothing was written, nothing was wrong
    }
    ReportRegResult(m_mainForm, result, LabelsByField());
    // The focus is moved after the report, so a message box has been dealt with before the cursor
    // goes to the field to correct.
    if (result.Failed()) {
        if (QWidget *focus = ControlOf(result.Focus))
            focus->setFocus();
    }
}

void TRegDialog::bbnDeleteClick()
{
    if (!m_pattern->HasEvents())
        return;
    if (ShowMessageBox(QStringLiteral("Skall registreringen tas bort?"), mtConfirmation, mbYesNo) == mrYes) {
        const TRegResult result = m_pattern->Remove();
        if (result.Failed()) {
            ReportRegResult(m_mainForm, result, LabelsByField());
            cboLopNr->setFocus();
        } else {
            m_mainForm.ShowDeleted();
        }
    }
    // Runs whatever the answer or the outcome. When the last event has been removed, the grid goes
    // away and the delete button is disabled.
    ShowEventButtons();
}

// Runs for every change of the text, not just for a complete number: typing 123 looks up 1, 12 and
// 123 in turn. That is why a failing search stays silent.
void TRegDialog::cboLopNrChange()
{
    try {
        m_pattern->ShowAnimal(cboLopNr->currentText(), PreIndex());
    } catch (const std::exception &) {
        // A number the animal search cannot take names no animal.
    }
    ShowEventButtons();
}

void TRegDialog::FormActivate()
{
    // Takes back one wait cursor if one has been set; without one the call does nothing.
    QApplication::restoreOverrideCursor();
    // Only a table that is already open is refreshed; activation does not open it.
    if (m_data.uteHarst.isActive())
        RefreshTable(m_data.uteHarst, true);
    m_pattern->OpenEvents();
}

void TRegDialog::ChildActivate(QObject *sender)
{
    // The columns are applied after FormActivate because the event table is closed on
    // deactivation, and its fields are asked for once it is open again.
    const bool activated = RunChildActivation(m_mainForm, sender, [this] {
        FormActivate();
        ApplyGridColumns();
    });
    // When activation was held back, the base class and the navigator are left untouched too.
    if (!activated)
        return;
    TMainChildForm::ChildActivate(sender);
    m_mainForm.NavigatorSource = GridDataSet();
    m_mainForm.FindIncremental = false;
    m_mainForm.UpdateMenuItems();
}

void TRegDialog::ChildDeactivate(QObject *sender)
{
    // Unless the frame is released, the table stays open and the navigator keeps its source.
    if (ReleasesFrame(sender)) {
        // FormDeactivate: a pending edit is ended; the table closes (its filter stays).
        TableDataSet &events = m_pattern->Events();
        if (events.isActive()) {
            events.checkBrowseMode();
            events.close();
        }
        // The data set belongs to this window's pattern, so the main window must not go on
        // pointing at it.
        m_mainForm.NavigatorSource = nullptr;
    }
    TMainChildForm::ChildDeactivate(sender);
}

void TRegDialog::closeEvent(QCloseEvent *event)
{
    TableDataSet &events = m_pattern->Events();
    if (events.isActive()) {
        try {
            // A pending edit that cannot be ended must not keep the window open, so the failure is
            // swallowed and the table is closed anyway.
            events.checkBrowseMode();
        } catch (const std::exception &) {
        }
        events.close();
    }
    // Cleared before the base class handles the close, since the data set disappears together with
    // this window.
    m_mainForm.NavigatorSource = nullptr;
    m_mainForm.FindIncremental = false;
    TMainChildForm::closeEvent(event);
}

QPushButton *NamedRowButton(QWidget *parent, const QString &caption, const char *name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout *LayOutButtonRow(QWidget *row, std::initializer_list<QPushButton *> buttons)
{
    auto *layout = new QHBoxLayout(row);
    for (QPushButton *button : buttons)
        layout->addWidget(button);
    layout->addStretch(1);
    return layout;
}

// The value of checked must be an index into captions, because the group has no button for another
// number. Three captions get the numbers 0, 1 and 2, so the group's checked id is also the
// caption's index.
QButtonGroup *LayOutChoiceRow(QGroupBox *box, const QStringList &captions, int checked, bool trailingSpace)
{
    auto *layout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(checked)->setChecked(true);
    if (trailingSpace)
        layout->addStretch(1);
    return group;
}

QTableView *NamedListGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// Call this after the grid has its model: setting another model later gives the grid a new
// selection model, and the link from grid to data set is lost.
void ShareCurrentRow(QTableView *grid, DataSetModel *model, const std::function<DataSet *()> &shown)
{
    QObject::connect(model, &DataSetModel::currentRowChanged, grid, [grid, model](int row) {
        // A negative row means no current record. The comparison stops the two links from calling
        // each other without end.
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(model->index(row, 0));
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [shown](const QModelIndex &current) {
                         DataSet *set = shown();
                         // Grid rows count from 0 and records from 1, so row 4 is record 5.
                         // Nothing is moved when the data set already stands there.
                         if (set && current.isValid() && set->recNo() != current.row() + 1)
                             set->setRecNo(current.row() + 1);
                     });
}

QLineEdit *NamedLineEdit(QWidget *parent, const char *name, int maxLength, bool digits)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    if (digits)
        edit->installEventFilter(new TDigitKeyFilter(edit));
    return edit;
}

QComboBox *NamedComboBox(QWidget *parent, const char *name, bool editable)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The five references are overwritten with new widgets owned by the parent.
void NamedIdentityFields(QWidget *parent, QComboBox *&earNo, QComboBox *&barnNo, QLineEdit *&idFor,
                         QLineEdit *&idBes, QLineEdit *&idFAar)
{
    earNo = NamedComboBox(parent, "cboIdOnr", true);
    barnNo = NamedComboBox(parent, "cboIdBOnr", true);
    for (QComboBox *combo : {earNo, barnNo}) {
        combo->lineEdit()->setMaxLength(4);
        AcceptOnlyDigits(combo);
    }
    idFor = NamedLineEdit(parent, "edtIdFor", 2, false);
    idBes = NamedLineEdit(parent, "edtIdBes", 6, false);
    idFAar = NamedLineEdit(parent, "edtIdFAar", 4, false);
    for (QLineEdit *edit : {idFor, idBes, idFAar})
        edit->setReadOnly(true);
}

// The buttons exclude each other because they share the box as parent. Neither is checked here, so
// the window has to choose one.
QGroupBox *NamedSexBox(QWidget *parent, const QString &femaleCaption, QRadioButton *&female, QRadioButton *&male)
{
    auto *box = NamedWidget(new QGroupBox(parent), "rgpKdKoen");
    auto *layout = new QHBoxLayout(box);
    female = NamedWidget(new QRadioButton(femaleCaption, box), "rbnHondjur");
    male = NamedWidget(new QRadioButton(QStringLiteral("Handjur"), box), "rbnHandjur");
    layout->addWidget(female);
    layout->addWidget(male);
    return box;
}

// The query must be prepared with the ear number in column 0 and the barn number in column 1. Rows
// are appended, so the caller passes empty lists. After sorting, a position in the barn list no
// longer matches the same position in the ear list.
void ReadIdentityLists(QSqlQuery &query, QStringList &earNos, QStringList &barnNos)
{
    if (query.exec())
        while (query.next()) {
            earNos << query.value(0).toString();
            // A missing barn number reads as 0 and is left out, while the animal's ear number is
            // still listed.
            if (query.value(1).toInt() > 0)
                barnNos << query.value(1).toString();
        }
    // Compared as numbers, so that 2 comes before 10; as text, 10 would come first.
    std::sort(barnNos.begin(), barnNos.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
}

void RefillKeepingText(QComboBox *combo, const QStringList &items)
{
    // Read before the list is emptied, because clear() also empties the typed text.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    // A text that is not among the items gives index -1, which blanks the field, so the text is
    // put back afterwards. The text changes several times on the way, and a caller with a change
    // handler has to hold it back.
    combo->setCurrentIndex(items.indexOf(text));
    combo->setEditText(text);
}

bool ExecToOccurrence(QSqlQuery &query, int occurrence)
{
    if (!query.exec())
        return false;
    // An occurrence of 3 counts down 2, 1, 0 and stops on the third row; 1 or less stops on the
    // first. The query is left on that row for the caller to read.
    while (query.next())
        if (--occurrence <= 0)
            return true;
    return false;
}

} // namespace Flinta

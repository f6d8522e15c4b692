/*
 * Gives one value to many animals at once. The caller sets Field and the callbacks before the
 * dialog is first shown; showing it sets up the editor for the field's type and then fills the
 * list of offered animals. Animals move between two in-memory lists, both drawn from m_animals and
 * both filtered by the same two kind boxes. Leaving the edit checks the value, and OK writes it to
 * the chosen animals through m_animals in one transaction, keeping the dialog open if that fails.
 */
#include "BatchEntry.h"
#include "SwedishFormat.h"

#include "DataSetMem.h"
#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "DravellApplication.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "GridNew.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace Dravell {

// A list that takes drops only from its partner grid. It moves no rows itself but hands the source
// of the drop to the callback, which must be set because it is called unchecked.
TBatchAnimalGrid::TBatchAnimalGrid(QWidget *parent, std::function<void(QObject *source)> dropped)
    : TDBGridNew(parent), m_dropped(std::move(dropped))
{
    setAcceptDrops(true);
    // In a scroll area the mouse is over the viewport, so the viewport must accept drops as well
    // as the grid.
    viewport()->setAcceptDrops(true);
}

// Both events give the same answer, so the cursor shows a permitted drop only while the drag comes
// from the partner.
void TBatchAnimalGrid::dragEnterEvent(QDragEnterEvent *event) { acceptFromOther(event); }
void TBatchAnimalGrid::dragMoveEvent(QDragMoveEvent *event) { acceptFromOther(event); }

void TBatchAnimalGrid::dropEvent(QDropEvent *event)
{
    if (!fromOther(event))
        return;
    event->acceptProposedAction();
    m_dropped(event->source());
}

// Until Other is set nothing is accepted. A drag from another program has no source object and is
// refused as well.
bool TBatchAnimalGrid::fromOther(const QDropEvent *event) const { return Other && event->source() == Other; }

void TBatchAnimalGrid::acceptFromOther(QDragMoveEvent *event)
{
    if (fromOther(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

namespace {

// The list's one shown column.
class TAnimalListModel : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    // The caption is returned for whatever section is asked for, which is enough while the model
    // shows a single column.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("Löpnummer");
        return DataSetModel::headerData(section, orientation, role);
    }
};

// The identity is the key for finding the animal again, the running number is what is shown and
// sorted by, and KDUD is what the kind filter reads. The list is not opened here; fillLists does
// that.
std::unique_ptr<MemDataSet> newAnimalList(const QString &name)
{
    auto list = std::make_unique<MemDataSet>();
    list->setObjectName(name);
    list->addField(QStringLiteral("IDFODID"), FieldType::Text);
    list->addField(QStringLiteral("IDBONR"), FieldType::SmallInt);
    list->addField(QStringLiteral("KDUD"), FieldType::Boolean);
    return list;
}

QString rangeLimitText(double value)
{
    return SwedishFormat::NumberTrimmed(value, 6);
}

} // namespace

TBatchEntryDlg::TBatchEntryDlg(TDbGlobals &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("BatchEntryDlg"));
    setWindowTitle(QStringLiteral("Välj djur för inläggning av uppgift"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    // The value editor: an edit with its caption (and a "..." button), or a check box.
    EditLabel = new QLabel(this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    EditLabel->setBuddy(Edit);
    EditBtn = new QPushButton(QStringLiteral("..."), this);
    EditBtn->setObjectName(QStringLiteral("EditBtn"));
    EditBtn->setFixedWidth(24);
    CheckBox = new QCheckBox(this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    // All the editors start hidden, and setupEditor shows those that fit the field's type.
    for (QWidget *w : {static_cast<QWidget *>(EditLabel), static_cast<QWidget *>(Edit), static_cast<QWidget *>(EditBtn),
                       static_cast<QWidget *>(CheckBox)})
        w->hide();
    Edit->installEventFilter(this);

    // The kinds of animal offered: set by the caller, never shown.
    CheckBoxKor = new QCheckBox(QStringLiteral("Visa &kor"), this);
    CheckBoxUngdjur = new QCheckBox(QStringLiteral("Visa &ungdjur"), this);
    CheckBoxKor->setChecked(true);
    CheckBoxUngdjur->setChecked(true);
    CheckBoxKor->hide();
    CheckBoxUngdjur->hide();

    m_source = newAnimalList(QStringLiteral("vteTempSrc"));
    m_destination = newAnimalList(QStringLiteral("vteTempDst"));
    // The filter reads the two kind boxes, so they have to exist before it is switched on.
    for (MemDataSet *list : {m_source.get(), m_destination.get()}) {
        list->OnFilterRecord = [this](DataSet &row) { return passesKinds(row); };
        list->setFiltered(true);
    }
    const auto makeGrid = [this](MemDataSet &list, const QString &name) {
        // The callback holds the grid's name because the grid does not exist yet while its
        // constructor runs. The member pointer is looked up at the time of the drop.
        auto *grid = new TBatchAnimalGrid(this, [this, name](QObject *source) {
            DropOn(name == QLatin1String("DBGridNewSrc") ? m_sourceGrid : m_destinationGrid, source);
        });
        grid->setObjectName(name);
        // The grid owns the model, so deleting the grid in the destructor also removes the model
        // before its data set goes.
        auto *model = new TAnimalListModel(&list, grid);
        model->setColumns({QStringLiteral("IDBONR")});
        grid->setModel(model);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        grid->SetScrollBars(TDBGridNew::ssNone);
        grid->DragEnabled = true;
        grid->installEventFilter(this);
        return grid;
    };
    m_sourceGrid = makeGrid(*m_source, QStringLiteral("DBGridNewSrc"));
    m_destinationGrid = makeGrid(*m_destination, QStringLiteral("DBGridNewDst"));
    // The partners can be linked only once both grids are made.
    m_sourceGrid->Other = m_destinationGrid;
    m_destinationGrid->Other = m_sourceGrid;
    // Tab passes this grid by, while a click still gives it the focus.
    m_destinationGrid->setFocusPolicy(Qt::ClickFocus);
    // A herd's animals are chosen from lists that show a good part of them at once.
    for (QTableView *grid : {static_cast<QTableView *>(m_sourceGrid), static_cast<QTableView *>(m_destinationGrid)})
        grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * VisibleListRows
                               + grid->horizontalHeader()->sizeHint().height()
                               + grid->horizontalScrollBar()->sizeHint().height() + 2 * grid->frameWidth()
                               + grid->verticalHeader()->defaultSectionSize() / 2);
    connect(m_sourceGrid, &QAbstractItemView::doubleClicked, this, &TBatchEntryDlg::IncludeBtnClick);
    connect(m_destinationGrid, &QAbstractItemView::doubleClicked, this, &TBatchEntryDlg::ExcludeBtnClick);

    // The arrows follow the layout: the chosen animals stand on the left, so "<" includes and ">"
    // excludes.
    IncludeBtn = new QPushButton(QStringLiteral("<"), this);
    ExcludeBtn = new QPushButton(QStringLiteral(">"), this);
    IncAllBtn = new QPushButton(QStringLiteral("<<"), this);
    ExAllBtn = new QPushButton(QStringLiteral(">>"), this);
    IncludeBtn->setObjectName(QStringLiteral("IncludeBtn"));
    ExcludeBtn->setObjectName(QStringLiteral("ExcludeBtn"));
    IncAllBtn->setObjectName(QStringLiteral("IncAllBtn"));
    ExAllBtn->setObjectName(QStringLiteral("ExAllBtn"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    // Nothing can be moved or confirmed until fillLists has run; from then on UpdateButtons
    // decides.
    for (QPushButton *button : {IncludeBtn, ExcludeBtn, IncAllBtn, ExAllBtn, OKBtn})
        button->setEnabled(false);

    auto *editRow = new QHBoxLayout;
    editRow->addWidget(EditLabel);
    editRow->addWidget(Edit);
    editRow->addWidget(EditBtn);
    editRow->addWidget(CheckBox);
    editRow->addStretch();

    auto *lists = new QGridLayout;
    auto *chosenLabel = new QLabel(QStringLiteral("&Valda:"), this);
    chosenLabel->setBuddy(m_destinationGrid);
    auto *offeredLabel = new QLabel(QStringLiteral("&Att välja:"), this);
    offeredLabel->setBuddy(m_sourceGrid);
    lists->addWidget(chosenLabel, 0, 0);
    lists->addWidget(offeredLabel, 0, 2);
    lists->addWidget(m_destinationGrid, 1, 0);
    auto *moveButtons = new QVBoxLayout;
    for (QPushButton *button : {IncludeBtn, ExcludeBtn, IncAllBtn, ExAllBtn})
        moveButtons->addWidget(button);
    moveButtons->addStretch();
    lists->addLayout(moveButtons, 1, 1);
    lists->addWidget(m_sourceGrid, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(editRow);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    connect(IncludeBtn, &QPushButton::clicked, this, &TBatchEntryDlg::IncludeBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TBatchEntryDlg::ExcludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TBatchEntryDlg::IncAllBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TBatchEntryDlg::ExAllBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TBatchEntryDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TBatchEntryDlg::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    connect(Edit, &QLineEdit::textChanged, this, &TBatchEntryDlg::UpdateButtons);
    connect(CheckBox, &QCheckBox::clicked, this, [this] {
        // Once answered, the box cannot go back to "no value".
        CheckBox->setTristate(false);
        UpdateButtons();
    });
    // The handler works on a copy of the text, which is put back afterwards, and may use the
    // animals' data set. The focus then returns to where it was before the handler ran.
    connect(EditBtn, &QPushButton::clicked, this, [this] {
        QWidget *focus = focusWidget();
        if (OnEditButton) {
            QString text = Edit->text();
            OnEditButton(Field, *m_animals, text);
            Edit->setText(text);
        }
        if (focus)
            focus->setFocus();
    });
    // One kind always stays on: unchecking this box checks the other. The clicked signal is not
    // sent by setChecked, so SetAnimalKinds can set the boxes without setting this off.
    connect(CheckBoxKor, &QCheckBox::clicked, this, [this] {
        if (!CheckBoxKor->isChecked())
            CheckBoxUngdjur->setChecked(true);
        reapplyKinds();
    });
    connect(CheckBoxUngdjur, &QCheckBox::clicked, this, [this] {
        if (!CheckBoxUngdjur->isChecked())
            CheckBoxKor->setChecked(true);
        reapplyKinds();
    });

    // The herd's animals still in the herd, in identity order: the lists are filled from
    // them and the value is written to them.
    m_animals = std::make_unique<TableDataSet>(db.HerdConnection(), MakeTableName(2, QStringLiteral("INDAKT")));
    m_animals->setObjectName(QStringLiteral("IndAkt"));
    m_animals->setIndexFieldNames(QStringLiteral("IDFODID"));
    // Animals with KDPAUTG set are filtered out here, so fill does not meet them and neither list
    // offers them.
    m_animals->OnFilterRecord = [](DataSet &row) { return !row.value(QStringLiteral("KDPAUTG")).toBool(); };
    m_animals->setFiltered(true);
    m_animals->open();
}

TBatchEntryDlg::~TBatchEntryDlg()
{
    // The lists and their grids go before the data sets they show; leaving the edit now
    // checks nothing.
    Edit->removeEventFilter(this);
    // The grids are children of the dialog and would otherwise be deleted in the base class's
    // destructor, after the members holding their data sets had gone.
    for (TBatchAnimalGrid *grid : {m_sourceGrid, m_destinationGrid}) {
        grid->removeEventFilter(this);
        delete grid;
    }
    m_sourceGrid = m_destinationGrid = nullptr;
}

// Bit 1 stands for cows and bit 2 for young stock. A requested kind is checked and locked, and the
// other is unchecked but free: 1 gives cows only, 3 gives both. With 0 both boxes are off and the
// lists show nothing.
void TBatchEntryDlg::SetAnimalKinds(int flags)
{
    CheckBoxKor->setChecked(flags & 1);
    CheckBoxKor->setEnabled(!(flags & 1));
    CheckBoxUngdjur->setChecked(flags & 2);
    CheckBoxUngdjur->setEnabled(!(flags & 2));
    reapplyKinds();
}

void TBatchEntryDlg::SetPosition(const QPoint &screenPoint)
{
    // The size must be settled first, as the tests below need the real width and height.
    adjustSize();
    QPoint place = screenPoint;
    const QScreen *screen = QGuiApplication::screenAt(screenPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // A dialog that would pass the edge is moved back by its whole width, so that it ends at
        // the point instead of starting there. With the right edge at 1919, a width of 500 at x
        // 1500 moves to 1000.
        if (place.x() + width() > area.right())
            place.rx() -= width();
        if (place.y() + height() > area.bottom())
            place.ry() -= height();
    }
    // The class has its own move, which hides the widget's, so the base must be named.
    QWidget::move(place);
}

bool TBatchEntryDlg::passesKinds(DataSet &row) const
{
    const bool young = row.value(QStringLiteral("KDUD")).toBool();
    return young ? CheckBoxUngdjur->isChecked() : CheckBoxKor->isChecked();
}

void TBatchEntryDlg::reapplyKinds()
{
    // Switching the filter off and on makes each list test its rows again, since a changed check
    // box does not do so by itself.
    for (MemDataSet *list : {m_source.get(), m_destination.get()})
        if (list->isActive()) {
            list->setFiltered(false);
            list->setFiltered(true);
        }
    UpdateButtons();
}

// Gives the numbers in the order of the list, or nothing if the list has not been opened yet.
QList<int> TBatchEntryDlg::RunningNumbers(MemDataSet &list)
{
    QList<int> numbers;
    if (!list.isActive())
        return numbers;
    const int field = list.fieldIndex(QStringLiteral("IDBONR"));
    for (int row = 0; row < list.recordCount(); ++row)
        numbers << list.valueAt(row, field).toInt();
    return numbers;
}

// ---- First activation: the editor, then the lists once the dialog is on the screen ----

void TBatchEntryDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once. Only the first time prepares the editor and fills the
    // lists, so a later showing keeps the user's choices.
    if (m_activated)
        return;
    m_activated = true;
    setupEditor();
    QTimer::singleShot(1, this, &TBatchEntryDlg::fillLists);
}

void TBatchEntryDlg::setupEditor()
{
    const QString label = LocalizeFieldMessage(Field.Title);
    QString extra;
    switch (Field.Type) {
    case FieldType::Text:
        Edit->setMaxLength(Field.Size > 0 ? Field.Size : 32767);
        break;
    case FieldType::SmallInt:
    case FieldType::Integer: {
        // The longest permitted entry follows from the upper limit: 300 allows three characters.
        // Without an upper limit it is five.
        const int digits = Field.MaxValue != 0 ? int(QString::number(qlonglong(Field.MaxValue)).size()) : 5;
        Edit->setMaxLength(digits);
        TNumberKeyFilter::Install(Edit);
        break;
    }
    case FieldType::Float:
        TNumberKeyFilter::Install(Edit, QStringLiteral(","));
        break;
    case FieldType::Date:
        TNumberKeyFilter::Install(Edit, QStringLiteral("-"));
        break;
    case FieldType::Boolean:
        CheckBox->setText(label);
        // The half-checked state means "not answered", and valueGiven keeps OK disabled while it
        // lasts.
        CheckBox->setTristate(true);
        CheckBox->setCheckState(Qt::PartiallyChecked);
        CheckBox->show();
        return;
    // Other types get no editor. The hidden edit stays empty, so OK cannot be enabled.
    default:
        return;
    }
    EditLabel->setText(label + QLatin1Char(':'));
    EditLabel->show();
    Edit->show();
    int width = EditWidth;
    // Without a width from the caller, the edit gets room for DisplayWidth capitals plus its
    // frame, and is at least as wide as its caption.
    if (width <= 0) {
        width = Edit->fontMetrics().horizontalAdvance(QLatin1Char('H')) * std::max(Field.DisplayWidth, 1)
                + 2 * Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6;
        width = std::max(width, EditLabel->sizeHint().width());
    }
    Edit->setFixedWidth(width);
    if (OnEditButton) {
        EditBtn->show();
        // With a button handler the text cannot be typed; it comes from the handler alone.
        Edit->setEnabled(false);
    }
    if (Edit->isEnabled())
        Edit->setFocus();
}

void TBatchEntryDlg::fillLists()
{
    for (MemDataSet *list : {m_source.get(), m_destination.get()}) {
        list->setIndexFieldNames(QStringLiteral("IDBONR"));
        if (!list->isActive())
            list->open();
    }
    fill(*m_source);
    UpdateButtons();
}

// Empties both lists and puts all the animals in the given one, which is how the "all" buttons
// work too. Animals of a kind that is switched off are added as well and only hidden by the
// filter, so they appear if the kind is switched on later.
void TBatchEntryDlg::fill(MemDataSet &list)
{
    m_source->clear();
    m_destination->clear();
    list.disableControls();
    for (m_animals->first(); !m_animals->eof(); m_animals->next()) {
        list.append();
        list.setValue(QStringLiteral("IDFODID"), m_animals->value(QStringLiteral("IDFODID")));
        list.setValue(QStringLiteral("IDBONR"), m_animals->value(QStringLiteral("IDBONR")));
        list.setValue(QStringLiteral("KDUD"), m_animals->value(QStringLiteral("KDUD")).toBool());
        list.post();
    }
    list.enableControls();
    // The rows were added with the controls off, so the filter is applied afresh before the first
    // visible row is made current.
    list.setFiltered(false);
    list.setFiltered(true);
    list.first();
}

// ---- Moving animals ----

void TBatchEntryDlg::move(TBatchAnimalGrid *fromGrid, MemDataSet &from, MemDataSet &to)
{
    if (!from.isActive() || from.isEmpty())
        return;
    QList<int> rows;
    for (const QModelIndex &index : fromGrid->selectionModel()->selectedRows())
        rows << index.row();
    // Nothing selected: the current animal goes.
    if (rows.isEmpty() && from.recNo() > 0)
        rows << from.recNo() - 1;
    if (rows.isEmpty())
        return;
    // The selection comes in no fixed order, while deleting backwards and finding the following
    // row both need ascending positions.
    std::sort(rows.begin(), rows.end());
    const int id = from.fieldIndex(QStringLiteral("IDFODID"));
    const int number = from.fieldIndex(QStringLiteral("IDBONR"));
    const int young = from.fieldIndex(QStringLiteral("KDUD"));
    QString lastMoved;
    to.disableControls();
    // All rows are copied before any is deleted, because the positions in rows hold only while the
    // old list is unchanged.
    for (const int row : rows) {
        to.append();
        to.setValue(QStringLiteral("IDFODID"), from.valueAt(row, id));
        to.setValue(QStringLiteral("IDBONR"), from.valueAt(row, number));
        to.setValue(QStringLiteral("KDUD"), from.valueAt(row, young));
        to.post();
        lastMoved = from.valueAt(row, id).toString();
    }
    to.enableControls();
    // Deleted from the last, the positions of the others stay as they were.
    from.disableControls();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        from.setRecNo(*it + 1);
        from.remove();
    }
    // The animal that followed the last one moved becomes current.
    if (!from.isEmpty())
        from.setRecNo(std::min(int(rows.last() - (rows.size() - 1)), from.recordCount() - 1) + 1);
    from.enableControls();
    fromGrid->clearSelection();
    if (!from.isEmpty()) {
        const QModelIndex current = fromGrid->model()->index(from.recNo() - 1, 0);
        fromGrid->setCurrentIndex(current);
        fromGrid->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    to.setFiltered(false);
    to.setFiltered(true);
    // Sorting and filtering may place the added rows anywhere, so the last one moved is found by
    // its identity.
    to.locate(QStringLiteral("IDFODID"), lastMoved);
    UpdateButtons();
}

void TBatchEntryDlg::IncludeBtnClick() { move(m_sourceGrid, *m_source, *m_destination); }
void TBatchEntryDlg::ExcludeBtnClick() { move(m_destinationGrid, *m_destination, *m_source); }

// The argument of fill is the list that receives the animals, so nothing has to be moved from the
// other list.
void TBatchEntryDlg::IncAllBtnClick()
{
    fill(*m_destination);
    m_sourceGrid->clearSelection();
    UpdateButtons();
}

void TBatchEntryDlg::ExAllBtnClick()
{
    fill(*m_source);
    m_destinationGrid->clearSelection();
    UpdateButtons();
}

// A drop does the same as the button for that direction, and thus moves the source grid's whole
// selection. Other pairings do nothing.
void TBatchEntryDlg::DropOn(TBatchAnimalGrid *target, QObject *source)
{
    if (target == m_destinationGrid && source == m_sourceGrid)
        IncludeBtnClick();
    else if (target == m_sourceGrid && source == m_destinationGrid)
        ExcludeBtnClick();
}

// Dragging is off while the edit has the focus and comes back when EditExit has accepted the
// value.
void TBatchEntryDlg::setDragging(bool on)
{
    m_sourceGrid->DragEnabled = on;
    m_destinationGrid->DragEnabled = on;
}

bool TBatchEntryDlg::valueGiven() const
{
    if (Field.Type == FieldType::Boolean)
        return CheckBox->checkState() != Qt::PartiallyChecked;
    return !Edit->text().trimmed().isEmpty();
}

// Must run after each change to the value, the lists or the kinds. The counts follow the filter,
// so OK needs both a value and at least one visible chosen animal.
void TBatchEntryDlg::UpdateButtons()
{
    const bool sourceRows = m_source->isActive() && m_source->recordCount() > 0;
    const bool destinationRows = m_destination->isActive() && m_destination->recordCount() > 0;
    OKBtn->setEnabled(valueGiven() && destinationRows);
    IncludeBtn->setEnabled(sourceRows);
    IncAllBtn->setEnabled(sourceRows);
    ExcludeBtn->setEnabled(destinationRows);
    ExAllBtn->setEnabled(destinationRows);
}

// ---- The value ----

bool TBatchEntryDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit && event->type() == QEvent::FocusIn)
        setDragging(false);
    // While m_checking is set, a loss of focus is ignored; otherwise a message shown by EditExit
    // would start the same check again.
    if (watched == Edit && event->type() == QEvent::FocusOut && !m_checking) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box taking the focus is no leaving; leaving for "Avbryt" checks nothing.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible()
            && !CancelBtn->hasFocus() && !EditExit()) {
            // The focus change is still under way here, so the edit is given the focus back from
            // the event loop. Naming Edit as the context drops the call if the edit is deleted
            // first.
            QTimer::singleShot(0, Edit, [this] { Edit->setFocus(); });
        }
    }
    if ((watched == m_sourceGrid || watched == m_destinationGrid)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        UpdateButtons();
    return QDialog::eventFilter(watched, event);
}

// Checks the text on leaving the edit, in the order caller's handler, range or date form, caller's
// validation. False means that the user stays in the edit.
bool TBatchEntryDlg::EditExit()
{
    m_checking = true;
    // Every way out passes through here, so that m_checking is reset and dragging returns only
    // after an accepted value.
    const auto done = [this](bool accepted) {
        m_checking = false;
        if (accepted)
            setDragging(true);
        else
            Edit->setFocus();
        return accepted;
    };
    QString text = Edit->text();
    // The handler may rewrite the text, and the checks below use its version. If it reports the
    // value as handled, all of them are skipped, OnValidateValue included.
    if (OnEditExit) {
        bool handled = false;
        OnEditExit(Field, text, handled);
        Edit->setText(text);
        if (handled)
            return done(true);
    }
    // Two limits of 0 mean that the field has no range; a single 0 is a real limit, as in 0 to
    // 100.
    const bool ranged = Field.MinValue != 0 || Field.MaxValue != 0;
    const QString trimmed = text.trimmed();
    if ((Field.Type == FieldType::SmallInt || Field.Type == FieldType::Integer) && !trimmed.isEmpty() && ranged) {
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        if (!ok || value < Field.MinValue || value > Field.MaxValue) {
            ShowRangeError(text, LocalizeFieldMessage(Field.Title), QString::number(qlonglong(Field.MinValue)),
                           QString::number(qlonglong(Field.MaxValue)), ftUnknown);
            return done(false);
        }
    }
    if (Field.Type == FieldType::Float && !trimmed.isEmpty() && ranged) {
        double value = 0;
        // Decimals are read in Swedish form, to match the comma that the key filter lets through.
        const bool ok = SwedishFormat::ParseNumber(trimmed, value);
        if (!ok || value < Field.MinValue || value > Field.MaxValue) {
            ShowRangeError(text, LocalizeFieldMessage(Field.Title), rangeLimitText(Field.MinValue),
                           rangeLimitText(Field.MaxValue), ftUnknown);
            return done(false);
        }
    }
    if (Field.Type == FieldType::Date) {
        if (!trimmed.isEmpty()) {
            // A date that can be read is rewritten as year-month-day. One that cannot is left as
            // typed, for IsDateText to judge.
            try {
                Edit->setText(TextToDate(trimmed).toString(QStringLiteral("yyyy-MM-dd")));
            } catch (const ConvertError &) {
            }
        }
        if (!IsDateText(Edit->text().trimmed()))
            return done(false);
    }
    if (OnValidateValue) {
        bool valid = true;
        QString value = Edit->text();
        OnValidateValue(Field, value, valid);
        if (!valid)
            return done(false);
    }
    return done(true);
}

// ---- Closing ----

void TBatchEntryDlg::accept()
{
    if (!OKBtn->isEnabled())
        return;
    // Enter can trigger OK while the edit still has the focus. No focus event has come then, so
    // the value is checked here.
    if (focusWidget() == Edit && !EditExit())
        return;
    // The value has just been checked, so the flag keeps the move of the focus to OK from checking
    // it again.
    m_checking = true;
    OKBtn->setFocus();
    m_checking = false;
    if (OnCloseCheck) {
        bool canClose = true;
        OnCloseCheck(Field, canClose);
        if (!canClose)
            return;
    }
    if (!writeAll())
        return;
    QDialog::accept();
}

// Stores the text in the row when the caller has no OnSetValue. Empty text clears the column, and
// a date that cannot be read raises an error that undoes the batch in writeAll.
void TBatchEntryDlg::setOwnValue(DataSet &row, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        row.setValue(Field.Name, QVariant());
        return;
    }
    switch (Field.Type) {
    case FieldType::Date:
        row.setValue(Field.Name, TextToDate(trimmed));
        break;
    case FieldType::Float: {
        QString number = trimmed;
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        row.setValue(Field.Name, number.toDouble());
        break;
    }
    default:
        row.setValue(Field.Name, trimmed);
        break;
    }
}

// Writes the value to all the chosen animals or to none, and returns false after an error so that
// accept leaves the dialog open.
bool TBatchEntryDlg::writeAll()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_sourceGrid->setUpdatesEnabled(false);
    m_destinationGrid->setUpdatesEnabled(false);
    // Used on both ways out. On failure it runs before the message, so the user does not meet it
    // with a wait cursor and frozen lists.
    const auto restore = [this] {
        m_sourceGrid->setUpdatesEnabled(true);
        m_destinationGrid->setUpdatesEnabled(true);
        QGuiApplication::restoreOverrideCursor();
    };
    const bool yesNo = Field.Type == FieldType::Boolean;
    // OnSetValue gets a yes/no answer as text, "T" for yes and empty for no. Without that handler
    // the box itself is read.
    const QString text = yesNo ? (CheckBox->isChecked() ? QStringLiteral("T") : QString()) : Edit->text();
    // The chosen animals, in running-number order, as the kind filter shows them.
    QStringList chosen;
    const int id = m_destination->fieldIndex(QStringLiteral("IDFODID"));
    for (int row = 0; row < m_destination->recordCount(); ++row)
        chosen << m_destination->valueAt(row, id).toString();
    // One statement for all the rows, prepared once.
    m_animals->setKeepStatements(true);
    try {
        RunInSqlTransaction(m_db.HerdConnection(), [&] {
            for (const QString &animal : chosen) {
                // An animal that is no longer found is passed over without stopping the others.
                if (!m_animals->locate(QStringLiteral("IDFODID"), animal))
                    continue;
                // The order of the callbacks matters: OnBeforeEdit sees the row before it is
                // opened for editing, OnCheckRecord sees it with the new value, and OnBeforePost
                // runs only for rows that will be saved.
                if (OnBeforeEdit)
                    OnBeforeEdit(*m_animals);
                m_animals->edit();
                if (OnSetValue)
                    OnSetValue(Field, *m_animals, text);
                else if (yesNo)
                    m_animals->setValue(Field.Name, CheckBox->isChecked());
                else
                    setOwnValue(*m_animals, text);
                bool post = true;
                if (OnCheckRecord)
                    OnCheckRecord(Field, *m_animals, post);
                if (post) {
                    if (OnBeforePost)
                        OnBeforePost(Field, *m_animals);
                    m_animals->post();
                } else {
                    // A refused row loses its change and the batch goes on; only an exception
                    // stops the whole.
                    m_animals->cancel();
                }
            }
        });
        m_animals->setKeepStatements(false);
        restore();
        return true;
    } catch (const std::exception &error) {
        m_animals->setKeepStatements(false);
        // Nothing of the batch stays: the rows read again are the ones in the database.
        if (m_animals->state() != DataSetState::Browse)
            m_animals->cancel();
        // A failed refresh is passed over so that the first error is the one reported.
        try {
            m_animals->refresh();
        } catch (const std::exception &) {
        }
        restore();
        // TBatchAbort stops and undoes the batch like other errors, but without a message here.
        if (!dynamic_cast<const TBatchAbort *>(&error))
            MyExcept(error);
        return false;
    }
}

} // namespace Dravell

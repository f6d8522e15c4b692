#include "KoKalForm.h"
#include "FailureLog.h"

#include "Errors.h"
#include "Globals.h"
#include "IndData.h"
#include "KoKalData.h"
#include "KoKalFormGrid.h"
#include "MainNavigable.h"
#include "LumoHtmlHelp.h"
#include "MainForm.h"
#include "NewCtrls.h"
#include "OpenChildForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace Dravell {

namespace {

const QString kCaption = QStringLiteral("Kokalender");

// The four fields of an optional slot by kind (1 date, 2 yes/no, 3 number, 4 text).
QString slotField(int kind, int slot)
{
    static const char *const prefixes[] = {"VFDATE", "VFBOOL", "VFFLOAT", "VALFRIDV"};
    return QString::fromLatin1(prefixes[kind - 1]) + QString::number(slot);
}

// A cell drawn as selected keeps the colour its rule gives a highlighted cell (the grey
// of a drying-off date before the calving stays grey).
class TKoKalDelegate : public QStyledItemDelegate {
public:
    TKoKalDelegate(TKoKalModel &model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        const QColor colour = m_model.Data().CellColor(index.row(), m_model.FieldOf(index.column()), true);
        if (colour.isValid())
            option->palette.setColor(QPalette::HighlightedText, colour);
    }

private:
    TKoKalModel &m_model;
};

} // namespace

TKoKalForm::TKoKalForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db, TIndDataDM *indData)
    : TKoKalForm(mainForm, globals, db, indData,
                 {kCaption, HelpContext, GridKey, &TMainForm::CowCalendarOpen, QSize(938, 478), false})
{
}

TKoKalForm::TKoKalForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db, TIndDataDM *indData,
                       const TCalendarWindow &window)
    : TMainChildForm(mainForm, window.Caption, &(mainForm.*window.OpenFlag), 1), m_window(window), m_main(&mainForm),
      m_globals(globals), m_indData(window.YoungStock ? nullptr : indData)
{
    setObjectName(window.YoungStock ? QStringLiteral("UdKalForm") : QStringLiteral("KoKalForm"));
    setProperty("helpContext", window.HelpContext);
    Help::BindF1(this, window.HelpContext);

    m_navigator = mainForm.Navigator();
    m_grid = new TKoKalGrid(this);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // ResetShowFlags, the herd's display settings and optional columns, the expected
    // calving query, then the table in the herd's calendar order.
    m_data = std::make_unique<TKoKalData>(globals, db, m_indData);
    m_data->YoungStock = window.YoungStock;
    m_data->DataSheetShown = [this] { return m_main && m_main->DataSheetOpen && m_main->DataSheetShown; };
    m_data->Open();

    m_model = std::make_unique<TKoKalModel>(*m_data);
    m_grid->setModel(m_model.get());
    m_grid->setItemDelegate(new TKoKalDelegate(*m_model, m_grid));
    m_grid->TitleHint = [this](int column) { return titleHint(column); };
    m_grid->CellHint = [this](int row, int column) { return cellHint(row, column); };
    {
        const TColumnWork work(*m_grid);
        buildColumns();
        ApplyOptionalColumns();
    }

    // A refresh, a new order or a deleted row resets the grid: its cursor goes back to
    // the table's current row, in the column it was in.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        if (m_data->RowCount() == 0 || m_data->CurrentRow() < 0)
            return;
        m_revertingRow = true;
        m_grid->setCurrentIndex(m_model->index(m_data->CurrentRow(), m_lastColumn));
        m_revertingRow = false;
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            m_lastColumn = current.column();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) { rowChanged(current.row(), previous.row()); });
    connect(m_model.get(), &DataSetModel::currentRowChanged, this, [this](int row) {
        // The navigator moved the table: the grid follows.
        if (row < 0 || m_grid->currentIndex().row() == row)
            return;
        m_revertingRow = true;
        m_grid->setCurrentIndex(m_model->index(row, std::max(m_grid->currentIndex().column(), 1)));
        m_revertingRow = false;
        if (m_main && m_main->DataSheetOpen)
            m_main->DataSheetNeedsSync = true;
    });
    connect(m_data.get(), &TKoKalData::repaintNeeded, m_grid->viewport(), qOverload<>(&QWidget::update));
    // A name posted while the data sheet is shown: the sheet reads the row again.
    connect(m_data.get(), &TKoKalData::namePosted, this, [this] {
        if (m_main && m_main->DataSheetOpen)
            m_main->DataSheetNeedsSync = true;
    });
    connect(m_model.get(), &TKoKalModel::valueRefused, this, [this](const QModelIndex &index) {
        // The refusal's message box took the focus from the cell's editor, which closes
        // behind it: once it has, the cell gets the focus back, so typing and the arrow
        // keys go on where the user was.
        QTimer::singleShot(0, m_grid, [grid = m_grid, cell = QPersistentModelIndex(index)] {
            if (cell.isValid())
                grid->setCurrentIndex(cell);
            grid->setFocus(Qt::OtherFocusReason);
        });
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TKoKalForm::CellDoubleClicked);
    // The right button opens batch entry of the current column.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &TKoKalGrid::columnMoved, this,
            [this](int logical, int, int newVisual) { columnMoved(logical, newVisual); });
    if (m_data->RowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::max(m_data->CurrentRow(), 0), 1));

    // The tab, then the window in the work area; its activation binds the navigator.
    m_subWindow = mainForm.AddChildWindow(this);
    m_subWindow->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowMinMaxButtonsHint);
    // The stored size where the work area holds it; where it does not, the window fills
    // the work area, so its grid and scroll bars are never cut off by the frame.
    const QSize stored = window.Size;
    const QSize area = mainForm.WorkAreaSize();
    if (area.width() < stored.width() || area.height() < stored.height()) {
        m_subWindow->resize(stored.boundedTo(area));
        m_subWindow->showMaximized();
    } else {
        m_subWindow->resize(stored);
        m_subWindow->show();
    }
    mainForm.MdiArea()->setActiveSubWindow(m_subWindow);
}

TKoKalForm::~TKoKalForm()
{
    // Torn down with the main window, which is half gone by now: nothing of it is
    // touched, and its navigator hears nothing of this window's table going.
    const bool tornDown = !Closing();
    bool navigatorBlocked = false;
    if (tornDown) {
        m_main = nullptr;
        if (m_navigator)
            navigatorBlocked = m_navigator->blockSignals(true);
    }
    m_grid->setModel(nullptr);
    m_model.reset();
    m_data->Close();
    if (m_indData)
        m_indData->CloseDrGivIns();
    if (tornDown && m_navigator)
        m_navigator->blockSignals(navigatorBlocked);
}

TKoKalForm *TKoKalForm::Find(TMainForm &mainForm)
{
    for (QMdiSubWindow *sub : mainForm.MdiArea()->subWindowList())
        if (auto *form = qobject_cast<TKoKalForm *>(sub->widget()); form && !form->IsYoungStock())
            return form;
    return nullptr;
}

TKoKalForm *TKoKalForm::ShowCowCalendar(TMainForm &mainForm)
{
    if (TKoKalForm *open = Find(mainForm)) {
        if (mainForm.MdiArea()->activeSubWindow() != open->SubWindow()) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            BringForward(mainForm, open->SubWindow());
            QGuiApplication::restoreOverrideCursor();
        }
        return open;
    }
    if (!Globals || !DbGlobals)
        return nullptr;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        auto *form = new TKoKalForm(mainForm, *Globals, *DbGlobals, IndDataDM);
        QGuiApplication::restoreOverrideCursor();
        return form;
    } catch (const std::exception &error) {
        QGuiApplication::restoreOverrideCursor();
        LogFailure(QStringLiteral("Kokalender"), error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

// ---- Columns -------------------------------------------------------------------------------

void TKoKalForm::buildColumns()
{
    for (const TKoKalColumn &column : m_data->Columns()) {
        const int logical = m_model->ColumnOf(column.Field);
        if (logical >= 0)
            m_grid->SetColumnPixels(logical, m_grid->ColumnPixels(logical, column.Width));
    }
    // The feed-ration alternative is kept for the settings but not shown.
    const int feedGroup = m_model->ColumnOf(QStringLiteral("IDFSTGRP"));
    if (feedGroup >= 0)
        m_grid->setColumnHidden(feedGroup, true);
    moveHiddenColumnsLast();
}

void TKoKalForm::HideSlotSiblings(int kind, int slot, int index)
{
    QHeaderView *header = m_grid->horizontalHeader();
    const TColumnWork work(*m_grid);
    const bool wasLaying = m_laying;
    m_laying = true;
    for (int other = 1; other <= 4; ++other) {
        if (other == kind)
            continue;
        const int logical = m_model->ColumnOf(slotField(other, slot));
        if (logical < 0)
            continue;
        m_grid->setColumnHidden(logical, true);
        // The fixed first column keeps its place.
        const int target = std::clamp(index, 1, header->count() - 1);
        const int from = header->visualIndex(logical);
        if (from != target)
            header->moveSection(from, target);
    }
    m_laying = wasLaying;
}

void TKoKalForm::ApplyOptionalColumns()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const TColumnWork work(*m_grid);
    const bool wasLaying = m_laying;
    m_laying = true;
    for (int slot = 1; slot <= TValfriDv::SlotCount; ++slot) {
        const TValfriSlot &definition = m_data->ValfriDv().Slot(slot);
        // Where the slot shows now: a slot given another kind keeps its place.
        int shownAt = -1;
        for (int kind = 1; kind <= 4 && shownAt < 0; ++kind) {
            const int logical = m_model->ColumnOf(slotField(kind, slot));
            if (logical >= 0 && !header->isSectionHidden(logical))
                shownAt = header->visualIndex(logical);
        }
        // Each field laid out first hides its slot's other fields at its own place.
        const auto layOut = [&](int fieldKind, int siblingKind) {
            const int logical = m_model->ColumnOf(slotField(fieldKind, slot));
            if (logical < 0)
                return;
            if (shownAt > 0 && header->visualIndex(logical) != shownAt)
                header->moveSection(header->visualIndex(logical), shownAt);
            HideSlotSiblings(siblingKind, slot, header->visualIndex(logical));
            m_grid->setColumnHidden(logical, !definition.InUse);
            m_grid->SetColumnPixels(logical, m_grid->ColumnPixels(logical, definition.Width));
        };
        switch (definition.Kind) {
        case 1:
        case 2:
        case 3:
        case 4:
            layOut(definition.Kind, definition.Kind);
            break;
        default:
            // No kind: of the three laid out in turn only the yes/no field stays.
            layOut(4, 0);
            layOut(1, 0);
            layOut(2, 0);
            break;
        }
    }
    moveHiddenColumnsLast();
    m_laying = wasLaying;
    m_model->TitlesChanged();
}

void TKoKalForm::moveHiddenColumnsLast()
{
    // A hidden column has no place of its own in the grid: kept behind the shown ones,
    // the stored positions of the shown columns count only shown columns.
    QHeaderView *header = m_grid->horizontalHeader();
    QList<int> hidden;
    for (int position = 1; position < header->count(); ++position) {
        const int logical = header->logicalIndex(position);
        if (header->isSectionHidden(logical))
            hidden << logical;
    }
    const TColumnWork work(*m_grid);
    const bool wasLaying = m_laying;
    m_laying = true;
    for (const int logical : hidden)
        header->moveSection(header->visualIndex(logical), header->count() - 1);
    m_laying = wasLaying;
}

void TKoKalForm::ReloadOptionalColumns()
{
    m_data->ValfriDv().Load();
    ApplyOptionalColumns();
}

void TKoKalForm::columnMoved(int logical, int newVisual)
{
    if (m_laying)
        return;
    int kind = 0;
    const int slot = TKoKalData::OptionalSlot(m_model->FieldOf(logical), &kind);
    if (slot > 0) {
        HideSlotSiblings(kind, slot, newVisual);
        moveHiddenColumnsLast();
    }
}

void TKoKalForm::ResetShowFlags()
{
    m_data->ResetShowFlags();
}

// ---- Rows and edits ------------------------------------------------------------------------

bool TKoKalForm::PostEdits()
{
    m_grid->FinishEditing();
    try {
        return m_data->PostEdits();
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Kokalender"), error);
        return false;
    }
}

void TKoKalForm::rowChanged(int row, int previousRow)
{
    if (m_revertingRow || row < 0)
        return;
    if (row != m_data->CurrentRow() && !m_data->SetCurrentRow(row)) {
        // The row in edit could not be written: the cursor stays on it.
        m_revertingRow = true;
        const int column = std::max(m_grid->currentIndex().column(), 1);
        m_grid->setCurrentIndex(m_model->index(previousRow >= 0 ? previousRow : m_data->CurrentRow(), column));
        m_revertingRow = false;
        return;
    }
    if (m_main && m_main->DataSheetOpen)
        m_main->DataSheetNeedsSync = true;
}

QString TKoKalForm::titleHint(int column) const
{
    const QString field = m_model->FieldOf(column);
    if (field == QLatin1String("FIDSTR"))
        return QStringLiteral("Faderns identitet kan vara tjc-kodnr med namn eller ras-stambnr eller födelseidentitet");
    if (field == QLatin1String("MFIDSTR"))
        return QStringLiteral("Morfaderns identitet kan vara tjc-kodnr eller ras-stambnr eller födelseidentitet");
    return QString();
}

QString TKoKalForm::cellHint(int row, int column) const
{
    return m_data->CellHint(row, m_model->FieldOf(column));
}

// ---- Activation ----------------------------------------------------------------------------

void TKoKalForm::setMoveTexts(bool calendar)
{
    if (!m_main)
        return;
    if (QAction *item = m_main->Item(QStringLiteral("EditMoveItem")))
        item->setText(calendar ? QStringLiteral("&Ändra löpnummer") : QStringLiteral("&Flytta post"));
    if (QAction *button = m_main->Item(QStringLiteral("MoveBtn")))
        button->setToolTip(calendar ? (m_window.YoungStock ? QStringLiteral("Ändra löpnummer") : QStringLiteral("Ändrar löpnummer"))
                                    : QStringLiteral("Flyttar post"));
}

DataSet *TKoKalForm::NavDataSet() const { return &m_data->Table(); }

void TKoKalForm::PrepareNavigable(TDataSetNavigable &navigable)
{
    navigable.PostEdits = [this] { return PostEdits(); };
    navigable.CancelEdits = [this] { m_data->CancelEdits(); };
    navigable.RefreshData = [this] { m_data->Refresh(); };
    navigable.InsertRecord = [this] { NewAnimal(); };
    navigable.DeleteRecord = [this] {
        m_grid->FinishEditing();
        m_data->DeleteCurrentAnimal();
    };
}

void TKoKalForm::ChildActivate(QObject *sender)
{
    if (!m_main || (sender == m_main && m_main->ActivatingChildren()))
        return;
    {
        const TColumnWork work(*m_grid);
        ReloadOptionalColumns();
        m_laying = true;
        m_globals.ApplyGridColumns(*m_grid, m_window.GridKey, 1);
        // A stored column that is hidden now goes back behind the shown ones.
        moveHiddenColumnsLast();
        m_laying = false;
    }
    // The activation that follows the open finds the rows and the herd settings just
    // read: they are read again only when something was written meanwhile.
    bool fresh = false;
    try {
        fresh = m_justOpened && m_data->UnchangedSinceOpen();
        if (!m_data->Editing() && !fresh)
            m_data->Refresh();
        m_justOpened = false;
    } catch (const std::exception &error) {
        // The rows read before stay shown; the window stays usable.
        LogFailure(QStringLiteral("Kokalender"), error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    // The navigator, the tool buttons and the tab; the calendar takes over the animal of
    // the window that had the navigator before.
    TMainChildForm::ChildActivate(sender);
    setMoveTexts(true);
    if (!fresh)
        m_data->BesFst().Load();
}

void TKoKalForm::ChildDeactivate(QObject *sender)
{
    if (!m_main || (sender == m_main && m_main->DeactivatingChildren()))
        return;
    setMoveTexts(false);
    try {
        m_globals.SaveGridColumns(*m_grid, m_window.GridKey, 1);
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Kokalender"), error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    if (!ReleasesFrame(sender))
        return;
    m_grid->FinishEditing();
    TMainChildForm::ChildDeactivate(sender);
    try {
        m_globals.UpdateYoungStockFlags();
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Kokalender"), error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

} // namespace Dravell

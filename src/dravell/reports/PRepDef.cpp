/*
 * Lets the user build an ordered choice of columns or rows by moving entries between a list of
 * chosen ones and a list of the rest, and save or fetch such a choice as a named group. The caller
 * sets the columns, the choice, the mode and the report before exec; showing the dialog then fills
 * the second list, and the result is read from the chosen list afterwards. An entry carries its
 * caption as text and its column number as item data. The chosen list is the state that counts:
 * the other is derived from it and the full column list. Buttons, double clicks and drops change
 * the same two lists.
 */
#include "PRepDef.h"

#include "DbDef.h"
#include "EditText.h"
#include "Errors.h"
#include "KeyFigureGroups.h"
#include "LumoHtmlHelp.h"
#include "NyckGrpPick.h"
#include "ProgramMessageBox.h"
#include "ReportCatalog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

// ---- The lists ------------------------------------------------------------------------------

TChooserList::TChooserList(QWidget *parent) : QListWidget(parent)
{
    // Several entries can be selected at once. Qt's own dragging is off because the mouse handlers
    // below do the dragging and report its end through dropped.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
}

// Notes where a left press landed, as the start of a possible drag. Presses with Ctrl or Shift, or
// on an unselected entry, go on to Qt and select in the usual way.
void TChooserList::mousePressEvent(QMouseEvent *event)
{
    m_dragging = false;
    m_pressedOnEntry = event->button() == Qt::LeftButton && itemAt(event->position().toPoint());
    m_pressPosition = event->position().toPoint();
    // A press on a selected entry keeps the selection, so the entries can be dragged.
    QListWidgetItem *item = itemAt(m_pressPosition);
    if (m_pressedOnEntry && item && item->isSelected() && event->modifiers() == Qt::NoModifier) {
        // NoUpdate moves the current entry without touching the selection. The base class is not
        // called, as it would reduce the selection to this one entry.
        setCurrentItem(item, QItemSelectionModel::NoUpdate);
        return;
    }
    QListWidget::mousePressEvent(event);
}

// Turns a held press into a drag once the pointer has moved far enough. From then on the base
// class gets no moves, since it would extend the selection while the mouse is dragged.
void TChooserList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedOnEntry && (event->buttons() & Qt::LeftButton)) {
        // The distance is the horizontal and vertical moves added: with a start distance of 10, 6
        // across and 4 down is enough. This keeps a slightly shaky click from becoming a drag.
        if (!m_dragging
            && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            setCursor(Qt::DragMoveCursor);
        }
        if (m_dragging)
            return;
    }
    QListWidget::mouseMoveEvent(event);
}

// Ends a drag by telling the dialog where it was let go, in global coordinates because the target
// may be the other list. A release without a drag is left to Qt.
void TChooserList::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        // The drag state is cleared before the signal, because the slot changes the lists, this
        // one included.
        m_dragging = false;
        m_pressedOnEntry = false;
        unsetCursor();
        emit dropped(this, event->globalPosition().toPoint());
        return;
    }
    m_pressedOnEntry = false;
    QListWidget::mouseReleaseEvent(event);
}

void TChooserList::focusOutEvent(QFocusEvent *event)
{
    QListWidget::focusOutEvent(event);
    // Leaving a list clears its selection (a dialog of its own, such as a message box,
    // does not leave it).
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        clearSelection();
}

// ---- The dialog -----------------------------------------------------------------------------------

TPrintDefDlg::TPrintDefDlg(QWidget *parent, TDbGlobals *db) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("PrintDefDlg"));
    setWindowTitle(QStringLiteral("Definiera kolumner"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *top = new QVBoxLayout(this);
    GroupBoxExtras = new QGroupBox(QStringLiteral("Tillval"), this);
    GroupBoxExtras->setObjectName(QStringLiteral("GroupBoxExtras"));
    auto *extras = new QHBoxLayout(GroupBoxExtras);
    CheckBoxShowMemo = new QCheckBox(QStringLiteral("A&nteckningsrad"), GroupBoxExtras);
    CheckBoxShowMemo->setObjectName(QStringLiteral("CheckBoxShowMemo"));
    extras->addWidget(CheckBoxShowMemo);
    top->addWidget(GroupBoxExtras);

    auto *middle = new QHBoxLayout;
    top->addLayout(middle, 1);
    GroupBoxColumns = new QGroupBox(QStringLiteral("Kolumner"), this);
    GroupBoxColumns->setObjectName(QStringLiteral("GroupBoxColumns"));
    auto *lists = new QGridLayout(GroupBoxColumns);
    LabelDst = new QLabel(QStringLiteral("&Valda:"), GroupBoxColumns);
    LabelSrc = new QLabel(QStringLiteral("&Att välja:"), GroupBoxColumns);
    DstListBox = new TChooserList(GroupBoxColumns);
    DstListBox->setObjectName(QStringLiteral("DstListBox"));
    SrcListBox = new TChooserList(GroupBoxColumns);
    SrcListBox->setObjectName(QStringLiteral("SrcListBox"));
    for (TChooserList *list : {DstListBox, SrcListBox})
        list->setMinimumSize(200, 240);
    LabelDst->setBuddy(DstListBox);
    LabelSrc->setBuddy(SrcListBox);
    auto *moves = new QVBoxLayout;
    const auto moveButton = [this](const char *text, const char *name) {
        auto *b = new QPushButton(QString::fromLatin1(text), GroupBoxColumns);
        b->setObjectName(QString::fromLatin1(name));
        // Without autoDefault a focused button does not become the default one, so Enter stays
        // with OK. The dialog buttons below are set the same way.
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        // Pressing a move button leaves the selection of the lists as it is.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    IncludeBtn = moveButton("<", "IncludeBtn");
    IncAllBtn = moveButton("<<", "IncAllBtn");
    ExcludeBtn = moveButton(">", "ExcludeBtn");
    ExAllBtn = moveButton(">>", "ExAllBtn");
    moves->addStretch();
    for (QPushButton *b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        moves->addWidget(b);
    moves->addStretch();
    lists->addWidget(LabelDst, 0, 0);
    lists->addWidget(LabelSrc, 0, 2);
    lists->addWidget(DstListBox, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(SrcListBox, 1, 2);
    middle->addWidget(GroupBoxColumns, 1);

    auto *buttons = new QVBoxLayout;
    const auto dialogButton = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    OKBtn = dialogButton(QStringLiteral("OK"), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = dialogButton(QStringLiteral("Avbryt"), "CancelBtn");
    HelpBtn = dialogButton(QStringLiteral("&Hjälp"), "HelpBtn");
    SaveBtn = dialogButton(QStringLiteral("S&para..."), "SaveBtn");
    GetBtn = dialogButton(QStringLiteral("Hä&mta..."), "GetBtn");
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    buttons->addSpacing(20);
    buttons->addWidget(SaveBtn);
    buttons->addWidget(GetBtn);
    buttons->addStretch();
    middle->addLayout(buttons);

    connect(IncludeBtn, &QPushButton::clicked, this, &TPrintDefDlg::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TPrintDefDlg::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TPrintDefDlg::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TPrintDefDlg::ExAllBtnClick);
    // The clicked item is not passed on: the handlers work on the selection, so a double click
    // moves whatever is selected in that list.
    connect(SrcListBox, &QListWidget::itemDoubleClicked, this, [this] { IncludeBtnClick(); });
    connect(DstListBox, &QListWidget::itemDoubleClicked, this, [this] { ExcludeBtnClick(); });
    connect(SrcListBox, &TChooserList::dropped, this, &TPrintDefDlg::dropEntry);
    connect(DstListBox, &TChooserList::dropped, this, &TPrintDefDlg::dropEntry);
    connect(SaveBtn, &QPushButton::clicked, this, &TPrintDefDlg::SaveBtnClick);
    connect(GetBtn, &QPushButton::clicked, this, &TPrintDefDlg::GetBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The context is read at the click, so SetHelpContext can be called after construction.
    connect(HelpBtn, &QPushButton::clicked, this, [this] { Help::Context(m_helpContext); });

    // The extras stay hidden until the caller asks for them, as the print central does for the cow
    // lists.
    ShowExtras(false);
}

TPrintDefDlg::~TPrintDefDlg() = default;

// The database given to the constructor goes first, then the global one. With neither it throws,
// so it is called inside the try blocks of the save and fetch handlers, which turn that into a
// message.
TDbGlobals &TPrintDefDlg::db() const
{
    if (m_db)
        return *m_db;
    if (!DbGlobals)
        throw DbError(QStringLiteral("Ingen databas är öppen."));
    return *DbGlobals;
}

void TPrintDefDlg::SetHelpContext(int context)
{
    m_helpContext = context;
    setProperty("helpContext", context);
    Help::BindF1(this, context);
}

// Just stores the list; the entries to choose from are made when the dialog is shown. SetColumns
// and SetChosen can therefore be called in either order.
void TPrintDefDlg::SetColumns(const QList<TReportColumns::TColumn> &columns) { m_columns = columns; }

// Replaces the chosen entries as given, in the given order, without comparing them with m_columns.
void TPrintDefDlg::SetChosen(const QList<TReportColumns::TColumn> &chosen)
{
    DstListBox->clear();
    for (const TReportColumns::TColumn &column : chosen)
        DstListBox->addItem(entry(column));
}

void TPrintDefDlg::ShowExtras(bool on) { GroupBoxExtras->setVisible(on); }
void TPrintDefDlg::SetShowMemo(bool on) { CheckBoxShowMemo->setChecked(on); }
bool TPrintDefDlg::GetShowMemo() const { return CheckBoxShowMemo->isChecked(); }

QList<TReportColumns::TColumn> TPrintDefDlg::Chosen() const
{
    QList<TReportColumns::TColumn> chosen;
    for (int i = 0; i < DstListBox->count(); ++i)
        chosen << columnOf(DstListBox->item(i));
    return chosen;
}

// The captions from top to bottom, which is the order the columns are saved in by the print
// central. refillSource also uses them to tell what is taken.
QStringList TPrintDefDlg::ChosenCaptions() const
{
    QStringList captions;
    for (int i = 0; i < DstListBox->count(); ++i)
        captions << DstListBox->item(i)->text();
    return captions;
}

// Looks the number up among the columns rather than using it as an index, since numbers need not
// follow the positions. An unlisted number gets the substitute caption, which GetBtnClick uses to
// recognise it.
QString TPrintDefDlg::ColumnCaption(int number) const
{
    for (const TReportColumns::TColumn &column : m_columns)
        if (column.Number == number)
            return column.Caption;
    return MissingColumnCaption(number);
}

// The new item has no owner until it is put into a list, which then deletes it. columnOf reads the
// same two values back.
QListWidgetItem *TPrintDefDlg::entry(const TReportColumns::TColumn &column)
{
    auto *item = new QListWidgetItem(column.Caption);
    item->setData(Qt::UserRole, column.Number);
    return item;
}

TReportColumns::TColumn TPrintDefDlg::columnOf(const QListWidgetItem *item)
{
    return {item->text(), item->data(Qt::UserRole).toInt()};
}

// The title and the lists are settled here, so Mode, ReportName, ReportGroup and ReportIndex must
// be set before the dialog is shown.
void TPrintDefDlg::showEvent(QShowEvent *event)
{
    if (Mode == 1) {
        GroupBoxColumns->setTitle(QStringLiteral("Rader"));
        setWindowTitle(QStringLiteral("Definiera rader [") + ReportName + u']');
    } else {
        GroupBoxColumns->setTitle(QStringLiteral("Kolumner"));
        setWindowTitle(QStringLiteral("Definiera kolumner [") + ReportName + u']');
    }
    refillSource();
    // Saving and fetching groups needs both a group and a report; a negative index, as the print
    // central passes for the occupancy plan, hides the two buttons.
    const bool named = ReportGroup >= 0 && ReportIndex >= 0;
    SaveBtn->setVisible(named);
    GetBtn->setVisible(named);
    adjustSize();
    QDialog::showEvent(event);
}

// Rebuilds the remaining entries from m_columns, so an entry taken out of the choice comes back at
// its original place and not last. Entries are compared by caption, not by number. The selection
// of the list is lost, as its items are made anew.
void TPrintDefDlg::refillSource()
{
    QStringList chosen = ChosenCaptions();
    SrcListBox->clear();
    for (const TReportColumns::TColumn &column : std::as_const(m_columns))
        if (!chosen.contains(column.Caption))
            SrcListBox->addItem(entry(column));
    updateButtons();
}

void TPrintDefDlg::updateButtons()
{
    IncludeBtn->setEnabled(SrcListBox->count() > 0);
    IncAllBtn->setEnabled(SrcListBox->count() > 0);
    ExcludeBtn->setEnabled(DstListBox->count() > 0);
    ExAllBtn->setEnabled(DstListBox->count() > 0);
}

// ---- Moving entries ---------------------------------------------------------------------------------

void TPrintDefDlg::IncludeBtnClick()
{
    // The first pass reads from the top, so the moved entries keep their order; first remembers
    // the topmost one for the selection afterwards.
    int first = -1;
    QList<TReportColumns::TColumn> moved;
    for (int i = 0; i < SrcListBox->count(); ++i)
        if (SrcListBox->item(i)->isSelected()) {
            if (first < 0)
                first = i;
            moved << columnOf(SrcListBox->item(i));
        }
    if (moved.isEmpty())
        return;
    // Removal runs from the bottom, so the rows still to be visited keep their numbers.
    for (int i = SrcListBox->count() - 1; i >= 0; --i)
        if (SrcListBox->item(i)->isSelected())
            delete SrcListBox->takeItem(i);
    DstListBox->clearSelection();
    for (const TReportColumns::TColumn &column : std::as_const(moved))
        DstListBox->addItem(entry(column));
    DstListBox->setCurrentRow(DstListBox->count() - 1, QItemSelectionModel::ClearAndSelect);
    // Selects what now stands where the first moved entry was. With rows 1 and 3 of five moved,
    // three remain and row 1, formerly row 2, is selected; if the last row was moved, the new last
    // one is, so repeated clicks walk through the list.
    if (SrcListBox->count() > 0)
        SrcListBox->setCurrentRow(qMin(first, SrcListBox->count() - 1), QItemSelectionModel::ClearAndSelect);
    updateButtons();
}

void TPrintDefDlg::IncAllBtnClick()
{
    // takeItem gives up the item and addItem takes it over, so nothing is copied or deleted.
    // Taking row 0 until the list is empty keeps the order and puts the entries after those
    // already chosen.
    while (SrcListBox->count() > 0)
        DstListBox->addItem(SrcListBox->takeItem(0));
    updateButtons();
}

void TPrintDefDlg::ExcludeBtnClick()
{
    // The loop runs upwards, so rows can be deleted on the way and first ends as the topmost
    // deleted one. Deleting rows 1 and 3 of four leaves two, and row 1, formerly row 2, is
    // selected below.
    int first = -1;
    for (int i = DstListBox->count() - 1; i >= 0; --i)
        if (DstListBox->item(i)->isSelected()) {
            first = i;
            delete DstListBox->takeItem(i);
        }
    if (first < 0)
        return;
    // The deleted entries return by way of the rebuilt list. One whose caption is not in m_columns
    // is then in neither list.
    refillSource();
    if (DstListBox->count() > 0)
        DstListBox->setCurrentRow(qMin(first, DstListBox->count() - 1), QItemSelectionModel::ClearAndSelect);
}

void TPrintDefDlg::ExAllBtnClick()
{
    DstListBox->clear();
    refillSource();
}

// Handles the end of a drag from either list. A drop on the chosen list moves one entry, the
// topmost selected; a drop from there on the other list takes out the whole selection. Anywhere
// else nothing happens.
void TPrintDefDlg::dropEntry(TChooserList *source, const QPoint &globalPosition)
{
    QListWidgetItem *dragged = nullptr;
    for (int i = 0; i < source->count() && !dragged; ++i)
        if (source->item(i)->isSelected())
            dragged = source->item(i);
    if (!dragged)
        return;
    // Tests against the whole widget, frame included, while indexAt below needs the position in
    // viewport coordinates.
    const auto over = [&globalPosition](QListWidget *list) {
        return list->isVisible() && list->rect().contains(list->mapFromGlobal(globalPosition));
    };
    if (over(DstListBox)) {
        const QModelIndex at = DstListBox->indexAt(DstListBox->viewport()->mapFromGlobal(globalPosition));
        // Copied before the item is deleted; dragged must not be used after that.
        const TReportColumns::TColumn column = columnOf(dragged);
        int row = 0;
        if (source == DstListBox) {
            // Moved within "Valda" the entry takes the place it was let go on (the last
            // place below the entries).
            const int from = DstListBox->row(dragged);
            // The row is taken before the removal and used unchanged after it. In A B C D, A let
            // go on C has row 2: removal leaves B C D and the insertion gives B C A D. D let go on
            // B has row 1 and gives A D B C. Below the entries the row is 3, which is the end once
            // the entry is out.
            row = at.isValid() ? at.row() : DstListBox->count() - 1;
            if (from == row)
                return;
            delete DstListBox->takeItem(from);
        } else {
            // From "Att välja" it goes in before the entry it was let go on, else last.
            row = at.isValid() ? at.row() : DstListBox->count();
            // The other entries to choose from stay as they are, so the list needs no refill here.
            delete SrcListBox->takeItem(SrcListBox->row(dragged));
        }
        DstListBox->clearSelection();
        DstListBox->insertItem(row, entry(column));
        DstListBox->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        updateButtons();
    } else if (over(SrcListBox) && source == DstListBox) {
        ExcludeBtnClick();
    }
}

// ---- Named key-figure groups ---------------------------------------------------------------------

void TPrintDefDlg::SaveBtnClick()
{
    TEditTextDlg ask(this);
    ask.setWindowTitle(QStringLiteral("Ange unikt namn för gruppen"));
    ask.SetPrompt(QStringLiteral("Namn:"));
    ask.SetMaxLength(30);
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.GetValue();
    try {
        // The picker is not shown here; it serves to find the number to save under for this group
        // and report. A number outside 1 to MaxGroups means the name cannot be saved.
        TNyckGrpPickDlg picker(db(), this);
        picker.SetGroup(ReportGroup);
        picker.SetReport(ReportIndex);
        const int number = picker.GetSaveNumber(name);
        if (number < 1 || number > TNyckGrpPickDlg::MaxGroups) {
            ShowMessageBox(QStringLiteral("Kan inte spara nyckeltalsgrupp '") + name +
                               QStringLiteral("'. Gruppen finns redan\neller fler än 99 nyckeltalsgrupper sparade!"),
                           mtInformation, mbOK);
            return;
        }
        // The numbers go in list order, so the order of the columns is part of the saved group.
        QList<int> columns;
        for (const TReportColumns::TColumn &column : Chosen())
            columns << column.Number;
        // Written at once, apart from the dialog's own result: "Avbryt" afterwards does not undo
        // it.
        SaveKeyFigureGroup(db().CommonConnection(), number, ReportGroup, ReportIndex, name, columns);
    } catch (const std::exception &) {
        ShowMessageBox(QStringLiteral("Kan inte spara nyckeltalsgrupp '") + name + QStringLiteral("' !"), mtError, mbOK);
    }
}

void TPrintDefDlg::GetBtnClick()
{
    // Cancelling the picker leaves both lists untouched, as the chosen list is cleared only after
    // a name has been picked.
    try {
        TNyckGrpPickDlg picker(db(), this);
        picker.SetGroup(ReportGroup);
        picker.SetReport(ReportIndex);
        if (picker.exec() != QDialog::Accepted)
            return;
        const QString name = picker.SelectedName();
        DstListBox->clear();
        const QList<int> numbers = FetchKeyFigureGroup(db().CommonConnection(), ReportGroup, ReportIndex, name);
        for (int number : numbers) {
            // A listed column whose number lies above the column count (an optional
            // column of a slot beyond the ones in use) is kept too.
            const bool listed = ColumnCaption(number) != MissingColumnCaption(number);
            // With 20 columns, numbers 0 to 19 are kept, with the substitute caption if none is
            // listed, while 25 is kept only if a listed column has it. Negative numbers are
            // dropped.
            if (number >= 0 && (number <= m_columns.size() - 1 || listed))
                DstListBox->addItem(entry({ColumnCaption(number), number}));
        }
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    // Also runs after a failed fetch, so the entries to choose from match whatever the chosen list
    // then holds.
    refillSource();
}

} // namespace Dravell

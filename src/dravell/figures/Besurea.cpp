/*
 * Divides the cows into numbered groups by a range the user types and counts each group's animals
 * per urea class for the test of the chosen tab. Ranges and counts live in m_grp; countGroups
 * fills the counts, and paintGrid and ShowSumKor show what is there, so the grid is just a picture
 * of it. Ranges are loaded by the constructor and saved by the destructor. Two flags keep the
 * dialog's own updates apart from the user's: m_painting for cell texts and m_ready for tab
 * changes.
 */
#include "Besurea.h"

#include "Globals.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Dravell {

namespace {

// The range row's editor: digits and '-' only.
class TUreaRangeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The filter limits which keys can be typed, not whether the range makes sense;
        // ParseUreaRange decides that once the edit is committed.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            TNumberKeyFilter::Install(edit, QStringLiteral("-"));
        return editor;
    }
};

// Runs from the highest class down, the reverse of the order in Counts, so paintGrid turns the
// index round.
const char *const UreaClassLabels[10] = {"10+ mmol/l", "9", "8", "7", "6", "5", "4", "3", "2", "-1"};

} // namespace

TBesUreaDlg::TBesUreaDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setObjectName(QStringLiteral("BesUreaDlg"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Help::BindF1(this, HelpContext);

    // The 13 rows are the group number, the range, ten urea classes and the sum, matching the 13
    // labels stacked beside the grid.
    DrawGrid1 = new QTableWidget(13, UreaGroups, this);
    DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    DrawGrid1->horizontalHeader()->hide();
    DrawGrid1->verticalHeader()->hide();
    DrawGrid1->horizontalHeader()->setDefaultSectionSize(49);
    DrawGrid1->verticalHeader()->setDefaultSectionSize(20);
    DrawGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DrawGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    // A view does not take ownership of its delegate, so the grid is made its parent.
    DrawGrid1->setItemDelegateForRow(RangeRow, new TUreaRangeDelegate(DrawGrid1));
    // Built from the same 49 and 20 as the section sizes above. They must change together, because
    // the scroll bars are off and cells outside the frame could not be reached.
    DrawGrid1->setFixedSize(49 * UreaGroups + 4, 20 * 13 + 4);
    DrawGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DrawGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < UreaGroups; ++c) {
            // Every cell gets its item here, since paintGrid writes to item(r, c) without testing
            // for null.
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(r <= RangeRow ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (r == RangeRow)
                flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
            item->setFlags(flags);
            DrawGrid1->setItem(r, c, item);
        }
    // itemChanged also fires when paintGrid sets a text. Without the m_painting test a repaint
    // would be taken for user input and start ApplyRangeEdit, which repaints in turn.
    connect(DrawGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_painting && item->row() == RangeRow)
            ApplyRangeEdit(item->column(), item->text());
    });

    auto *labels = new QVBoxLayout;
    labels->setSpacing(0);
    RangeLabel = new QLabel(this);
    RangeLabel->setObjectName(QStringLiteral("RangeLabel"));
    // A QLabel has no click signal, so eventFilter opens the menu for it.
    RangeLabel->installEventFilter(this);
    labels->addWidget(new QLabel(QStringLiteral("Grupp"), this));
    labels->addWidget(RangeLabel);
    for (const char *text : UreaClassLabels)
        labels->addWidget(new QLabel(QString::fromLatin1(text), this));
    labels->addWidget(new QLabel(QStringLiteral("Summa"), this));
    // Same height as a grid row; with the spacing of 0 this keeps each label level with its row.
    for (int i = 0; i < labels->count(); ++i)
        labels->itemAt(i)->widget()->setFixedHeight(20);

    TabSet = new QTabBar(this);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    connect(TabSet, &QTabBar::currentChanged, this, [this] { TabSetClick(); });

    PopupMenu = new QMenu(this);
    // The codes 0 to 4 are the same range that SetGroupingType accepts.
    for (int code = 0; code <= 4; ++code)
        connect(PopupMenu->addAction(QString::fromUtf8(UreaGrouping(code).Item)), &QAction::triggered, this,
                [this, code] {
                    // Another grouping: every range and count goes.
                    m_grp.Clear();
                    // Must follow the clearing, because SetGroupingType repaints and would
                    // otherwise show ranges entered for the former grouping.
                    SetGroupingType(code);
                    DrawGrid1->setFocus();
                    ShowSumKor();
                });
    RangeBtn = new QPushButton(QStringLiteral("&Urval"), this);
    RangeBtn->setObjectName(QStringLiteral("RangeBtn"));
    connect(RangeBtn, &QPushButton::clicked, this, [this] {
        // Taking the focus makes an open cell editor commit and close before the menu appears.
        RangeBtn->setFocus();
        PopupMenu->popup(RangeBtn->mapToGlobal(QPoint(0, RangeBtn->height())));
    });
    CalcBtn = new QPushButton(QStringLiteral("&Beräkna"), this);
    CalcBtn->setObjectName(QStringLiteral("CalcBtn"));
    connect(CalcBtn, &QPushButton::clicked, this, &TBesUreaDlg::CalcBtnClick);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    // Keeps Enter in the grid from closing the dialog through OK.
    OKBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setAutoDefault(false);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    SumKorEdit = new QLineEdit(this);
    SumKorEdit->setObjectName(QStringLiteral("SumKorEdit"));
    SumKorEdit->setReadOnly(true);
    SumKorEdit->setFocusPolicy(Qt::NoFocus);
    SumKorEdit->setFixedWidth(60);

    auto *gridRow = new QHBoxLayout;
    gridRow->addLayout(labels);
    gridRow->addWidget(DrawGrid1);
    auto *sumRow = new QHBoxLayout;
    sumRow->addWidget(new QLabel(QStringLiteral("Summa kor"), this));
    sumRow->addWidget(SumKorEdit);
    sumRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RangeBtn);
    buttons->addWidget(CalcBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(gridRow);
    layout->addWidget(TabSet);
    layout->addLayout(sumRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_slots = ReadUreaTestSlots(globals.Db().HerdConnection());
    {
        // Adding the first tab and choosing the last one both emit currentChanged; the blocker
        // keeps that from starting a count while the dialog is still being built.
        const QSignalBlocker block(TabSet);
        for (const TUreaTestSlot &slot : m_slots)
            TabSet->addTab(UreaSlotText(slot, globals.MonthNames));
        if (!m_slots.empty())
            TabSet->setCurrentIndex(int(m_slots.size()) - 1);
    }
    m_grp.Clear();
    // Also writes the grouping back and paints once, before the ranges are there; hence the second
    // paintGrid after LoadGroupBounds.
    SetGroupingType(globals.LoadUreaGrouping());
    LoadGroupBounds(globals.Db().HerdConnection(), m_grp);
    paintGrid();
    // Set last: from here on a tab change leads to a count.
    m_ready = true;
}

// Saves the ranges however the dialog was closed, so leaving it with Esc does not discard them.
// The herd connection must still be open when the dialog is destroyed.
TBesUreaDlg::~TBesUreaDlg() { SaveGroupBounds(m_globals.Db().HerdConnection(), m_grp); }

// Slots are numbered from 1. Without tabs currentIndex is -1 and the result 0, which countGroups
// rejects and the display methods raise to 1.
int TBesUreaDlg::CurrentSlot() const { return TabSet->currentIndex() + 1; }

void TBesUreaDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once; the first count and the initial focus belong to the
    // first time.
    if (m_activated)
        return;
    m_activated = true;
    // One defined group is enough to start, since CalcBtnClick goes through all ten; with none
    // defined the animals are not read.
    for (const TBesUreaGrp::TGroup &group : m_grp.Groups)
        if (group.Defined) {
            CalcBtnClick();
            break;
        }
    DrawGrid1->setFocus();
    DrawGrid1->setCurrentCell(RangeRow, 0);
}

bool TBesUreaDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RangeLabel) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Moves the focus out of the grid so that a range being typed is committed before the
            // menu opens on release.
            if (DrawGrid1->hasFocus() || DrawGrid1->isPersistentEditorOpen(DrawGrid1->currentItem()))
                RangeBtn->setFocus();
            return true;
        }
        // Opens the menu at the pointer for a plain left click. Other releases on the label are
        // swallowed as well.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier)
                PopupMenu->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces an unknown code by 0, stores the choice at once and repaints. It leaves ranges and
// counts alone, so a caller that changes the grouping clears m_grp first.
void TBesUreaDlg::SetGroupingType(int code)
{
    m_grouping = code >= 0 && code <= 4 ? code : 0;
    RangeLabel->setText(QString::fromUtf8(UreaGrouping(m_grouping).Label));
    m_globals.SaveUreaGrouping(qint16(m_grouping));
    paintGrid();
}

void TBesUreaDlg::countGroups(const std::vector<int> &groups)
{
    const int s = CurrentSlot();
    // Without tests there is no slot to count for, and the counts stay as they were.
    if (s < 1 || s > int(m_slots.size()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The animals are read once for all the requested groups; the vector counts from 0, hence
        // s - 1.
        const std::vector<TUreaAnimal> animals = ReadUreaAnimals(m_globals, m_slots[size_t(s - 1)], m_grouping);
        for (int g : groups)
            CountUreaGroup(m_grp, g, s, animals, m_grouping, m_globals.PeriodStart);
    } catch (...) {
        // Override cursors are stacked, so the one set above must be taken off on this path too,
        // or the wait cursor would remain after the error.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TBesUreaDlg::CalcBtnClick()
{
    countGroups({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ShowSumKor();
    paintGrid();
    DrawGrid1->setFocus();
}

void TBesUreaDlg::TabSetClick()
{
    // Ignores tab signals until the constructor has loaded grouping and ranges.
    if (!m_ready)
        return;
    CalcBtnClick();
}

void TBesUreaDlg::ApplyRangeEdit(int column, const QString &text)
{
    const int g = column + 1;
    int from = -1, to = -1;
    QString message;
    // A rejected text changes nothing in m_grp, so the repaint puts the former range back in the
    // cell and the cursor returns there for another try.
    if (!ParseUreaRange(text, m_grouping, from, to, message)) {
        ShowMessageBox(message, mtInformation, mbOK);
        paintGrid();
        DrawGrid1->setCurrentCell(RangeRow, column);
        DrawGrid1->setFocus();
        return;
    }
    TBesUreaGrp::TGroup &group = m_grp.Group(g);
    const bool wasDefined = group.Defined;
    // The former bounds must be kept before they are overwritten; the comparison further down
    // decides by them whether a recount is needed.
    group.OldFrom = group.From;
    group.OldTo = group.To;
    group.From = from;
    group.To = to;
    // -1 for both bounds means no range, so emptying a cell makes the group undefined and its
    // column blank.
    group.Defined = !(from == -1 && to == -1);
    if (group.Defined != wasDefined)
        m_grp.ClearSlots(g);
    // A changed range makes the group's earlier counts invalid. They are cleared and counted anew
    // for the current tab alone; other tabs are counted when chosen. An unchanged range costs no
    // database read.
    if (group.From != group.OldFrom || group.To != group.OldTo) {
        m_grp.ClearSlots(g);
        countGroups({g});
    }
    ShowSumKor();
    paintGrid();
}

void TBesUreaDlg::ShowSumKor()
{
    const std::optional<int> sum = m_grp.SumKor(std::max(1, CurrentSlot()));
    // No sum is shown as a blank box, which differs from a sum of 0.
    SumKorEdit->setText(sum ? QString::number(*sum) : QString());
}

void TBesUreaDlg::paintGrid()
{
    // Must be set around all the setText calls below, since each change of text emits itemChanged.
    m_painting = true;
    const int s = std::max(1, CurrentSlot());
    for (int c = 0; c < UreaGroups; ++c) {
        const int g = c + 1;
        const TBesUreaGrp::TGroup &group = m_grp.Group(g);
        const TBesUreaGrp::TSlot &slot = m_grp.Slot(g, s);
        DrawGrid1->item(0, c)->setText(QString::number(g));
        DrawGrid1->item(RangeRow, c)->setText(m_grp.RangeText(g));
        for (int r = 2; r <= 11; ++r) {
            // Row 2, labelled "10+", takes Counts[9] and row 11, labelled "-1", takes Counts[0]. A
            // negative count marks a class not counted yet and shows as blank, while 0 is printed.
            const int count = slot.Counts[size_t(11 - r)];
            DrawGrid1->item(r, c)->setText(group.Defined && count >= 0 ? QString::number(count) : QString());
        }
        DrawGrid1->item(TotalRow, c)->setText(group.Defined && slot.Total >= 0 ? QString::number(slot.Total)
                                                                               : QString());
    }
    m_painting = false;
}

} // namespace Dravell

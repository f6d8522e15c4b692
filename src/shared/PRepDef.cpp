/*
 * Lets the user pick and order the optional animal columns of a report, previews the page head
 * with them, and stores the choice in yr_rappdef. FormActivate loads everything: it reads the page
 * size, fills the chosen list from the stored slots, derives the source list as the catalogue
 * minus the chosen names, and then draws the preview. After that the chosen list is the single
 * source of truth: moves and drops change it, UpdatePanels lays the boxes out from it, and
 * FormClose translates its names back to catalogue numbers for RappDef::SaveChoice. The layout
 * arithmetic in ColumnPreview uses no widgets, so the dialog only has to copy its boxes onto a
 * fixed set of panels.
 */
#include "PRepDef.h"

#include "DragChooserList.h"
#include "Errors.h"
#include "HostServices.h"
#include "SqliteDb.h"

#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>

#include <cmath>

using namespace PReport;

namespace {

// Rounds to the nearest integer, halves to even, as every figure of the preview does.
int roundEven(double value)
{
    // nearbyint follows the current floating-point rounding mode, and the default mode gives
    // halves to even: 2.5 becomes 2 and 3.5 becomes 4. std::round would give 3 for the first and
    // shift some boxes by a pixel.
    return int(std::nearbyint(value));
}

} // namespace

// ---------------------------------------------------------------------------------------
// YR_RAPPDEF

namespace RappDef {

QList<Slot> ReadSlots(const QSqlDatabase &db, int group, int report)
{
    QSqlQuery q(db);
    // The order matters to both callers: ChosenColumnIds returns it as the print order, and
    // SaveChoice takes the last slot as the highest number and renumbers from the front.
    q.prepare(QStringLiteral("SELECT IDCOLUMN, IDSELECTED FROM yr_rappdef "
                             "WHERE IDGROUP = ? AND IDREPORT = ? ORDER BY IDCOLUMN"));
    q.addBindValue(group);
    q.addBindValue(report);
    if (!q.exec())
        throw DbError(q.lastError().text());
    QList<Slot> slotList;
    while (q.next())
        slotList.append({q.value(0).toInt(), q.value(1).toInt()});
    return slotList;
}

// Empty slots hold -1 and are dropped, so a gap closes up: slots holding 4, -1, 7 give the list 4,
// 7.
QList<int> ChosenColumnIds(const QSqlDatabase &db, int group, int report)
{
    QList<int> ids;
    for (const Slot &slot : ReadSlots(db, group, report))
        if (slot.idSelected >= 0)
            ids.append(slot.idSelected);
    return ids;
}

void SaveChoice(const QSqlDatabase &db, int group, int report, const QList<int> &chosenIds,
                int catalogueCount)
{
    // A copied QSqlDatabase still refers to the same connection, so this only provides a non-const
    // handle for the helpers.
    QSqlDatabase conn = db;
    // SQLite does not allow a BEGIN inside an open transaction. When the caller already has one, a
    // savepoint gives the same all-or-nothing effect without ending the caller's transaction.
    // Either way it starts before the slots are read, so that the reading and the writing belong
    // together.
    const bool nested = SqliteDb::inTransaction(conn);
    if (nested)
        SqliteDb::exec(conn, QStringLiteral("SAVEPOINT rappdef_save"));
    else
        SqliteDb::beginImmediate(conn);
    try {
        QList<int> slotNumbers;
        for (const Slot &slot : ReadSlots(conn, group, report))
            slotNumbers.append(slot.idColumn);

        // Enough slots for every column of the catalogue.
        int next = slotNumbers.isEmpty() ? 0 : slotNumbers.last() + 1;
        // New slots are numbered after the highest existing one, so they cannot collide with a
        // stored key. With slots 0, 2, 5 and a catalogue of 4 columns, one slot numbered 6 is
        // added. If there are already more slots than columns, none is added and none is deleted.
        while (slotNumbers.size() < catalogueCount) {
            SqliteDb::exec(conn,
                           QStringLiteral("INSERT INTO yr_rappdef (IDGROUP, IDREPORT, IDCOLUMN, "
                                          "IDSELECTED) VALUES (?, ?, ?, -1)"),
                           {group, report, next});
            slotNumbers.append(next++);
        }

        // Renumber from 0 in slot order. A slot only ever moves down to a number that no
        // later slot holds, so the key stays unique at every step.
        for (int i = 0; i < slotNumbers.size(); ++i) {
            // Slots past the end of the choice are set to -1, which also wipes what an earlier,
            // longer choice left there. In the example the slots 0, 2, 5, 6 become 0, 1, 2, 3, and
            // with two chosen ids the last two of them end up empty.
            const int selected = i < chosenIds.size() ? chosenIds[i] : -1;
            SqliteDb::exec(conn,
                           QStringLiteral("UPDATE yr_rappdef SET IDCOLUMN = ?, IDSELECTED = ? "
                                          "WHERE IDGROUP = ? AND IDREPORT = ? AND IDCOLUMN = ?"),
                           {i, selected, group, report, slotNumbers[i]});
        }
    } catch (...) {
        if (nested) {
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must be released
            // as well. Otherwise it would stay on the caller's transaction.
            SqliteDb::exec(conn, QStringLiteral("ROLLBACK TO rappdef_save"));
            SqliteDb::exec(conn, QStringLiteral("RELEASE rappdef_save"));
        } else {
            SqliteDb::rollback(conn);
        }
        // The caller still gets the original error; accept relies on this to keep the dialog open.
        throw;
    }
    // Releasing the savepoint does not make the changes permanent when a caller's transaction
    // surrounds it; they last only if that caller commits.
    if (nested)
        SqliteDb::exec(conn, QStringLiteral("RELEASE rappdef_save"));
    else
        SqliteDb::commit(conn);
}

} // namespace RappDef

// ---------------------------------------------------------------------------------------
// The page and the preview's figures

PrinterPageMetrics DefaultPrinterPage(bool landscape)
{
    QPrinter printer;
    // This layout only supplies the width of an A4 sheet in the wanted orientation, 210 mm upright
    // or 297 mm lying, so its margins are left at zero.
    QPageLayout layout(QPageSize(QPageSize::A4),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    // The strips the printer cannot print on, converted to millimetres.
    QPageLayout device = printer.pageLayout();
    // The units must be changed before the margins are read, because minimumMargins answers in the
    // layout's current units.
    device.setUnits(QPageLayout::Millimeter);
    const QMarginsF strips = device.minimumMargins();
    PrinterPageMetrics page;
    page.pageWidth = layout.fullRect(QPageLayout::Millimeter).width();
    // The printer object itself is not turned. For landscape, the strips at the top and bottom of
    // the upright sheet are therefore taken as the ones at the left and right.
    page.unprintableLeft = landscape ? strips.top() : strips.left();
    page.unprintableRight = landscape ? strips.bottom() : strips.right();
    return page;
}

namespace ColumnPreview {

int PrintableWidth(const PrinterPageMetrics &page)
{
    // Rounded once, after both strips are subtracted: 210 mm with strips of 4.2 mm on each side
    // leaves 201.6, which gives 202.
    return roundEven(page.pageWidth - page.unprintableLeft - page.unprintableRight);
}

namespace {

// Places boxes from left to right, one call per column. The position counter and the right edge of
// the last box carry over between calls, so one builder must serve all three groups of columns, in
// print order.
class BoxBuilder {
public:
    explicit BoxBuilder(const PrinterPageMetrics &page)
        : m_limit(PrintableWidth(page) * PixelsPerMm),
          m_strips(roundEven((page.unprintableLeft + page.unprintableRight) * PixelsPerMm))
    {
    }

    // Takes the next position; it gets a box while positions 1 to 30 last.
    void add(const ReportColumn &column, Tint fitting)
    {
        // Columns after position 30 are dropped silently. Skipped positions count too, so 29 boxes
        // and one skip already use up the room.
        if (m_position <= MaxBoxes) {
            // A left-justified column gets one millimetre more: a width of 20 becomes 21, and 21 *
            // 1.92 = 40.32 gives 40 pixels.
            const int w = column.colWidth + (column.colJust == QLatin1String("L") ? 1 : 0);
            Box box;
            box.width = roundEven(w * PixelsPerMm);
            // Each box starts where the previous box ends, so a skipped position leaves no visible
            // gap.
            box.left = m_boxes.empty() ? FirstBoxLeft : m_boxes.back().left + m_boxes.back().width;
            box.text = column.forkort;
            // Red overrides the tint the caller asked for. With strips of 5 mm on a 210 mm page,
            // the limit is 200 * 1.92 = 384 and the strips are 19 pixels: a box ending at 365
            // keeps its tint, one ending at 366 turns red. Since edges only move right for
            // positive widths, the boxes after a red one are red as well.
            box.tint = box.left + box.width + m_strips > m_limit ? Tint::Red : fitting;
            m_boxes.push_back(box);
        }
        ++m_position;
    }

    // A position that gets no box (a chosen name the catalogue no longer holds).
    void skip() { ++m_position; }

    // Callable only on an expiring builder, because it moves the boxes out and leaves the builder
    // spent.
    std::vector<Box> boxes() && { return std::move(m_boxes); }

private:
    double m_limit;
    int m_strips;
    int m_position = 1;
    std::vector<Box> m_boxes;
};

void addFixed(BoxBuilder &builder, const ColumnCatalogue &catalogue)
{
    // Sorting changes the catalogue, so it is done on a copy and the caller's order stays
    // untouched.
    ColumnCatalogue ordered = catalogue;
    ordered.setOrder(CatalogueOrder::IdColumn);
    for (int i = 0; i < ordered.count(); ++i) {
        const ReportColumn &column = ordered.at(i);
        builder.add(column, column.showCondition() ? Tint::LightEdge : Tint::Shadow);
    }
}

} // namespace

std::vector<Box> LayOutBoxes(const ColumnCatalogue &fixed, const ColumnCatalogue &animal,
                             const QStringList &chosenNames, const ColumnCatalogue &weighing,
                             const PrinterPageMetrics &page)
{
    // The same builder runs through fixed, chosen and weighing columns, so a wide choice can push
    // the weighing columns past the page edge and turn them red.
    BoxBuilder builder(page);
    addFixed(builder, fixed);
    ColumnCatalogue byName = animal;
    // The order by name is set before findByName is used, here as in FormClose; keep the two
    // together.
    byName.setOrder(CatalogueOrder::Namn);
    for (const QString &name : chosenNames) {
        if (const ReportColumn *column = byName.findByName(name))
            builder.add(*column, Tint::Face);
        else
            builder.skip();
    }
    addFixed(builder, weighing);
    return std::move(builder).boxes();
}

} // namespace ColumnPreview

// ---------------------------------------------------------------------------------------
// TPrintDefDlg

TPrintDefDlg::TPrintDefDlg(PrintCentralInterface &printCentral, const QSqlDatabase &herdDb,
                           QWidget *parent, PageSource pageSource)
    : QDialog(parent), m_printCentral(printCentral), m_db(herdDb),
      m_pageSource(std::move(pageSource))
{
    setWindowTitle(QStringLiteral("Definiera kolumner"));
    // The children are placed at fixed pixel positions without a layout, so the dialog must not be
    // resized.
    setFixedSize(641, 425);
    setFont(QFont(QStringLiteral("MS Sans Serif")));

    // The page preview.
    m_pnlHeader = new QFrame(this);
    m_pnlHeader->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pnlHeader->setGeometry(8, 8, 529, 113);

    m_pnlHeaderTop = NewWhitePanel(m_pnlHeader);
    m_pnlHeaderTop->setGeometry(2, 2, 525, 72);
    QFont arial(QStringLiteral("Arial"));
    m_pnlHeaderTop->setFont(arial);
    m_lblHeaderUser = new QLabel(m_pnlHeaderTop);
    m_lblHeaderUser->move(8, 6);
    m_lblHeaderNo = new QLabel(m_pnlHeaderTop);
    m_lblHeaderNo->move(8, 24);
    m_lblHeaderPageNo = new QLabel(QStringLiteral("Sida 1"), m_pnlHeaderTop);
    m_lblHeaderDate = new QLabel(m_pnlHeaderTop);
    m_lblHeaderDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblHeaderTitle = new QLabel(m_pnlHeaderTop);
    QFont bold = arial;
    bold.setBold(true);
    m_lblHeaderTitle->setFont(bold);
    m_lblHeaderTitle->setAlignment(Qt::AlignCenter);

    m_pnlHeaderBottom = NewWhitePanel(m_pnlHeader);
    m_pnlHeaderBottom->setGeometry(2, 76, 525, 34);
    QFont small = font();
    small.setPointSize(6);
    // All the boxes are created once, hidden and without width. UpdatePanels then only moves,
    // colours, shows or hides them, so no widgets are created while the user works.
    for (int n = 0; n < ColumnPreview::MaxBoxes; ++n) {
        auto *box = new QFrame(m_pnlHeaderBottom);
        box->setAutoFillBackground(true);
        // The frame is filled black and the label lies one pixel inside it, so the black that
        // stays visible forms the outline of the box.
        QPalette black = box->palette();
        black.setColor(QPalette::Window, Qt::black);
        box->setPalette(black);
        box->setGeometry(ColumnPreview::FirstBoxLeft, 6, 0, 20);
        box->hide();
        auto *label = new QLabel(box);
        label->setAutoFillBackground(true);
        label->setFont(small);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(1, 1, 0, 19);
        // Stored from index 0, while the accessors columnPanel, columnLabel and columnTint count
        // from 1.
        m_columnPanels[std::size_t(n)] = box;
        m_columnLabels[std::size_t(n)] = label;
        m_tints[std::size_t(n)] = ColumnPreview::Tint::Shadow;
    }

    // Buttons.
    m_bbnOk = new QPushButton(QStringLiteral("OK"), this);
    m_bbnOk->setGeometry(552, 8, 81, 27);
    m_bbnOk->setDefault(true);
    m_bbnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    m_bbnCancel->setGeometry(552, 42, 81, 27);
    m_bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    m_bbnHelp->setGeometry(552, 76, 81, 27);
    connect(m_bbnOk, &QPushButton::clicked, this, &TPrintDefDlg::accept);
    connect(m_bbnCancel, &QPushButton::clicked, this, &TPrintDefDlg::reject);
    connect(m_bbnHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });

    // The two lists.
    auto *gbxDef = new QGroupBox(QStringLiteral("Kolumner"), this);
    gbxDef->setGeometry(8, 128, 625, 289);
    // The two lists drag to each other; the dialog decides where a dragged entry lands.
    const auto accepts = [this](QListWidget *target, QListWidget *source) { return acceptsDrop(target, source); };
    const auto drop = [this](QListWidget *target, QListWidget *source, const QPoint &point) {
        dropped(target, source, point);
    };
    const auto pressed = [this](QListWidget *list, int row) { listMousePressed(list, row); };
    // Only one chosen entry can be selected at a time, whereas the source list allows several to
    // be included together.
    m_lbxDst = new TDragChooserList(accepts, drop, gbxDef, pressed);
    m_lbxDst->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lbxDst->setGeometry(12, 40, 262, 237);
    auto *lblDst = new QLabel(QStringLiteral("&Valda:"), gbxDef);
    lblDst->move(12, 22);
    lblDst->setBuddy(m_lbxDst);
    m_lbxSrc = new TDragChooserList(accepts, drop, gbxDef, pressed);
    m_lbxSrc->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lbxSrc->setGeometry(350, 40, 262, 237);
    auto *lblSrc = new QLabel(QStringLiteral("&Att välja:"), gbxDef);
    lblSrc->move(350, 22);
    lblSrc->setBuddy(m_lbxSrc);

    m_sbnInclude = NewChooserMoveButton(QStringLiteral("<"), gbxDef);
    m_sbnInclude->move(300, 80);
    m_sbnIncAll = NewChooserMoveButton(QStringLiteral("<<"), gbxDef);
    m_sbnIncAll->move(300, 112);
    m_sbnExclude = NewChooserMoveButton(QStringLiteral(">"), gbxDef);
    m_sbnExclude->move(300, 160);
    // The chosen list is empty until FormActivate has run; SetButtons then sets the real state.
    m_sbnExclude->setEnabled(false);
    m_sbnExAll = NewChooserMoveButton(QStringLiteral(">>"), gbxDef);
    m_sbnExAll->move(300, 192);
    m_sbnExAll->setEnabled(false);
    connect(m_sbnInclude, &QToolButton::clicked, this, &TPrintDefDlg::sbnIncludeClick);
    connect(m_sbnIncAll, &QToolButton::clicked, this, &TPrintDefDlg::sbnIncAllClick);
    connect(m_sbnExclude, &QToolButton::clicked, this, &TPrintDefDlg::sbnExcludeClick);
    connect(m_sbnExAll, &QToolButton::clicked, this, &TPrintDefDlg::sbnExAllClick);
    connect(m_lbxSrc, &QListWidget::itemDoubleClicked, this, &TPrintDefDlg::sbnIncludeClick);
    connect(m_lbxDst, &QListWidget::itemDoubleClicked, this, &TPrintDefDlg::sbnExcludeClick);

    // The parent may be an inner widget, so the dialog is centred on its top-level window. Without
    // a parent, no position is set here.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

TPrintDefDlg::~TPrintDefDlg() = default;

bool TPrintDefDlg::event(QEvent *e)
{
    const bool handled = QDialog::event(e);
    // The base class handles the event first. Activation also happens at the first showing, which
    // is how the lists get their initial contents.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

// The order of steps matters: the page must be known before the preview is laid out, and both
// fills must be done before the source list is derived from them. Widths are in preview pixels, so
// 200 printable millimetres make the header panels 384 wide.
void TPrintDefDlg::FormActivate()
{
    if (m_loadFailed)
        return;
    m_page = m_pageSource(m_printCentral.DBCheckLigg());
    m_printableWidth = ColumnPreview::PrintableWidth(m_page);

    const int width = roundEven(m_printableWidth * ColumnPreview::PixelsPerMm);
    m_pnlHeaderTop->resize(width, m_pnlHeaderTop->height());
    m_pnlHeaderBottom->resize(width, m_pnlHeaderBottom->height());
    m_lblHeaderPageNo->adjustSize();
    m_lblHeaderPageNo->move(width - 40, 6);
    m_lblHeaderTitle->adjustSize();
    // The label is shrunk to its text first, since the centring uses its width. The title is set
    // from outside before showing, so this cannot be done in the constructor.
    m_lblHeaderTitle->move(width / 2 - m_lblHeaderTitle->width() / 2, 44);

    try {
        FillAllColumnNames();
        FillChosenColumns();
    } catch (const TavoError &e) {
        // The dialog becomes active again when the message closes: show it once, then
        // leave, since there is nothing to choose from.
        m_loadFailed = true;
        Host::ShowMessageBox(e.message(), QString(), Host::MbIconError);
        // Queued, so that the dialog closes from the event loop and not in the middle of handling
        // its own activation event.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    RebuildSourceList();

    m_lblHeaderDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    m_lblHeaderDate->adjustSize();
    m_lblHeaderDate->move(width - 67, 24);
    SetButtons();
    UpdatePanels();
}

// Keeps the full list of names in IDCOLUMN order. RebuildSourceList walks it, which is why the
// source list always returns to that order after an exclusion.
void TPrintDefDlg::FillAllColumnNames()
{
    m_allColumnNames.clear();
    ColumnCatalogue animal;
    BuildAnimalColumns(animal, m_printCentral.GetSelGroup(), m_printCentral.GetSelReport());
    animal.setOrder(CatalogueOrder::IdColumn);
    for (int i = 0; i < animal.count(); ++i)
        m_allColumnNames.append(animal.at(i).namn);
}

void TPrintDefDlg::FillChosenColumns()
{
    m_lbxDst->clear();
    const int group = m_printCentral.GetSelGroup();
    const int report = m_printCentral.GetSelReport();
    ColumnCatalogue animal;
    BuildAnimalColumns(animal, group, report);
    for (int id : RappDef::ChosenColumnIds(m_db, group, report)) {
        // A number the catalogue no longer holds is left out; the next save overwrites it.
        if (const ReportColumn *column = animal.findById(id))
            m_lbxDst->addItem(column->namn);
    }
}

// Recreates the source list from scratch, comparing entries by name, so an entry never stands in
// both lists afterwards. It does not refresh the buttons; callers do that through SetItem or
// SetButtons.
void TPrintDefDlg::RebuildSourceList()
{
    QStringList chosen;
    for (int i = 0; i < m_lbxDst->count(); ++i)
        chosen.append(m_lbxDst->item(i)->text());
    // Painting is held back so that the list does not flicker while it is emptied and refilled.
    m_lbxSrc->setUpdatesEnabled(false);
    m_lbxSrc->clear();
    for (const QString &name : m_allColumnNames)
        if (!chosen.contains(name))
            m_lbxSrc->addItem(name);
    m_lbxSrc->setUpdatesEnabled(true);
}

void TPrintDefDlg::sbnIncludeClick()
{
    // The row is remembered before the move because the selected entries leave the list; SetItem
    // then uses it to place the focus nearby.
    const int first = GetFirstSelection(m_lbxSrc);
    MoveSelected(m_lbxSrc, m_lbxDst);
    SetItem(m_lbxSrc, first);
    UpdatePanels();
}

void TPrintDefDlg::sbnIncAllClick()
{
    // takeItem hands over ownership and addItem takes it again, so no entry is copied or leaked.
    // Taking row 0 each time appends the entries in their present order after those already
    // chosen.
    while (m_lbxSrc->count() > 0)
        m_lbxDst->addItem(m_lbxSrc->takeItem(0));
    SetItem(m_lbxSrc, 0);
    UpdatePanels();
}

void TPrintDefDlg::sbnExcludeClick()
{
    const int selected = GetFirstSelection(m_lbxDst);
    MoveSelected(m_lbxDst, m_lbxSrc);
    // The move puts the entry into the source list wherever the helper places it; rebuilding
    // brings it back to its catalogue position.
    RebuildSourceList();
    SetItem(m_lbxDst, selected);
    UpdatePanels();
}

void TPrintDefDlg::sbnExAllClick()
{
    while (m_lbxDst->count() > 0)
        m_lbxSrc->addItem(m_lbxDst->takeItem(0));
    // As with a single exclusion, the entries are rebuilt into catalogue order. The chosen list
    // must already be empty here, since the rebuild leaves out whatever it still holds.
    RebuildSourceList();
    SetItem(m_lbxDst, 0);
    UpdatePanels();
}

void TPrintDefDlg::MoveSelected(QListWidget *list, QListWidget *destination) { MoveSelectedEntries(list, destination); }

void TPrintDefDlg::SetButtons()
{
    m_sbnInclude->setEnabled(m_lbxSrc->count() > 0);
    m_sbnIncAll->setEnabled(m_lbxSrc->count() > 0);
    m_sbnExclude->setEnabled(m_lbxDst->count() > 0);
    m_sbnExAll->setEnabled(m_lbxDst->count() > 0);
}

int TPrintDefDlg::GetFirstSelection(QListWidget *list) { return FirstSelectedRow(list); }

// Refreshing the buttons here means that each of the four button handlers gets it by ending its
// move with SetItem.
void TPrintDefDlg::SetItem(QListWidget *list, int index)
{
    FocusRowNear(list, index);
    SetButtons();
}

void TPrintDefDlg::listMousePressed(QListWidget *, int index)
{
    m_dragIndex = index;
}

bool TPrintDefDlg::acceptsDrop(QListWidget *target, QListWidget *source) const
{
    return ChooserTakesDrop(target, source, m_lbxDst, m_lbxSrc);
}

// The drop point counts only for the chosen list, where the position is the print order. The
// source list has a fixed order, so a drop there needs no position.
void TPrintDefDlg::dropped(QListWidget *target, QListWidget *source, const QPoint &point)
{
    if (target == m_lbxDst)
        lbxDstDragDrop(source, point);
    else
        lbxSrcDragDrop(source);
}

void TPrintDefDlg::lbxDstDragDrop(QListWidget *source, const QPoint &point)
{
    if (source != m_lbxDst && source != m_lbxSrc)
        return;
    // Replaces the row noted at the mouse press: what moves is the first selected entry, even when
    // several are selected in the source list.
    m_dragIndex = GetFirstSelection(source);
    if (m_dragIndex < 0)
        return;
    const QModelIndex under = m_lbxDst->indexAt(point);
    // A drop below the last entry hits no row and appends.
    const int target = under.isValid() ? under.row() : m_lbxDst->count();
    const QString text = source->item(m_dragIndex)->text();
    m_lbxDst->insertItem(target, text);
    // The copy is inserted before the original is removed, so an insertion above the original
    // shifts it down by one. In A B C D, dragging C onto A gives C A B C D, and the original is
    // now at row 3, not 2. Dragging A onto C gives A B A C D, where the original is still at row
    // 0.
    const int removeAt = (source == m_lbxDst && target < m_dragIndex) ? m_dragIndex + 1 : m_dragIndex;
    // takeItem releases the entry from the list, so it has to be deleted here.
    delete source->takeItem(removeAt);
    UpdatePanels();
}

void TPrintDefDlg::lbxSrcDragDrop(QListWidget *source)
{
    // Dragging within the source list changes nothing. A drag from the chosen list is the same as
    // pressing the exclude button, rebuild and preview included.
    if (source == m_lbxDst)
        sbnExcludeClick();
}

// Redraws the whole preview from the current chosen list. The catalogues are built anew for the
// selected report on each call, and the page comes from the latest FormActivate, so that must have
// run first.
void TPrintDefDlg::UpdatePanels()
{
    const int group = m_printCentral.GetSelGroup();
    const int report = m_printCentral.GetSelReport();
    ColumnCatalogue fixed, animal, weighing;
    BuildReportColumns(fixed, group, report);
    BuildAnimalColumns(animal, group, report);
    BuildWeighingColumns(weighing, group, report);
    QStringList chosen;
    for (int i = 0; i < m_lbxDst->count(); ++i)
        chosen.append(m_lbxDst->item(i)->text());

    const std::vector<ColumnPreview::Box> boxes =
        ColumnPreview::LayOutBoxes(fixed, animal, chosen, weighing, m_page);
    for (std::size_t n = 0; n < std::size_t(ColumnPreview::MaxBoxes); ++n) {
        QFrame *panel = m_columnPanels[n];
        QLabel *label = m_columnLabels[n];
        // Panels left over from a longer choice must be hidden, or they would keep showing removed
        // columns. Their stored tint is not reset.
        if (n >= boxes.size()) {
            panel->hide();
            continue;
        }
        const ColumnPreview::Box &box = boxes[n];
        panel->setGeometry(box.left, panel->y(), std::max(box.width, 0), 20);
        // Two pixels narrower than the frame, for the black line at each side. The lower bound
        // keeps a box under 2 pixels wide from getting a negative width.
        label->setGeometry(1, 1, std::max(box.width - 2, 0), 19);
        label->setText(box.text);
        m_tints[n] = box.tint;
        // Only the background entry of the label's own palette is replaced. Apart from red, the
        // colours come from the dialog's palette and so follow the system's colour scheme.
        QPalette pal = label->palette();
        switch (box.tint) {
        case ColumnPreview::Tint::Red: pal.setColor(QPalette::Window, Qt::red); break;
        case ColumnPreview::Tint::Face: pal.setColor(QPalette::Window, palette().color(QPalette::Button)); break;
        case ColumnPreview::Tint::Shadow: pal.setColor(QPalette::Window, palette().color(QPalette::Dark)); break;
        case ColumnPreview::Tint::LightEdge: pal.setColor(QPalette::Window, palette().color(QPalette::Light)); break;
        }
        label->setPalette(pal);
        panel->show();
        label->show();
    }
}

// Saves first and closes only on success. Cancel goes to reject instead, which never reaches
// FormClose, so nothing is stored then.
void TPrintDefDlg::accept()
{
    try {
        FormClose();
    } catch (const TavoError &e) {
        // Nothing was stored; the lists stay as they are so the user can try again.
        Host::ShowMessageBox(e.message(), QString(), Host::MbIconError);
        return;
    }
    QDialog::accept();
}

// Turns the names in the chosen list back into catalogue numbers, in list order, and stores them
// for the selected report.
void TPrintDefDlg::FormClose()
{
    const int group = m_printCentral.GetSelGroup();
    const int report = m_printCentral.GetSelReport();
    ColumnCatalogue animal;
    BuildAnimalColumns(animal, group, report);
    animal.setOrder(CatalogueOrder::Namn);
    QList<int> chosenIds;
    for (int i = 0; i < m_lbxDst->count(); ++i) {
        const ReportColumn *column = animal.findByName(m_lbxDst->item(i)->text());
        // A name the catalogue lacks keeps its place as -1, an empty slot, which ChosenColumnIds
        // leaves out when the choice is read again.
        chosenIds.append(column ? column->idColumn : -1);
    }
    // The catalogue's count is passed so that there are enough slots even if every column is
    // chosen.
    RappDef::SaveChoice(m_db, group, report, chosenIds, animal.count());
}

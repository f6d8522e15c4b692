/*
 * Lets the user define a free report: its name, type, columns, filters and sorting, with a
 * miniature page head that shows which columns run past the paper. The first showing loads the
 * stored definition and a copy of the report's column slots. Several column handlers then write
 * the chosen columns to the database at once, and MakeSrcList rebuilds both lists from what is
 * stored there, so a write has to come before a rebuild. OK stores the whole definition, while
 * cancelling puts the copied slots back.
 */
#include "PRepFDef.h"

#include "DragChooserList.h"
#include "Errors.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "PrintCentralSource.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

using namespace PReport;

namespace Flinta {

// A list of column names, each entry carrying its catalogue number.
class TFreeColumnList : public TDragChooserList {
public:
    using TDragChooserList::TDragChooserList;

    // The row must exist, since item() gives null for one outside the list. The number is stored
    // in the entry itself and so follows it when it is moved to the other list.
    int idAt(int row) const { return item(row)->data(Qt::UserRole).toInt(); }
    void addColumn(const QString &name, int id, int row = -1)
    {
        auto *entry = new QListWidgetItem(name);
        entry->setData(Qt::UserRole, id);
        // A row below 0 appends the entry; otherwise it goes in before that row.
        insertItem(row < 0 ? count() : row, entry);
    }
};

namespace {

// Pixels of the preview for millimetres, the fraction dropped.
int freePixels(double millimetres) { return int(millimetres * TPrintFriDefDlg::PixelsPerMm); }


QComboBox *freeTermCombo(const QStringList &terms, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(terms);
    // Adding items to an empty combo selects the first of them. Without this line an untouched
    // filter row would read as having an operator.
    combo->setCurrentIndex(-1);
    combo->setFixedWidth(60);
    return combo;
}

} // namespace

// Builds the widgets and their connections; the report and the page are not read until
// FormActivate runs at the first showing.
TPrintFriDefDlg::TPrintFriDefDlg(const TPrintCentralSource &source, QWidget *parent, PageSource pageSource)
    : QDialog(parent), m_source(source), m_db(source.HerdConnection()), m_pageSource(std::move(pageSource))
{
    setWindowTitle(QStringLiteral("Definiera rapport"));
    setFixedSize(700, 560);
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    auto *lblTitle = new QLabel(QStringLiteral("Namn:"), this);
    lblTitle->move(8, 12);
    m_edtTitle = new QLineEdit(this);
    m_edtTitle->setMaxLength(20);
    m_edtTitle->setGeometry(56, 8, 200, 24);
    lblTitle->setBuddy(m_edtTitle);
    // Connected before any name is loaded, so the setText in FormActivate also updates the title
    // in the miniature.
    connect(m_edtTitle, &QLineEdit::textChanged, this, &TPrintFriDefDlg::edtTitleChange);

    // The miniature of the page head.
    m_pnlHeader = new QFrame(this);
    m_pnlHeader->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pnlHeader->setGeometry(8, 40, 588, 113);
    m_pnlHeaderTop = NewWhitePanel(m_pnlHeader);
    m_pnlHeaderTop->setGeometry(2, 2, 584, 72);
    const QFont arial(QStringLiteral("Arial"));
    m_pnlHeaderTop->setFont(arial);
    m_lblHeaderUser = new QLabel(m_pnlHeaderTop);
    m_lblHeaderUser->move(8, 6);
    m_lblHeaderNo = new QLabel(m_pnlHeaderTop);
    m_lblHeaderNo->move(8, 24);
    m_lblHeaderPage = new QLabel(QStringLiteral("Sida 1"), m_pnlHeaderTop);
    m_lblHeaderDate = new QLabel(m_pnlHeaderTop);
    m_lblHeaderTitle = new QLabel(m_pnlHeaderTop);
    QFont bold = arial;
    bold.setBold(true);
    m_lblHeaderTitle->setFont(bold);
    m_pnlHeaderBottom = NewWhitePanel(m_pnlHeader);
    m_pnlHeaderBottom->setGeometry(2, 76, 584, 34);
    QFont small = font();
    small.setPointSize(6);
    // Each panel is a black frame with a label set one pixel in, which leaves a thin black border.
    // They start hidden and without width; UpdatePanels gives them place, text and colour.
    for (std::size_t n = 0; n < std::size_t(PanelCount); ++n) {
        auto *outer = new QFrame(m_pnlHeaderBottom);
        outer->setAutoFillBackground(true);
        QPalette black = outer->palette();
        black.setColor(QPalette::Window, Qt::black);
        outer->setPalette(black);
        outer->setGeometry(20, 6, 0, 20);
        outer->hide();
        auto *inner = new QLabel(outer);
        inner->setAutoFillBackground(true);
        inner->setFont(small);
        inner->setAlignment(Qt::AlignCenter);
        inner->setGeometry(1, 1, 0, 19);
        inner->hide();
        m_outer[n] = outer;
        m_inner[n] = inner;
    }

    m_bbnOk = new QPushButton(QStringLiteral("OK"), this);
    m_bbnOk->setGeometry(608, 40, 81, 27);
    m_bbnOk->setDefault(true);
    m_bbnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    m_bbnCancel->setGeometry(608, 74, 81, 27);
    m_bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    m_bbnHelp->setGeometry(608, 108, 81, 27);
    // Both accept and reject end up in done, where the saving and the putting back are handled.
    connect(m_bbnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });

    m_pclDef = new QTabWidget(this);
    m_pclDef->setGeometry(8, 160, 684, 348);

    // "Kolumner"
    auto *columns = new QWidget;
    // Both lists share these two callbacks, which tell the cases apart by the target and source
    // they are given.
    const auto accepts = [this](QListWidget *target, QListWidget *source) { return acceptsDrop(target, source); };
    const auto drop = [this](QListWidget *target, QListWidget *source, const QPoint &point) {
        dropped(target, source, point);
    };
    m_lbxDst = new TFreeColumnList(accepts, drop, columns);
    m_lbxDst->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lbxDst->setGeometry(12, 28, 280, 280);
    auto *lblDst = new QLabel(QStringLiteral("&Valda:"), columns);
    lblDst->move(12, 8);
    lblDst->setBuddy(m_lbxDst);
    m_lbxSrc = new TFreeColumnList(accepts, drop, columns);
    m_lbxSrc->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lbxSrc->setGeometry(380, 28, 280, 252);
    auto *lblSrc = new QLabel(QStringLiteral("&Att välja:"), columns);
    lblSrc->move(380, 8);
    lblSrc->setBuddy(m_lbxSrc);
    m_tbsSrc = new QTabBar(columns);
    m_tbsSrc->setShape(QTabBar::RoundedSouth);
    m_tbsSrc->setExpanding(false);
    m_tbsSrc->setDrawBase(false);
    m_tbsSrc->setUsesScrollButtons(true);
    m_tbsSrc->setGeometry(380, 280, 280, 28);
    m_sbnInclude = NewChooserMoveButton(QStringLiteral("<"), columns);
    m_sbnInclude->move(323, 70);
    m_sbnIncAll = NewChooserMoveButton(QStringLiteral("<<"), columns);
    m_sbnIncAll->move(323, 102);
    m_sbnExclude = NewChooserMoveButton(QStringLiteral(">"), columns);
    m_sbnExclude->move(323, 150);
    m_sbnExcAll = NewChooserMoveButton(QStringLiteral(">>"), columns);
    m_sbnExcAll->move(323, 182);
    connect(m_sbnInclude, &QToolButton::clicked, this, &TPrintFriDefDlg::sbnIncludeClick);
    connect(m_sbnIncAll, &QToolButton::clicked, this, &TPrintFriDefDlg::sbnIncAllClick);
    connect(m_sbnExclude, &QToolButton::clicked, this, &TPrintFriDefDlg::sbnExcludeClick);
    connect(m_sbnExcAll, &QToolButton::clicked, this, &TPrintFriDefDlg::ExcAllBtnClick);
    connect(m_lbxSrc, &QListWidget::itemDoubleClicked, this, &TPrintFriDefDlg::sbnIncludeClick);
    connect(m_lbxDst, &QListWidget::itemDoubleClicked, this, &TPrintFriDefDlg::sbnExcludeClick);
    connect(m_tbsSrc, &QTabBar::currentChanged, this, &TPrintFriDefDlg::tbsSrcClick);
    m_pclDef->addTab(columns, QStringLiteral("Kolumner"));

    // "Filter": five rows of column, operator, value, operator, value.
    auto *filters = new QWidget;
    auto *grid = new QGridLayout(filters);
    for (std::size_t n = 0; n < std::size_t(FreeFilterRows); ++n) {
        const int row = int(n);
        m_filter[n] = new QComboBox(filters);
        m_filter[n]->setEditable(true);
        m_filter[n]->setMinimumWidth(160);
        m_lterm[n] = freeTermCombo({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="),
                                QStringLiteral(">"), QStringLiteral(">=")},
                               filters);
        m_lval[n] = new QLineEdit(filters);
        m_hterm[n] = freeTermCombo({QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")},
                               filters);
        m_hval[n] = new QLineEdit(filters);
        grid->addWidget(m_filter[n], row, 0);
        grid->addWidget(m_lterm[n], row, 1);
        grid->addWidget(m_lval[n], row, 2);
        grid->addWidget(m_hterm[n], row, 3);
        grid->addWidget(m_hval[n], row, 4);
    }
    // The empty row below the filters takes the spare height, so the five rows stay together at
    // the top.
    grid->setRowStretch(FreeFilterRows, 1);
    // Chains the fields row by row: the last edit of row 0 leads to the column combo of row 1, and
    // so on.
    for (std::size_t n = 0; n < std::size_t(FreeFilterRows); ++n) {
        QWidget *previous = n == 0 ? nullptr : static_cast<QWidget *>(m_hval[n - 1]);
        if (previous)
            setTabOrder(previous, m_filter[n]);
        setTabOrder(m_filter[n], m_lterm[n]);
        setTabOrder(m_lterm[n], m_lval[n]);
        setTabOrder(m_lval[n], m_hterm[n]);
        setTabOrder(m_hterm[n], m_hval[n]);
    }
    m_pclDef->addTab(filters, QStringLiteral("Filter"));

    // "Sortering"
    auto *sorting = new QWidget;
    // Left empty here, because the choices depend on the report type; MakeSrcList fills them in.
    m_cboSort1 = new QComboBox(sorting);
    m_cboSort1->setGeometry(12, 16, 220, 24);
    m_pclDef->addTab(sorting, QStringLiteral("Sortering"));

    m_tbsReportType = new QTabBar(this);
    m_tbsReportType->setShape(QTabBar::RoundedSouth);
    m_tbsReportType->setExpanding(false);
    // The position of a tab is used directly as the report type in m_type, so the order here must
    // match the stored type numbers.
    for (const char *type : {"Djuruppgifter", "Journalregistreringar", "Inseminations-/betäckningsuppgifter",
                             "Vikter/tillväxter"})
        m_tbsReportType->addTab(QString::fromUtf8(type));
    m_tbsReportType->setGeometry(8, 516, 684, 30);
    // Connected after the tabs are added: the first tab added becomes current and emits the
    // signal, which would run the handler before the dialog is loaded.
    connect(m_tbsReportType, &QTabBar::currentChanged, this, &TPrintFriDefDlg::tbsReportTypeChanged);

    // The fixed size set at the top makes rect() valid already, so the dialog can be centred on
    // the parent's window before it is shown.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

TPrintFriDefDlg::~TPrintFriDefDlg() = default;

// Turning the pointer into a QListWidget needs the full TFreeColumnList class, which is defined in
// this source file, so these two accessors have to stand here.
QListWidget *TPrintFriDefDlg::lbxDst() const { return m_lbxDst; }
QListWidget *TPrintFriDefDlg::lbxSrc() const { return m_lbxSrc; }

bool TPrintFriDefDlg::event(QEvent *e)
{
    // The first showing fills the dialog, also where the window manager never makes it
    // the active window.
    const bool handled = QDialog::event(e);
    // Either event may come first; m_activated makes the later one pass without loading again.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !m_activated)
        FormActivate();
    return handled;
}

void TPrintFriDefDlg::FormActivate()
{
    // Set before anything else, because a message box shown below can make this window active
    // again, and event would then start the loading a second time.
    m_activated = true;
    m_rapNr = m_source.GetSelReport();
    m_type = 0;
    m_page = m_pageSource(m_source.DBCheckLigg());
    // The printable width in whole millimetres. A page 210 wide with 4.2 lost on each side gives
    // 201.6, kept as 201.
    m_pageWidth = int(m_page.pageWidth - m_page.unprintableLeft - m_page.unprintableRight);
    try {
        const TFreeReportDef def = ReadFreeReportDef(m_db, m_rapNr);
        // Without a stored row the type stays 0 and the fields stay empty.
        if (def.Found) {
            m_edtTitle->setText(def.Name);
            m_type = def.Type;
            // The stored choice is the sole entry for now. MakeSrcList reads it as the current
            // text and keeps it if the type offers it.
            m_cboSort1->addItem(def.Sort);
            m_cboSort1->setCurrentIndex(0);
            for (std::size_t n = 0; n < std::size_t(FreeFilterRows); ++n) {
                const TFreeFilterRow &row = def.Filters[n];
                if (!row.FilterStr.isEmpty())
                    m_filter[n]->setEditText(row.FilterStr);
                if (!row.LTerm.isEmpty())
                    m_lterm[n]->setEditText(row.LTerm);
                if (!row.LVal.isEmpty())
                    m_lval[n]->setText(row.LVal);
                if (!row.HTerm.isEmpty())
                    m_hterm[n]->setEditText(row.HTerm);
                if (!row.HVal.isEmpty())
                    m_hval[n]->setText(row.HVal);
            }
        }
        // The copy "Avbryt" puts back; taken for a report without a row too, so that its
        // slots come back as well.
        m_undo = ReadFreeReportSlots(m_db, m_rapNr);
    } catch (const TavoError &error) {
        ShowMessageBox(error.message(), mtError, mbOK);
    }
    m_srcIndex = FreeFirstSourceTab(m_type);

    const int width = freePixels(m_pageWidth);
    m_pnlHeaderTop->resize(width, m_pnlHeaderTop->height());
    m_pnlHeaderBottom->resize(width, m_pnlHeaderBottom->height());
    m_lblHeaderPage->adjustSize();
    m_lblHeaderPage->move(width - 40, 6);
    centerTitle();
    {
        // Blocked, and the click method is called by hand below, so that the lists are filled
        // exactly once, also for type 0 where the tab does not change.
        const QSignalBlocker block(m_tbsReportType);
        m_tbsReportType->setCurrentIndex(m_type);
    }
    tbsReportTypeClick();
    m_lblHeaderDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    m_lblHeaderDate->adjustSize();
    m_lblHeaderDate->move(width - 67, 24);
    // Set last. Until now tbsSrcClick must not write, or the still empty chosen list would replace
    // the stored columns before MakeSrcList has read them. It also keeps the question about a new
    // definition from coming up during loading.
    m_active = true;
}

void TPrintFriDefDlg::centerTitle()
{
    m_lblHeaderTitle->adjustSize();
    // The label is resized to its text first, since its width is used here. In a panel 584 wide, a
    // title of 100 starts at 292 - 50 = 242.
    m_lblHeaderTitle->move(m_pnlHeaderTop->width() / 2 - m_lblHeaderTitle->width() / 2, 44);
}

void TPrintFriDefDlg::edtTitleChange()
{
    m_lblHeaderTitle->setText(m_edtTitle->text());
    centerTitle();
}

void TPrintFriDefDlg::tbsReportTypeChanged(int index)
{
    // m_type still holds the old type here; tbsReportTypeClick takes over the new one after the
    // user has agreed.
    if (index == m_type)
        return;
    if (m_active
        && ShowMessageBox(QStringLiteral("Skapa ny rapportdefinition?"), mtConfirmation, mbOKCancel) != mrOk) {
        // A refusal moves the tab back to the type still in force, without the signal that would
        // lead here again.
        const QSignalBlocker block(m_tbsReportType);
        m_tbsReportType->setCurrentIndex(m_type);
        return;
    }
    tbsReportTypeClick();
}

void TPrintFriDefDlg::tbsReportTypeClick()
{
    // The current index is -1 in a bar without tabs, which is read as type 0.
    m_type = std::max(0, m_tbsReportType->currentIndex());
    m_srcIndex = FreeFirstSourceTab(m_type);
    UpdateSrcTabSet();
}

void TPrintFriDefDlg::UpdateSrcTabSet()
{
    {
        // Removing and adding tabs changes the current one. Unblocked, each such change would
        // write the columns and rebuild the lists; instead tbsSrcClick is called once at the end.
        const QSignalBlocker block(m_tbsSrc);
        while (m_tbsSrc->count() > 0)
            m_tbsSrc->removeTab(0);
        for (int tab : FreeSourceTabsOf(m_type))
            m_tbsSrc->addTab(FreeSourceTabNames().at(tab));
        m_tbsSrc->setCurrentIndex(0);
    }
    tbsSrcClick(0);
}

void TPrintFriDefDlg::tbsSrcClick(int tab)
{
    // The bar holds just the tabs of the current type, so a position in it is not the source tab
    // number. If a type has tabs 0 and 3, position 1 is found by its name as 3. This needs the tab
    // names to be unique.
    const int index = FreeSourceTabNames().indexOf(m_tbsSrc->tabText(tab));
    if (index < 0)
        return;
    // MakeSrcList refills the chosen list from the database, so choices not yet stored would be
    // lost without this write. After a change of type, the same round trip drops from the list the
    // columns that the new type's catalogue lacks.
    if (m_active)
        WriteRapDef();
    m_srcIndex = index;
    MakeSrcList();
    UpdatePanels();
}

// Rebuilds everything that depends on the type: the catalogue, the chosen list, the columns
// offered on each source tab, the sort choices and the filter names. The chosen columns come from
// the database and not from the list on screen.
void TPrintFriDefDlg::MakeSrcList()
{
    for (QList<int> &list : m_offered)
        list.clear();
    BuildAnimalColumns(m_catalogue, FreeReportGroup, m_type);
    // Set before the loop over the catalogue below, so that the offered columns are collected in
    // number order.
    m_catalogue.setOrder(CatalogueOrder::IdColumn);

    m_lbxDst->clear();
    QList<int> chosen;
    try {
        chosen = ReadFreeReportColumns(m_db, m_rapNr);
    } catch (const TavoError &) {
        // A failure here leaves the lists as far as they were filled.
    }
    // The numbers that were found in the catalogue; the loop below uses them to keep a chosen
    // column from being offered as well.
    QList<int> shown;
    for (int id : std::as_const(chosen)) {
        // A number the catalogue no longer holds is dropped from the list.
        if (const ReportColumn *column = m_catalogue.findById(id)) {
            m_lbxDst->addColumn(column->namn, id);
            shown.append(id);
        }
    }
    for (int i = 0; i < m_catalogue.count(); ++i) {
        const ReportColumn &column = m_catalogue.at(i);
        const int tab = FreeSourceTabOfColumn(column.idColumn);
        // A column with a tab below 0 belongs to no source tab and is not offered. The others are
        // sorted into the list of their tab, also the tabs not showing now.
        if (tab >= 0 && !shown.contains(column.idColumn))
            m_offered[std::size_t(tab)].append(column.idColumn);
    }
    m_lbxSrc->clear();
    // These numbers were taken from the same catalogue just above, so findById finds each of them
    // and needs no null check.
    for (int id : std::as_const(m_offered[std::size_t(m_srcIndex)]))
        m_lbxSrc->addColumn(m_catalogue.findById(id)->namn, id);

    // The sort choices of the type, keeping a stored or earlier choice the type knows.
    const QString remembered = m_cboSort1->currentText().trimmed();
    const QStringList choices = FreeSortChoices(m_type);
    // Clearing also wipes the current text, which is why it was read into remembered first. A
    // remembered choice at place 2 in the list gives index 1, and an unknown one falls back to
    // index 0.
    m_cboSort1->clear();
    m_cboSort1->addItems(choices);
    m_cboSort1->setCurrentIndex(choices.indexOf(remembered) >= 0 ? int(choices.indexOf(remembered)) : 0);

    QStringList names;
    // If the names cannot be read, the filter combos get no choices but keep their text.
    try {
        names = TableColumnNames(m_db, FreeRowSourceTable(m_type));
    } catch (const TavoError &) {
    }
    for (QComboBox *combo : m_filter) {
        // Clearing and refilling would replace what the user typed or what was loaded, so the text
        // is kept aside and put back last.
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(names);
        combo->setEditText(text);
    }
}

// Lays the chosen columns out from left to right in the miniature and marks those that pass the
// edge in red. It has to run after each change to the chosen list or to the catalogue.
void TPrintFriDefDlg::UpdatePanels()
{
    const int limit = freePixels(m_pageWidth);
    const int strips = freePixels(m_page.unprintableLeft + m_page.unprintableRight);
    int left = 20;
    std::size_t n = 0;
    // With more chosen columns than panels the first 30 are shown.
    for (int i = 0; i < m_lbxDst->count() && n < std::size_t(PanelCount); ++i) {
        // The counter n follows the panels and i the rows, so a column missing from the catalogue
        // is skipped without leaving a gap.
        const ReportColumn *column = m_catalogue.findById(m_lbxDst->idAt(i));
        if (!column)
            continue;
        // A left-justified column gets one millimetre extra: width 12 is drawn as 13.
        const int width = freePixels(column->colWidth + (column->colJust == QLatin1String("L") ? 1 : 0));
        m_outer[n]->setGeometry(left, m_outer[n]->y(), width, 20);
        // Two pixels narrower than the frame, which leaves one black pixel on each side; max keeps
        // a very narrow column from getting a negative width.
        m_inner[n]->setGeometry(1, 1, std::max(width - 2, 0), 19);
        m_inner[n]->setText(column->forkort);
        // With a limit of 400 and strips of 20, a column from 300 with width 90 gives 410 and
        // turns red, while one with width 80 gives 400 and still fits.
        m_red[n] = left + width + strips > limit;
        QPalette pal = m_inner[n]->palette();
        // The normal colour is taken from the dialog and not from the label, because the label may
        // still be red from the last call.
        pal.setColor(QPalette::Window, m_red[n] ? QColor(Qt::red) : palette().color(QPalette::Button));
        m_inner[n]->setPalette(pal);
        m_outer[n]->show();
        m_inner[n]->show();
        left += width;
        ++n;
    }
    // Panels left over from a longer selection are hidden, and their red marks are cleared.
    for (; n < std::size_t(PanelCount); ++n) {
        m_outer[n]->hide();
        m_red[n] = false;
    }
    SetButtons();
}

void TPrintFriDefDlg::SetButtons()
{
    // The buttons follow whether a list has entries, not whether one is selected.
    m_sbnInclude->setEnabled(m_lbxSrc->count() > 0);
    m_sbnIncAll->setEnabled(m_lbxSrc->count() > 0);
    m_sbnExclude->setEnabled(m_lbxDst->count() > 0);
    m_sbnExcAll->setEnabled(m_lbxDst->count() > 0);
}

int TPrintFriDefDlg::GetFirstSelection(QListWidget *list) { return FirstSelectedRow(list); }

void TPrintFriDefDlg::SetItem(QListWidget *list, int index)
{
    FocusRowNear(list, index);
    SetButtons();
}

void TPrintFriDefDlg::MoveSelected(QListWidget *list, QListWidget *target) { MoveSelectedEntries(list, target); }

void TPrintFriDefDlg::sbnIncludeClick()
{
    // Read before the move, because the selected rows leave the list. SetItem then puts the focus
    // near the place they had.
    const int first = GetFirstSelection(m_lbxSrc);
    MoveSelected(m_lbxSrc, m_lbxDst);
    SetItem(m_lbxSrc, first);
    WriteRapDef();
    UpdatePanels();
}

void TPrintFriDefDlg::sbnExcludeClick()
{
    const int selected = GetFirstSelection(m_lbxDst);
    // The entries land on the source tab now showing, even if they belong to another. Writing and
    // then rebuilding moves them to their own tab; rebuilding first would bring them back as
    // chosen.
    MoveSelected(m_lbxDst, m_lbxSrc);
    WriteRapDef();
    MakeSrcList();
    // Done after MakeSrcList, which refills the list and so loses its current row.
    SetItem(m_lbxDst, selected);
    UpdatePanels();
}

void TPrintFriDefDlg::sbnIncAllClick()
{
    // Taking from the top and adding at the end keeps the order. takeItem hands over ownership and
    // addItem takes it on, so nothing is left to delete. This moves the columns of the source tab
    // now showing, not those of the others.
    while (m_lbxSrc->count() > 0)
        m_lbxDst->addItem(m_lbxSrc->takeItem(0));
    SetItem(m_lbxSrc, 0);
    UpdatePanels();
}

void TPrintFriDefDlg::ExcAllBtnClick()
{
    m_lbxDst->clear();
    // Stores an empty selection, so that the rebuild below offers the removed columns again, each
    // on its own tab.
    WriteRapDef();
    MakeSrcList();
    SetItem(m_lbxDst, 0);
    UpdatePanels();
}

bool TPrintFriDefDlg::acceptsDrop(QListWidget *target, QListWidget *source) const
{
    return ChooserTakesDrop(target, source, m_lbxDst, m_lbxSrc);
}

void TPrintFriDefDlg::dropped(QListWidget *target, QListWidget *source, const QPoint &point)
{
    // A drop on the source list is the same as the exclude button. The point is not used, since
    // the rebuild decides the order there.
    if (target != m_lbxDst) {
        sbnExcludeClick();
        return;
    }
    auto *from = static_cast<TFreeColumnList *>(source);
    const int dragged = GetFirstSelection(from);
    if (dragged < 0)
        return;
    const QModelIndex under = m_lbxDst->indexAt(point);
    // A drop below the last entry appends the column; one on an entry goes in before it.
    const int row = under.isValid() ? under.row() : m_lbxDst->count();
    const QString name = from->item(dragged)->text();
    const int id = from->idAt(dragged);
    m_lbxDst->addColumn(name, id, row);
    // The copy is inserted before the original is removed. Within the chosen list, moving row 3 to
    // row 1 pushes the original down to 4, hence the + 1. Moving row 1 to row 3 leaves the
    // original at 1. takeItem gives up ownership, so the entry is deleted here.
    delete from->takeItem(from == m_lbxDst && row <= dragged ? dragged + 1 : dragged);
    UpdatePanels();
}

// The order of the rows is the order of the columns in the report, and it is stored that way.
QList<int> TPrintFriDefDlg::chosenIds() const
{
    QList<int> ids;
    for (int i = 0; i < m_lbxDst->count(); ++i)
        ids.append(m_lbxDst->idAt(i));
    return ids;
}

// Runs a database write and turns a TavoError into a message and false. Other exceptions pass
// through to the caller.
bool TPrintFriDefDlg::save(const std::function<void()> &write)
{
    try {
        write();
        return true;
    } catch (const TavoError &error) {
        ShowMessageBox(error.message(), mtError, mbOK);
        return false;
    }
}

void TPrintFriDefDlg::WriteRapDef()
{
    // The result is not used: after a failed write the message has been shown, and the calling
    // handler goes on.
    save([this] { WriteFreeReportColumns(m_db, m_rapNr, chosenIds()); });
}

// Collects the definition from the widgets as they stand and writes it together with the chosen
// columns. It lets errors through; done calls it inside save, which reports them.
void TPrintFriDefDlg::WriteRefData()
{
    TFreeReportDef def;
    def.RapNr = m_rapNr;
    def.Name = m_edtTitle->text();
    def.Type = m_type;
    def.Sort = m_cboSort1->currentText();
    for (std::size_t n = 0; n < std::size_t(FreeFilterRows); ++n)
        def.Filters[n] = {m_filter[n]->currentText(), m_lterm[n]->currentText(), m_lval[n]->text(),
                          m_hterm[n]->currentText(), m_hval[n]->text()};
    WriteFreeReportDef(m_db, def, chosenIds());
}

// Both ways of closing pass here. OK must store the definition before the dialog closes, while the
// other way puts back the slots that the column handlers have overwritten.
void TPrintFriDefDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        // Nothing was stored when the save fails; the dialog stays open to try again.
        if (!save([this] { WriteRefData(); }))
            return;
    } else if (m_activated) {
        // Before FormActivate has run there is no copy and no report number, hence the test above.
        // A failure is reported, but the dialog closes all the same.
        save([this] { RestoreFreeReportSlots(m_db, m_rapNr, m_undo); });
    }
    QDialog::done(result);
}

} // namespace Flinta

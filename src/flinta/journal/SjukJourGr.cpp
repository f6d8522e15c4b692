/*
 * Shows the health journal as a read-only, sortable grid from which the entry window is opened.
 * One data set, m_journal, feeds the grid, the sort choice, the buttons and the main window's
 * navigator, so all of them follow the same current row. The constructor opens it and connects the
 * controls; the first activation applies the preset sort order and goes to the top, and later ones
 * refresh the data. The entry window is given a reference to this list and must close before it.
 * After a write, JournalWritten reads the table again and finds the row.
 */
#include "SjukJourGr.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "RegDialog.h"
#include "Scaler.h"
#include "SjukJour.h"
#include "SjukJourData.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// The grid's columns in their order, with their captions.
const QList<QPair<QString, QString>> &journalListColumns()
{
    // Built once and used for both captions and column order, so a new column needs only a pair
    // here whose first part is a field name of yr_lsb.
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("IDNRHAND"), QStringLiteral("Nr")},
        {QStringLiteral("IDKOD"), QStringLiteral("Typ")},
        {QStringLiteral("DAHAE"), QStringLiteral("Datum")},
        {QStringLiteral("IDFOR"), QStringLiteral("För")},
        {QStringLiteral("IDBES"), QStringLiteral("Prodplats")},
        {QStringLiteral("IDONR"), QStringLiteral("Individnr")},
        {QStringLiteral("KDKOEN"), QStringLiteral("Kön")},
        {QStringLiteral("IDBONR"), QStringLiteral("Löpnr")},
        {QStringLiteral("IDFAAR"), QStringLiteral("F-år")},
        {QStringLiteral("IDDIAGKOD"), QStringLiteral("Diagnoskod")},
        {QStringLiteral("ZTEXTDIAGN"), QStringLiteral("Diagnos")},
        {QStringLiteral("IDLAKKOD"), QStringLiteral("Läkemedelskod")},
        {QStringLiteral("ZTEXTLMEDE"), QStringLiteral("Läkemedel")},
        {QStringLiteral("IDBAKT"), QStringLiteral("Bakt odl")},
        {QStringLiteral("IDJUVFV"), QStringLiteral("Juv VF")},
        {QStringLiteral("IDJUVFH"), QStringLiteral("Juv HF")},
        {QStringLiteral("IDJUVBV"), QStringLiteral("Juv VB")},
        {QStringLiteral("IDJUVBH"), QStringLiteral("Juv HB")},
        {QStringLiteral("IDDOS"), QStringLiteral("Dos")},
        {QStringLiteral("IDKARENSM"), QStringLiteral("Karens mjölk")},
        {QStringLiteral("IDKARENSK"), QStringLiteral("Karens kött")},
        {QStringLiteral("ANTBEDAGAR"), QStringLiteral("Beh dagar")},
        {QStringLiteral("KARENSFDAG"), QStringLiteral("Beh första dag")},
        {QStringLiteral("KARENSSDAG"), QStringLiteral("Beh sista dag")},
        {QStringLiteral("NAMNBEH"), QStringLiteral("Behandlare")},
        {QStringLiteral("NAMNVET"), QStringLiteral("Veterinär")}};
    return columns;
}

} // namespace

TFSjukJourRegGr::TFSjukJourRegGr(TMainForm &main, TDbGlobals &db)
    : TMainChildForm(main, QStringLiteral("Registrera sjuk-/läkemedelsjournal")), m_mainForm(main), m_db(db)
{
    setObjectName(QStringLiteral("FSjukJourRegGr"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    auto *top = new QWidget(this);
    auto *topRow = new QHBoxLayout(top);
    rgpSort = new QGroupBox(QStringLiteral("Sortering"), top);
    rgpSort->setObjectName(QStringLiteral("rgpSort"));
    QStringList sortCaptions;
    for (const TLsbSortOrder &order : LsbSortOrders())
        sortCaptions << order.Caption;
    // The button ids must follow the order of LsbSortOrders, because rgpSortClick uses the checked
    // id as an index into that list.
    m_sortGroup = LayOutChoiceRow(rgpSort, sortCaptions, LsbDefaultSort, false);
    topRow->addWidget(rgpSort);
    // The frame beside the sort box reaches the panel's right edge in any width.
    auto *filler = new QGroupBox(top);
    filler->setObjectName(QStringLiteral("rgpSortFiller"));
    topRow->addWidget(filler, 1);

    auto *buttons = new QWidget(this);
    bbnNew = NamedRowButton(buttons, QStringLiteral("&Ny"), "bbnNew");
    bbnEdit = NamedRowButton(buttons, QStringLiteral("Ä&ndra"), "bbnEdit");
    bbnDelete = NamedRowButton(buttons, QStringLiteral("&Ta bort"), "bbnDelete");
    bbnClose = NamedRowButton(buttons, QStringLiteral("&Stäng"), "bbnClose");
    bbnHelp = NamedRowButton(buttons, QStringLiteral("&Hjälp"), "bbnHelp");
    LayOutButtonRow(buttons, {bbnNew, bbnEdit, bbnDelete, bbnClose, bbnHelp});

    dbgLSB = NamedListGrid(this, "dbgLSB");

    auto *frame = new QVBoxLayout(this);
    frame->addWidget(top);
    frame->addWidget(buttons);
    frame->addWidget(dbgLSB, 1);

    // FormCreate: the journal on the herd connection, opened.
    m_journal.setObjectName(QStringLiteral("uteLSB"));
    m_journal.setConnection(db.HerdConnection());
    m_journal.setTableName(QStringLiteral("yr_lsb"));
    // Rows cannot be edited in the grid itself; this must be set before the table is opened.
    m_journal.setReadOnly(true);
    m_journal.open();

    m_model = std::make_unique<DataSetModel>(&m_journal);
    QStringList fields;
    for (const auto &[field, caption] : journalListColumns()) {
        fields << field;
        m_model->setDisplayLabel(field, caption);
    }
    m_model->setColumns(fields);
    dbgLSB->setModel(m_model.get());
    // The data set is handed out only while it is open, so the shared row is never taken from a
    // closed table.
    ShareCurrentRow(dbgLSB, m_model.get(), [this] { return m_journal.isActive() ? &m_journal : nullptr; });
    connect(&m_journal, &DataSet::layoutChanged, this, &TFSjukJourRegGr::UpdateButtons);
    // A double click obeys the state of the edit button, so it does nothing when the journal is
    // empty.
    connect(dbgLSB, &QTableView::doubleClicked, this, [this] {
        if (bbnEdit->isEnabled())
            bbnEditClick();
    });
    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this] { rgpSortClick(); });
    connect(bbnNew, &QPushButton::clicked, this, &TFSjukJourRegGr::bbnNewClick);
    connect(bbnEdit, &QPushButton::clicked, this, &TFSjukJourRegGr::bbnEditClick);
    connect(bbnDelete, &QPushButton::clicked, this, &TFSjukJourRegGr::bbnDeleteClick);
    connect(bbnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });

    Scaler1 = new TScaler(this);
    // Without Globals there are no scaling settings to read, and the scaler is left without a
    // handler. This comes before Loaded and after all widgets exist.
    if (Globals)
        Scaler1->OnScale = ScalerSettingsHandler(TScalerSettings{Globals->ScalerActive, Globals->ScalerPercent});
    Scaler1->Loaded();
    UpdateButtons();
}

// m_model is a member and is destroyed before the grid, which the base class deletes as a child
// widget. Detaching it first keeps the grid from holding a model that is gone.
TFSjukJourRegGr::~TFSjukJourRegGr() { dbgLSB->setModel(nullptr); }

int TFSjukJourRegGr::Kind() const { return ckFSjukJourRegGr; }

TFSjukJourRegGr *TFSjukJourRegGr::Open(TMainForm &main)
{
    // The window needs the database that Globals holds, so the factory gives null when there is
    // none.
    return BringOrShowChild<TFSjukJourRegGr>(main, ckFSjukJourRegGr, [&main]() -> TFSjukJourRegGr * {
        return Globals ? new TFSjukJourRegGr(main, Globals->Db()) : nullptr;
    });
}

void TFSjukJourRegGr::FormActivate()
{
    if (m_journal.isActive())
        RefreshTable(m_journal, true);
    else
        m_journal.open();
    // Presetting the sort button does not emit idClicked, so the order is applied here once.
    // Moving to the first row comes afterwards, since the index decides which row that is.
    if (m_firstActivation) {
        m_firstActivation = false;
        rgpSortClick();
        m_journal.first();
    }
    UpdateButtons();
}

void TFSjukJourRegGr::ChildActivate(QObject *sender)
{
    // If the activation is not carried through, the navigator and the search settings stay as they
    // were.
    if (!RunChildActivation(m_mainForm, sender, [this] { FormActivate(); }))
        return;
    TMainChildForm::ChildActivate(sender);
    m_mainForm.SetNavigatorSource(&m_journal);
    m_mainForm.FindEnabled = true;
    m_mainForm.FindIncremental = true;
    m_mainForm.UpdateMenuItems();
}

void TFSjukJourRegGr::closeEvent(QCloseEvent *event)
{
    // The entry window writes through this list: it goes first.
    if (m_entry)
        CloseChildWindow(m_entry);
    // Undoes what ChildActivate set up. The navigator must let go of m_journal, which belongs to
    // this window.
    m_mainForm.NavigatorSource = nullptr;
    m_mainForm.FindEnabled = false;
    m_mainForm.FindIncremental = false;
    TMainChildForm::closeEvent(event);
}

void TFSjukJourRegGr::rgpSortClick()
{
    if (!m_journal.isActive())
        return;
    const QList<TLsbSortOrder> sorts = LsbSortOrders();
    const int chosen = m_sortGroup->checkedId();
    // With no button checked the id is -1, which falls back to LsbDefaultSort instead of indexing
    // outside the list.
    m_db.SetIndex(m_journal, sorts.at(chosen >= 0 && chosen < sorts.size() ? chosen : LsbDefaultSort).IndexName);
}

// Editing and deleting need a current row; bbnNew is left alone, so the first entry can be made in
// an empty journal.
void TFSjukJourRegGr::UpdateButtons()
{
    const bool rows = m_journal.isActive() && !m_journal.isEmpty();
    bbnEdit->setEnabled(rows);
    bbnDelete->setEnabled(rows);
}

void TFSjukJourRegGr::JournalWritten(qlonglong idNrHand)
{
    RefreshTable(m_journal, true);
    // A number of 0 or less means there is no row to look for, and the position is whatever the
    // refresh left. The conversion to double is exact for numbers up to 2^53.
    if (idNrHand > 0)
        m_journal.locate(QStringLiteral("IDNRHAND"), double(idNrHand));
    UpdateButtons();
}

void TFSjukJourRegGr::openEntry(int mode)
{
    // Mode 0 is the one that needs no existing row; any other mode stops here when the journal is
    // closed or empty.
    if (mode != 0 && (!m_journal.isActive() || m_journal.isEmpty()))
        return;
    // Set before the entry window is created, since that window receives this list in its
    // constructor.
    EntryMode = mode;
    // At most one entry window exists per list: an open one is brought forward. This relies on
    // m_entry being null once the window has gone.
    if (m_entry) {
        // An open entry window keeps the mode it opened in.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(m_entry->parentWidget())) {
            sub->showMaximized();
            m_mainForm.MdiArea()->setActiveSubWindow(sub);
        }
        return;
    }
    m_entry = new TFSjukJourReg(m_mainForm, m_db, *this);
    ShowInWorkArea(m_mainForm, m_entry);
}

} // namespace Flinta

/*
 * Runs the window for registering weights, measurements and horn status, either for one animal or
 * for a group walked row by row, with a history table at the bottom. An ear number, a barn number
 * or a group row leads to fillAnimal, which completes the identity fields while m_looking stops
 * the text changes from starting new lookups. The kind of registration and the sex decide which
 * occasions and fields are available. On registration, entry collects the fields, m_vmh processes
 * them, and the outcome decides what is reported and whether the next animal is loaded.
 * ShowHistory points m_history at one of two data sets, which the grid and the main window's
 * navigator then share.
 */
#include "Regvmh.h"

#include "Dateedit.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "RegDialog.h"
#include "SqliteDb.h"
#include "DbDef.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Flinta {

namespace {

void vmhFillGrid(QTableWidget *grid, const QVector<QVariantMap> &rows, const QVector<THistoryColumn> &columns)
{
    grid->clear();
    grid->setColumnCount(int(columns.size()));
    grid->setRowCount(int(rows.size()));
    QStringList titles;
    // A tilde in a column title marks a line break, so "A~B" becomes a header of two lines.
    for (const THistoryColumn &column : columns)
        titles << QString(column.Title).replace(u'~', u'\n').trimmed();
    grid->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c) {
            // A field that the row lacks gives an invalid value, which counts as null and leaves
            // the cell empty.
            const QVariant value = rows.at(r).value(columns.at(c).Field);
            auto *item = new QTableWidgetItem(value.isNull() ? QString() : value.toString());
            // Alignment follows the type of the value, not its look: a number held as text stays
            // left-aligned.
            if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                value.typeId() == QMetaType::Double)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    // On the history grid this emits currentCellChanged, so m_history must already point at the
    // data set the rows came from.
    if (!rows.isEmpty())
        grid->setCurrentCell(0, 0);
}

} // namespace

// Builds the widgets, connects their signals, and then sets the starting state largely through the
// same handlers that serve the user. That order matters, because checking a radio button in the
// set-up part has its effect through the connections.
TRegVMHDlg::TRegVMHDlg(TMainForm &main, TDbGlobals &db)
    : TMainChildForm(main, QStringLiteral("Registrera vägning/mätning, hornstatus")), m_mainForm(main), m_db(db),
      m_vmh(db.HerdConnection())
{
    setObjectName(QStringLiteral("RegVMHDlg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QWidget(this);
    auto *grid = new QGridLayout(top);
    layout->addWidget(top);

    NamedIdentityFields(top, cboIdOnr, cboIdBOnr, edtIdFor, edtIdBes, edtIdFAar);
    edtViVagn = NamedLineEdit(top, "edtViVagn", 4, true);
    edtKdMattBromf = NamedLineEdit(top, "edtKdMattBromf", 3, true);
    edtKdMattTest = NamedLineEdit(top, "edtKdMattTest", 2, true);
    edtKdMattKors = NamedLineEdit(top, "edtKdMattKors", 3, true);
    cboKdHornSt = NamedComboBox(top, "cboKdHornSt", false);
    cboKdHornSt->addItems(HornStatusList());
    cboKdTillf = NamedComboBox(top, "cboKdTillf", true);
    daeDaHand = NamedWidget(new TDateEdit(top), "daeDaHand");
    daeDaHand->setToolTip(QStringLiteral("Undersökningsdatum"));

    QGroupBox *sexBox = NamedSexBox(top, QStringLiteral("Hondjur"), rbnHondjur, rbnHandjur);
    chbUtg = NamedWidget(new QCheckBox(QStringLiteral("Utgångna"), top), "chbUtg");
    auto *kindBox = NamedWidget(new QGroupBox(QStringLiteral("Typ av registrering"), top), "gbxRegTyp");
    auto *kindLayout = new QHBoxLayout(kindBox);
    rbnVikt = NamedWidget(new QRadioButton(QStringLiteral("Vikt"), kindBox), "rbnVikt");
    rbnBromf = NamedWidget(new QRadioButton(QStringLiteral("Bröstomfång"), kindBox), "rbnBromf");
    rbnOvr = NamedWidget(new QRadioButton(QStringLiteral("Enbart övriga uppgifter"), kindBox), "rbnOvr");
    for (QRadioButton *b : {rbnVikt, rbnBromf, rbnOvr})
        kindLayout->addWidget(b);
    chb200Avv = NamedWidget(new QCheckBox(QStringLiteral("Även Avvänjningsvikt"), top), "chb200Avv");
    chbAvv200 = NamedWidget(new QCheckBox(QStringLiteral("Även 200-dagars vikt"), top), "chbAvv200");
    dbcIdGrpNr = NamedComboBox(top, "dbcIdGrpNr", false);
    dbcIdGrpNr->setToolTip(QStringLiteral("Gruppnummer"));
    dbcAddToGroup = NamedComboBox(top, "dbcAddToGroup", false);
    chbRemFrGrp = NamedWidget(new QCheckBox(QStringLiteral("Ta bort ur grupp"), top), "chbRemFrGrp");
    auto *sortBox = NamedWidget(new QGroupBox(QStringLiteral("Sortering"), top), "gbxSort");
    auto *sortLayout = new QHBoxLayout(sortBox);
    rbnSeId = NamedWidget(new QRadioButton(QStringLiteral("Identitet"), sortBox), "rbnSeId");
    rbnIdOnr = NamedWidget(new QRadioButton(QStringLiteral("Individnr"), sortBox), "rbnIdOnr");
    rbnIdBOnr = NamedWidget(new QRadioButton(QStringLiteral("Löpnr"), sortBox), "rbnIdBOnr");
    for (QRadioButton *b : {rbnSeId, rbnIdOnr, rbnIdBOnr})
        sortLayout->addWidget(b);

    int row = 0;
    // Puts a label and its control in two neighbouring cells of the current row. The lambda
    // captures row by reference, so each increment below moves the calls that follow it to the
    // next line of the grid.
    const auto field = [&](const QString &caption, QWidget *control, int column = 0) {
        auto *label = new QLabel(caption, top);
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1);
    };
    field(QStringLiteral("Individnr"), cboIdOnr);
    field(QStringLiteral("Löpnr"), cboIdBOnr, 2);
    grid->addWidget(sexBox, row, 4);
    grid->addWidget(chbUtg, row++, 5);
    field(QStringLiteral("SE/För"), edtIdFor);
    field(QStringLiteral("Prod plats"), edtIdBes, 2);
    field(QStringLiteral("Födelseår"), edtIdFAar, 4);
    ++row;
    grid->addWidget(kindBox, row, 0, 1, 4);
    grid->addWidget(sortBox, row++, 4, 1, 2);
    field(QStringLiteral("Tillfälle"), cboKdTillf);
    field(QStringLiteral("Datum"), daeDaHand, 2);
    grid->addWidget(chb200Avv, row, 4);
    grid->addWidget(chbAvv200, row++, 5);
    field(QStringLiteral(" Vikt kg"), edtViVagn);
    field(QStringLiteral("Bröstomfång cm"), edtKdMattBromf, 2);
    field(QStringLiteral("Testikelmått cm"), edtKdMattTest, 4);
    ++row;
    field(QStringLiteral("Korshöjd cm"), edtKdMattKors);
    field(QStringLiteral("Hornstatus"), cboKdHornSt, 2);
    ++row;
    field(QStringLiteral("Grupp"), dbcIdGrpNr);
    field(QStringLiteral("Lägg i grupp"), dbcAddToGroup, 2);
    grid->addWidget(chbRemFrGrp, row++, 4);

    auto *buttons = new QHBoxLayout;
    bbnRegister = NamedWidget(new QPushButton(QStringLiteral("&Registrera"), this), "bbnRegister");
    bbnRegister->setDefault(true);
    bbnDelete = NamedWidget(new QPushButton(QStringLiteral("&Ta bort"), this), "bbnDelete");
    bbnDelete->setToolTip(QStringLiteral("Tar bort händelse"));
    bbnDelete->setEnabled(false);
    bbnExport = NamedWidget(new QPushButton(QStringLiteral("S&änd..."), this), "bbnExport");
    bbnImport = NamedWidget(new QPushButton(QStringLiteral("Hä&mta..."), this), "bbnImport");
    bbnExport->setToolTip(QStringLiteral("Sänd vägningsunderlag till vågdator"));
    bbnImport->setToolTip(QStringLiteral("Hämta vägningsdata från vågdator"));
    bbnClose = NamedWidget(new QPushButton(QStringLiteral("Stäng"), this), "bbnClose");
    bbnHelp = NamedWidget(new QPushButton(QStringLiteral("&Hjälp"), this), "bbnHelp");
    for (QPushButton *b : {bbnRegister, bbnDelete, bbnExport, bbnImport, bbnClose, bbnHelp})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *lists = new QHBoxLayout;
    auto *groupPanel = NamedWidget(new QWidget(this), "pnlGroup");
    auto *groupLayout = new QVBoxLayout(groupPanel);
    lblGroup = NamedWidget(new QLabel(groupPanel), "lblGroup");
    dbgGrpDjur = NamedWidget(new QTableWidget(groupPanel), "dbgGrpDjur");
    groupLayout->addWidget(lblGroup);
    groupLayout->addWidget(dbgGrpDjur);
    auto *historyPanel = new QWidget(this);
    auto *historyLayout = new QVBoxLayout(historyPanel);
    tbcHand = NamedWidget(new QTabBar(historyPanel), "tbcHand");
    for (const QString &title : HistoryTabTitles())
        tbcHand->addTab(title);
    chbShowOnlyNew = NamedWidget(new QCheckBox(QStringLiteral("Endast ej sända"), historyPanel), "chbShowOnlyNew");
    chbAktDjur = NamedWidget(new QCheckBox(QStringLiteral("Aktuellt djur"), historyPanel), "chbAktDjur");
    // There is no current animal to limit the history to until fillAnimal has found one and
    // enables the box.
    chbAktDjur->setEnabled(false);
    dbgHand = NamedWidget(new QTableWidget(historyPanel), "dbgHand");
    for (QTableWidget *table : {dbgGrpDjur, dbgHand}) {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    auto *historyTop = new QHBoxLayout;
    historyTop->addWidget(tbcHand);
    historyTop->addWidget(chbShowOnlyNew);
    historyTop->addWidget(chbAktDjur);
    historyLayout->addLayout(historyTop);
    historyLayout->addWidget(dbgHand);
    lists->addWidget(groupPanel, 1);
    lists->addWidget(historyPanel, 2);
    layout->addLayout(lists, 1);

    // A change of radio button emits toggled twice, once for the button going off and once for the
    // one going on; testing the argument runs the handler once.
    connect(rbnHondjur, &QRadioButton::toggled, this, [this](bool on) { if (on) rgpKdKoenClick(); });
    connect(rbnHandjur, &QRadioButton::toggled, this, [this](bool on) { if (on) rgpKdKoenClick(); });
    for (QRadioButton *b : {rbnVikt, rbnBromf, rbnOvr})
        connect(b, &QRadioButton::toggled, this, [this](bool on) { if (on) rbnRegTypClick(); });
    for (QRadioButton *b : {rbnSeId, rbnIdOnr, rbnIdBOnr})
        connect(b, &QRadioButton::toggled, this, [this](bool on) { if (on) LoadGroupAnimals(); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // rebuildOccasions can select a default without running this handler.
    connect(cboKdTillf, &QComboBox::activated, this, &TRegVMHDlg::cboKdTillfChange);
    connect(cboKdTillf->lineEdit(), &QLineEdit::editingFinished, this, [this] { cboKdTillfExit(); });
    // editTextChanged fires at each keystroke and also when code changes the text, which is why
    // both change handlers return at once while m_looking is set.
    connect(cboIdOnr, &QComboBox::editTextChanged, this, [this] { m_earNoUsedLast = true; cboIdOnrChange(); });
    connect(cboIdBOnr, &QComboBox::editTextChanged, this, [this] { m_earNoUsedLast = false; cboIdBOnrChange(); });
    connect(chbUtg, &QCheckBox::clicked, this, &TRegVMHDlg::chbUtgClick);
    connect(dbcIdGrpNr, &QComboBox::activated, this, [this] { dbcIdGrpNrChange(); });
    connect(dbgGrpDjur, &QTableWidget::cellDoubleClicked, this, [this] { dbgGrpDjurDblClick(); });
    connect(dbgHand, &QTableWidget::cellDoubleClicked, this, [this] { dbgHandDblClick(); });
    // The grid and the history share one current row, whoever moves it: the grid, or the
    // main window's navigator and search.
    connect(dbgHand, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Grid rows count from 0 and records from 1, so grid row 4 is record 5. Comparing with
        // recNo first stops the two directions from answering each other endlessly.
        if (row >= 0 && m_history->isActive() && m_history->recNo() != row + 1)
            m_history->setRecNo(row + 1);
    });
    m_weighings.setObjectName(QStringLiteral("uteVagning"));
    m_horns.setObjectName(QStringLiteral("uteHarst"));
    MakeHistoryDataSet(m_weighings, db.HerdConnection(), TVmhTab::Weight);
    MakeHistoryDataSet(m_horns, db.HerdConnection(), TVmhTab::Horn);
    for (TableDataSet *history : {&m_weighings, &m_horns})
        connect(history, &DataSet::currentChanged, this, [this, history](int row) {
            // The hidden data set must not move the grid, hence the comparison with m_history. The
            // row check covers a data set that has been reloaded while the grid still holds fewer
            // rows. With no current cell the column is -1, so it is raised to 0.
            if (history == m_history && row >= 0 && row < dbgHand->rowCount() && dbgHand->currentRow() != row)
                dbgHand->setCurrentCell(row, std::max(0, dbgHand->currentColumn()));
        });
    connect(tbcHand, &QTabBar::currentChanged, this, [this] { ShowHistory(); });
    connect(chbAktDjur, &QCheckBox::clicked, this, [this] { ShowHistory(); });
    connect(chbShowOnlyNew, &QCheckBox::clicked, this, [this] { ShowHistory(); });
    connect(bbnRegister, &QPushButton::clicked, this, &TRegVMHDlg::bbnRegisterClick);
    connect(bbnDelete, &QPushButton::clicked, this, &TRegVMHDlg::bbnDeleteClick);
    connect(bbnExport, &QPushButton::clicked, this, &TRegVMHDlg::bbnExportClick);
    connect(bbnImport, &QPushButton::clicked, this, &TRegVMHDlg::bbnImportClick);
    connect(bbnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });

    // Set-up: a female, a weight with its default occasion, identity order, all present.
    chb200Avv->setVisible(false);
    chbAvv200->setVisible(false);
    chbRemFrGrp->setVisible(false);
    // This sets the female button with the guard up; the direct call after it then runs unguarded
    // and fills the identity lists for that sex.
    SetSexQuietly(2);
    rgpKdKoenClick();
    // Checking this button runs rbnRegTypClick through its connection, which sets the visible
    // fields and the default occasion.
    rbnVikt->setChecked(true);
    rbnSeId->setChecked(true);
    fillGroupLists();
    LoadGroupAnimals();
    fillIdentityLists();
    ShowHistory();

    ShowInWorkArea(m_mainForm, this);
}

TRegVMHDlg::~TRegVMHDlg() = default;

DataSet *TRegVMHDlg::NavDataSet() const { return m_history; }

void TRegVMHDlg::closeEvent(QCloseEvent *event)
{
    // The data sets are members of this window, so the navigator has to let go of them before the
    // window closes.
    m_mainForm.SetNavigatorSource(nullptr);
    m_mainForm.FindIncremental = false;
    TMainChildForm::closeEvent(event);
    // If the close is refused the window stays in use, and its history tables are left open.
    if (event->isAccepted())
        for (TableDataSet *history : {&m_weighings, &m_horns})
            history->close();
}

int TRegVMHDlg::Kind() const { return ckRegVMHDlg; }

TRegVMHDlg *TRegVMHDlg::Open(TMainForm &main)
{
    if (QWidget *open = BringChildOfKind(main, ckRegVMHDlg))
        return qobject_cast<TRegVMHDlg *>(open);
    if (!Globals)
        return nullptr;
    return new TRegVMHDlg(main, Globals->Db());
}

void TRegVMHDlg::ChildActivate(QObject *sender)
{
    // When the main window is itself activating its children the reload is skipped, and just the
    // navigator and menu state below is set. An exception from the reload ends in a message, so
    // that this state is still set afterwards.
    if (!(sender == &m_mainForm && m_mainForm.ActivatingChildren())) {
        try {
            fillGroupLists();
            ShowHistory();
        } catch (const std::exception &error) {
            ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        }
    }
    TMainChildForm::ChildActivate(sender);
    m_mainForm.SetNavigatorSource(m_history);
    m_mainForm.FindEnabled = true;
    m_mainForm.FindIncremental = false;
    m_mainForm.UpdateMenuItems();
}

bool TRegVMHDlg::beefHerd() const
{
    // The row with the lowest rowid decides; the answer feeds the choice of default occasion in
    // rebuildOccasions.
    return SqliteDb::selectValue(m_db.HerdConnection(),
                                 QStringLiteral("SELECT KDKOTTPR FROM yr_besjourn ORDER BY rowid LIMIT 1"))
        .toBool();
}

// The values are those stored in KDKOEN, 1 for male and 2 for female, with -1 while neither button
// is checked.
int TRegVMHDlg::SelectedSex() const { return rbnHandjur->isChecked() ? 1 : rbnHondjur->isChecked() ? 2 : -1; }

void TRegVMHDlg::SetSexQuietly(int sex)
{
    // The toggled signal still fires and rgpKdKoenClick still rebuilds the occasions; the guard
    // just keeps it from emptying the identity fields. If the button is already checked there is
    // no signal and the occasions stay as they are.
    m_guard = true;
    (sex == 1 ? rbnHandjur : rbnHondjur)->setChecked(true);
    m_guard = false;
}

TVmhKind TRegVMHDlg::kind() const
{
    return rbnVikt->isChecked() ? TVmhKind::Weight
           : rbnBromf->isChecked() ? TVmhKind::Girth
           : rbnOvr->isChecked()   ? TVmhKind::Other
                                   : TVmhKind::None;
}

// Refills the occasions for the current kind and sex and selects the default. An occasion the user
// had chosen is lost, so callers run this when kind or sex changes.
void TRegVMHDlg::rebuildOccasions()
{
    cboKdTillf->clear();
    cboKdTillf->addItems(OccasionList(kind(), SelectedSex()));
    cboKdTillf->setCurrentIndex(DefaultOccasionIndex(kind(), SelectedSex(), beefHerd()));
    if (kind() == TVmhKind::Other)
        cboKdTillf->setEditText(QString());
    chb200Avv->setChecked(false);
    chbAvv200->setChecked(false);
    chb200Avv->setVisible(false);
    chbAvv200->setVisible(false);
    // Code F takes a value of at most two characters, the other codes up to four; cboKdTillfChange
    // applies the same limit.
    edtViVagn->setMaxLength(OccasionCodeOfEntry(cboKdTillf->currentText()) == QStringLiteral("F") ? 2 : 4);
}

void TRegVMHDlg::rgpKdKoenClick()
{
    // A user's change of sex makes the identity invalid, as the lists hold one sex at a time.
    // Under the guard the caller is filling in an animal of its own, which must survive.
    if (!m_guard) {
        emptyIdentity();
        fillIdentityLists();
    }
    rebuildOccasions();
    edtKdMattTest->setEnabled(SelectedSex() == 1);
}

void TRegVMHDlg::rbnRegTypClick()
{
    // Weight and girth take turns in being visible. For the kind Other the weight field stays
    // visible but disabled, and entry leaves out the text of a disabled field. Disabling the
    // occasion box also makes cboKdTillfExit accept it unchecked.
    const TVmhKind k = kind();
    cboKdTillf->setEnabled(k != TVmhKind::Other);
    edtViVagn->setVisible(k != TVmhKind::Girth);
    edtViVagn->setEnabled(k == TVmhKind::Weight);
    edtKdMattBromf->setVisible(k == TVmhKind::Girth);
    edtKdMattBromf->setEnabled(k == TVmhKind::Girth);
    rebuildOccasions();
}

void TRegVMHDlg::cboKdTillfChange(int index)
{
    const QString code = OccasionCodeOfEntry(cboKdTillf->itemText(index));
    edtViVagn->setMaxLength(code == QStringLiteral("F") ? 2 : 4);
    // The two extra check boxes concern weights, so a girth leaves them hidden as rebuildOccasions
    // set them.
    if (kind() == TVmhKind::Girth)
        return;
    chb200Avv->setChecked(false);
    chbAvv200->setChecked(false);
    // Each box offers the other occasion as well: code 200 shows the weaning box, and code 2 shows
    // the 200-day box. Both are unchecked first, so a tick made for the previous occasion does not
    // carry over.
    chb200Avv->setVisible(code == QStringLiteral("200"));
    chbAvv200->setVisible(code == QStringLiteral("2"));
}

bool TRegVMHDlg::cboKdTillfExit()
{
    // A disabled or empty box has nothing to check and must not block registration.
    if (!cboKdTillf->isEnabled() || cboKdTillf->count() == 0)
        return true;
    QStringList entries;
    for (int i = 0; i < cboKdTillf->count(); ++i)
        entries << cboKdTillf->itemText(i);
    const int found = Sok_index(entries, cboKdTillf->currentText());
    if (found < 0) {
        // Focus goes back to the box, and the false result makes bbnRegisterClick stop before
        // anything is registered.
        cboKdTillf->setFocus();
        m_mainForm.ShowErrors();
        m_mainForm.MarkError(nullptr, nullptr, QStringLiteral("Felaktig kod angiven!"));
        return false;
    }
    // Typed text can match an entry without being identical to it or being the current item.
    // Selecting the entry from code does not emit activated, so cboKdTillfChange has to be called
    // directly.
    if (found != cboKdTillf->currentIndex() || cboKdTillf->currentText() != entries.at(found)) {
        cboKdTillf->setCurrentIndex(found);
        cboKdTillfChange(found);
    }
    if (OccasionCodeOfEntry(entries.at(found)) == QStringLiteral("F") && edtViVagn->text().size() > 2)
        edtViVagn->clear();
    return true;
}

// An entry consists of number, tab and name: "12", a tab and a name give 12. The blank entry
// converts to 0, which callers treat as no group.
int TRegVMHDlg::chosenGroup(const QComboBox *combo) const { return combo->currentText().section(u'\t', 0, 0).toInt(); }

void TRegVMHDlg::fillGroupLists()
{
    QSqlQuery query(m_db.HerdConnection());
    // The leading blank entry lets the user go back to no group. If the query fails it is the sole
    // entry, and both boxes end up disabled.
    QStringList entries{QString()};
    if (query.exec(QStringLiteral("SELECT IDGRPNR, BEGRP FROM yr_grp ORDER BY IDGRPNR")))
        while (query.next())
            entries << query.value(0).toString() + u'\t' + query.value(1).toString();
    for (QComboBox *combo : {dbcIdGrpNr, dbcAddToGroup}) {
        // The number is read before the box is cleared and is used to find the entry again. A
        // renamed group therefore stays selected, while one that has been deleted leaves the index
        // at -1.
        const QString shown = combo->currentText().section(u'\t', 0, 0);
        combo->clear();
        combo->addItems(entries);
        int at = -1;
        for (int i = 1; i < entries.size(); ++i)
            if (entries.at(i).section(u'\t', 0, 0) == shown)
                at = i;
        combo->setCurrentIndex(at);
        combo->setEnabled(entries.size() > 1);
    }
}

void TRegVMHDlg::LoadGroupAnimals()
{
    const int group = chosenGroup(dbcIdGrpNr);
    // The qualifier is needed because this method hides the free function of the same name.
    m_animals = Flinta::LoadGroupAnimals(m_db.HerdConnection(), group, chbUtg->isChecked());
    // Ear-number order uses the barn number to separate equal ear numbers. The values are compared
    // as numbers, so 9 comes before 10.
    const auto order = [this](const QVariantMap &a, const QVariantMap &b) {
        const auto v = [](const QVariantMap &m, const char *f) { return m.value(QString::fromLatin1(f)).toLongLong(); };
        if (rbnIdOnr->isChecked())
            return std::pair(v(a, "IDONR"), v(a, "IDBONR")) < std::pair(v(b, "IDONR"), v(b, "IDBONR"));
        if (rbnIdBOnr->isChecked())
            return v(a, "IDBONR") < v(b, "IDBONR");
        // For identity order all rows compare as equal, and the stable sort then leaves them in
        // the order in which they were loaded.
        return false;
    };
    std::stable_sort(m_animals.begin(), m_animals.end(), order);
    // Grid row r must show m_animals[r], since loadListRow and fillAnimal use the same index for
    // both. Sorting therefore has to be finished before the grid is filled.
    vmhFillGrid(dbgGrpDjur, m_animals,
                {{QStringLiteral("IDDJUR"), 15, QStringLiteral("Identitet")},
                 {QStringLiteral("KDAKTIV"), 1, QString()},
                 {QStringLiteral("IDBONR"), 4, QStringLiteral("Löpnr")},
                 {QStringLiteral("BEDJURTYP"), 10, QStringLiteral("Djurtyp")}});
    for (int r = 0; r < m_animals.size(); ++r)
        if (m_animals.at(r).value(QStringLiteral("KDAKTIV")).toString() == QStringLiteral("U"))
            for (int c = 0; c < dbgGrpDjur->columnCount(); ++c)
                dbgGrpDjur->item(r, c)->setForeground(Qt::red);
    lblGroup->setText(GroupCaption(m_db.HerdConnection(), group, chbUtg->isChecked(), int(m_animals.size())));
}

void TRegVMHDlg::fillIdentityLists()
{
    const int group = chosenGroup(dbcIdGrpNr);
    QString sql = QStringLiteral("SELECT IDONR, IDBONR FROM yr_harst WHERE KDKOEN = ?");
    // The values must follow the order of the question marks in the statement: sex first, then the
    // group number if there is one.
    QVariantList values{SelectedSex()};
    if (group > 0) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM yr_grpdjur g WHERE g.IDGRPNR = ? AND g.IDFOR = yr_harst.IDFOR"
                              " AND g.IDBES = yr_harst.IDBES AND g.IDONR = yr_harst.IDONR AND g.KDKOEN ="
                              " yr_harst.KDKOEN AND g.IDFAAR = yr_harst.IDFAAR)");
        values << group;
    } else {
        // Without a group the box separates the animals with status A or T from those with another
        // status. In a group the status is not tested, so members of either sort are listed.
        sql += chbUtg->isChecked() ? QStringLiteral(" AND KDAKTIV <> 'A' AND KDAKTIV <> 'T'")
                                   : QStringLiteral(" AND (KDAKTIV = 'A' OR KDAKTIV = 'T')");
    }
    QStringList ears, barns;
    QSqlQuery query(m_db.HerdConnection());
    // cboIdOnrChange repeats this order, because it finds one of several equal ear numbers by its
    // occurrence.
    query.prepare(sql + QStringLiteral(" ORDER BY IDONR, IDFOR, IDBES, KDKOEN, IDFAAR"));
    for (const QVariant &v : values)
        query.addBindValue(v);
    ReadIdentityLists(query, ears, barns);
    // Refilling changes the edit texts, and each change would otherwise start a lookup.
    m_looking = true;
    RefillKeepingText(cboIdOnr, ears);
    RefillKeepingText(cboIdBOnr, barns);
    m_looking = false;
}

void TRegVMHDlg::emptyIdentity()
{
    // Blanking one number box would otherwise run a lookup that finds nothing and reloads the
    // history.
    m_looking = true;
    cboIdOnr->setCurrentIndex(-1);
    cboIdOnr->setEditText(QString());
    cboIdBOnr->setCurrentIndex(-1);
    cboIdBOnr->setEditText(QString());
    m_looking = false;
    edtIdFor->clear();
    edtIdBes->clear();
    edtIdFAar->clear();
}

void TRegVMHDlg::fillAnimal(const std::optional<TVmhAnimal> &animal, bool byEarNo)
{
    m_looking = true;
    if (animal) {
        edtIdFor->setText(animal->IdFor);
        edtIdBes->setText(QString::number(animal->IdBes));
        edtIdFAar->setText(QString::number(animal->IdFaar));
        // Just the number the user did not enter is written, so the box being typed in keeps its
        // text and cursor. A barn number of 0 is shown as blank.
        if (byEarNo)
            cboIdBOnr->setEditText(animal->IdBonr > 0 ? QString::number(animal->IdBonr) : QString());
        else
            cboIdOnr->setEditText(QString::number(animal->IdOnr));
        // An unguarded change of sex would empty the fields just filled in and also lower
        // m_looking, which is a plain flag and not a counter.
        SetSexQuietly(animal->KdKoen);
        edtKdMattTest->setEnabled(animal->KdKoen == 1);
        chbAktDjur->setEnabled(true);
        for (int r = 0; r < m_animals.size(); ++r)
            if (m_animals.at(r).value(QStringLiteral("IDONR")).toInt() == animal->IdOnr &&
                m_animals.at(r).value(QStringLiteral("KDKOEN")).toInt() == animal->KdKoen &&
                m_animals.at(r).value(QStringLiteral("IDBES")).toLongLong() == animal->IdBes &&
                m_animals.at(r).value(QStringLiteral("IDFAAR")).toInt() == animal->IdFaar)
                dbgGrpDjur->setCurrentCell(r, 0);
    } else {
        edtIdFor->clear();
        edtIdBes->clear();
        edtIdFAar->clear();
        (byEarNo ? cboIdBOnr : cboIdOnr)->setEditText(QString());
        // The box is cleared before ShowHistory runs, so that the history goes back to all animals
        // instead of using an empty key.
        chbAktDjur->setChecked(false);
        chbAktDjur->setEnabled(false);
    }
    m_looking = false;
    // Reloading is needed when the history is limited to the animal that has just changed, or when
    // that limit has just been removed. setChecked does not emit clicked, so the call is made
    // here.
    if (chbAktDjur->isChecked() || !animal)
        ShowHistory();
}

void TRegVMHDlg::cboIdOnrChange()
{
    if (m_looking)
        return;
    const QString ear = cboIdOnr->currentText().trimmed();
    std::optional<TVmhAnimal> found;
    // With an empty number found stays empty, and fillAnimal then clears the remaining identity
    // fields.
    if (!ear.isEmpty()) {
        // The same ear number can belong to several animals, so the number alone does not tell
        // which list item was picked. The occurrence selects the matching row of the query, and
        // its five key fields identify the animal.
        const int occurrence = ComboItemOccurrence(cboIdOnr);
        QSqlQuery query(m_db.HerdConnection());
        query.prepare(QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR FROM yr_harst WHERE IDONR = ?"
                                     " AND KDKOEN = ? AND ") +
                      (chbUtg->isChecked() ? QStringLiteral("KDAKTIV <> 'A' AND KDAKTIV <> 'T'")
                                           : QStringLiteral("(KDAKTIV = 'A' OR KDAKTIV = 'T')")) +
                      QStringLiteral(" ORDER BY IDONR, IDFOR, IDBES, KDKOEN, IDFAAR"));
        query.addBindValue(ear.toInt());
        query.addBindValue(SelectedSex());
        if (ExecToOccurrence(query, occurrence))
            found = AnimalByKey(m_db.HerdConnection(),
                                {query.value(0), query.value(1), query.value(2), query.value(3), query.value(4)});
    }
    fillAnimal(found, true);
}

void TRegVMHDlg::cboIdBOnrChange()
{
    if (m_looking)
        return;
    fillAnimal(LocateVmhAnimal(m_db.HerdConnection(), SelectedSex(), chbUtg->isChecked(), cboIdBOnr->currentText()),
               false);
}

void TRegVMHDlg::chbUtgClick()
{
    // While a group is chosen the box reflects the status of the loaded animal, which loadListRow
    // sets, and does not filter the lists.
    if (chosenGroup(dbcIdGrpNr) > 0)
        return;
    emptyIdentity();
    LoadGroupAnimals();
    fillIdentityLists();
}

void TRegVMHDlg::dbcIdGrpNrChange()
{
    LoadGroupAnimals();
    const bool group = chosenGroup(dbcIdGrpNr) > 0;
    chbRemFrGrp->setVisible(group);
    // In a group walk each row brings its own sex and status, so these controls are locked against
    // changes by hand.
    chbUtg->setEnabled(!group);
    rbnHondjur->setEnabled(!group);
    rbnHandjur->setEnabled(!group);
    if (group) {
        // An empty group has no row 0, and loadListRow then returns without touching the fields.
        loadListRow(0);
    } else {
        chbRemFrGrp->setChecked(false);
        chbUtg->setChecked(false);
        emptyIdentity();
    }
}

void TRegVMHDlg::loadListRow(int row)
{
    if (row < 0 || row >= m_animals.size())
        return;
    dbgGrpDjur->setCurrentCell(row, 0);
    // This refers into m_animals, so nothing called from here on may reload that list while the
    // reference is in use.
    const QVariantMap &a = m_animals.at(row);
    // Status and sex must be set before fillIdentityLists and cboIdBOnrChange, as both read them
    // to decide which animals to search. setChecked does not emit clicked, so chbUtgClick stays
    // out of it.
    chbUtg->setChecked(a.value(QStringLiteral("KDAKTIV")).toString() == QStringLiteral("U"));
    SetSexQuietly(a.value(QStringLiteral("KDKOEN")).toInt());
    edtKdMattTest->setEnabled(SelectedSex() == 1);
    fillIdentityLists();
    // The flag is raised after fillIdentityLists because that method lowers it when it finishes.
    m_looking = true;
    edtIdFor->setText(a.value(QStringLiteral("IDFOR")).toString());
    edtIdBes->setText(QString::number(a.value(QStringLiteral("IDBES")).toLongLong()));
    edtIdFAar->setText(a.value(QStringLiteral("IDFAAR")).toString());
    cboIdOnr->setEditText(a.value(QStringLiteral("IDONR")).toString());
    cboIdBOnr->setEditText(a.value(QStringLiteral("IDBONR")).toString());
    m_looking = false;
    m_earNoUsedLast = false;
    // The handler was held back while the texts were set, so the lookup is started here once for
    // the complete row.
    cboIdBOnrChange();
    // fillAnimal may have moved the current cell to a matching row. The walk continues from the
    // current row, so it is put back to the one requested.
    dbgGrpDjur->setCurrentCell(row, 0);
}

void TRegVMHDlg::dbgGrpDjurDblClick() { loadListRow(dbgGrpDjur->currentRow()); }

void TRegVMHDlg::ClearEditFields()
{
    // Date, occasion and identity are kept, so that a series of animals can be registered without
    // entering them again.
    for (QLineEdit *edit : {edtViVagn, edtKdMattBromf, edtKdMattTest, edtKdMattKors})
        edit->clear();
    cboKdHornSt->setCurrentIndex(0);
}

TVmhEntry TRegVMHDlg::entry() const
{
    TVmhEntry e;
    e.EarNo = cboIdOnr->currentText();
    e.BarnNo = cboIdBOnr->currentText();
    e.Sex = SelectedSex() == 1 ? 1 : 2;
    e.Departed = chbUtg->isChecked();
    e.Kind = kind();
    e.HasOccasion = cboKdTillf->currentIndex() >= 0;
    e.Occasion = OccasionCodeOfEntry(cboKdTillf->currentText());
    e.DateText = daeDaHand->text();
    // A disabled field can still hold text from an earlier kind of registration; it is passed on
    // as empty.
    e.Weight = edtViVagn->isEnabled() ? edtViVagn->text() : QString();
    e.Girth = edtKdMattBromf->isEnabled() ? edtKdMattBromf->text() : QString();
    e.Testicle = edtKdMattTest->text();
    e.Cross = edtKdMattKors->text();
    // The horn code is the first two characters of the list entry without blanks; dbgHandDblClick
    // uses the same rule to find an entry again.
    e.Horn = cboKdHornSt->currentText().left(2).trimmed();
    // A check box counts just while it is shown, that is, while the occasion it belongs to is
    // chosen.
    e.AlsoWeaning = chb200Avv->isVisible() && chb200Avv->isChecked();
    e.Also200 = chbAvv200->isVisible() && chbAvv200->isChecked();
    e.EarNoUsedLast = m_earNoUsedLast;
    return e;
}

void TRegVMHDlg::report(const TRegResult &result)
{
    ReportToMain(m_mainForm, this, result);
}

void TRegVMHDlg::bbnRegisterClick()
{
    // Pressing Enter can start this while a field still has the focus. Moving the focus makes that
    // field finish its editing before the values are read.
    bbnRegister->setFocus();
    if (!cboKdTillfExit())
        return;
    m_mainForm.ShowChecking();
    const TVmhEntry e = entry();
    // The callback lets Register ask before a horn status is deleted. If ConfirmDeleteHorn is set
    // it answers in place of the message box.
    const TVmhOutcome out = m_vmh.Register(e, QDate::currentDate(), [this] {
        if (ConfirmDeleteHorn)
            return ConfirmDeleteHorn();
        return ShowMessageBox(QStringLiteral("Radera hornstatus?"), mtConfirmation, mbYesNo) == mrYes;
    });
    // These outcomes end the attempt with all fields left as typed, so the user can correct them.
    // Duplicates and write failures go on: they are reported below, and the history is reloaded.
    if (!out.Animal || (out.Result.Failed() && !out.Result.WriteFailed && out.Duplicates.isEmpty())) {
        report(out.Result);
        return;
    }
    for (const QString &duplicate : out.Duplicates)
        report(TRegResult::StatusError(duplicate, {}, QString()));
    if (out.Result.WriteFailed)
        report(out.Result);
    // The fields are cleared just after a successful registration, so the values are still there
    // when something was rejected.
    if (out.Registered) {
        m_mainForm.ShowRegistered();
        ClearEditFields();
    }
    ShowHistory();

    // The group steps run outside the registration's transaction.
    const int walked = chosenGroup(dbcIdGrpNr);
    // The row is read before LoadGroupAnimals can run, because refilling the grid makes its first
    // row current. From row 4 the next is 5, or 4 again if the animal is taken out of the group.
    int nextRow = dbgGrpDjur->currentRow() + 1;
    try {
        if (const int add = chosenGroup(dbcAddToGroup); add > 0)
            m_vmh.AddWeighedAnimalToGroup(add, *out.Animal);
        if (kind() != TVmhKind::Other && chbRemFrGrp->isChecked() && walked > 0) {
            m_vmh.RemoveWeighedAnimalFromGroup(walked, *out.Animal);
            // The animal has left the list: the one that followed it now has its place.
            --nextRow;
            LoadGroupAnimals();
        }
    } catch (const std::exception &error) {
        // The registration itself stands. Returning here leaves the same animal loaded, so the
        // group step that failed can be seen in context.
        report(TRegResult::StatusError(QString::fromUtf8(error.what()), {}, QString()));
        return;
    }
    (m_earNoUsedLast ? cboIdOnr : cboIdBOnr)->setFocus();
    if (out.Advance && walked > 0) {
        // After the last row nothing more is loaded, and that animal stays in the fields.
        if (nextRow < m_animals.size())
            loadListRow(nextRow);
    } else if (out.Advance && !cboIdOnr->currentText().trimmed().isEmpty()) {
        QComboBox *list = m_earNoUsedLast ? cboIdOnr : cboIdBOnr;
        // In a list of 12 entries index 11 gives 12, which is past the end, so the box is left
        // blank instead of starting over.
        const int next = list->currentIndex() + 1;
        m_looking = true;
        list->setCurrentIndex(next < list->count() ? next : -1);
        if (next >= list->count())
            list->setEditText(QString());
        m_looking = false;
        // The lookup was held back while the list moved, so it is run once here for the new
        // number; a blank one clears the identity fields.
        m_earNoUsedLast ? cboIdOnrChange() : cboIdBOnrChange();
    }
    // In a group walk the cursor moves from the number box to the measurement, since the next
    // animal is already loaded.
    if (walked > 0)
        (kind() == TVmhKind::Girth ? edtKdMattBromf : edtViVagn)->setFocus();
}

void TRegVMHDlg::ShowHistory()
{
    // The tab position is used directly as a TVmhTab, so the order of HistoryTabTitles must agree
    // with the enumeration. With no current tab the index is -1 and counts as 0.
    const TVmhTab tab = TVmhTab(std::max(0, tbcHand->currentIndex()));
    QVariantList key;
    // The key is the full five-part identity in the order IDFOR, IDBES, IDONR, KDKOEN, IDFAAR. An
    // empty key leaves the history unlimited by animal.
    if (chbAktDjur->isChecked() && chbAktDjur->isEnabled())
        key = {edtIdFor->text(), edtIdBes->text().toLongLong(), cboIdOnr->currentText().trimmed().toInt(),
               SelectedSex(), edtIdFAar->text().toInt()};
    TableDataSet *shown = tab == TVmhTab::Horn ? &m_horns : &m_weighings;
    // This must be worked out before m_history changes. The navigator is moved just when it was
    // showing this window's previous table, so one that serves another window is left alone.
    const bool rebind = shown != m_history && m_mainForm.NavigatorSource == m_history;
    m_history = shown;
    try {
        m_history->setServerCondition(HistoryCondition(tab, key, chbShowOnlyNew->isChecked()));
        if (!m_history->isActive())
            m_history->open();
    } catch (const std::exception &error) {
        // Closing the table makes the code below show an empty grid and disable deletion, so rows
        // from the earlier selection do not remain on screen.
        m_history->close();
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    QVector<QVariantMap> rows;
    if (m_history->isActive())
        for (int r = 0; r < m_history->recordCount(); ++r) {
            // The rows are copied under the same column names that vmhFillGrid looks up, so both
            // calls must use the columns of the same tab.
            QVariantMap row;
            for (const THistoryColumn &column : HistoryColumns(tab))
                row.insert(column.Field, m_history->valueAt(r, m_history->fieldIndex(column.Field)));
            rows.append(row);
        }
    vmhFillGrid(dbgHand, rows, HistoryColumns(tab));
    // Filling the grid selected its first row; the data set is placed there too, so that deletion
    // and double-click act on the row shown as current.
    if (m_history->isActive() && !m_history->isEmpty())
        m_history->first();
    bbnDelete->setEnabled(!rows.isEmpty());
    if (rebind)
        m_mainForm.SetNavigatorSource(m_history);
}

void TRegVMHDlg::bbnDeleteClick()
{
    // The row comes from the data set and not from the grid cells, which relies on the two sharing
    // one current row.
    const QVariantMap row = HistoryRowOf(*m_history);
    if (row.isEmpty())
        return;
    m_mainForm.ShowChecking();
    // A failure leaves the row and its queue row and is not reported.
    if (RemoveHistoryRow(m_db.HerdConnection(), TVmhTab(tbcHand->currentIndex()), row))
        m_mainForm.ShowRegistered();
    ShowHistory();
}

void TRegVMHDlg::dbgHandDblClick()
{
    const QVariantMap r = HistoryRowOf(*m_history);
    if (TVmhTab(tbcHand->currentIndex()) != TVmhTab::Horn || r.isEmpty())
        return;
    // The present entry is passed along with the history row, and the result is used for numbers,
    // sex, date and horn status. Rows on the other tabs are not loaded back for editing.
    const TVmhEntry loaded = HornRowToEntry(r, entry());
    m_looking = true;
    edtIdFor->setText(r.value(QStringLiteral("IDFOR")).toString());
    edtIdBes->setText(QString::number(r.value(QStringLiteral("IDBES")).toLongLong()));
    edtIdFAar->setText(r.value(QStringLiteral("IDFAAR")).toString());
    cboIdOnr->setEditText(loaded.EarNo);
    cboIdBOnr->setEditText(loaded.BarnNo);
    m_looking = false;
    // The identity has just been written, so the sex is changed under the guard; the ordinary
    // handler would empty it again.
    SetSexQuietly(loaded.Sex);
    edtKdMattTest->setEnabled(loaded.Sex == 1);
    // A horn status carries no weight or girth, so the kind is switched to the one that needs
    // neither.
    rbnOvr->setChecked(true);
    daeDaHand->SetDate(TRegPattern::DateOf(loaded.DateText));
    // If no entry has this code, the box keeps its present choice.
    for (int i = 0; i < cboKdHornSt->count(); ++i)
        if (cboKdHornSt->itemText(i).left(2).trimmed() == loaded.Horn)
            cboKdHornSt->setCurrentIndex(i);
}

} // namespace Flinta

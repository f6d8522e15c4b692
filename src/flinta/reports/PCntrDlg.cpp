// The print central's window: its controls, the tabs and report list, what each report
// shows and fills in, the settings row, and the selection edits with their checks.
#include "PCntrDlg.h"

#include "ChoiceList.h"
#include "Clock.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"
#include "PrintCentralControls.h"
#include "ReportForms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// Group and report together pick out one row of yr_rappins, the same pair that lbxReportClick
// passes to m_settingsRow.Select, so the table has to be opened in this order.
const QString SettingsKey = QStringLiteral("IDGROUP;IDREPORT");

// The settings of a report never printed before: no preview, portrait, no shading,
// 10 points.
const TReportSettingsRow::TValues NewReportSettings{{QStringLiteral("LGRANSKA"), false},
                                                    {QStringLiteral("LLIGGANDE"), false},
                                                    {QStringLiteral("LSKUGGA"), false},
                                                    {QStringLiteral("KDTYPSN"), 10}};

using PrintCentralParts::NewButton;
using PrintCentralParts::NewCheckBox;

} // namespace

// The controls are built first, then the tables are opened, and last the first report is chosen,
// since choosing it fills controls from the tables. The callback given to m_settingControls sends
// a changed print setting to setSetting, which ignores it while no report is chosen.
TPrintCentralDlg::TPrintCentralDlg(QWidget *parent)
    : QDialog(parent), m_settingControls([this](const QString &field, const QVariant &value) { setSetting(field, value); })
{
    PrintCentralParts::SetUpWindow(this, HelpContext);
    PrintCentralDlg = this;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One filter per kind of key is shared by the edits that need it. They must exist before
    // FillReportList below, which installs them through SetSelection and setSingleEdit.
    m_floatKeys = std::make_unique<TNumberKeyFilter>(nullptr, QStringLiteral("."));
    m_dateKeys = std::make_unique<TNumberKeyFilter>(nullptr, QStringLiteral("-"));
    m_integerKeys = std::make_unique<TNumberKeyFilter>(nullptr);
    buildControls();
    // Without Globals the connection stays a default one and the herd's number and name stay
    // empty; the dialog is built all the same.
    if (Globals) {
        m_herd = Globals->Db().HerdConnection();
        HerdNumber = Globals->Herd;
        HerdName = Globals->HerdName();
    }
    // The first error ends the block, so the tables and values after it stay unopened or empty
    // while the dialog still comes up. Code that uses these tables later therefore asks isActive
    // first, as PrintChoices and InGruppdjurTable do.
    try {
        for (TableDataSet *table : {&uteGrp, &uteGrpDjur, &uteRappIns})
            table->setConnection(m_herd);
        uteGrp.setObjectName(QStringLiteral("uteGrp"));
        uteGrp.setTableName(QStringLiteral("yr_grp"));
        uteGrp.setIndexFieldNames(QStringLiteral("IDGRPNR"));
        uteGrp.open();
        uteGrpDjur.setObjectName(QStringLiteral("uteGrpDjur"));
        uteGrpDjur.setTableName(QStringLiteral("yr_grpdjur"));
        uteGrpDjur.setReadOnly(true);
        uteGrpDjur.setIndexFieldNames(CatalogueIndexFields(QStringLiteral("yr_grpdjur"), QStringLiteral("IND")));
        uteGrpDjur.open();
        uteRappIns.setObjectName(QStringLiteral("uteRappIns"));
        uteRappIns.setTableName(QStringLiteral("yr_rappins"));
        uteRappIns.setIndexFieldNames(SettingsKey);
        uteRappIns.open();
        m_freeReports = ReadFreeReports(m_herd);
        EarliestJournal = EarliestJournalDate(m_herd);
    } catch (const std::exception &error) {
        // Override cursors form a stack. The wait cursor is taken off so that the message shows a
        // normal pointer, and put back so that the restore at the end of the constructor has one
        // to remove.
        QApplication::restoreOverrideCursor();
        showError(error);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    UpdateButtons();
    // This selects the first report and so reads m_freeReports, the settings table and
    // EarliestJournal. It must come after the block that loads them.
    FillReportList();
    // Set on the application, the filter sees the focus leave any edit without being installed on
    // each of them. It must wait until buildControls has run, because eventFilter uses lbxReport.
    qApp->installEventFilter(this);
    QApplication::restoreOverrideCursor();
}

TPrintCentralDlg::~TPrintCentralDlg()
{
    // The filter goes first, so that no event of the application is sent here while the members
    // and controls are being destroyed.
    qApp->removeEventFilter(this);
    // The pointer is cleared just when it still names this dialog; if a later one has taken it
    // over, that one keeps it.
    if (PrintCentralDlg == this)
        PrintCentralDlg = nullptr;
}

void TPrintCentralDlg::showError(const std::exception &error)
{
    ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
}

void TPrintCentralDlg::buildControls()
{
    auto *top = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    top->addLayout(body);

    // "&Rapport": the list and the report's print settings.
    const PrintCentralParts::TReportBox report = m_settingControls.AddReportBox(
        this, {QStringLiteral("&Rapport"), QStringLiteral("GroupBoxReport"), QStringLiteral("lbxReport"), 170,
               [](QWidget *box) { return new TChoiceList(box); },
               PrintCentralParts::StandardSettingBoxes(QStringLiteral("DBCheckPrev"))});
    GroupBoxReport = report.Box;
    lbxReport = report.List;
    // The boxes are found by position, so these four indexes must keep to the order in which
    // StandardSettingBoxes lists them: preview, PDF, landscape, shading.
    DBCheckPrev = report.Boxes[0];
    DBCheckPDF = report.Boxes[1];
    DBCheckLiggBox = report.Boxes[2];
    DBCheckSkugg = report.Boxes[3];
    std::tie(LabelTypsn, DBComboBoxTypsn) =
        m_settingControls.AddFontSizeRow(report, QStringLiteral("DBComboBoxTypsn"), false);
    body->addWidget(GroupBoxReport);

    // "&Urval": three rows (and a fourth pair kept hidden), two single edits, the check
    // boxes and the code panel of the journal reports.
    GroupBoxUrval = new QGroupBox(QStringLiteral("&Urval"), this);
    GroupBoxUrval->setObjectName(QStringLiteral("GroupBoxUrval"));
    auto *urval = new QVBoxLayout(GroupBoxUrval);
    auto *rows = new QGridLayout;
    // The function is run on the edits as the grid makes them. The Tag it stores is what
    // selectionRowOf returns when the edit is left: an edit of row 2 gets 2, one of row 4 gets 3.
    const PrintCentralParts::TSelectionGrid grid =
        PrintCentralParts::BuildSelectionGrid(rows, GroupBoxUrval, 4, 0, 80, [](QLineEdit *edit, int row, bool) {
            // The hidden fourth pair reads as the third row.
            edit->setProperty("Tag", row < 4 ? row : 3);
            edit->setMaxLength(10);
            UpperCaseWhileTyping(edit);
        });
    LabelFrom = grid.From;
    LabelTo = grid.To;
    // The dialog's arrays have five slots with slot 0 unused, so that a row number is also its
    // index. The grid counts from 0: row 4 takes its caption from grid.Captions[3].
    for (int row = 1; row <= 4; ++row) {
        LabelSel[size_t(row)] = grid.Captions[size_t(row - 1)];
        EditLow[size_t(row)] = grid.Low[size_t(row - 1)];
        EditHigh[size_t(row)] = grid.High[size_t(row - 1)];
    }
    urval->addLayout(rows);
    auto *singles = new QGridLayout;
    // The pointers are passed by reference, so the call itself sets the dialog's members. The
    // length of 256 is a starting value that setSingleEdit replaces for the chosen report.
    const auto single = [&](QLineEdit *&edit, QLabel *&caption, QLabel *&unit, const char *name, const char *captionName,
                            const char *unitName, int line) {
        caption = new QLabel(GroupBoxUrval);
        caption->setObjectName(QString::fromLatin1(captionName));
        edit = new QLineEdit(GroupBoxUrval);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(256);
        caption->setBuddy(edit);
        unit = new QLabel(GroupBoxUrval);
        unit->setObjectName(QString::fromLatin1(unitName));
        singles->addWidget(caption, line, 0);
        singles->addWidget(edit, line, 1);
        singles->addWidget(unit, line, 2);
    };
    single(Edit1, Label2, Label5, "Edit1", "Label2", "Label5", 0);
    single(Edit11, Label4, Label6, "Edit11", "Label4", "Label6", 1);
    singles->setColumnStretch(3, 1);
    urval->addLayout(singles);
    auto *categories = new QGridLayout;
    chbKor = NewCheckBox(QStringLiteral("Kor"), QStringLiteral("chbKor"), GroupBoxUrval);
    chbKvigor = NewCheckBox(QStringLiteral("Kvigor"), QStringLiteral("chbKvigor"), GroupBoxUrval);
    chbTjurar = NewCheckBox(QStringLiteral("Tjurar"), QStringLiteral("chbTjurar"), GroupBoxUrval);
    chbStutar = NewCheckBox(QStringLiteral("Stutar"), QStringLiteral("chbStutar"), GroupBoxUrval);
    chbAvelstjurar = NewCheckBox(QStringLiteral("Avelstjurar"), QStringLiteral("chbAvelstjurar"), GroupBoxUrval);
    chbSin = NewCheckBox(QStringLiteral("Endast aktuella sinkor"), QStringLiteral("chbSin"), GroupBoxUrval);
    chbUtg = NewCheckBox(QStringLiteral("Även utgångna djur"), QStringLiteral("chbUtg"), GroupBoxUrval);
    categories->addWidget(chbKor, 0, 0);
    categories->addWidget(chbKvigor, 0, 1);
    categories->addWidget(chbTjurar, 0, 2);
    categories->addWidget(chbStutar, 1, 0);
    categories->addWidget(chbAvelstjurar, 1, 1);
    categories->addWidget(chbSin, 2, 0, 1, 3);
    categories->addWidget(chbUtg, 3, 0, 1, 3);
    urval->addLayout(categories);
    pnlUrvalKoder = new QWidget(GroupBoxUrval);
    pnlUrvalKoder->setObjectName(QStringLiteral("pnlUrvalKoder"));
    auto *codes = new QGridLayout(pnlUrvalKoder);
    codes->setContentsMargins(0, 0, 0, 0);
    rbnDiagKod = new QRadioButton(QStringLiteral("Diagnoskoder"), pnlUrvalKoder);
    rbnDiagKod->setObjectName(QStringLiteral("rbnDiagKod"));
    // The two radio buttons share a parent and so exclude each other. One of them is checked from
    // the start, which lets PrintChoices pass on rbnDiagKod alone: false there means rbnLakKod.
    rbnDiagKod->setChecked(true);
    rbnLakKod = new QRadioButton(QStringLiteral("Läkemedelskoder"), pnlUrvalKoder);
    rbnLakKod->setObjectName(QStringLiteral("rbnLakKod"));
    codes->addWidget(rbnDiagKod, 0, 0, 1, 2);
    codes->addWidget(rbnLakKod, 0, 2, 1, 2);
    // Nine edits fill three columns below the radio buttons. For i = 4 the edit is named Edit6 and
    // stands in grid row 2, column 1.
    for (int i = 0; i < 9; ++i) {
        auto *edit = new QLineEdit(pnlUrvalKoder);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 2));
        edit->setProperty("Tag", 1);
        edit->setMaxLength(10);
        edit->setFixedWidth(70);
        UpperCaseWhileTyping(edit);
        codes->addWidget(edit, 1 + i / 3, i % 3);
        CodeEdits[size_t(i)] = edit;
    }
    urval->addWidget(pnlUrvalKoder);
    urval->addStretch();
    body->addWidget(GroupBoxUrval, 1);

    // "&Sortering" with "Typ av journal" in its place, and "Grupper" below.
    auto *sortColumn = new QVBoxLayout;
    GroupBoxSort = new QGroupBox(QStringLiteral("&Sortering"), this);
    GroupBoxSort->setObjectName(QStringLiteral("GroupBoxSort"));
    auto *sort = new QVBoxLayout(GroupBoxSort);
    lbxSort = new QListWidget(GroupBoxSort);
    lbxSort->setObjectName(QStringLiteral("lbxSort"));
    lbxSort->setMinimumWidth(150);
    sort->addWidget(lbxSort);
    sortColumn->addWidget(GroupBoxSort, 1);
    RadioGroupJournal = new QGroupBox(QStringLiteral("Typ av journal"), this);
    RadioGroupJournal->setObjectName(QStringLiteral("RadioGroupJournal"));
    RadioGroupJournalItems = new QButtonGroup(RadioGroupJournal);
    auto *journal = new QVBoxLayout(RadioGroupJournal);
    int item = 0;
    // The button ids run from 0 to 2 in the order of these captions, and PrintChoices hands the
    // checked id to the report. A new order of captions would change what the reports are told.
    for (const char *caption : {"Obligatorisk läkemedelsjournal", "Frivillig sjukjournal", "Båda"}) {
        auto *radio = new QRadioButton(QString::fromUtf8(caption), RadioGroupJournal);
        radio->setChecked(item == 0);
        RadioGroupJournalItems->addButton(radio, item++);
        journal->addWidget(radio);
    }
    sortColumn->addWidget(RadioGroupJournal);
    GroupBoxGrupper = new QGroupBox(this);
    GroupBoxGrupper->setObjectName(QStringLiteral("GroupBoxGrupper"));
    auto *groups = new QHBoxLayout(GroupBoxGrupper);
    chbGrupper = NewCheckBox(QStringLiteral("Grupper"), QStringLiteral("chbGrupper"), GroupBoxGrupper);
    groups->addWidget(chbGrupper);
    sortColumn->addWidget(GroupBoxGrupper);
    body->addLayout(sortColumn);

    // The buttons.
    auto *buttons = new QVBoxLayout;
    bbnPrint = NewButton(QStringLiteral("Skriv &ut"), QStringLiteral("bbnPrint"), this);
    bbnPrint->setDefault(true);
    bbnPrint->setAutoDefault(true);
    bbnClose = NewButton(QStringLiteral("&Stäng"), QStringLiteral("bbnClose"), this);
    bbnHelp = PrintCentralParts::NewHelpButton(QStringLiteral("bbnHelp"), HelpContext, this);
    bbnPrintSetup = NewButton(QStringLiteral("Skr&ivare..."), QStringLiteral("bbnPrintSetup"), this);
    bbnPrintDef = NewButton(QStringLiteral("&Kolumner..."), QStringLiteral("bbnPrintDef"), this);
    bbnNew = NewButton(QStringLiteral("&Ny..."), QStringLiteral("bbnNew"), this);
    bbnDelete = NewButton(QStringLiteral("&Ta bort"), QStringLiteral("bbnDelete"), this);
    bbnGrupper = NewButton(QStringLiteral("&Grupper..."), QStringLiteral("bbnGrupper"), this);
    for (QPushButton *b : {bbnPrint, bbnClose, bbnHelp, bbnPrintSetup, bbnPrintDef, bbnNew, bbnDelete, bbnGrupper})
        buttons->addWidget(b);
    buttons->addStretch();
    body->addLayout(buttons);

    // A tab's position is looked up in PrintTabGroups by GetSelGroup, so PrintTabCaptions must
    // list its captions in the order of that table.
    tbsGroup = PrintCentralParts::NewGroupTabs(QStringLiteral("tbsGroup"), PrintTabCaptions(), this);
    top->addWidget(tbsGroup);

    // Connected after the tabs are made, so that building them does not start tbsGroupClick before
    // the tables are open.
    connect(tbsGroup, &QTabBar::currentChanged, this, [this] { tbsGroupClick(); });
    // A report is chosen by a click (also on the chosen one again) or by the arrow keys.
    connect(lbxReport, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // The flag keeps one mouse click from setting up the report twice. A press clears it in
        // eventFilter; if the row changes, it is set here and itemClicked then skips its call. A
        // press on the row already chosen changes no row, the flag stays false, and itemClicked
        // makes the call.
        m_clickHandled = true;
        lbxReportClick();
    });
    connect(lbxReport, &QListWidget::itemClicked, this, [this] {
        if (!m_clickHandled)
            lbxReportClick();
        m_clickHandled = false;
    });
    // Mouse presses arrive at the list's viewport and not at the list itself, so that is the
    // object eventFilter has to compare with.
    lbxReport->viewport()->installEventFilter(this);
    connect(bbnPrint, &QPushButton::clicked, this, [this] { bbnPrintClick(); });
    // Accepting the dialog ends in done, which posts the settings and closes the tables.
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbnPrintSetup, &QPushButton::clicked, this, [this] { bbnPrintSetupClick(); });
    connect(bbnPrintDef, &QPushButton::clicked, this, [this] { bbnPrintDefClick(); });
    connect(bbnNew, &QPushButton::clicked, this, [this] { bbnNewClick(); });
    connect(bbnDelete, &QPushButton::clicked, this, [this] { bbnDeleteClick(); });
    connect(bbnGrupper, &QPushButton::clicked, this, [this] { bbnGrupperClick(); });
    // The clicked signal answers to the user alone; a setChecked from the program does not start
    // chbGrupperClick.
    connect(chbGrupper, &QCheckBox::clicked, this, [this] { chbGrupperClick(); });
    for (QLineEdit *edit : {Edit1, Edit11})
        edit->hide();
    for (QLabel *label : {Label2, Label4, Label5, Label6})
        label->hide();
    EditLow[4]->hide();
    EditHigh[4]->hide();
    LabelSel[4]->hide();
    // The size is measured once and then fixed, so the window keeps its size as reports show and
    // hide controls. The edits and labels hidden just above take no room in it, while the code
    // panel and the journal type, still visible here, do.
    setFixedSize(sizeHint());
}

// ---- Group and report -----------------------------------------------------------------------

int TPrintCentralDlg::GetSelGroup() const
{
    // With no tab chosen, or a tab beyond the table, group 1 is the answer, so callers get a group
    // in either case.
    const int tab = tbsGroup->currentIndex();
    return tab >= 0 && tab < int(PrintTabGroups.size()) ? PrintTabGroups[size_t(tab)] : 1;
}

int TPrintCentralDlg::GetSelReport() const
{
    const int row = lbxReport->currentRow();
    if (row < 0)
        return -1;
    // A free report is known by its stored number and the other reports by their row. The list is
    // filled in the order of m_freeReports, so row 2 gives the Number of the third entry; a row
    // past the end gives -1, as if nothing were chosen.
    if (GetSelGroup() == FreeReportGroup)
        return row < m_freeReports.size() ? m_freeReports.at(row).Number : -1;
    return row;
}

void TPrintCentralDlg::SelectReport(int index)
{
    // An index outside the list does nothing. That covers FillReportList asking for row 0 of an
    // empty list.
    if (index < 0 || index >= lbxReport->count())
        return;
    PrintCentralParts::SetRowQuietly(lbxReport, index);
    // Called directly, so the report is set up even when the row was the current one already and
    // the list would have no change to tell of.
    lbxReportClick();
}

void TPrintCentralDlg::tbsGroupClick()
{
    // The tab has changed by now, but the settings row still stands on the report that was left.
    // It must be posted before FillReportList selects another report's row.
    postSettings();
    FillReportList();
}

void TPrintCentralDlg::FillReportList()
{
    const int group = GetSelGroup();
    // The group shown before may have hidden or disabled these, as group 4 does, so they are
    // brought back before the new group takes its own away.
    for (QWidget *w : std::initializer_list<QWidget *>{GroupBoxUrval, GroupBoxSort, GroupBoxGrupper, chbGrupper}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{chbSin, chbUtg, chbStutar, chbAvelstjurar, bbnNew, bbnDelete})
        w->setVisible(false);
    {
        // Clearing and filling move the current row. With the signals blocked, lbxReportClick is
        // not run on a half-filled list.
        const QSignalBlocker block(lbxReport);
        lbxReport->clear();
        if (group == FreeReportGroup)
            for (const TFreeReport &free : std::as_const(m_freeReports))
                lbxReport->addItem(free.Name);
        else
            lbxReport->addItems(ReportNames(group));
        lbxReport->setCurrentRow(-1);
    }
    const auto showRow = [this](int row, bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{LabelSel[size_t(row)], EditLow[size_t(row)], EditHigh[size_t(row)]})
            w->setVisible(on);
    };
    // This is the state of the group as a whole, and what the user sees if its list is empty.
    // Otherwise SelectReport below runs configureReport, which sets the rows and boxes again for
    // the report; what it leaves alone, such as the ticks of the category boxes, stays as set
    // here.
    switch (group) {
    case 1:
        showRow(1, true);
        showRow(2, true);
        showRow(3, false);
        for (QCheckBox *box : {chbKor, chbKvigor, chbTjurar, chbStutar, chbAvelstjurar}) {
            box->setChecked(true);
            box->setVisible(true);
        }
        break;
    case 2:
        showRow(2, true);
        showRow(3, false);
        for (QCheckBox *box : {chbKor, chbKvigor, chbTjurar}) {
            box->setChecked(true);
            box->setVisible(true);
        }
        break;
    case 4:
        for (QWidget *w : std::initializer_list<QWidget *>{GroupBoxUrval, GroupBoxSort, GroupBoxGrupper}) {
            w->setEnabled(false);
            w->setVisible(false);
        }
        break;
    case 5:
        GroupBoxSort->setEnabled(false);
        GroupBoxSort->setVisible(false);
        DBCheckLiggBox->setChecked(true);
        DBCheckLiggBox->setEnabled(false);
        showRow(1, true);
        showRow(2, true);
        showRow(3, false);
        break;
    case FreeReportGroup:
        for (int row = 1; row <= 4; ++row) {
            EditLow[size_t(row)]->clear();
            EditHigh[size_t(row)]->clear();
            showRow(row, false);
        }
        LabelFrom->setVisible(false);
        LabelTo->setVisible(false);
        GroupBoxSort->setVisible(false);
        bbnNew->setVisible(true);
        bbnDelete->setVisible(true);
        chbGrupper->setEnabled(true);
        bbnGrupper->setEnabled(true);
        break;
    case 8:
        for (QCheckBox *box : {chbKor, chbKvigor, chbTjurar})
            box->setVisible(false);
        showRow(1, true);
        showRow(2, true);
        showRow(3, false);
        break;
    case 10:
        chbGrupper->setEnabled(true);
        bbnGrupper->setEnabled(true);
        showRow(2, false);
        showRow(3, false);
        LabelSel[2]->setVisible(true);
        bbnPrintDef->setEnabled(true);
        break;
    default: break;
    }
    // An empty caption disables both edits of a row, sets its kind back to text and takes off its
    // key filter, so nothing of the former group's rows is left if no report follows.
    for (int row = 1; row <= SelectionRows; ++row)
        SetSelection(row, QString(), 0, skText);
    lbxSort->clear();
    // Nothing chosen until a report is: "Skriv ut" waits for it.
    bbnPrint->setEnabled(false);
    // Needed here for an empty list of free reports, where SelectReport returns at once and
    // configureReport does not get to call UpdateButtons.
    if (group == FreeReportGroup)
        UpdateButtons();
    SelectReport(0);
    readSelections();
}

// Sets the dialog up for the chosen report in four steps whose order matters: the common state
// first, then the stored settings, then the emptied edits, and last what the report itself asks
// for, which may override the steps before it.
void TPrintCentralDlg::lbxReportClick()
{
    const int group = GetSelGroup();
    const int report = GetSelReport();
    if (report < 0)
        return;
    // 1. The common state of a chosen report.
    LabelSel[1]->setText(QStringLiteral("Född"));
    GroupBoxUrval->setVisible(true);
    GroupBoxSort->setVisible(true);
    chbSin->setVisible(false);
    chbUtg->setVisible(false);
    chbGrupper->setEnabled(false);
    bbnGrupper->setEnabled(false);
    // A report without a form in FindReportForm can be chosen and looked at but not printed.
    bbnPrint->setEnabled(FindReportForm(group, report) != nullptr);
    bbnPrintDef->setEnabled(true);
    bbnPrintDef->setText(QStringLiteral("&Kolumner..."));

    // 2. The report's settings row, made with its defaults at the first click.
    try {
        // If the row cannot be read or made, the error is shown and the setup goes on, so the
        // dialog does not stop halfway between two reports.
        m_settingsRow.Select(group, report, NewReportSettings);
    } catch (const std::exception &error) {
        showError(error);
    }
    // A journal report leaves the landscape box disabled, so the settings are enabled again for
    // whatever report comes next.
    for (QWidget *w : std::initializer_list<QWidget *>{DBCheckPrev, DBCheckPDF, DBCheckLiggBox, DBCheckSkugg,
                                                       DBComboBoxTypsn, LabelTypsn})
        w->setEnabled(true);
    // Must run before configureReport: the stored landscape value shown here would otherwise undo
    // the tick a journal report forces.
    showSettingsRow();

    // 3. The edits emptied and the single edits, code panel and journal type put away.
    for (int row = 1; row <= 4; ++row) {
        EditLow[size_t(row)]->clear();
        EditHigh[size_t(row)]->clear();
        const bool shown = row <= SelectionRows;
        EditLow[size_t(row)]->setVisible(shown);
        EditHigh[size_t(row)]->setVisible(shown);
    }
    LabelSel[4]->setVisible(false);
    LabelFrom->setVisible(true);
    LabelTo->setVisible(true);
    for (QLineEdit *edit : {Edit1, Edit11}) {
        edit->setVisible(false);
        edit->clear();
        // The filter of the former report is taken off here because setSingleEdit returns early
        // for an edit the new report does not use.
        installKeyFilter(edit, TEditKeys::None);
    }
    for (QLabel *label : {Label2, Label4, Label5, Label6})
        label->setVisible(false);
    RadioGroupJournal->setVisible(false);
    pnlUrvalKoder->setVisible(false);

    // 4. What the report shows and fills in.
    configureReport(group, report);
    // Texts set by the program cause no focus change, so eventFilter does not check them. The
    // default bounds are read here to bring m_selections in line with the edits.
    readSelections();
}

void TPrintCentralDlg::configureReport(int group, int report)
{
    const TReportSetup &setup = ReportSetup(group, report);
    // A free report has no selection rows or sort order here. Its setup ends at this point, and
    // the print settings and the groups remain for the user to choose.
    if (setup.FreeReport) {
        GroupBoxUrval->setVisible(false);
        GroupBoxSort->setVisible(false);
        bbnPrintDef->setText(QStringLiteral("&Definiera..."));
        chbGrupper->setEnabled(true);
        bbnGrupper->setEnabled(true);
        UpdateButtons();
        return;
    }
    // If the read fails, the defaults keep their initial values and the rows are still set up
    // after the message.
    TSelectionDefaults defaults;
    try {
        defaults = ReadSelectionDefaults(m_herd);
    } catch (const std::exception &error) {
        showError(error);
    }
    // Read once in the constructor and put in after the others, so it is there even when the read
    // above failed.
    defaults.EarliestJournal = EarliestJournal;
    // Fetched once, so that the rows reckon from the same day even if midnight passes meanwhile.
    const QDate today = Clock::Today();
    for (int row = 1; row <= SelectionRows; ++row) {
        const TRowSetup &r = setup.Rows[size_t(row - 1)];
        const bool shown = r.Caption != nullptr;
        LabelSel[size_t(row)]->setVisible(shown);
        EditLow[size_t(row)]->setVisible(shown);
        EditHigh[size_t(row)]->setVisible(shown);
        if (!shown) {
            // A row without a caption is also reset, not just hidden: its kind returns to text, so
            // that readSelections does not judge it by the former report's kind.
            SetSelection(row, QString(), 0, skText);
            continue;
        }
        // The length has to be set before the texts, because a QLineEdit cuts a text to its
        // current limit. With a limit of 4 left from the former report, a default of 10 characters
        // would lose its last 6.
        SetSelection(row, QString::fromUtf8(r.Caption), r.Length, r.Kind);
        EditLow[size_t(row)]->setText(DefaultText(r.Low, defaults, today));
        EditHigh[size_t(row)]->setText(DefaultText(r.High, defaults, today));
    }
    setSingleEdit(Edit1, Label2, Label5, setup.Edit1);
    setSingleEdit(Edit11, Label4, Label6, setup.Edit11);

    const std::pair<QCheckBox *, unsigned> boxes[] = {{chbKor, cbKor},       {chbKvigor, cbKvigor},
                                                      {chbTjurar, cbTjurar}, {chbStutar, cbStutar},
                                                      {chbAvelstjurar, cbAvelstjurar}, {chbUtg, cbUtg}};
    // The bits decide visibility alone. The ticks stay as they were, and PrintChoices reports the
    // tick of a hidden box too.
    for (const auto &[box, bit] : boxes)
        box->setVisible(setup.Categories & bit);
    if (setup.Categories & cbSin) {
        chbSin->setVisible(true);
        chbSin->setChecked(true);
    }

    GroupBoxUrval->setVisible(setup.SelectionBox);
    GroupBoxUrval->setEnabled(setup.SelectionBox);
    lbxSort->clear();
    lbxSort->addItems(setup.Sort);
    // Without sort choices the list has no current row, and PrintChoices then passes -1 as
    // lbxSort.
    if (!setup.Sort.isEmpty())
        lbxSort->setCurrentRow(setup.SortSelected);
    GroupBoxSort->setVisible(!setup.Sort.isEmpty());
    GroupBoxSort->setEnabled(!setup.Sort.isEmpty());
    GroupBoxGrupper->setVisible(group != 4);
    GroupBoxGrupper->setEnabled(group != 4);
    if (setup.JournalPanel) {
        pnlUrvalKoder->setVisible(true);
        RadioGroupJournal->setVisible(true);
        // The journal prints in landscape; the stored setting stays as it was.
        DBCheckLiggBox->setChecked(true);
        // The box is locked until lbxReportClick enables it for the next report. DBCheckLigg and
        // PrintChoices read the box and not the settings row, which is how the forced tick reaches
        // the report.
        DBCheckLiggBox->setEnabled(false);
    }
    bbnPrintDef->setEnabled(setup.ColumnsButton);
    chbGrupper->setEnabled(setup.Groups);
    bbnGrupper->setEnabled(setup.Groups);
}

void TPrintCentralDlg::setSingleEdit(QLineEdit *edit, QLabel *caption, QLabel *unit, const TSingleEditSetup &setup)
{
    // A missing caption means that the report does not use this edit. Its text and key filter were
    // already cleared by lbxReportClick, so hiding it is enough.
    const bool shown = setup.Caption != nullptr;
    edit->setVisible(shown);
    caption->setVisible(shown);
    unit->setVisible(shown && setup.Unit);
    if (!shown)
        return;
    caption->setText(QString::fromUtf8(setup.Caption));
    unit->setText(setup.Unit ? QString::fromUtf8(setup.Unit) : QString());
    // A length of 0 stands for no limit of the report's own and gives 256; a width of 0 gives 75
    // below in the same way.
    edit->setMaxLength(setup.Length > 0 ? setup.Length : 256);
    if (setup.Width > 0)
        edit->setFixedWidth(setup.Width);
    else
        edit->setFixedWidth(75);
    installKeyFilter(edit, setup.Keys);
}

void TPrintCentralDlg::installKeyFilter(QLineEdit *edit, TEditKeys keys)
{
    // All three are taken off first, so an edit carries at most one of them. Removing a filter
    // that is not installed does nothing.
    for (TNumberKeyFilter *filter : {m_floatKeys.get(), m_dateKeys.get(), m_integerKeys.get()})
        edit->removeEventFilter(filter);
    switch (keys) {
    case TEditKeys::Float: edit->installEventFilter(m_floatKeys.get()); break;
    case TEditKeys::Date: edit->installEventFilter(m_dateKeys.get()); break;
    case TEditKeys::Integer: edit->installEventFilter(m_integerKeys.get()); break;
    case TEditKeys::None: break;
    }
}

// ---- Selection rows ----------------------------------------------------------------------------

void TPrintCentralDlg::SetSelection(int row, const QString &caption, int maxLength, quint8 kind)
{
    // The hidden fourth pair has no range of its own; a call for a row past SelectionRows changes
    // nothing.
    if (row < 1 || row > SelectionRows)
        return;
    LabelSel[size_t(row)]->setText(caption);
    TSelectionRange &range = m_selections[size_t(row)];
    // The kind decides how checkBound reads the texts. The values of the bounds are not touched
    // here; they wait for the next reading.
    range.Kind = kind;
    range.Low.Kind = kind;
    range.High.Kind = kind;
    const TEditKeys keys = kind == skFloat ? TEditKeys::Float
                           : kind == skDate ? TEditKeys::Date
                           : kind == skInteger ? TEditKeys::Integer
                                               : TEditKeys::None;
    for (QLineEdit *edit : {EditLow[size_t(row)], EditHigh[size_t(row)]}) {
        edit->setEnabled(!caption.isEmpty());
        // A length of 0 gives 32767, the limit a QLineEdit has by default.
        edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
        installKeyFilter(edit, keys);
    }
}

// Tells which row's bound to check when an edit is left. 0 means that the edit belongs to no row,
// and eventFilter then checks nothing.
int TPrintCentralDlg::selectionRowOf(const QObject *edit) const
{
    for (size_t row = 1; row <= 4; ++row)
        if (EditLow[row] == edit || EditHigh[row] == edit)
            return edit->property("Tag").toInt();
    for (QLineEdit *code : CodeEdits)
        if (code == edit)
            return 1;
    return 0;
}

// Reads one bound, stores it, puts the text in its rewritten form and asks for the focus back if
// it does not read. The edit that was left may be another than the one read, as with the fourth
// pair, whose Tag points to row 3; the focus then returns to the edit the user was in.
bool TPrintCentralDlg::checkBound(int row, bool high, QLineEdit *left)
{
    if (row < 1 || row > SelectionRows)
        return true;
    QLineEdit *edit = high ? EditHigh[size_t(row)] : EditLow[size_t(row)];
    TSelectionRange &range = m_selections[size_t(row)];
    const TBoundReading reading = ReadSelectionBound(range.Kind, edit->text(), high);
    // The value is stored before Ok is looked at, so a text that does not read also replaces the
    // former bound. An integer bound is checked but not stored; its text reaches the report
    // through PrintChoices.
    if (range.Kind != skInteger)
        (high ? range.High : range.Low) = reading.Value;
    // The text is set again just when it differs, since setText moves the cursor and drops the
    // selection.
    if (!reading.Rewritten.isEmpty() && reading.Rewritten != edit->text())
        edit->setText(reading.Rewritten);
    // The focus is asked for afterwards and not at once, because this also runs from eventFilter
    // while the focus is still on its way to another control.
    if (!reading.Ok)
        PrintCentralParts::RefocusLater(left ? left : edit);
    return reading.Ok;
}

bool TPrintCentralDlg::CheckLowValue(int row, QLineEdit *left) { return checkBound(row, false, left); }

bool TPrintCentralDlg::CheckHighValue(int row, QLineEdit *left) { return checkBound(row, true, left); }

bool TPrintCentralDlg::readSelections()
{
    // Stops at the first text that does not read, so a single edit asks for the focus. The bounds
    // after it keep their former values, which is why a false result must not be followed by a
    // print.
    for (int row = 1; row <= SelectionRows; ++row)
        if (!CheckLowValue(row) || !CheckHighValue(row))
            return false;
    return true;
}

void TPrintCentralDlg::Edit1Exit(QLineEdit *left)
{
    // Edit1 has no kind stored with it, so its caption tells whether it holds a date: any caption
    // with "datum" in it, in upper or lower case. An empty edit is accepted as it is, and Edit11
    // passes through unchecked.
    if (left != Edit1 || !Label2->text().toLower().contains(QStringLiteral("datum")) || Edit1->text().trimmed().isEmpty())
        return;
    const TBoundReading reading = ReadSelectionBound(skDate, Edit1->text(), false);
    if (!reading.Ok) {
        PrintCentralParts::RefocusLater(Edit1);
        return;
    }
    Edit1->setText(reading.Rewritten);
}

// ---- The settings row -------------------------------------------------------------------------

QVariant TPrintCentralDlg::setting(const QString &field) const
{
    // The invalid QVariant returned when no report is chosen turns into 0 in GetSelFontSize.
    return GetSelReport() < 0 ? QVariant() : m_settingsRow.Value(field);
}

void TPrintCentralDlg::setSetting(const QString &field, const QVariant &value)
{
    if (GetSelReport() < 0)
        return;
    try {
        m_settingsRow.SetValue(field, value);
    } catch (const std::exception &error) {
        showError(error);
    }
}

// Errors are shown and not passed on, so that a change of tab or the closing of the dialog goes
// through even when the row cannot be written.
void TPrintCentralDlg::postSettings()
{
    try {
        m_settingsRow.Post();
    } catch (const std::exception &error) {
        showError(error);
    }
}

void TPrintCentralDlg::showSettingsRow()
{
    m_settingControls.Show([this](const QString &field) { return setting(field); });
}

int TPrintCentralDlg::GetSelFontSize() const { return setting(QStringLiteral("KDTYPSN")).toInt(); }

bool TPrintCentralDlg::DBCheckLigg() const { return DBCheckLiggBox->isChecked(); }

// ---- What the report forms read ---------------------------------------------------------------

TPrintChoices TPrintCentralDlg::PrintChoices() const
{
    TPrintChoices c;
    c.Edit1 = Edit1->text();
    c.Edit11 = Edit11->text();
    c.EditLow1 = EditLow[1]->text();
    c.EditHigh1 = EditHigh[1]->text();
    c.EditLow2 = EditLow[2]->text();
    c.EditHigh2 = EditHigh[2]->text();
    c.EditLow3 = EditLow[3]->text();
    c.EditHigh3 = EditHigh[3]->text();
    c.EditLow4 = EditLow[4]->text();
    c.EditHigh4 = EditHigh[4]->text();
    // Empty edits are added too, so the list has nine entries and a position tells the edit: entry
    // 0 is Edit2, entry 8 is Edit10.
    for (const QLineEdit *code : CodeEdits)
        c.CodeEdits << code->text();
    c.chbKor = chbKor->isChecked();
    c.chbKvigor = chbKvigor->isChecked();
    c.chbTjurar = chbTjurar->isChecked();
    c.chbStutar = chbStutar->isChecked();
    c.chbAvelstjurar = chbAvelstjurar->isChecked();
    c.chbSin = chbSin->isChecked();
    c.chbUtg = chbUtg->isChecked();
    c.chbGrupper = chbGrupper->isChecked();
    c.rbnDiagKod = rbnDiagKod->isChecked();
    c.RadioGroupJournal = RadioGroupJournalItems->checkedId();
    c.lbxSort = lbxSort->currentRow();
    c.DBCheckSkugg = DBCheckSkugg->isChecked();
    c.DBCheckLigg = DBCheckLiggBox->isChecked();
    // Group names are listed just when uteGrp is filtered. An empty list thus means that no filter
    // is on, or that the filter left no group.
    if (uteGrp.isActive() && uteGrp.filtered())
        for (int row = 0; row < uteGrp.recordCount(); ++row)
            c.uteGrp << uteGrp.valueAt(row, uteGrp.fieldIndex(QStringLiteral("BEGRP"))).toString();
    c.HerdName = HerdName;
    c.HerdCountry = HerdCountry;
    c.HerdNumber = HerdNumber;
    return c;
}

bool TPrintCentralDlg::InGruppdjurTable(const QString &idfor, const QString &idbes, const QString &idonr,
                                        const QString &idfaar, const QString &kdkoen) const
{
    if (!uteGrpDjur.isActive())
        return false;
    try {
        // The values must follow the order of the field names. The search is run on uteGrpDjur
        // itself from a const method, which is why that member is mutable.
        return uteGrpDjur.locate(QStringLiteral("IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"),
                                 QVariantList{idfor, idbes, idonr, idfaar, kdkoen});
    } catch (const std::exception &) {
        return false; // a key that is no key of the table is in no group
    }
}

// ---- Events and closing -----------------------------------------------------------------------

bool TPrintCentralDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the list handles the press, so the flag is false by the time a change
    // of row can set it again.
    if (event->type() == QEvent::MouseButtonPress && watched == lbxReport->viewport())
        m_clickHandled = false;
    // Only a move to another control of the dialog leaves the edit.
    if (PrintCentralParts::LeavesForAnotherControl(event)) {
        // The filter sees the events of the whole application, so anything but a line edit of this
        // very window is passed over.
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && edit->window() == this) {
            if (edit == Edit1 || edit == Edit11) {
                Edit1Exit(edit);
            } else if (const int row = selectionRowOf(edit); row > 0) {
                // High edits are recognised by address. Slot 0 of the array is null and cannot
                // match, and an edit not found, such as a code edit, counts as low.
                const bool high = std::find(EditHigh.begin(), EditHigh.end(), edit) != EditHigh.end();
                checkBound(row, high, edit);
            }
        }
    }
    // The event is watched, not consumed: even after a failed check the focus change runs its
    // course, and the focus is brought back later.
    return QDialog::eventFilter(watched, event);
}

void TPrintCentralDlg::done(int result)
{
    // The flag lets the closing work run once, even if done is called again. The settings are
    // posted before uteRappIns closes, since the row being posted belongs to that table.
    if (!m_closed) {
        m_closed = true;
        postSettings();
        uteRappIns.close();
        uteGrp.close();
        uteGrpDjur.close();
    }
    QDialog::done(result);
}

} // namespace Flinta

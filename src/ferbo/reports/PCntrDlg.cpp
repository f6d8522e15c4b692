// The print central's window: its controls, the tabs and report lists, the settings row,
// the selection lines, the set-up of each report, the recipient line and the sendings.
#include "PCntrDlg.h"

#include "Clock.h"
#include "FerboGlobals.h"
#include "HerdDatabases.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"
#include "PrintCentralControls.h"
#include "PrintCentralJobs.h"
#include "PrintSelection.h"
#include "ProgramMessageBox.h"
#include "SendingExport.h"
#include "SqliteDb.h"
#include "SwedishFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace Ferbo {

namespace {

// The report lists of the two groups; an entry's position is its report index.
const char *const JournalReports[] = {"SJV Ferbo",
                                      "Transporter, övriga noteringar",
                                      "Fullständig djurjournal +",
                                      "Fullständig djurjournal -",
                                      "CDB Avstämningsrapport",
                                      "SJV Kontrollrapport, aktiva",
                                      "SJV Kontrollrapport, utgångna handjur",
                                      "SJV Kontrollrapport, utgångna hondjur",
                                      "Kontrollrapport, tillfälligt ute",
                                      "Kontrollrapport, tillfälligt inne",
                                      "Tillfälligt ute/retur från tillfälligt ute",
                                      "Tillfälligt inne/retur från tillfälligt inne"};
// The positions matter here too: TabSetGroupClick picks entry 1 or 2 of this list by number, so a
// new entry placed before them would move its choice.
const char *const ExportReports[] = {"Transaktionslista", "Inrapportering till CDB", "Inrapportering till Dravell/Lom"};

// The settings of a report never printed before: no preview, no PDF, portrait, no
// shading, 10 points.
const TReportSettingsRow::TValues NewReportSettings{{QStringLiteral("LGRANSKA"), false},
                                                    {QStringLiteral("LPDF"), false},
                                                    {QStringLiteral("LLIGGANDE"), false},
                                                    {QStringLiteral("LSKUGGA"), false},
                                                    {QStringLiteral("KDTYPSN"), 10}};

// The literals hold Swedish letters, so they are read as UTF-8 rather than through a plain
// conversion.
QStringList pcTexts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out << QString::fromUtf8(text);
    return out;
}

using PrintCentralParts::NewButton;
using PrintCentralParts::NewCheckBox;

// A PPN of the register as the recipient box shows it: its digits.
QString ppnText(const QVariant &value) { return QString::number(qint64(value.toDouble())); }

} // namespace

// Builds the window in a fixed order: the controls first, because the steps after them fill them,
// then the tables and default date, then the first report, and the signal connections last. A
// failing table or query is shown to the user and the window still opens.
TPrintCentralDlg::TPrintCentralDlg(TGlobals &globals, QWidget *parent)
    : QDialog(parent),
      uteRappIns(std::make_unique<TableDataSet>(globals.Db().HerdConnection(), QStringLiteral("yr_rappins"))),
      uteJournal(std::make_unique<TableDataSet>(globals.Db().HerdConnection(), QStringLiteral("yr_journal"))),
      m_globals(globals), m_herd(globals.Db().HerdConnection()), m_settings(*uteRappIns),
      m_settingControls([this](const QString &field, const QVariant &value) { setSetting(field, value); })
{
    PrintCentralParts::SetUpWindow(this, HelpContext);
    // The global pointer leads other code to the open window; the destructor clears it again.
    PrintCentralDlg = this;

    HourglassCursor cursor;
    buildControls();
    HerdName = m_globals.HerdName();
    HerdNumber = m_globals.Herd;
    try {
        uteRappIns->setObjectName(QStringLiteral("uteRappIns"));
        // The settings rows are ordered by group and report, the same pair that lbxReportClick
        // passes on when it selects a row.
        uteRappIns->setIndexFieldNames(QStringLiteral("IDGROUP;IDREPORT"));
        uteRappIns->open();
    } catch (const std::exception &error) {
        // The wait cursor goes before the message box, which stands until the user answers it.
        cursor.ShowDefault();
        showError(error);
    }
    uteJournal->setObjectName(QStringLiteral("uteJournal"));
    uteJournal->setReadOnly(true);
    // This is a try block of its own, so that trouble with the settings table does not keep the
    // recipients and the default date from being read.
    try {
        // The register's PPNs for the recipient line.
        QSqlQuery ppns(m_herd);
        ppns.setForwardOnly(true);
        if (ppns.exec(QStringLiteral("SELECT PPN FROM yr_levppn ORDER BY PPN")))
            while (ppns.next())
                cboIdBesML->addItem(ppnText(ppns.value(0)));
        // Adding the first item to an empty combo box makes it the current one. Taking the choice
        // away lets the box start empty, with no recipient chosen for the user.
        cboIdBesML->setCurrentIndex(-1);
        // The barn journal's first event is the default low date of the journal reports
        // (read before the first report is set up).
        const QVariant first = SqliteDb::selectValue(
            m_herd, QStringLiteral("SELECT DAHAND FROM yr_journal WHERE DAHAND IS NOT NULL ORDER BY DAHAND LIMIT 1"));
        const QDate date = first.toDate();
        // A value that does not read as a date is kept as its own text, which the check of the
        // selection line then judges like a typed one.
        EarliestEventDate = date.isValid() ? SwedishFormat::Date(date) : first.toString();
    } catch (const std::exception &error) {
        cursor.ShowDefault();
        showError(error);
    }
    // The first report is set up before the signals are connected. FillReportList calls the set-up
    // directly, so it does not need them.
    FillReportList(0);
    connectControls();
}

TPrintCentralDlg::~TPrintCentralDlg()
{
    // Only the window that the pointer names may clear it; if a later window has taken it over, it
    // is left alone.
    if (PrintCentralDlg == this)
        PrintCentralDlg = nullptr;
}

void TPrintCentralDlg::showError(const std::exception &error)
{
    ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
}

// ---- Controls ------------------------------------------------------------------------------------

void TPrintCentralDlg::buildControls()
{
    // Lays the window out as three columns (reports, selections and buttons) above the group tabs.
    // Visibility is not settled here: lbxReportClick shows and hides the parts to suit each
    // report.
    auto *top = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    top->addLayout(body);

    const PrintCentralParts::TReportBox report = m_settingControls.AddReportBox(
        this, {QStringLiteral("&Rapport"), QStringLiteral("grpReport"), QStringLiteral("lbxReport"), 270,
               [](QWidget *box) { return new QListWidget(box); },
               PrintCentralParts::StandardSettingBoxes(QStringLiteral("DBCheckGranska"))});
    grpReport = report.Box;
    lbxReport = report.List;
    // The boxes come back by position, so these four lines must keep the order in which
    // StandardSettingBoxes lists them.
    DBCheckGranska = report.Boxes[0];
    DBCheckPDF = report.Boxes[1];
    DBCheckLandscape = report.Boxes[2];
    DBCheckSkugg = report.Boxes[3];
    std::tie(lblFontSize, DBComboTypsn) = m_settingControls.AddFontSizeRow(report, QStringLiteral("DBComboTypsn"), true);
    body->addWidget(grpReport);

    auto *middle = new QVBoxLayout;
    body->addLayout(middle, 1);
    grpUrval = new QGroupBox(QStringLiteral("&Urval"), this);
    grpUrval->setObjectName(QStringLiteral("grpUrval"));
    buildSelections(grpUrval);
    middle->addWidget(grpUrval);

    auto *sortAndBoxes = new QHBoxLayout;
    grpSort = new QGroupBox(QStringLiteral("&Sortering"), this);
    grpSort->setObjectName(QStringLiteral("grpSort"));
    auto *sort = new QVBoxLayout(grpSort);
    lbxSort = new QListWidget(grpSort);
    lbxSort->setObjectName(QStringLiteral("lbxSort"));
    lbxSort->setMinimumWidth(200);
    lbxSort->setMaximumHeight(110);
    sort->addWidget(lbxSort);
    sortAndBoxes->addWidget(grpSort);
    auto *boxes = new QGridLayout;
    // The array counts from 1 to match the control names, and element 0 stays unused. The boxes
    // fill columns of four: box 4 lands in row 3 of column 0 and box 5 in row 0 of column 1.
    for (int i = 1; i <= CheckBoxCount; ++i) {
        CheckBox[size_t(i)] = NewCheckBox(QString(), QStringLiteral("CheckBox%1").arg(i), this);
        boxes->addWidget(CheckBox[size_t(i)], (i - 1) % 4, (i - 1) / 4);
    }
    // The journal pages print both sides unless the user says otherwise.
    CheckBox[1]->setChecked(true);
    CheckBox[2]->setChecked(true);
    sortAndBoxes->addLayout(boxes, 1);
    middle->addLayout(sortAndBoxes);

    auto *recipient = new QHBoxLayout;
    lblBesML = new QLabel(QStringLiteral("Mottagare"), this);
    lblBesML->setObjectName(QStringLiteral("lblBesML"));
    lblBesSE = new QLabel(QStringLiteral("SE"), this);
    lblBesSE->setObjectName(QStringLiteral("lblBesSE"));
    cboIdBesML = new QComboBox(this);
    cboIdBesML->setObjectName(QStringLiteral("cboIdBesML"));
    cboIdBesML->setEditable(true);
    cboIdBesML->setInsertPolicy(QComboBox::NoInsert);
    cboIdBesML->setMinimumWidth(90);
    edtNamnML = new QLineEdit(this);
    edtNamnML->setObjectName(QStringLiteral("edtNamnML"));
    // The name is only shown, never typed: cboIdBesMLChange looks it up from the number beside it.
    // Without focus it is also passed over by the Tab key.
    edtNamnML->setReadOnly(true);
    edtNamnML->setFocusPolicy(Qt::NoFocus);
    recipient->addWidget(lblBesML);
    recipient->addWidget(lblBesSE);
    recipient->addWidget(cboIdBesML);
    recipient->addWidget(edtNamnML, 1);
    middle->addLayout(recipient);

    grpSand = new QGroupBox(QStringLiteral("Tillg&ängliga sändningsnummer"), this);
    grpSand->setObjectName(QStringLiteral("grpSand"));
    auto *sand = new QVBoxLayout(grpSand);
    dbgSand = new QTableView(grpSand);
    dbgSand->setObjectName(QStringLiteral("dbgSand"));
    // Column 0 holds the date and column 1 the sending number. SelectedSending reads the number
    // from column 1, so the two must change together.
    m_sendings = new QStandardItemModel(0, 2, this);
    m_sendings->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Sändningsnr")});
    dbgSand->setModel(m_sendings);
    dbgSand->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSand->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSand->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSand->verticalHeader()->hide();
    dbgSand->horizontalHeader()->setStretchLastSection(true);
    sand->addWidget(dbgSand);
    middle->addWidget(grpSand, 1);
    middle->addStretch();

    auto *buttons = new QVBoxLayout;
    body->addLayout(buttons);
    bbnPrint = NewButton(QStringLiteral("Skriv &ut"), QStringLiteral("bbnPrint"), this);
    bbnPrint->setDefault(true);
    bbnPrintSetup = NewButton(QStringLiteral("Skr&ivare..."), QStringLiteral("bbnPrintSetup"), this);
    DefBtn = NewButton(QStringLiteral("&Kolumner..."), QStringLiteral("DefBtn"), this);
    bbnHelp = PrintCentralParts::NewHelpButton(QStringLiteral("bbnHelp"), HelpContext, this);
    bbnClose = NewButton(QStringLiteral("&Stäng"), QStringLiteral("bbnClose"), this);
    for (QPushButton *b : {bbnPrint, bbnPrintSetup, DefBtn})
        buttons->addWidget(b);
    buttons->addSpacing(20);
    buttons->addWidget(bbnHelp);
    buttons->addWidget(bbnClose);
    buttons->addStretch();

    TabSetGroup = PrintCentralParts::NewGroupTabs(QStringLiteral("TabSetGroup"),
                                             {QStringLiteral("Ferbo"), QStringLiteral("Export")}, this);
    top->addWidget(TabSetGroup);
}

void TPrintCentralDlg::buildSelections(QGroupBox *box)
{
    auto *grid = new QGridLayout(box);
    const PrintCentralParts::TSelectionGrid lines =
        PrintCentralParts::BuildSelectionGrid(grid, box, SelectionLines, 60, 100, [this](QLineEdit *edit, int line, bool high) {
            edit->installEventFilter(this);
            m_keyFilters[size_t(2 * line + (high ? 1 : 0))] = TNumberKeyFilter::Install(edit);
        });
    lblFrom = lines.From;
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    lblTo = lines.To;
    lblTo->setObjectName(QStringLiteral("lblTo"));
    // The helper's lists start at 0 while the dialog's arrays start at 1, hence the shift by one.
    for (int line = 1; line <= SelectionLines; ++line) {
        LabelSel[size_t(line)] = lines.Captions[size_t(line - 1)];
        EditLow[size_t(line)] = lines.Low[size_t(line - 1)];
        EditHigh[size_t(line)] = lines.High[size_t(line - 1)];
    }
    LabelSpare = new QLabel(box);
    LabelSpare->setObjectName(QStringLiteral("LabelSpare"));
    grid->addWidget(LabelSpare, SelectionLines + 1, 0, 1, 3);
    grid->setColumnStretch(3, 1);
}

void TPrintCentralDlg::connectControls()
{
    connect(TabSetGroup, &QTabBar::currentChanged, this, [this] { TabSetGroupClick(); });
    // The row is -1 when the list loses its current entry, and there is then no report to set up.
    connect(lbxReport, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lbxReportClick();
    });
    connect(lbxSort, &QListWidget::currentRowChanged, this, [this] { lbxSortClick(); });
    connect(cboIdBesML, &QComboBox::editTextChanged, this, [this] { cboIdBesMLChange(); });
    // The filter lets eventFilter notice when the user leaves the box, which is when an unknown
    // number is cleared.
    cboIdBesML->installEventFilter(this);
    connect(bbnPrint, &QPushButton::clicked, this, [this] { bbnPrintClick(); });
    connect(bbnPrintSetup, &QPushButton::clicked, this, [this] { bbnPrintSetupClick(); });
    connect(DefBtn, &QPushButton::clicked, this, [this] { DefBtnClick(); });
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- The report lists ----------------------------------------------------------------------------

int TPrintCentralDlg::GetSelGroup() const { return TabSetGroup->currentIndex() == 1 ? ExportGroup : JournalGroup; }

// Gives -1 when no report is chosen; callers must check for it before using the value as an index.
int TPrintCentralDlg::GetSelReport() const { return lbxReport->currentRow(); }

void TPrintCentralDlg::FillReportList(int entry)
{
    {
        // Clearing and filling the list moves its current row. With the signals blocked the report
        // set-up does not run for these passing states; SelectReport runs it once after the block
        // has ended.
        const QSignalBlocker block(lbxReport);
        lbxReport->clear();
        if (GetSelGroup() == ExportGroup)
            for (const char *name : ExportReports)
                lbxReport->addItem(QString::fromUtf8(name));
        else
            for (const char *name : JournalReports)
                lbxReport->addItem(QString::fromUtf8(name));
    }
    SelectReport(entry);
}

void TPrintCentralDlg::SelectReport(int index)
{
    // The row is set without a signal and the set-up is called by hand. The signal alone would not
    // do, because it stays silent when the row number is the same as before, for instance when two
    // groups both open on entry 1.
    PrintCentralParts::SetRowQuietly(lbxReport, index);
    lbxReportClick();
}

void TPrintCentralDlg::TabSetGroupClick()
{
    // A herd in a recording scheme reports through the organisation's forms.
    FillReportList(GetSelGroup() == ExportGroup && InRecordingScheme() ? 2 : 1);
}

bool TPrintCentralDlg::InRecordingScheme() const { return m_globals.Recording; }

// ---- The settings row ----------------------------------------------------------------------------

void TPrintCentralDlg::setSetting(const QString &field, const QVariant &value)
{
    // This is called when a settings control changes, so an error ends here as a message rather
    // than travelling on into Qt's event handling.
    try {
        m_settings.SetValue(field, value);
    } catch (const std::exception &error) {
        showError(error);
    }
}

void TPrintCentralDlg::postSettings()
{
    try {
        // If the row cannot be stored, the controls are filled again from the settings object, so
        // that the window shows what that object holds.
        m_settings.Post();
    } catch (const std::exception &error) {
        showError(error);
        showSettingsRow();
    }
}

void TPrintCentralDlg::showSettingsRow()
{
    m_settingControls.Show([this](const QString &field) { return m_settings.Value(field); });
}

int TPrintCentralDlg::GetSelFontSize() const { return m_settings.Value(QStringLiteral("KDTYPSN")).toInt(); }

bool TPrintCentralDlg::DBCheckLigg() const { return DBCheckLandscape->isChecked(); }

// Preview and PDF both go by way of the report file; only with both boxes clear does the job count
// as one for the printer.
bool TPrintCentralDlg::ToReportFile() const { return DBCheckGranska->isChecked() || DBCheckPDF->isChecked(); }

QString TPrintCentralDlg::GetSelIndexName() const
{
    const QListWidgetItem *item = lbxSort->currentItem();
    return item ? item->text() : QString();
}

// The report reads the sort choice as it stands when it prints; it is not kept.
void TPrintCentralDlg::lbxSortClick() {}

// ---- Choosing a report ---------------------------------------------------------------------------

void TPrintCentralDlg::lbxReportClick()
{
    // Sets the whole window up for the chosen report. It first brings every shared control back to
    // a common state, then branches: the export group gets fixed settings and the list of
    // sendings, while a journal report gets default dates and its own set-up method. Those methods
    // state only what differs, so a control they change must be reset here.
    const int group = GetSelGroup();
    const int report = GetSelReport();
    if (report < 0)
        return;
    LabelSel[1]->setText(QStringLiteral("Född"));
    grpSand->hide();
    grpUrval->show();
    grpSort->show();
    // A report whose print job the program does not have yet is listed, not printed.
    bbnPrint->setEnabled(FindPrintJob(group, report) != nullptr);
    DefBtn->setEnabled(true);
    try {
        // The row is chosen before the controls are shown or changed, because every setSetting
        // after this writes to the selected row. The last argument supplies the values for a
        // report that has no row yet.
        m_settings.Select(group, report, NewReportSettings);
    } catch (const std::exception &error) {
        showError(error);
    }
    showSettingsRow();
    for (QCheckBox *box : {DBCheckGranska, DBCheckPDF, DBCheckLandscape, DBCheckSkugg})
        box->setEnabled(true);
    // The fields are emptied along with the stored kinds and values below, so that nothing typed
    // for the previous report carries over to this one.
    for (int line = 1; line <= SelectionLines; ++line)
        for (QLineEdit *edit : {EditLow[size_t(line)], EditHigh[size_t(line)]}) {
            edit->setEnabled(true);
            edit->clear();
        }
    m_lines = {};
    for (QWidget *w : std::initializer_list<QWidget *>{lblFrom, lblTo, LabelSel[1], EditLow[1], EditHigh[1]})
        w->show();
    for (int line = 2; line <= SelectionLines; ++line)
        showLine(line, false);
    LabelSpare->hide();

    // Export lists have a fixed look: portrait, unshaded and 10 points. Both the controls and the
    // settings row are set to that, and the controls are locked.
    if (group == ExportGroup) {
        for (QCheckBox *box : {DBCheckLandscape, DBCheckSkugg}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        setSetting(QStringLiteral("LLIGGANDE"), false);
        setSetting(QStringLiteral("LSKUGGA"), false);
        DBComboTypsn->setCurrentIndex(DBComboTypsn->findText(QStringLiteral("10")));
        setSetting(QStringLiteral("KDTYPSN"), 10);
        DBComboTypsn->setEnabled(false);
        lblFontSize->setEnabled(false);
        DefBtn->setEnabled(false);
        // The sendings are read anew on each visit, so the list follows what the database holds at
        // that moment.
        fillSendings();
        grpUrval->hide();
        grpSort->hide();
        for (int i = 1; i <= CheckBoxCount; ++i)
            CheckBox[size_t(i)]->hide();
        showRecipientLine(QString());
        grpSand->show();
        // Export reports have no selection lines, so the default dates and the validation further
        // down are passed over and the line values stay empty.
        return;
    }

    // These two were locked if an export report was shown before.
    DBComboTypsn->setEnabled(true);
    lblFontSize->setEnabled(true);
    // The captions are written each time because Transpselect uses the same boxes for kinds of
    // event and renames them.
    CheckBox[1]->setText(QStringLiteral("+ sida"));
    CheckBox[2]->setText(QStringLiteral("- sida"));
    CheckBox[1]->show();
    CheckBox[2]->show();
    for (int i = 3; i <= CheckBoxCount; ++i)
        CheckBox[size_t(i)]->hide();
    showRecipientLine(QString());
    // The default period runs from the first event in the journal to today. The set-up methods
    // below may replace it, as onlyLowDateToday does, so it has to be filled in before the switch.
    EditHigh[1]->setText(SwedishFormat::Date(Clock::Today()));
    EditLow[1]->setText(EarliestEventDate);
    // The numbers are positions in JournalReports. Reports that differ only in what they print
    // share a set-up method: 2 with 3, and 5 with 6 and 7.
    switch (report) {
    case 0: JvYrSelect(); break;
    case 1: Transpselect(); break;
    case 2:
    case 3: FullStSelect(); break;
    case 4: CdbRappSelect(); break;
    case 5:
    case 6:
    case 7: SjvKontrRappSelect(); break;
    case 8: KontrTillfUteRappSelect(); break;
    case 9: KontrTillfInneRappSelect(); break;
    case 10: TillfUteReturRappSelect(); break;
    case 11: TillfInneReturRappSelect(); break;
    default: break;
    }
    // The edits took their texts before their kinds: the bounds follow the texts.
    for (int line = 1; line <= SelectionLines; ++line) {
        // Validation also stores the values that LowValue and HighValue hand out, so without this
        // pass an untouched field would give no value.
        validate(line, false);
        validate(line, true);
    }
}

void TPrintCentralDlg::showLine(int line, bool on)
{
    // The headings above the fields belong to all lines and are not touched here.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelSel[size_t(line)], EditLow[size_t(line)],
                                                       EditHigh[size_t(line)]})
        w->setVisible(on);
}

void TPrintCentralDlg::setSortEntries(const QStringList &entries)
{
    // The blocked signals keep the half-filled list from reporting a choice. The first entry
    // becomes the default, so the order in which a set-up method lists its entries decides it.
    const QSignalBlocker block(lbxSort);
    lbxSort->clear();
    lbxSort->addItems(entries);
    lbxSort->setCurrentRow(entries.isEmpty() ? -1 : 0);
}

void TPrintCentralDlg::reopenJournal(const QString &order)
{
    // The order is noted before the table is touched, so it holds the wanted order even when
    // reopening fails.
    m_journalOrder = order;
    try {
        // The table is closed while its order changes and then opened again under the new one.
        uteJournal->close();
        uteJournal->setIndexFieldNames(order);
        uteJournal->open();
    } catch (const std::exception &error) {
        showError(error);
    }
}

void TPrintCentralDlg::setLine2(const QString &caption, int maxLength, const QString &low, const QString &high)
{
    // The kind and length are set before the texts, so the defaults meet the new length limit and
    // not that of an earlier report.
    SetSelection(2, caption, maxLength, skWhole);
    showLine(2, true);
    EditLow[2]->setText(low);
    EditHigh[2]->setText(high);
}

void TPrintCentralDlg::onlyLowDateToday()
{
    for (QWidget *w : std::initializer_list<QWidget *>{lblFrom, lblTo, EditHigh[1]})
        w->hide();
    // The hidden high date is emptied as well; otherwise the default set by lbxReportClick would
    // remain as a bound that the user cannot see.
    EditHigh[1]->clear();
    EditLow[1]->setText(SwedishFormat::Date(Clock::Today()));
}

void TPrintCentralDlg::showRecipientLine(const QString &caption)
{
    // An empty caption hides the line, and the label then keeps its old text. The numbers in the
    // box are left as they are.
    const bool on = !caption.isEmpty();
    if (on)
        lblBesML->setText(caption);
    for (QWidget *w : std::initializer_list<QWidget *>{lblBesML, lblBesSE, cboIdBesML, edtNamnML})
        w->setVisible(on);
}

void TPrintCentralDlg::JvYrSelect()
{
    DefBtn->setEnabled(false);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    // The defaults span what the field can hold: with five characters, 1 to 99999 takes in every
    // positive number that can be typed.
    setLine2(QStringLiteral("Nr"), 5, QStringLiteral("1"), QStringLiteral("99999"));
    reopenJournal(QStringLiteral("IDNRHAND"));
    setSortEntries({QStringLiteral("Radnummer")});
}

void TPrintCentralDlg::Transpselect()
{
    DefBtn->setEnabled(false);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    // The serial number has four characters here, so its default range ends at 9999.
    setLine2(QStringLiteral("Löpnr"), 4, QStringLiteral("1"), QStringLiteral("9999"));
    reopenJournal(QStringLiteral("IDSIDA"));
    setSortEntries(pcTexts({"Händelsedatum", "Löpnummer", "Identitet"}));
    // The order ties each text to its box: entry 0 names CheckBox1 and entry 7 names CheckBox8.
    // The list needs at least CheckBoxCount entries, because the loop reads one for each box.
    const QStringList kinds = pcTexts({"Född", "Utgång", "Inköp", "Tillfälligt ute", "Åter från tillfälligt ute",
                                     "Ingående balans", "Tillfälligt inne", "Åter från tillfälligt inne"});
    for (int i = 1; i <= CheckBoxCount; ++i) {
        CheckBox[size_t(i)]->setText(kinds.at(i - 1));
        // All kinds start ticked each time the report is chosen, so a choice made on an earlier
        // visit is not kept.
        CheckBox[size_t(i)]->setChecked(true);
        CheckBox[size_t(i)]->show();
    }
}

void TPrintCentralDlg::FullStSelect()
{
    // Of the journal set-ups this is the one that leaves the column button on. It serves both full
    // journals, whose list entry already names the side, so the two side boxes are hidden.
    DefBtn->setEnabled(true);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    setLine2(QStringLiteral("Nr"), 5, QStringLiteral("1"), QStringLiteral("99999"));
    reopenJournal(QStringLiteral("IDSIDA"));
    setSortEntries(pcTexts({"Radnummer", "Händelsedatum", "Löpnummer", "Identitet"}));
    CheckBox[1]->hide();
    CheckBox[2]->hide();
}

void TPrintCentralDlg::CdbRappSelect()
{
    DefBtn->setEnabled(false);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    reopenJournal(QStringLiteral("IDNRHAND"));
    // The position of an entry is what counts as the sort choice, so the order here must agree
    // with the sort numbers that the report's statement understands.
    setSortEntries(pcTexts({"Individnummer", "Födelsedatum", "Kön"}));
    CheckBox[1]->hide();
    CheckBox[2]->hide();
    CheckBox[1]->setChecked(false);
}

void TPrintCentralDlg::SjvKontrRappSelect()
{
    DefBtn->setEnabled(false);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    // The active animals are counted on one day; the departed ones over a period.
    if (GetSelReport() == 5) {
        onlyLowDateToday();
        CheckBox[1]->setChecked(false);
    }
    reopenJournal(QStringLiteral("IDNRHAND"));
    setSortEntries({QStringLiteral("Individnummer")});
    CheckBox[1]->hide();
    CheckBox[2]->hide();
}

void TPrintCentralDlg::KontrTillfUteRappSelect()
{
    DefBtn->setEnabled(false);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    // The list shows the state on one day, so this runs after the default period is in place and
    // replaces it with today.
    onlyLowDateToday();
    reopenJournal(QStringLiteral("IDNRHAND"));
    setSortEntries(pcTexts({"Individnummer", "Datum", "Mottagare - Individnummer", "Mottagare - Datum"}));
    showRecipientLine(QStringLiteral("Mottagare"));
}

void TPrintCentralDlg::KontrTillfInneRappSelect()
{
    DefBtn->setEnabled(false);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    onlyLowDateToday();
    reopenJournal(QStringLiteral("IDNRHAND"));
    setSortEntries(pcTexts({"Individnummer", "Datum", "Leverantör - Individnummer", "Leverantör - Datum"}));
    // The control is the same as for the recipient; only the caption tells the user that it now
    // stands for the supplier.
    showRecipientLine(QStringLiteral("Leverantör"));
}

void TPrintCentralDlg::TillfUteReturRappSelect()
{
    DefBtn->setEnabled(false);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    // Unlike the lists of animals that are out at present, this one covers movements over time and
    // keeps both default dates.
    reopenJournal(QStringLiteral("IDNRHAND"));
    setSortEntries(pcTexts({"Individnummer - Datum", "Individnummer - Mottagare", "Mottagare - Individnummer",
                          "Mottagare - Datum"}));
    showRecipientLine(QStringLiteral("Mottagare"));
}

void TPrintCentralDlg::TillfInneReturRappSelect()
{
    DefBtn->setEnabled(false);
    SetSelection(1, QStringLiteral("Datum"), 10, skDate);
    reopenJournal(QStringLiteral("IDNRHAND"));
    setSortEntries(pcTexts({"Individnummer - Datum", "Individnummer - Leverantör", "Leverantör - Individnummer",
                          "Leverantör - Datum"}));
    showRecipientLine(QStringLiteral("Leverantör"));
}

// ---- Selection lines -----------------------------------------------------------------------------

void TPrintCentralDlg::SetSelection(int line, const QString &caption, int maxLength, int kind)
{
    if (line < 1 || line > SelectionLines)
        return;
    // The kind is kept for validate, which needs it to read the text. The text itself is not
    // checked here, as it may not be filled in yet.
    m_lines[size_t(line)].Kind = kind;
    LabelSel[size_t(line)]->setText(caption);
    for (int high = 0; high < 2; ++high) {
        QLineEdit *edit = (high ? EditHigh : EditLow)[size_t(line)];
        // A line without a caption is locked, since the user could not tell what belongs in it.
        edit->setEnabled(!caption.isEmpty());
        // A length of 0 or less means no limit of its own; 32767 is the length that a line edit
        // has by default.
        edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
        TNumberKeyFilter *filter = m_keyFilters[size_t(2 * line + high)];
        // The filter follows the kind, so that a date field, for example, can admit other
        // characters than a field for whole numbers.
        filter->SetExtraCharacters(SelectionExtraCharacters(kind));
        filter->SetAcceptAll(SelectionTakesAnyKey(kind));
    }
}

int TPrintCentralDlg::SelectionKind(int line) const
{
    return line >= 1 && line <= SelectionLines ? m_lines[size_t(line)].Kind : 0;
}

QVariant TPrintCentralDlg::LowValue(int line) const
{
    // This is the value from the latest validation, not the text now in the field. A caller that
    // needs the current text must run ValidateLow first; a line outside the range gives a null
    // value.
    return line >= 1 && line <= SelectionLines ? m_lines[size_t(line)].Low : QVariant();
}

QVariant TPrintCentralDlg::HighValue(int line) const
{
    return line >= 1 && line <= SelectionLines ? m_lines[size_t(line)].High : QVariant();
}

bool TPrintCentralDlg::ValidateLow(int line) { return validate(line, false); }

bool TPrintCentralDlg::ValidateHigh(int line) { return validate(line, true); }

bool TPrintCentralDlg::validate(int line, bool high)
{
    // A line that does not exist has nothing to object to and counts as valid.
    if (line < 1 || line > SelectionLines)
        return true;
    TLine &l = m_lines[size_t(line)];
    QLineEdit *edit = (high ? EditHigh : EditLow)[size_t(line)];
    // The check gives back a value, a tidied text and a verdict. The value is stored whatever the
    // verdict, so callers must go by the returned flag.
    const TSelectionCheck check = CheckSelectionText(l.Kind, edit->text(), high);
    (high ? l.High : l.Low) = check.Value;
    // The text is written back only when it differs, which spares the field a needless change and
    // leaves its cursor alone.
    if (check.Text != edit->text())
        edit->setText(check.Text);
    // The focus is on its way to another control when this runs from eventFilter, so the move back
    // to the field has to wait until that is over.
    if (!check.Ok)
        PrintCentralParts::RefocusLater(edit);
    return check.Ok;
}

int TPrintCentralDlg::lineOf(const QLineEdit *edit, bool *high) const
{
    // The result 0 means that the field belongs to no line, which works because lines count from
    // 1. The flag is written only when a line is found.
    for (int line = 1; line <= SelectionLines; ++line)
        if (EditLow[size_t(line)] == edit || EditHigh[size_t(line)] == edit) {
            if (high)
                *high = EditHigh[size_t(line)] == edit;
            return line;
        }
    return 0;
}

bool TPrintCentralDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Only a move to another control of the dialog leaves a field.
    if (PrintCentralParts::LeavesForAnotherControl(event)) {
        bool high = false;
        // The cast gives null for the combo box, which then reaches the second branch. The flag is
        // filled by the call in the condition, before validate uses it.
        if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && lineOf(edit, &high) > 0)
            validate(lineOf(edit), high);
        else if (watched == cboIdBesML)
            cboIdBesMLExit();
    }
    // The event is passed on after the check, so the field still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// ---- The recipient line --------------------------------------------------------------------------

void TPrintCentralDlg::cboIdBesMLChange()
{
    QString name;
    bool ok = false;
    // The number is read as a double, in line with ppnText, which also goes through one. A text
    // that is no number skips the query and leaves the name empty.
    const double ppn = cboIdBesML->currentText().trimmed().toDouble(&ok);
    if (ok) {
        // This runs at every change of the text, so a failing lookup shows no message; the name
        // just stays empty.
        try {
            name = SqliteDb::selectValue(m_herd, QStringLiteral("SELECT NAMN FROM yr_levppn WHERE PPN = ?"), {ppn})
                       .toString();
        } catch (const std::exception &) {
        }
    }
    edtNamnML->setText(name);
}

void TPrintCentralDlg::cboIdBesMLExit()
{
    const QString text = cboIdBesML->currentText().trimmed();
    // Only numbers in the list are accepted when the user leaves the box. Emptying the text sets
    // off cboIdBesMLChange, which clears the name too.
    if (!text.isEmpty() && cboIdBesML->findText(text) < 0)
        cboIdBesML->setEditText(QString());
}

// ---- The sendings --------------------------------------------------------------------------------

void TPrintCentralDlg::fillSendings()
{
    // Only the rows are removed; clearing the whole model would take the column headings with it.
    m_sendings->removeRows(0, m_sendings->rowCount());
    for (const TSentSending &sending : PreviousSendings(m_herd)) {
        QList<QStandardItem *> row{new QStandardItem(SwedishFormat::Date(sending.Date)),
                                   new QStandardItem(QString::number(sending.Number))};
        // The number is also stored as data, so SelectedSending gets it back as a number without
        // parsing the shown text. The model owns the items once the row is appended.
        row[1]->setData(sending.Number, Qt::UserRole);
        m_sendings->appendRow(row);
    }
    // Selecting the row also makes it current, and the current row is what SelectedSending goes
    // by.
    if (m_sendings->rowCount() > 0)
        dbgSand->selectRow(0);
}

int TPrintCentralDlg::SelectedSending() const
{
    // With no current row the answer is -1, which SendingLines takes as no sending; 0 and above
    // are taken as sending numbers.
    const QModelIndex current = dbgSand->currentIndex();
    if (!current.isValid())
        return -1;
    return m_sendings->item(current.row(), 1)->data(Qt::UserRole).toInt();
}

bool TPrintCentralDlg::SendingLines(QStringList &lines) const
{
    const int sending = SelectedSending();
    // No chosen sending and an empty file text end the same way: the result is false and the
    // caller's list is left untouched.
    const QString text = sending >= 0 ? m_globals.SendingFileText(sending) : QString();
    if (text.isEmpty())
        return false;
    // The pair of carriage return and line feed stands first in the pattern, so it counts as one
    // line end and not two. "A", a line end, "B" and a line end split into "A", "B" and an empty
    // last part, which is dropped below.
    lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The text ends with a line end, which starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

// ---- Closing -------------------------------------------------------------------------------------

void TPrintCentralDlg::done(int result)
{
    // The flag lets the closing work run once even if done is called again, since the tables are
    // closed by then.
    if (!m_closed) {
        m_closed = true;
        // The settings are stored while their table is still open, so this must come before the
        // close below.
        postSettings();
        uteRappIns->close();
        uteJournal->close();
    }
    QDialog::done(result);
}

} // namespace Ferbo

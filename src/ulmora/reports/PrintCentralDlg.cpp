/*
 * Runs the dialog that chooses a report, its conditions and its look, and prints it. Each report
 * has its own row in the settings table uteRappIns, and m_settingsRow stands on the row of the
 * report shown. Choosing another report saves the old row and loads the new one into the controls.
 * Font size, shading and sorting are written as soon as they change, the period, date and checks
 * only on a change of report or on closing. Printing takes a snapshot of the controls, checks it
 * and hands it to a report object that lives only for that run.
 */
#include "PrintCentralDlg.h"

#include "DataSetTable.h"
#include "Errors.h"
#include "FdmUlmor.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "UlmGlobals.h"
#include "ZelPreFrm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

QListWidget *checkList(QWidget *parent, const QString &name, const QStringList &texts)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    for (const QString &text : texts) {
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

bool isChecked(const QListWidget *list, int row)
{
    const QListWidgetItem *item = list->item(row);
    return item && item->checkState() == Qt::Checked;
}

void setChecked(QListWidget *list, int row, bool on)
{
    if (QListWidgetItem *item = list->item(row))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QPushButton *smallButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The order matters: the controls are built first, then the table is opened, and only then is a
// report selected, since loading it fills the controls from the table.
TPrintCentralDlg::TPrintCentralDlg(TDMU &dmu, TGlobals &globals, QWidget *parent)
    : QDialog(parent), m_dmu(dmu), m_globals(globals), m_settingsRow(*dmu.uteRappIns)
{
    setObjectName(QStringLiteral("PrintCentralDlg"));
    setWindowTitle(QStringLiteral("Utskriftscentral"));
    Today = QDate::currentDate();
    buildControls();

    // The page (landscape, millimetres) and the preview as destination come with the
    // report when it is attached to the run.
    ConnectReportWindows(rpsReportSystem, true, false, false);

    // FormCreate: the table opened, the picker on yesterday, the event list selected.
    dtpDateSince->setDate(QDate::currentDate().addDays(-1));
    // If the table cannot be opened the dialog still comes up; gotoReportRow tries again for each
    // report shown.
    try {
        TableDataSet &rows = *m_dmu.uteRappIns;
        if (!rows.isActive())
            rows.open();
    } catch (const std::exception &error) {
        showError(error);
    }
    // The row is set before the signal is connected, so the first load needs the direct call that
    // follows.
    lbxReport->setCurrentRow(prEventList);
    lbxReportClick();
    connect(lbxReport, &QListWidget::currentRowChanged, this, [this] { lbxReportClick(); });
}

TPrintCentralDlg::~TPrintCentralDlg()
{
    // FormDestroy: the table is closed with the dialog.
    try {
        m_dmu.uteRappIns->close();
    } catch (const std::exception &) {
    }
}

void TPrintCentralDlg::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    layout->addLayout(body);

    auto *left = new QVBoxLayout;
    body->addLayout(left);
    lbxReport = new QListWidget(this);
    lbxReport->setObjectName(QStringLiteral("lbxReport"));
    // The position in this list is the report number: it is compared with prEventList and
    // prStatistics and is part of the key of the settings row, so the order must not change.
    lbxReport->addItems({QStringLiteral("Överföringsstatisitk (import)"), QStringLiteral("Importerade händelser")});
    left->addWidget(lbxReport);
    auto *fontRow = new QHBoxLayout;
    auto *fontLabel = new QLabel(QStringLiteral("&Teckenstorlek:"), this);
    dcbFontSize = new QComboBox(this);
    dcbFontSize->setObjectName(QStringLiteral("dcbFontSize"));
    dcbFontSize->setEditable(true);
    for (int size = 10; size <= 20; ++size)
        dcbFontSize->addItem(QString::number(size));
    fontLabel->setBuddy(dcbFontSize);
    fontRow->addWidget(fontLabel);
    fontRow->addWidget(dcbFontSize);
    fontRow->addStretch();
    left->addLayout(fontRow);
    dchShadeLine = new QCheckBox(QStringLiteral("Sku&ggning varannan rad"), this);
    dchShadeLine->setObjectName(QStringLiteral("dchShadeLine"));
    left->addWidget(dchShadeLine);
    grpSort = new QGroupBox(QStringLiteral("S&ortering"), this);
    grpSort->setObjectName(QStringLiteral("grpSort"));
    auto *sortLayout = new QVBoxLayout(grpSort);
    lbxSort = new QListWidget(grpSort);
    lbxSort->setObjectName(QStringLiteral("lbxSort"));
    // The position is stored as KDORD and passed on as the sort choice, so reordering these texts
    // would change the meaning of saved rows.
    lbxSort->addItems({QStringLiteral("Löpnummer"), QStringLiteral("Händelsedatum"), QStringLiteral("Importdatum")});
    sortLayout->addWidget(lbxSort);
    left->addWidget(grpSort);

    grpConditions = new QGroupBox(QStringLiteral("&Utskriftsvillkor"), this);
    grpConditions->setObjectName(QStringLiteral("grpConditions"));
    body->addWidget(grpConditions, 1);
    auto *conditions = new QGridLayout(grpConditions);
    // A check list over rowSpan rows of the grid from row on, its "Välj alla" and "Välj inga"
    // buttons beside its first two rows.
    const auto checkListWithButtons = [&](int row, int rowSpan, const QString &name, const QStringList &texts,
                                          const QString &allName, const QString &noneName, QPushButton *&all,
                                          QPushButton *&none) {
        QListWidget *list = checkList(grpConditions, name, texts);
        all = smallButton(QStringLiteral("Välj alla"), allName, grpConditions);
        none = smallButton(QStringLiteral("Välj inga"), noneName, grpConditions);
        conditions->addWidget(list, row, 0, rowSpan, 1);
        conditions->addWidget(all, row, 1);
        conditions->addWidget(none, row + 1, 1);
        return list;
    };
    QStringList statusTexts;
    // The rows follow PrintStatusColumns index by index; loading, saving and printing all rely on
    // it. The event list below is tied to PrintEventItems in the same way.
    for (int i = 0; i < PrintStatusCount; ++i)
        statusTexts << PrintStatusText(i);
    clbHandTyp = checkListWithButtons(0, 2, QStringLiteral("clbHandTyp"), statusTexts, QStringLiteral("sbnTillvAll"),
                                      QStringLiteral("sbnTillvNone"), sbnTillvAll, sbnTillvNone);
    QStringList eventNames;
    for (int i = 0; i < PrintEventCount; ++i)
        eventNames << PrintEventName(i);
    clbImpHand = checkListWithButtons(2, 3, QStringLiteral("clbImpHand"), eventNames, QStringLiteral("sbnImpHandAll"),
                                      QStringLiteral("sbnImpHandNone"), sbnImpHandAll, sbnImpHandNone);
    auto *period = new QHBoxLayout;
    rgpPeriod = new QButtonGroup(this);
    rbnLastWeek = new QRadioButton(QStringLiteral("Senaste &veckan"), grpConditions);
    rbnLastWeek->setObjectName(QStringLiteral("rbnLastWeek"));
    rbnLastMonth = new QRadioButton(QStringLiteral("Senaste &månaden"), grpConditions);
    rbnLastMonth->setObjectName(QStringLiteral("rbnLastMonth"));
    rbnSince = new QRadioButton(QStringLiteral("Se&dan:"), grpConditions);
    rbnSince->setObjectName(QStringLiteral("rbnSince"));
    // The ids 0, 1 and 2 are the values stored in KDDATGR, and id 2 is the one that opens the date
    // picker.
    rgpPeriod->addButton(rbnLastWeek, 0);
    rgpPeriod->addButton(rbnLastMonth, 1);
    rgpPeriod->addButton(rbnSince, 2);
    dtpDateSince = new QDateEdit(grpConditions);
    dtpDateSince->setObjectName(QStringLiteral("dtpDateSince"));
    dtpDateSince->setCalendarPopup(true);
    dtpDateSince->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    period->addWidget(rbnLastWeek);
    period->addWidget(rbnLastMonth);
    period->addWidget(rbnSince);
    period->addWidget(dtpDateSince);
    period->addStretch();
    conditions->addLayout(period, 5, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    bbnColumns = smallButton(QStringLiteral("&Kolumner..."), QStringLiteral("bbnColumns"), this);
    bbnPrinter = smallButton(QStringLiteral("Sk&rivare..."), QStringLiteral("bbnPrinter"), this);
    // No report of this program has choosable columns, and the preview prints.
    bbnColumns->hide();
    bbnPrinter->hide();
    bbnPrint = smallButton(QStringLiteral("Skriv &ut"), QStringLiteral("bbnPrint"), this);
    bbnPrint->setEnabled(false);
    bbnPrint->setDefault(true);
    bbnClose = smallButton(QStringLiteral("&Stäng"), QStringLiteral("bbnClose"), this);
    bbnHelp = smallButton(QStringLiteral("&Hjälp"), QStringLiteral("bbnHelp"), this);
    buttons->addWidget(bbnColumns);
    buttons->addWidget(bbnPrinter);
    buttons->addStretch();
    buttons->addWidget(bbnPrint);
    buttons->addWidget(bbnClose);
    buttons->addWidget(bbnHelp);

    connect(lbxSort, &QListWidget::currentRowChanged, this, [this] { lbxSortClick(); });
    connect(sbnTillvAll, &QPushButton::clicked, this, [this] { sbnTillvAllClick(); });
    connect(sbnTillvNone, &QPushButton::clicked, this, [this] { sbnTillvNoneClick(); });
    connect(sbnImpHandAll, &QPushButton::clicked, this, [this] { sbnImpHandAllClick(); });
    connect(sbnImpHandNone, &QPushButton::clicked, this, [this] { sbnImpHandNoneClick(); });
    // idClicked comes only from clicks, not from setChecked, so loadChoices calls RBClick itself.
    connect(rgpPeriod, &QButtonGroup::idClicked, this, [this] { RBClick(); });
    connect(bbnPrint, &QPushButton::clicked, this, [this] { bbnPrintClick(); });
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { Help::Context(HelpContext); });
    // The font size and the shading belong to the report's row and are kept at once.
    connect(dcbFontSize, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // The box is editable, so the text may be no number: "12" is stored as 12, while an empty
        // text or "abc" is stored as null.
        bool ok = false;
        const int size = text.trimmed().toInt(&ok);
        postValue("KDTYPSN", ok ? QVariant(size) : QVariant());
    });
    connect(dchShadeLine, &QCheckBox::toggled, this, [this](bool on) { postValue("LSKUGGA", on); });
}

void TPrintCentralDlg::checkAll(QListWidget *list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        setChecked(list, i, on);
}

void TPrintCentralDlg::showError(const std::exception &error)
{
    ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
}

// Opens the table if needed and puts m_settingsRow on the row with key 0 and the report number.
// Returns whether there is a row; after an error the message is shown and the answer still comes
// from HasRow.
bool TPrintCentralDlg::gotoReportRow(int report)
{
    TableDataSet &rows = *m_dmu.uteRappIns;
    try {
        if (!rows.isActive())
            rows.open();
        m_settingsRow.Select(0, report);
    } catch (const std::exception &error) {
        showError(error);
    }
    return m_settingsRow.HasRow();
}

void TPrintCentralDlg::lbxReportClick()
{
    const int report = lbxReport->currentRow();
    if (report < 0)
        return;
    bbnPrint->setEnabled(true);
    // The old report must be saved while m_settingsRow still stands on its row; after loadChoices
    // its checks would go into the new report's row. A negative m_shownReport means that none has
    // been loaded yet.
    if (m_shownReport >= 0 && m_shownReport != report)
        saveChoices();
    // Selecting the shown report again must not reload it, or checks not yet saved would be lost.
    if (m_shownReport == report)
        return;
    loadChoices(report);
    m_shownReport = report;
}

// Fills the controls from the report's row. Without a row each value is null: the checks are
// cleared, the first period is chosen, and the sorting and the date stay as they were.
void TPrintCentralDlg::loadChoices(int report)
{
    // Setting the font size, shading and sorting fires their change signals; the flag makes
    // postValue ignore them, so that loading does not write back to the row.
    m_loading = true;
    const bool found = gotoReportRow(report);
    TableDataSet &rows = *m_dmu.uteRappIns;
    const auto value = [&](const QString &field) { return found ? rows.value(field) : QVariant(); };
    const auto flag = [&](const char *field) { return value(QString::fromLatin1(field)).toBool(); };

    const QVariant sort = value(QStringLiteral("KDORD"));
    // With three sort texts 0 to 2 are accepted; a null or a stored 3 leaves the selection alone.
    if (!sort.isNull() && sort.toInt() >= 0 && sort.toInt() < lbxSort->count())
        lbxSort->setCurrentRow(sort.toInt());
    dcbFontSize->setEnabled(true);
    dchShadeLine->setEnabled(true);
    const QVariant size = value(QStringLiteral("KDTYPSN"));
    dcbFontSize->setEditText(size.isNull() ? QString() : QString::number(size.toInt()));
    dchShadeLine->setChecked(flag("LSKUGGA"));

    const bool eventList = report == prEventList;
    // Sorting and status choices are shown for the event list alone. The hidden status list is
    // still loaded, and saveChoices still writes it.
    grpSort->setVisible(eventList);
    clbHandTyp->setVisible(eventList);
    sbnTillvAll->setVisible(eventList);
    sbnTillvNone->setVisible(eventList);

    const QVariant period = value(QStringLiteral("KDDATGR"));
    // An unknown period falls back to 0: a stored 5 or a null gives the last week. Without this,
    // button would return null for an id that no button has.
    const int item = period.isNull() || period.toInt() < 0 || period.toInt() > 2 ? 0 : period.toInt();
    rgpPeriod->button(item)->setChecked(true);
    const QVariant since = value(QStringLiteral("DAGRANS"));
    if (!since.isNull() && since.toDate().isValid())
        dtpDateSince->setDate(since.toDate());
    for (int i = 0; i < PrintStatusCount; ++i)
        setChecked(clbHandTyp, i, flag(PrintStatusColumns[i]));
    for (int i = 0; i < PrintEventCount; ++i)
        setChecked(clbImpHand, i, flag(PrintEventItems[i].column));
    m_loading = false;
    RBClick();
}

// Writes the choices that are not written on change. They go to the row m_settingsRow stands on,
// whatever report is selected in the list by then.
void TPrintCentralDlg::saveChoices()
{
    writeChoiceRow([this](TableDataSet &rows) {
        rows.setValue(QStringLiteral("KDDATGR"), PeriodItem());
        rows.setValue(QStringLiteral("DAGRANS"), dtpDateSince->date());
        for (int i = 0; i < PrintStatusCount; ++i)
            rows.setValue(QString::fromLatin1(PrintStatusColumns[i]), isChecked(clbHandTyp, i));
        for (int i = 0; i < PrintEventCount; ++i)
            rows.setValue(QString::fromLatin1(PrintEventItems[i].column), isChecked(clbImpHand, i));
    });
}

// Writes one field at once. It does nothing while a report is being loaded or before the first one
// has been shown.
void TPrintCentralDlg::postValue(const char *field, const QVariant &value)
{
    if (m_loading || m_shownReport < 0)
        return;
    writeChoiceRow([&](TableDataSet &rows) { rows.setValue(QString::fromLatin1(field), value); });
}

// Takes the row through edit, the caller's values and Post. Without a row nothing is written, and
// an exception from one of the steps is shown, not passed on.
void TPrintCentralDlg::writeChoiceRow(const std::function<void(TableDataSet &)> &setValues)
{
    if (!m_settingsRow.HasRow())
        return;
    try {
        m_dmu.uteRappIns->edit();
        setValues(*m_dmu.uteRappIns);
        m_settingsRow.Post();
    } catch (const std::exception &error) {
        showError(error);
    }
}

void TPrintCentralDlg::lbxSortClick()
{
    if (lbxSort->currentRow() >= 0)
        postValue("KDORD", lbxSort->currentRow());
}

void TPrintCentralDlg::RBClick()
{
    dtpDateSince->setEnabled(PeriodItem() == 2);
}

int TPrintCentralDlg::PeriodItem() const
{
    const int item = rgpPeriod->checkedId();
    return item < 0 ? 0 : item;
}

// Read from the settings row, not from the box: 0 when the table is closed or empty, and also when
// KDTYPSN is null.
int TPrintCentralDlg::GetSelFontSize() const
{
    const TableDataSet &rows = *m_dmu.uteRappIns;
    if (!rows.isActive() || rows.isEmpty())
        return 0;
    return rows.value(QStringLiteral("KDTYPSN")).toInt();
}

// A copy of the controls, independent of what has been saved. Any list position other than
// prStatistics counts as the event list, and no selected sorting counts as 0.
TPrintChoices TPrintCentralDlg::Choices() const
{
    TPrintChoices c;
    c.report = lbxReport->currentRow() == prStatistics ? prStatistics : prEventList;
    c.fontSizeText = dcbFontSize->currentText();
    c.shade = dchShadeLine->isChecked();
    c.sort = qMax(0, lbxSort->currentRow());
    for (int i = 0; i < PrintStatusCount; ++i)
        c.statuses[size_t(i)] = isChecked(clbHandTyp, i);
    for (int i = 0; i < PrintEventCount; ++i)
        c.events[size_t(i)] = isChecked(clbImpHand, i);
    c.period = PeriodItem();
    c.since = dtpDateSince->date();
    return c;
}

// The choices are checked before the statistics are computed, and a problem ends the print with
// the dialog still open.
void TPrintCentralDlg::bbnPrintClick()
{
    const TPrintChoices choices = Choices();
    const QString problem = PrintChoicesProblem(choices);
    if (!problem.isEmpty()) {
        ShowMessageBox(problem, mtConfirmation, mbOK);
        return;
    }
    try {
        TStatisticsMatrix matrix{};
        if (choices.report == prStatistics)
            matrix = ComputeStatisticsMatrix(m_dmu, PrintFirstDate(choices, Today));
        TPrintCentralReport report(m_dmu.HerdConnection(), choices,
                                   TPrintHerd{m_globals.HerdName(), m_globals.HerdText(), Today}, matrix);
        report.Attach(rpsReportSystem);
        // The report system outlives this call, but the report is a local object. The guard is
        // declared after the report and so destroyed before it, which clears the handlers while
        // the report still exists, also when execute throws.
        struct TDetach {
            ReportSystem &rs;
            ~TDetach() { rs.onBeforePrint = rs.onPrintHeader = rs.onPrint = nullptr; }
        } detach{rpsReportSystem};
        rpsReportSystem.execute();
    } catch (const std::exception &error) {
        showError(error);
    }
}

// Both accept and reject end here, so the choices are saved either way. m_closed keeps a second
// call from saving again, and saving must come before the destructor closes the table.
void TPrintCentralDlg::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        // FormClose: the report shown keeps its period, date and checks.
        saveChoices();
        try {
            m_dmu.uteRappIns->checkBrowseMode();
        } catch (const std::exception &) {
        }
    }
    QDialog::done(result);
}

} // namespace Ulmora

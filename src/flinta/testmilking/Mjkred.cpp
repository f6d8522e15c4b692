/*
 * Shows one month of milk quantities as a grid with a row for each day. TMjkredData owns the
 * table: mjkredset filters it to the month and appends the missing days, so that there is always a
 * row to type in. The dialog puts a grid model on that table and keeps the month label, the
 * calendar, the grid's selection and the table's current record together. The first day of the
 * shown month is the shared state from which the buttons and the calendar handler work out where
 * to go.
 */
#include "Mjkred.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "PrmRules.h"
#include "RegDialog.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// The fields that add up to DagSumma; a quantity column missing here would be left out of the
// day's total.
const char *const kMjkredQuantities[] = {"KGKUND1", "KGKUND2", "KGHUSH", "KGKALV", "KGOVR"};

} // namespace

TMjkredData::TMjkredData(TDbGlobals &db) : m_db(db)
{
    uteMjkred.setTableName(MakeTableName(0, QStringLiteral("mjkred")));
    uteMjkred.setObjectName(QStringLiteral("uteMjkred"));
    uteMjkred.addCalculatedField(QStringLiteral("Dag"), FieldType::Text);
    // The table has a stored SUMMA of its own that this window neither shows nor writes.
    uteMjkred.addCalculatedField(QStringLiteral("DagSumma"), FieldType::Float);
    uteMjkred.OnCalcFields = [](DataSet &table) {
        const QDate day = table.value(QStringLiteral("DAMJK")).toDate();
        table.setValue(QStringLiteral("Dag"), day.isValid() ? QString::number(day.day()) : QString());
        // Null quantities count as 0, and a total of 0 is shown as blank: 12.5 and 3 with three
        // nulls give 15.5, five nulls give nothing.
        double sum = 0;
        for (const char *field : kMjkredQuantities)
            sum += table.value(QString::fromLatin1(field)).toDouble();
        table.setValue(QStringLiteral("DagSumma"), sum > 0 ? QVariant(sum) : QVariant());
    };
}

void TMjkredData::Open()
{
    if (uteMjkred.isActive()) {
        RefreshTable(uteMjkred, true);
        return;
    }
    // The connection is set at opening and not in the constructor, so the table uses the herd
    // connection of that moment.
    uteMjkred.setConnection(m_db.HerdConnection());
    uteMjkred.open();
    m_db.SetIndex(uteMjkred, QStringLiteral("DAMJK"));
}

void TMjkredData::mjkredset(int year, int month)
{
    if (!uteMjkred.isActive())
        Open();
    m_first = QDate(year, month, 1);
    // One month on and one day back gives the last day whatever the month's length, 29 for a
    // February in a leap year.
    const QDate last = m_first.addMonths(1).addDays(-1);
    // An edit in progress is settled before the filter changes the rows under it.
    uteMjkred.checkBrowseMode();
    // Both ends are included. ISO dates sort as text in calendar order, which is what makes the
    // string comparison work.
    uteMjkred.setServerFilter(QStringLiteral("DAMJK >= '%1' AND DAMJK <= '%2'")
                                  .arg(m_first.toString(Qt::ISODate), last.toString(Qt::ISODate)));
    const int damjk = uteMjkred.fieldIndex(QStringLiteral("DAMJK"));
    // Collected before anything is appended, so the loop below does not read a table that it is
    // changing.
    QSet<QDate> present;
    for (int row = 0; row < uteMjkred.recordCount(); ++row)
        present.insert(uteMjkred.valueAt(row, damjk).toDate());
    uteMjkred.disableControls();
    try {
        // Days already present are skipped, so showing the same month again adds nothing. Days
        // still to come get their rows as well.
        for (QDate day = m_first; day <= last; day = day.addDays(1)) {
            if (present.contains(day))
                continue;
            uteMjkred.append();
            uteMjkred.setValue(QStringLiteral("DAMJK"), day);
            uteMjkred.post();
        }
    } catch (...) {
        // A failed append or post leaves the table in an edit state, which must be ended before
        // the views listen again. Days posted before the failure stay, and the next call fills in
        // the rest.
        if (uteMjkred.state() != DataSetState::Browse)
            uteMjkred.cancel();
        uteMjkred.enableControls();
        throw;
    }
    uteMjkred.enableControls();
    uteMjkred.first();
}

QString TMjkredData::MonthText() const
{
    return m_first.isValid() ? m_first.toString(QStringLiteral("yyyyMM")) : QString();
}

TMjolkRedDlg::TMjolkRedDlg(TMainForm &main, TDbGlobals &db)
    : TMainChildForm(main, QStringLiteral("Hemmaförbrukning")), m_mainForm(main), m_data(db)
{
    setObjectName(QStringLiteral("MjolkRedDlg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Månad:"), this));
    lblMonth = new QLabel(this);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    sbnPrior = new QToolButton(this);
    sbnPrior->setObjectName(QStringLiteral("sbnPrior"));
    sbnPrior->setArrowType(Qt::LeftArrow);
    sbnNext = new QToolButton(this);
    sbnNext->setObjectName(QStringLiteral("sbnNext"));
    sbnNext->setArrowType(Qt::RightArrow);
    top->addWidget(lblMonth);
    top->addWidget(sbnPrior);
    top->addWidget(sbnNext);
    top->addStretch(1);

    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setFirstDayOfWeek(Qt::Monday);

    m_model = std::make_unique<TRegGridModel>(&m_data.uteMjkred);
    const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("Dag"), QStringLiteral("Dag")},         {QStringLiteral("KGKUND1"), QStringLiteral("Kunder")},
        {QStringLiteral("KGKUND2"), QStringLiteral("Kunder")},  {QStringLiteral("KGHUSH"), QStringLiteral("Hushåll")},
        {QStringLiteral("KGKALV"), QStringLiteral("Kalvar")},   {QStringLiteral("KGOVR"), QStringLiteral("Övrigt")},
        {QStringLiteral("DagSumma"), QStringLiteral("Summa")}};
    QStringList fields;
    for (const auto &[field, caption] : columns) {
        fields << field;
        m_model->setDisplayLabel(field, caption);
    }
    m_model->setColumns(fields);
    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setModel(m_model.get());
    // Widths are counted in digits plus two for margin: 4 digits for the day column and 10 for the
    // others, so 28 and 70 pixels with a digit 7 pixels wide.
    const int charWidth = wwDBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < columns.size(); ++c)
        wwDBGrid1->setColumnWidth(c, ((c == 0 ? 2 : 8) + 2) * charWidth);

    auto *body = new QHBoxLayout;
    body->addWidget(wwDBGrid1, 1);
    body->addWidget(Calendar1, 0, Qt::AlignTop);
    auto *frame = new QVBoxLayout(this);
    frame->addLayout(top);
    frame->addLayout(body, 1);

    connect(sbnPrior, &QToolButton::clicked, this, &TMjolkRedDlg::sbnPriorClick);
    connect(sbnNext, &QToolButton::clicked, this, &TMjolkRedDlg::sbnNextClick);
    connect(Calendar1, &QCalendarWidget::clicked, this, &TMjolkRedDlg::Calendar1Change);
    // Covers Enter and double-click. A second call for the same day finds the month already shown
    // and just locates the row again.
    connect(Calendar1, &QCalendarWidget::activated, this, &TMjolkRedDlg::Calendar1Change);
    // The grid and the table share one current row.
    connect(m_model.get(), &DataSetModel::currentRowChanged, this, [this](int row) {
        // The comparison stops the two handlers from calling each other without end: each moves
        // the other side only when it differs. A view without a current index gives column -1,
        // hence the max.
        if (row >= 0 && wwDBGrid1->currentIndex().row() != row)
            wwDBGrid1->setCurrentIndex(m_model->index(row, std::max(wwDBGrid1->currentIndex().column(), 0)));
    });
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Record numbers start at 1 and model rows at 0, so row 4 is record 5.
                if (current.isValid() && m_data.uteMjkred.recNo() != current.row() + 1)
                    m_data.uteMjkred.setRecNo(current.row() + 1);
            });

    ShowInWorkArea(main, this);
}

// Members are destroyed before QWidget deletes its children, so the grid would outlive m_model
// while still attached to it.
TMjolkRedDlg::~TMjolkRedDlg() { wwDBGrid1->setModel(nullptr); }

int TMjolkRedDlg::Kind() const { return ckMjolkRedDlg; }

// One window of this kind at a time: an open one is brought forward and returned. The result is
// null when Globals has not been set up.
TMjolkRedDlg *TMjolkRedDlg::Open(TMainForm &main)
{
    if (QWidget *open = BringChildOfKind(main, ckMjolkRedDlg))
        return qobject_cast<TMjolkRedDlg *>(open);
    if (!Globals)
        return nullptr;
    return new TMjolkRedDlg(main, Globals->Db());
}

void TMjolkRedDlg::ShowMonth(int year, int month)
{
    // Comes first because MonthText reads the month that mjkredset stores.
    m_data.mjkredset(year, month);
    lblMonth->setText(m_data.MonthText());
    Calendar1->setCurrentPage(year, month);
}

void TMjolkRedDlg::sbnPriorClick()
{
    // The shown month is held as its first day, so the step cannot land on a missing day, and
    // January goes back to December of the year before.
    const QDate prior = m_data.ShownMonth().addMonths(-1);
    ShowMonth(prior.year(), prior.month());
}

void TMjolkRedDlg::sbnNextClick()
{
    const QDate next = m_data.ShownMonth().addMonths(1);
    ShowMonth(next.year(), next.month());
}

void TMjolkRedDlg::Calendar1Change()
{
    const QDate day = Calendar1->selectedDate();
    // The year is compared too, or the same month of another year would count as already shown.
    // Afterwards the month has a row for every day, so the locate below has one to find.
    if (day.year() != m_data.ShownMonth().year() || day.month() != m_data.ShownMonth().month())
        ShowMonth(day.year(), day.month());
    m_data.uteMjkred.locate(QStringLiteral("DAMJK"), day);
}

void TMjolkRedDlg::ChildActivate(QObject *sender)
{
    // Activations that come while the main window is itself activating its children are ignored.
    if (sender == &m_mainForm && m_mainForm.ActivatingChildren())
        return;
    try {
        m_data.Open();
        const QDate today = QDate::currentDate();
        // Each activation that gets this far returns to the current month and today's row,
        // whichever month was shown before. An error here is reported, and the navigator is still
        // connected below.
        m_data.mjkredset(today.year(), today.month());
        lblMonth->setText(m_data.MonthText());
        m_data.uteMjkred.locate(QStringLiteral("DAMJK"), today);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    TMainChildForm::ChildActivate(sender);
    m_mainForm.NavigatorSource = &m_data.uteMjkred;
    m_mainForm.FindIncremental = false;
    m_mainForm.UpdateMenuItems();
}

void TMjolkRedDlg::closeEvent(QCloseEvent *event)
{
    if (m_data.uteMjkred.isActive()) {
        // An edit that cannot be settled must not keep the window from closing.
        try {
            m_data.uteMjkred.checkBrowseMode();
        } catch (const std::exception &) {
        }
        m_data.uteMjkred.close();
    }
    // The navigator points at a table inside this window, so it is released before the window goes
    // away.
    m_mainForm.NavigatorSource = nullptr;
    TMainChildForm::closeEvent(event);
}

} // namespace Flinta

/*
 * Builds a dialog with a grid of counts per event type and refills it when the period changes. The
 * constructor creates the widgets with empty count labels; the first show event reads the stored
 * period, sets the controls and raises Activated, without which the click and date handlers do
 * nothing. ShowCounts then gets the numbers from CountImportStatistics and finds the label for
 * each by its name. Closing the dialog writes the period back once and closes the settings table.
 */
#include "ImpStatDlg.h"

#include "DbDef.h"
#include "Errors.h"
#include "FdmUlmor.h"
#include "ImpStat.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "UlmGlobals.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

struct TStatRow {
    const char *caption;
    int eventType;
};
struct TStatGroup {
    const char *title;
    QList<TStatRow> rows;
};

// The rows must use event types that TypeLabelStem knows: an unknown one gives an empty stem, and
// its labels would be named "lbl1" to "lbl4". A type left out here is still counted, but
// ShowCounts finds no label for it.
const QList<TStatGroup> &statGroups()
{
    static const QList<TStatGroup> groups{
        {"Ingångar ",
         {{"Födda kalvar", ekCalving}, {"Inköp", ekPurchase}, {"Åter från tillfälligt ute", ekBackFromTempOut},
          {"Tillfälligt inne", ekTempIn}}},
        {"Utgångar",
         {{"Utgångna djur", ekDeparture}, {"Tillfälligt ute", ekTempOut}, {"Åter från tillfälligt inne", ekBackFromTempIn}}},
        {"Övriga händelser",
         {{"Semineringar", ekInsemination}, {"Betäckningar", ekCovering}, {"Dräktighetsundersökningar", ekPregnancyTest},
          {"Sinläggningar", ekDryingOff}, {"Sjukdomar", ekDisease}}},
        {"Mjölkproduktion och hullbedömning",
         {{"Individuella mjölkningar", ekIndividualMilking}, {"Mjölkuppgifter 7-dygnsmedeltal", ekMilkAverage},
          {"Hullbedömningar", ekBodyCondition}}}};
    return groups;
}

// The order must follow columns 1 to 4 of CountLabelName, since heading 0 stands above column 1
// and so on.
const char *const kHeadings[4] = {"Antal felaktiga", "Antal kompletta", "Antal överförda", "Äldre ej överförda"};

} // namespace

TImpStatDlg::TImpStatDlg(TDMU &dmu, TGlobals &globals, QWidget *parent)
    : QDialog(parent), m_dmu(dmu), m_globals(globals)
{
    setObjectName(QStringLiteral("ImpStatDlg"));
    setWindowTitle(QStringLiteral("Överföringsstatistik"));
    auto *layout = new QVBoxLayout(this);

    auto *period = new QGroupBox(QStringLiteral("Visa statistik för händelser överförda"), this);
    period->setObjectName(QStringLiteral("grpPeriod"));
    auto *periodLayout = new QHBoxLayout(period);
    rgpPeriod = new QButtonGroup(this);
    rgpPeriod->setObjectName(QStringLiteral("rgpPeriod"));
    const char *items[3] = {"Senaste veckan", "Senaste månaden", "Sedan:"};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(items[i]), period);
        radio->setObjectName(QStringLiteral("rbnPeriod%1").arg(i));
        // The button id is the period item itself, the number that is stored and that
        // StatisticsLimitDate takes.
        rgpPeriod->addButton(radio, i);
        periodLayout->addWidget(radio);
    }
    dtpDateSince = new QDateEdit(period);
    dtpDateSince->setObjectName(QStringLiteral("dtpDateSince"));
    dtpDateSince->setCalendarPopup(true);
    dtpDateSince->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    periodLayout->addWidget(dtpDateSince);
    periodLayout->addStretch();
    layout->addWidget(period);

    for (const TStatGroup &group : statGroups()) {
        auto *box = new QGroupBox(QString::fromUtf8(group.title), this);
        auto *grid = new QGridLayout(box);
        for (int column = 0; column < 4; ++column) {
            auto *heading = new QLabel(QString::fromUtf8(kHeadings[column]), box);
            heading->setAlignment(Qt::AlignRight);
            grid->addWidget(heading, 0, column + 1);
        }
        int row = 1;
        for (const TStatRow &r : group.rows) {
            grid->addWidget(new QLabel(QString::fromUtf8(r.caption), box), row, 0);
            for (int column = 1; column <= 4; ++column) {
                auto *count = new QLabel(box);
                // CountLabelName builds the same name, and both must change together, or
                // ShowCounts no longer finds the label.
                count->setObjectName(QStringLiteral("lbl") + TypeLabelStem(r.eventType) + QString::number(column));
                // A tag above 0 marks a count label for SetCountLabels. Captions and headings have
                // none and so keep their text.
                count->setProperty("tag", column);
                count->setAlignment(Qt::AlignRight);
                grid->addWidget(count, row, column);
            }
            ++row;
        }
        grid->setColumnStretch(0, 1);
        layout->addWidget(box);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("&Stäng"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("bbnClose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // FormCreate: the settings row read, the picker hidden until the dialog paints.
    Activated = false;
    dtpDateSince->hide();
    dtpDateSince->setEnabled(false);
    dtpDateSince->setDate(QDate::currentDate().addDays(-1));
    SetCountLabels(QString());
    // idClicked comes from clicks and not from setChecked, so SetPeriodItem can check a button
    // without starting a count. dateChanged does follow setDate, which is why formActivate blocks
    // it.
    connect(rgpPeriod, &QButtonGroup::idClicked, this, [this] { rgpPeriodClick(); });
    connect(dtpDateSince, &QDateEdit::dateChanged, this, [this] { bbnShowClick(); });
}

TImpStatDlg::~TImpStatDlg() = default;

void TImpStatDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    formActivate();
    dtpDateSince->show();
}

// The stored period is read on the first activation only. A later show keeps the choice made in
// the dialog and just counts again.
void TImpStatDlg::formActivate()
{
    if (!Activated) {
        int item = 0;
        QDate since;
        try {
            ReadStatisticsPeriod(m_dmu, item, since);
        } catch (const std::exception &) {
            // The read may have stopped halfway, so both values are set again, to the same
            // defaults that ReadStatisticsPeriod uses.
            item = 0;
            since = QDate::currentDate().addDays(-1);
        }
        const QSignalBlocker block(dtpDateSince);
        SetPeriodItem(item);
        dtpDateSince->setDate(since);
        dtpDateSince->setEnabled(item == 2);
        Activated = true;
    }
    ShowCounts();
}

// Gives -1 while no button is checked, as before the first activation. The limit is then the date
// of the picker.
int TImpStatDlg::PeriodItem() const { return rgpPeriod->checkedId(); }

void TImpStatDlg::SetPeriodItem(int item)
{
    if (QAbstractButton *button = rgpPeriod->button(item))
        button->setChecked(true);
}

QDate TImpStatDlg::LimitDate() const
{
    return StatisticsLimitDate(PeriodItem(), dtpDateSince->date(), QDate::currentDate());
}

void TImpStatDlg::SetCountLabels(const QString &text)
{
    for (QLabel *label : findChildren<QLabel *>())
        if (label->property("tag").toInt() > 0 && label->objectName().startsWith(QLatin1String("lbl")))
            label->setText(text);
}

QLabel *TImpStatDlg::CountLabel(int status, int eventType) const
{
    const QString name = CountLabelName(status, eventType);
    for (QLabel *label : findChildren<QLabel *>())
        if (label->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return label;
    return nullptr;
}

void TImpStatDlg::ShowCounts()
{
    // The zeros go in before the counting, so that after a failure no numbers of the previous
    // period remain beside the new choice.
    SetCountLabels(QStringLiteral("0"));
    TImportStatistics counts;
    try {
        counts = CountImportStatistics(m_dmu, LimitDate());
    } catch (const std::exception &error) {
        ShowMessageBox(QStringLiteral("Statistiken kunde inte räknas fram: ") + QString::fromUtf8(error.what()),
                       mtError, mbOK);
        return;
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const int type = it.key();
        const TTypeCounts &c = it.value();
        // Each pair is a status and its count; -1 is the key that CountLabelName turns into column
        // 4.
        const QList<QPair<int, int>> columns{{isErroneous, c.erroneous}, {isComplete, c.complete},
                                             {isTransferred, c.transferred}, {-1, c.older}};
        for (const auto &column : columns)
            if (QLabel *label = CountLabel(column.first, type))
                label->setText(QString::number(column.second));
    }
}

void TImpStatDlg::rgpPeriodClick()
{
    if (!Activated)
        return;
    // The picker matters for item 2 only. With the other items it is disabled but keeps its date,
    // which is still stored on closing.
    dtpDateSince->setEnabled(PeriodItem() == 2);
    ShowCounts();
}

void TImpStatDlg::bbnShowClick()
{
    if (Activated)
        ShowCounts();
}

void TImpStatDlg::done(int result)
{
    // Both accept and reject arrive here. The flag keeps a second call from writing again, which
    // would reopen the table that the first call closed.
    if (!m_closed) {
        m_closed = true;
        // Keeping the period never fails to the user: a failed write is dropped.
        const QDate date = dtpDateSince->date();
        // A date not later than 1899-12-30 counts as no date and is stored as null; the next read
        // then gives yesterday.
        WriteStatisticsPeriod(m_dmu, PeriodItem(), date > QDate(1899, 12, 30) ? date : QDate());
        m_dmu.uteBesvar->close();
    }
    QDialog::done(result);
}

} // namespace Ulmora

/*
 * Shows one calving group's curves for editing and draws the three groups in one chart.
 * ChildActivate reads the stored curves into m_data and fills the window, and ChildDeactivate
 * writes them back; in between, m_data holds the curves and the fields display them. An edit,
 * typed (eventFilter to EditExit) or made with a spin button (Spin), goes into the group numbered
 * m_group, after which the panels turn gray and the yearly sums and the chart are renewed. m_month
 * is set by the field last entered and tells Spin which month to change. Recalculate changes
 * m_data for several groups at once and then repaints from it.
 */
#include "Medlakt.h"

#include "BesLakt.h"
#include "ExtUtils.h"
#include "FailureLog.h"
#include "Globals.h"
#include "HerdDialogControls.h"
#include "InstLakt.h"
#include "LumoHtmlHelp.h"
#include "MainFrame.h"
#include "MainMenuRules.h"
#include "OmLakt.h"
#include "OpenChildForm.h"
#include "Scaler.h"
#include "SpinNew.h"
#include "SwedishFormat.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

namespace Dravell {

namespace {

const QColor MedLaktGray(0x80, 0x80, 0x80);
const QColor MedLaktRed(0xff, 0, 0);

// Replaces the widget's whole style sheet, so any other style set on it this way would be lost.
// MedLaktRed, for example, gives "color: #ff0000".
void setTextColour(QWidget *w, const QColor &colour)
{
    w->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
}

} // namespace

// ---- The chart view ------------------------------------------------------------------------

TMedLaktChartView::TMedLaktChartView(QWidget *parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("ChartFX1"));
    chart()->legend()->setVisible(true);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setMargins(QMargins(5, 5, 5, 5));
}

void TMedLaktChartView::mousePressEvent(QMouseEvent *event)
{
    // The signal carries the global position because the form opens its popup menu there.
    // Returning here keeps the base class from also acting on the right button.
    if (event->button() == Qt::RightButton) {
        emit RightButtonDown(event->globalPosition().toPoint());
        return;
    }
    QChartView::mousePressEvent(event);
}

void TMedLaktChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A left double click opens the chart settings through this signal and, like the right press,
    // does not reach the base class.
    if (event->button() == Qt::LeftButton) {
        emit LeftDoubleClicked();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}

// ---- The window ----------------------------------------------------------------------------

TMedLaktForm::TMedLaktForm(TMainFrame &mainForm, TGlobals &globals)
    : TMainChildForm(mainForm, Caption), m_globals(globals)
{
    setObjectName(QStringLiteral("MedLaktForm"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    // The basis and levels of the three groups.
    auto *basis = new QGroupBox(QStringLiteral("Underlag"), this);
    auto *basisGrid = new QGridLayout(basis);
    const char *headers[3] = {"1:a kalvare   ", "2:a kalvare   ", "3:e kalvare +"};
    for (int g = 0; g < 3; ++g) {
        basisGrid->addWidget(new QLabel(QString::fromUtf8(headers[g]), basis), g, 0);
        // Addresses of the member pointers, so that one loop can create the labels and store them
        // in the four arrays. Group 1 gets the object names PrMjUppPanel1, SankHelPanel1 and so
        // on.
        QLabel **panels[4] = {&PrMjUppPanel[g], &SankHelPanel[g], &Sank150Panel[g], &SankFettPanel[g]};
        const char *names[4] = {"PrMjUppPanel", "SankHelPanel", "Sank150Panel", "SankFettPanel"};
        for (int p = 0; p < 4; ++p) {
            *panels[p] = new QLabel(basis);
            (*panels[p])->setObjectName(QString::fromLatin1(names[p]) + QString::number(g + 1));
            (*panels[p])->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            (*panels[p])->setMinimumWidth(p == 0 ? 230 : 150);
            basisGrid->addWidget(*panels[p], g, p + 1);
        }
    }

    auto *groupChoice = new QGroupBox(QStringLiteral("Kalvn nr"), this);
    auto *groupColumn = new QVBoxLayout(groupChoice);
    const char *items[3] = {"1", "2", "3+"};
    for (int i = 0; i < 3; ++i) {
        RadioGroup1[i] = new QRadioButton(QString::fromLatin1(items[i]), groupChoice);
        groupColumn->addWidget(RadioGroup1[i]);
        // clicked is emitted for the user's clicks but not for setChecked(), which is why
        // ChildActivate calls RadioGroup1Click itself after checking the first button.
        connect(RadioGroup1[i], &QRadioButton::clicked, this, [this, i] { RadioGroup1Click(i); });
    }

    // The current group's months.
    GroupBox2 = new QGroupBox(QStringLiteral("1:a kalvare"), this);
    auto *months = new QGridLayout(GroupBox2);
    months->setHorizontalSpacing(2);
    months->addWidget(new QLabel(QStringLiteral("Laktationsmånad"), GroupBox2), 0, 0);
    months->addWidget(new QLabel(QStringLiteral("Kg mjölk"), GroupBox2), 1, 0);
    months->addWidget(new QLabel(QStringLiteral("Fett %"), GroupBox2), 2, 0);
    months->addWidget(new QLabel(QStringLiteral("Protein %"), GroupBox2), 3, 0);
    LabelAntal = new QLabel(QStringLiteral("Antal kor"), GroupBox2);
    months->addWidget(LabelAntal, 4, 0);
    for (int n = 0; n < Months; ++n) {
        LabelLakt[n] = new QLabel(QString::number(n + 1), GroupBox2);
        LabelLakt[n]->setObjectName(QStringLiteral("LabelLakt%1").arg(n + 1));
        LabelLakt[n]->setAlignment(Qt::AlignCenter);
        months->addWidget(LabelLakt[n], 0, n + 1);
        // Pairs each row's member array with its name prefix. The row order fixes the grid rows 1
        // to 4 and makes r == 3 the cow count.
        const std::pair<std::array<QLineEdit *, Months> *, const char *> rows[4] = {
            {&EditMjk, "EditMjk"}, {&EditFett, "EditFett"}, {&EditProt, "EditProt"}, {&EditAntal, "EditAntal"}};
        for (int r = 0; r < 4; ++r) {
            auto *edit = new QLineEdit(GroupBox2);
            edit->setObjectName(QString::fromLatin1(rows[r].second) + QString::number(n + 1));
            edit->setFixedWidth(40);
            edit->setAlignment(Qt::AlignRight);
            // The month, 1 to 15, that EditLaktEnter and EditExit read back to know which array
            // element the field belongs to.
            edit->setProperty("tag", n + 1);
            (*rows[r].first)[n] = edit;
            months->addWidget(edit, r + 1, n + 1);
            // The cow counts are display only. They get no event filter, so they cannot become the
            // current month or pass through EditExit.
            if (r == 3) {
                edit->setReadOnly(true);
                edit->setFocusPolicy(Qt::NoFocus);
            } else {
                // Digits and the decimal comma only.
                TNumberKeyFilter::Install(edit, QStringLiteral(","));
                // Focus changes of the field reach eventFilter, which starts and ends an edit.
                edit->installEventFilter(this);
            }
        }
    }
    SpinButton1 = new TSpinButtonNew(GroupBox2);
    SpinButton2 = new TSpinButtonNew(GroupBox2);
    SpinButton3 = new TSpinButtonNew(GroupBox2);
    const TValueKind kinds[3] = {TValueKind::Milk, TValueKind::Fat, TValueKind::Protein};
    TSpinButtonNew *spins[3] = {SpinButton1, SpinButton2, SpinButton3};
    for (int i = 0; i < 3; ++i) {
        spins[i]->setObjectName(QStringLiteral("SpinButton%1").arg(i + 1));
        spins[i]->setFixedSize(16, 22);
        // Column 0 holds the row captions and columns 1 to 15 the months, so the spin button lands
        // in column 16, on the row of the value it changes.
        months->addWidget(spins[i], i + 1, Months + 1);
        // A copy for each pass of the loop, captured by value, so the lambdas stay valid after the
        // constructor has returned.
        const TValueKind kind = kinds[i];
        connect(spins[i], &TSpinButtonNew::OnUpClick, this, [this, kind] { Spin(kind, true); });
        connect(spins[i], &TSpinButtonNew::OnDownClick, this, [this, kind] { Spin(kind, false); });
    }

    auto *sums = new QGroupBox(QStringLiteral("Summa / ko och år"), this);
    auto *sumsGrid = new QGridLayout(sums);
    MaskEditNew1 = new QLineEdit(sums);
    MaskEditNew2 = new QLineEdit(sums);
    MaskEditNew1->setObjectName(QStringLiteral("MaskEditNew1"));
    MaskEditNew2->setObjectName(QStringLiteral("MaskEditNew2"));
    for (QLineEdit *e : {MaskEditNew1, MaskEditNew2}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(70);
    }
    sumsGrid->addWidget(new QLabel(QStringLiteral("Kg mjölk"), sums), 0, 0);
    sumsGrid->addWidget(MaskEditNew1, 0, 1);
    sumsGrid->addWidget(new QLabel(QStringLiteral("Kg ECM"), sums), 1, 0);
    sumsGrid->addWidget(MaskEditNew2, 1, 1);

    ChartFX1 = new TMedLaktChartView(this);
    pmuInst = new QMenu(this);
    connect(pmuInst->addAction(QStringLiteral("&Inställningar...")), &QAction::triggered, this,
            &TMedLaktForm::ShowChartSettings);
    connect(ChartFX1, &TMedLaktChartView::LeftDoubleClicked, this, &TMedLaktForm::ShowChartSettings);
    connect(ChartFX1, &TMedLaktChartView::RightButtonDown, this, [this](const QPoint &at) { pmuInst->popup(at); });

    auto *middle = new QHBoxLayout;
    middle->addWidget(groupChoice);
    middle->addWidget(GroupBox2, 1);
    middle->addWidget(sums);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(basis);
    layout->addLayout(middle);
    layout->addWidget(ChartFX1, 1);
    // The boxes and the chart stay hidden until ChildActivate has loaded the curves; otherwise the
    // window would first appear with empty fields.
    for (QWidget *w : std::initializer_list<QWidget *>{basis, groupChoice, GroupBox2, sums, ChartFX1})
        w->hide();

    // Scaled only when the settings ask for it.
    Scaler1 = new TScaler(this, TFormBorderStyle::bsSizeable);
    Scaler1->LimitScale = TScalerLimitScaling::NoDownScale;
    Scaler1->ScaleRuntime = false;
    Scaler1->OnScale = ScalerSettingsHandler({globals.ScaleFlags.MeanLactation, globals.ScaleFlags.Percent});

    m_subWindow = mainForm.AddChildWindow(this);
    // CustomizeWindowHint turns off the default title bar hints, so the window gets a title and
    // the minimise and maximise buttons but no close button.
    m_subWindow->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowMinMaxButtonsHint);
    Scaler1->Loaded();
    BringForward(mainForm, m_subWindow);
}

int TMedLaktForm::Kind() const { return int(TActiveChildKind::LactationCurves); }

int TMedLaktForm::ToolMask() const { return ToolMaskBit::Calc; }

TMedLaktForm *TMedLaktForm::Find(const TMainFrame &mainForm) { return FindOpenChild<TMedLaktForm>(mainForm); }

TMedLaktForm *TMedLaktForm::ShowCurves(TMainFrame &mainForm, TGlobals &globals)
{
    if (TMedLaktForm *open = Find(mainForm)) {
        BringForward(mainForm, open->SubWindow());
        return open;
    }
    // The basis dialog opens only when there are no curves yet. Cancelling it ends the call before
    // a window has been created.
    if (!globals.HasLactationCurves() && !ExecBesLaktDlg(&mainForm, globals, 1))
        return nullptr;
    return new TMedLaktForm(mainForm, globals);
}

void TMedLaktForm::ChildActivate(QObject *sender)
{
    // While the main window is activating its children, its own call is passed over, so the curves
    // are not loaded and painted on that call.
    if (sender == &Main() && Main().ActivatingChildren())
        return;
    TMainChildForm::ChildActivate(sender);
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    // The dialog's result is not checked. If there are still no rows, Load leaves the three groups
    // at their default values and the window is shown with those.
    if (!TMedLaktData::HasRows(herd))
        ExecBesLaktDlg(this, m_globals, 0);
    // Load replaces the contents of m_data at each activation that gets this far. Hand edits come
    // back because SaveCurves wrote them when the window was left.
    m_data.Load(herd);
    m_loaded = true;
    // The flag was just loaded, so this call leaves it as it is and brings the panel colours into
    // line with it.
    for (int g = 1; g <= 3; ++g)
        GrayPanels(g, m_data.Group(g).Edited);
    RefreshPanels();
    for (QWidget *w : findChildren<QGroupBox *>())
        w->show();
    ChartFX1->show();
    // The first time, group 1 and month 1 are chosen and RadioGroup1Click does the painting. Later
    // activations keep the group and month the user had and just repaint the fields from the new
    // data.
    if (m_firstActivation) {
        m_group = 1;
        m_month = 1;
        RadioGroup1[0]->setChecked(true);
        RadioGroup1Click(0);
        m_firstActivation = false;
    } else {
        DoEditPaint();
    }
}

void TMedLaktForm::ChildDeactivate(QObject *sender)
{
    // Without m_loaded, a window left before its first load would write the default values of an
    // unfilled m_data over the stored curves.
    if (ReleasesFrame(sender) && m_loaded)
        SaveCurves();
    TMainChildForm::ChildDeactivate(sender);
}

void TMedLaktForm::SaveCurves()
{
    try {
        m_data.Save(m_globals.Db().HerdConnection());
    } catch (const std::exception &error) {
        // The edits stay in the window and are stored at its next deactivation.
        LogFailure(Caption, error);
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

// ---- Panels and edits -----------------------------------------------------------------------

void TMedLaktForm::RefreshPanels()
{
    for (int g = 1; g <= 3; ++g) {
        PrMjUppPanel[g - 1]->setText(m_data.Group(g).BasisText);
        SankHelPanel[g - 1]->setText(m_data.WholeText(g));
        Sank150Panel[g - 1]->setText(m_data.After150Text(g));
        SankFettPanel[g - 1]->setText(m_data.FatText(g));
    }
}

// Sets the group's Edited flag as well as the colour of its four panels. SaveCurves stores that
// flag, so a call made just for the colour must pass the group's present value, as ChildActivate
// does.
void TMedLaktForm::GrayPanels(int group, bool edited)
{
    m_data.Group(group).Edited = edited;
    for (QLabel *panel : {PrMjUppPanel[group - 1], SankHelPanel[group - 1], Sank150Panel[group - 1],
                          SankFettPanel[group - 1]})
        setTextColour(panel, edited ? MedLaktGray : QColor(Qt::black));
}

void TMedLaktForm::markMonth(int month, bool current)
{
    setTextColour(LabelLakt[month - 1], current ? MedLaktRed : QColor(Qt::black));
}

// Takes the button index 0 to 2 and makes group 1 to 3 current. The current month is kept across
// the change and marked red again, because EditExit may have cleared its mark.
void TMedLaktForm::RadioGroup1Click(int index)
{
    m_group = index + 1;
    const char *captions[3] = {"1:a kalvare", "2:a kalvare", "3:e kalvare och äldre"};
    GroupBox2->setTitle(QString::fromUtf8(captions[index]));
    markMonth(m_month, true);
    DoEditPaint();
}

// The text is also what EditExit compares to detect a change, so the number of decimals here
// decides how small a typed difference counts as an edit.
QString TMedLaktForm::valueText(double value, TValueKind kind)
{
    return SwedishFormat::Number(value, kind == TValueKind::Milk ? 1 : 2);
}

// Copies the current group from m_data into the fields, then renews the sums and the chart, so
// callers need not do that themselves. The row of cow counts is shown only when the curves rest on
// test milkings.
void TMedLaktForm::DoEditPaint()
{
    const TLactationGroup &group = m_data.Group(m_group);
    for (int n = 0; n < Months; ++n) {
        EditMjk[n]->setText(valueText(group.Milk[n], TValueKind::Milk));
        EditFett[n]->setText(valueText(group.Fat[n], TValueKind::Fat));
        EditProt[n]->setText(valueText(group.Protein[n], TValueKind::Protein));
        EditAntal[n]->setText(QString::number(group.Count[n]));
        EditAntal[n]->setVisible(m_data.TestBasis);
    }
    LabelAntal->setVisible(m_data.TestBasis);
    UpdateMMgd(m_group);
    Chart1();
}

void TMedLaktForm::UpdateMMgd(int group)
{
    MaskEditNew1->setText(QString::number(m_data.BerAvkPar(group)));
    MaskEditNew2->setText(QString::number(m_data.BerEcmPar(group)));
}

std::array<QLineEdit *, TMedLaktForm::Months> &TMedLaktForm::edits(TValueKind kind)
{
    return kind == TValueKind::Milk ? EditMjk : kind == TValueKind::Fat ? EditFett : EditProt;
}

// Returns a reference into the current group in m_data, so assigning through it changes the curve
// itself. It follows m_group at the time of the call.
std::array<double, TMedLaktForm::Months> &TMedLaktForm::values(TValueKind kind)
{
    TLactationGroup &group = m_data.Group(m_group);
    return kind == TValueKind::Milk ? group.Milk : kind == TValueKind::Fat ? group.Fat : group.Protein;
}

const TLactValueRange &TMedLaktForm::range(TValueKind kind)
{
    return kind == TValueKind::Milk ? MilkRange : kind == TValueKind::Fat ? FatRange : ProteinRange;
}

bool TMedLaktForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The field's kind is found by looking it up in the member arrays. Protein needs no
        // search, because this form installs the filter on the milk, fat and protein fields only.
        const TValueKind kind = EditMjk.end() != std::find(EditMjk.begin(), EditMjk.end(), edit) ? TValueKind::Milk
                                : EditFett.end() != std::find(EditFett.begin(), EditFett.end(), edit)
                                    ? TValueKind::Fat
                                    : TValueKind::Protein;
        if (event->type() == QEvent::FocusIn)
            EditLaktEnter(edit);
        else if (!m_inExit)
            EditExit(edit, kind);
    }
    // The focus event is passed on in either case, so the field still does its own focus handling.
    return TMainChildForm::eventFilter(watched, event);
}

void TMedLaktForm::EditLaktEnter(QLineEdit *edit)
{
    // Kept for two uses in EditExit: as the value to return to after a rejected entry, and as the
    // text that tells whether anything changed.
    m_enterText = edit->text();
    // The old month must lose its mark before m_month is overwritten; afterwards its number is no
    // longer known.
    markMonth(m_month, false);
    m_month = edit->property("tag").toInt();
    markMonth(m_month, true);
}

// Checks the typed text, stores the number in the curve and shows it formatted. An entry that
// cannot be read or lies outside the range gives a message, and the value from when the field was
// entered is used instead.
void TMedLaktForm::EditExit(QLineEdit *edit, TValueKind kind)
{
    m_inExit = true;
    const int month = edit->property("tag").toInt();
    const TLactValueRange &r = range(kind);
    QString text = edit->text().trimmed();
    // An emptied field counts as 0 and then goes through the same range check as a typed number.
    if (text.isEmpty())
        text = QStringLiteral("0");
    double value = 0;
    if (!SwedishFormat::ParseNumber(text, value) || value < r.Low || value > r.High) {
        ShowFloatRangeError(text, QString::fromUtf8(r.Field), r.Precision, r.Low, r.High, r.Digits, 6);
        SwedishFormat::ParseNumber(m_enterText, value);
    }
    values(kind)[month - 1] = value;
    const QString shown = valueText(value, kind);
    edit->setText(shown);
    // Only the red mark goes. m_month keeps its value, so the spin buttons still work on the month
    // just left.
    markMonth(month, false);
    // Compares formatted texts, so merely passing through a field does not mark the group as
    // edited. Typing "31,50" in a milk field that showed "31,5" is likewise no change.
    if (shown != m_enterText) {
        m_enterText = shown;
        GrayPanels(m_group, true);
        UpdateMMgd(m_group);
        Chart1();
    }
    m_inExit = false;
}

void TMedLaktForm::Spin(TValueKind kind, bool up)
{
    // A reference into m_data, so the next line updates the curve directly. The value is already
    // clamped to its range there, so no range message is needed as in EditExit.
    double &value = values(kind)[m_month - 1];
    value = TMedLaktData::Spin(value, range(kind), up);
    edits(kind)[m_month - 1]->setText(valueText(value, kind));
    GrayPanels(m_group, true);
    UpdateMMgd(m_group);
    Chart1();
}

// ---- Chart ----------------------------------------------------------------------------------

void TMedLaktForm::Chart1()
{
    // The settings are read from the database at every redraw, which is how a change made in the
    // settings dialog takes effect.
    const TLactChartSettings settings = ReadLactChartSettings(m_globals.Db().HerdConnection());
    QChart *chart = ChartFX1->chart();
    // The chart is built anew each time. Series and axes left from the last drawing would
    // otherwise stay beside the new ones.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    auto *months = new QValueAxis;
    months->setRange(1, Months);
    // 15 ticks over the range 1 to 15 put one tick on each whole month, which the whole-number
    // label format relies on.
    months->setTickCount(Months);
    months->setLabelFormat(QStringLiteral("%d"));
    auto *values = new QValueAxis;
    // The value axis is fixed by the chart type and not by the data, so the scale stays put while
    // values are edited.
    const auto [low, high] = LactChartRange(settings.Type);
    values->setRange(low, high);
    values->setTitleText(LactChartAxisTitle(settings.Type));
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    const char *legends[3] = {"Kalvn nr 1", "Kalvn nr 2", "Kalvn nr 3+"};
    for (int g = 1; g <= 3; ++g) {
        auto *series = new QLineSeries;
        series->setName(QString::fromLatin1(legends[g - 1]));
        // A hidden group keeps its place in the legend but has no points: no line.
        if (settings.Shown[g - 1]) {
            const auto points = LactChartValues(m_data.Group(g), settings.Type);
            for (int n = 0; n < Months; ++n)
                series->append(n + 1, points[n]);
        }
        QPen pen(g == m_group ? MedLaktRed : MedLaktGray);
        pen.setWidth(2);
        series->setPen(pen);
        series->setPointsVisible(true);
        // The series must be in the chart before attachAxis can tie it to an axis, and the axes
        // were added above for the same reason.
        chart->addSeries(series);
        series->attachAxis(months);
        series->attachAxis(values);
    }
}

// ---- Commands of the main window ---------------------------------------------------------------

void TMedLaktForm::ShowChartSettings()
{
    TInstLaktDlg dialog(m_globals.Db().HerdConnection(), this);
    dialog.exec();
    // Redrawn whatever the dialog returned. After Cancel the stored settings are unchanged, so the
    // same chart comes back.
    Chart1();
}

void TMedLaktForm::Recalculate()
{
    // A choice left from the last dialog ("Underlag...") must not run again on Cancel.
    m_recalc = TLactRecalc();
    TOmBerLaktDlg dialog(m_globals, m_data.TestBasis, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Read even when the dialog was not accepted, because a reload arrives that way. Other choices
    // take effect only together with ok.
    m_recalc = dialog.Result;
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    const bool reload = m_recalc.Choice == TLactRecalcChoice::Reload;  // "Underlag..." closes as cancelled
    if (reload || (ok && m_recalc.Choice == TLactRecalcChoice::Restore)) {
        // Reload reads the working curves again with levels at their defaults. Restore copies the
        // calculated curves over the ones in memory.
        reload ? m_data.GetUrspung(herd) : m_data.RestoreVals(herd);
        for (int g = 1; g <= 3; ++g)
            GrayPanels(g, false);
    } else if (ok) {
        // Changes the curves and levels in memory and leaves the Edited flags alone. The result is
        // stored when the window is left.
        m_data.Apply(m_recalc);
    }
    // RefreshPanels renews the basis and level texts of the three groups, DoEditPaint the current
    // group's fields, sums and chart. Both also run after Cancel, which then shows the same data
    // again.
    RefreshPanels();
    DoEditPaint();
}

} // namespace Dravell

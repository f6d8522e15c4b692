/*
 * Shows the dialog for the period of an occupancy plan, checks the period and stores it in the
 * herd database. A week travels as one number of the form yyyyww: showYearWeek splits it over two
 * boxes and ComposeYearWeek joins them again. Leaving a changed box runs its own check through
 * m_leave. On OK, okClick first runs the check of the focused box, then closeQuery tests the
 * window as a whole and writes the plan variables; the dialog is accepted after that has
 * succeeded.
 */
#include "SkapBelp.h"

#include "BelInst.h"
#include "BelplanTables.h"
#include "Clock.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "Globals.h"
#include "HerdDialogControls.h"
#include "LeaveChecks.h"
#include "LumoHtmlHelp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

namespace {

// The number filter goes on the editable boxes alone; a read-only box takes no typing, so its text
// comes from code.
QLineEdit *newWeekBox(QWidget *parent, const char *name, int maxLength, bool readOnly)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    box->setFixedWidth(maxLength == 4 ? 48 : 32);
    box->setReadOnly(readOnly);
    if (!readOnly)
        TNumberKeyFilter::Install(box);
    return box;
}

// 202507 becomes 2025 and 07. QLineEdit::setText also clears the modified flag, so values put in
// here pass the leave checks until the user types.
void showYearWeek(QLineEdit *year, QLineEdit *week, int yearWeek)
{
    const QString text = QString::number(yearWeek);
    year->setText(text.left(4));
    week->setText(text.mid(4, 2));
}

} // namespace

int ComposeYearWeek(const QString &yearText, const QString &weekText)
{
    // Year 2025 and week 7 give 202507. An empty week gives 202500, and an empty year with week 7
    // gives 7, which CheckPlanWindow tells apart with % 100 and / 100.
    int value = 0;
    return TryParseInt(yearText + PadLeftZeros(weekText, 2), value) ? value : 0;
}

// The first failing test decides the message. Missing parts are tested first, since the
// comparisons further down need both a year and a week.
std::optional<TPlanWindowRefusal> CheckPlanWindow(int fromWeek, int toWeek)
{
    if (fromWeek == 0)
        return TPlanWindowRefusal{QStringLiteral("Senaste provmjölkningsdatum saknas!"), mtInformation, 1};
    if (toWeek / 100 == 0)
        return TPlanWindowRefusal{QStringLiteral("T o m-år måste anges!"), mtInformation, 2};
    if (toWeek % 100 == 0)
        return TPlanWindowRefusal{QStringLiteral("T o m-vecka måste anges!"), mtInformation, 3};
    // With the year in the leading digits the numbers sort by time across a new year: 202452 is
    // less than 202501. Equal weeks pass.
    if (toWeek < fromWeek)
        return TPlanWindowRefusal{QStringLiteral("Beläggningsplanens slut måste ligga efter start!"), mtError, 3};
    const QDate from = YearWeekToDate(fromWeek);
    const QDate to = YearWeekToDate(toWeek);
    // Whole weeks are compared: 539 days give 77 and pass, 546 days give 78 and are refused. If
    // either week has no valid date this test is skipped; closeQuery tests the end week
    // separately.
    if (from.isValid() && to.isValid() && from.daysTo(to) / 7 >= 78)
        return TPlanWindowRefusal{QStringLiteral("Beläggningsplan kan längst vara 78 veckor från senaste provningsdatum"),
                                  mtError, 3};
    return std::nullopt;
}

TSkapaBelPlanDlg::TSkapaBelPlanDlg(TGlobals &globals, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_leave(std::make_unique<TLeaveChecks>(this))
{
    setObjectName(QStringLiteral("SkapaBelPlanDlg"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *panel = new QGroupBox(this);
    auto *grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("Skapa beläggningsplan för perioden:"), panel), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("År"), panel), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Vecka"), panel), 1, 2);
    EditFomAar = newWeekBox(panel, "EditFomAar", 4, true);
    EditFomVecka = newWeekBox(panel, "EditFomVecka", 2, true);
    EditTomAar = newWeekBox(panel, "EditTomAar", 4, false);
    EditTomVecka = newWeekBox(panel, "EditTomVecka", 2, false);
    auto *fromLabel = new QLabel(QStringLiteral("Fr o m:"), panel);
    auto *toLabel = new QLabel(QStringLiteral("T o m:"), panel);
    fromLabel->setBuddy(EditFomAar);
    toLabel->setBuddy(EditTomAar);
    grid->addWidget(fromLabel, 2, 0);
    grid->addWidget(EditFomAar, 2, 1);
    grid->addWidget(EditFomVecka, 2, 2);
    grid->addWidget(toLabel, 3, 0);
    grid->addWidget(EditTomAar, 3, 1);
    grid->addWidget(EditTomVecka, 3, 2);
    CheckBoxBevUtgDatum = new QCheckBox(QStringLiteral("&Bevara planerade utgångsdatum"), panel);
    CheckBoxBevUtgDatum->setObjectName(QStringLiteral("CheckBoxBevUtgDatum"));
    grid->addWidget(CheckBoxBevUtgDatum, 4, 0, 1, 3);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    InstBtn = new QPushButton(QStringLiteral("&Inställning"), this);
    InstBtn->setObjectName(QStringLiteral("InstBtn"));
    OKBtn->setDefault(true);
    for (QPushButton *button : {OKBtn, CancelBtn, HelpBtn, InstBtn}) {
        // A click leaves the focus where it is: the button moves it itself, so that the
        // box being left is checked once.
        button->setFocusPolicy(Qt::TabFocus);
        // Buttons in a QDialog are auto-default, so one that got the focus would take over as
        // default button; with this off OK keeps that role.
        button->setAutoDefault(false);
    }
    connect(OKBtn, &QPushButton::clicked, this, &TSkapaBelPlanDlg::okClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    connect(InstBtn, &QPushButton::clicked, this, &TSkapaBelPlanDlg::InstBtnClick);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {OKBtn, CancelBtn, HelpBtn, InstBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Help::BindF1(this, HelpContext);

    // The exit methods set passed only to false, so it has to start as true.
    m_leave->Add(EditTomAar, [this] {
        bool passed = true;
        EditTomAarExit(passed);
        return passed;
    });
    m_leave->Add(EditTomVecka, [this] {
        bool passed = true;
        EditTomVeckaExit(passed);
        return passed;
    });

    const QDate base = m_globals.LatestTestDate.isValid() ? m_globals.LatestTestDate : Clock::Today();
    SetFromWeek(DateToYearWeek(base));
    // 539 days are 77 weeks, one less than the length CheckPlanWindow refuses.
    SetToWeek(DateToYearWeek(base.addDays(539)));
    CheckBoxBevUtgDatum->setChecked(ReadPlanVariables(m_globals.Db().HerdConnection()).KeepExits);
    EditTomAar->setFocus();
}

// Defined here because unique_ptr needs the complete TLeaveChecks to delete it, and the header
// only declares that class.
TSkapaBelPlanDlg::~TSkapaBelPlanDlg() = default;

void TSkapaBelPlanDlg::SetFromWeek(int yearWeek) { showYearWeek(EditFomAar, EditFomVecka, yearWeek); }
int TSkapaBelPlanDlg::GetFromWeek() const { return ComposeYearWeek(EditFomAar->text(), EditFomVecka->text()); }
void TSkapaBelPlanDlg::SetToWeek(int yearWeek) { showYearWeek(EditTomAar, EditTomVecka, yearWeek); }
int TSkapaBelPlanDlg::GetToWeek() const { return ComposeYearWeek(EditTomAar->text(), EditTomVecka->text()); }

void TSkapaBelPlanDlg::EditTomAarExit(bool &passed)
{
    if (!EditTomAar->isModified())
        return;
    QString text = EditTomAar->text();
    if (ExpandYearText(text)) {
        // This clears the modified flag, so an accepted year is not tested again until it is
        // edited. After a refusal the flag stays set and the next exit tests the box again.
        EditTomAar->setText(text);
        return;
    }
    passed = false;
    ShowMessageBox(u'\'' + EditTomAar->text() + QStringLiteral("' är inte ett giltigt årtal!"), mtInformation, mbOK);
}

// The week is judged together with the year box, as not every year has a week 53. An accepted week
// stays marked as modified, so a later exit tests it against the year shown then.
void TSkapaBelPlanDlg::EditTomVeckaExit(bool &passed)
{
    if (!EditTomVecka->isModified() || IsValidYearWeek(GetToWeek()))
        return;
    passed = false;
    ShowMessageBox(u'\'' + EditTomVecka->text() + QStringLiteral("' är inte ett giltigt veckonummer!"), mtInformation,
                   mbOK);
}

void TSkapaBelPlanDlg::InstBtnClick()
{
    // Runs modally on top of this dialog; its result is not used and no box here is reloaded
    // afterwards.
    TBelPlanInstDlg settings(m_globals, this);
    settings.exec();
}

void TSkapaBelPlanDlg::okClick()
{
    // The box being left reports its own fault first; the window is checked as a whole
    // after it.
    const bool left = m_leave->LeaveFocused(OKBtn);
    if (closeQuery(left))
        accept();
}

bool TSkapaBelPlanDlg::closeQuery(bool boxLeft)
{
    // Comes before the boxLeft test, so a refused window is reported even when the box being left
    // failed its own check.
    if (const auto refusal = CheckPlanWindow(GetFromWeek(), GetToWeek())) {
        ShowMessageBox(refusal->Message, refusal->Kind, mbOK);
        QLineEdit *focus = refusal->Focus == 1 ? EditFomAar : refusal->Focus == 2 ? EditTomAar : EditTomVecka;
        TLeaveChecks::FocusBack(focus);
        return false;
    }
    // The box has already shown its message; the window is just not stored.
    if (!boxLeft)
        return false;
    // A week the year has not (53 after a change of the year alone) is no plan's end.
    if (!IsValidYearWeek(GetToWeek())) {
        bool passed = true;
        // If only the year was changed the week box is unmodified, and EditTomVeckaExit would
        // return without its message.
        EditTomVecka->setModified(true);
        EditTomVeckaExit(passed);
        TLeaveChecks::FocusBack(EditTomVecka);
        return false;
    }
    // Without a valid test date BelPlanZeroDate is stored, not today's date, which only served to
    // propose the weeks.
    const QDate latest = m_globals.LatestTestDate.isValid() ? m_globals.LatestTestDate : BelPlanZeroDate;
    WritePlanVariables(m_globals.Db().HerdConnection(), {{"DASENPROV", latest},
                                                         {"ARVNSTART", GetFromWeek()},
                                                         {"ARVNSLUT", GetToWeek()},
                                                         {"LCHBEVUTGD", GlobalsSql::Flag(CheckBoxBevUtgDatum->isChecked())}});
    return true;
}

} // namespace Dravell

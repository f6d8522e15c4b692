/*
 * Runs the dialog that adds an animal to the occupancy plan (FMode 0) or edits the event dates of
 * one already there (FMode 1). The edit boxes hold the state: fields() copies them to a plain
 * struct, the rules for leaving a field work on that struct, and showFields() puts the result
 * back. Each box has an exit check that runs when it is left, and an unresolved date order
 * conflict, kept in FOrderError, holds the dialog open. OK stores to dv_indprog through
 * FormCloseQuery before the dialog closes.
 */
#include "Djuppg.h"

#include "BelplanTables.h"
#include "BelplberRows.h"
#include "DataSetRoutines.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "HerdDialogControls.h"
#include "LeaveChecks.h"
#include "LumoHtmlHelp.h"
#include "YnkBer.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// Both arrays are indexed by the date tag, which also indexes BelpEventDateColumns; the empty slot
// 0 keeps the numbering from 1.
const char *const DjurUppLabels[9] = {"",
                                      "Ingångsdatum:",
                                      "Ins/Betäckning 1:",
                                      "Sinläggningsdatum 1:",
                                      "Kalvningsdatum 1:",
                                      "Ins/Betäckning 2:",
                                      "Sinläggningsdatum 2:",
                                      "Kalvningsdatum 2:",
                                      "Utgångsdatum:"};
const char *const DjurUppEditNames[9] = {"",          "EditIng",     "EditInsBet1", "EditSin1", "EditKalv1",
                                         "EditInsBet2", "EditSin2", "EditKalv2",   "EditUtg"};

QLineEdit *newDjurUppBox(QWidget *parent, const char *name, int maxLength, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    box->setFixedWidth(width);
    return box;
}

bool planHasNumber(const QSqlDatabase &herd, int number)
{
    return Select(herd, QStringLiteral("SELECT 1 FROM dv_indprog WHERE IDBONR = ? LIMIT 1"), {number}).next();
}

bool planHasAnimal(const QSqlDatabase &herd, const QString &fodId)
{
    return Select(herd, QStringLiteral("SELECT 1 FROM dv_indprog WHERE IDFODID = ?"), {fodId}).next();
}

// The identity of the herd's animal with the ear number that is still in the herd; empty
// when there is none.
QString herdAnimalOf(const QSqlDatabase &herd, int number)
{
    // If several animals still in the herd share the number, the lowest identity is taken, so the
    // exit check and the saving step choose alike.
    auto row = Select(herd,
                      QStringLiteral("SELECT IDFODID FROM dv_indakt WHERE IDBONR = ? AND DAUTG IS NULL "
                                     "ORDER BY IDBONR, IDFODID LIMIT 1"),
                      {number});
    return row.next() ? row.value(0).toString() : QString();
}

QVariant lactationValue(const QString &text)
{
    // Blank text, text that is no number and 0 all end as NULL, since toInt gives 0 for what it
    // cannot read.
    const int value = text.trimmed().toInt();
    return value == 0 ? QVariant() : QVariant(value);
}

} // namespace

TDjurUppDlg::TDjurUppDlg(TGlobals &globals, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_leave(std::make_unique<TLeaveChecks>(this))
{
    setObjectName(QStringLiteral("DjurUppDlg"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *grid = new QGridLayout;
    EditFodId = newDjurUppBox(this, "EditFodId", 20, 150);
    EditFodId->setReadOnly(true);
    EditFodId->setFocusPolicy(Qt::NoFocus);
    EditLopNr = newDjurUppBox(this, "EditLopNr", 4, 48);
    EditLopNr->setAlignment(Qt::AlignRight);
    TNumberKeyFilter::Install(EditLopNr);
    EditLaktNr0 = newDjurUppBox(this, "EditLaktNr0", 2, 32);
    TNumberKeyFilter::Install(EditLaktNr0);
    for (int tag = dtIng; tag <= dtUtg; ++tag) {
        DateEdits[tag] = newDjurUppBox(this, DjurUppEditNames[tag], 10, 90);
        TNumberKeyFilter::Install(DateEdits[tag], QStringLiteral("-"));
    }
    EditLaktNr1 = newDjurUppBox(this, "EditLaktNr1", 2, 32);
    EditLaktNr2 = newDjurUppBox(this, "EditLaktNr2", 2, 32);
    for (QLineEdit *shown : {EditLaktNr1, EditLaktNr2}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
    LabelLakt = new QLabel(QStringLiteral("Kalvn nr:"), this);
    LabelLakt->setObjectName(QStringLiteral("LabelLakt"));

    auto label = [this](const char *text, QWidget *buddy) {
        // The label texts hold Swedish letters in UTF-8, which fromLatin1 would garble; it serves
        // only for the plain ASCII names.
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("Födelseidentitet:", EditFodId), 0, 0);
    grid->addWidget(EditFodId, 0, 1, 1, 2);
    grid->addWidget(label("Löpnummer:", EditLopNr), 1, 0);
    grid->addWidget(EditLopNr, 1, 1);
    grid->addWidget(LabelLakt, 2, 2);
    for (int tag = dtIng; tag <= dtUtg; ++tag) {
        // Tag 1 lands on grid row 3 and tag 8 on row 10, below the identity, the ear number and
        // the "Kalvn nr:" heading. The lactation boxes use the same 2 + tag to stand beside their
        // dates.
        grid->addWidget(label(DjurUppLabels[tag], DateEdits[tag]), 2 + tag, 0);
        grid->addWidget(DateEdits[tag], 2 + tag, 1);
    }
    grid->addWidget(EditLaktNr0, 2 + dtIng, 2);
    grid->addWidget(EditLaktNr1, 2 + dtKalv1, 2);
    grid->addWidget(EditLaktNr2, 2 + dtKalv2, 2);
    // The fields are visited top to bottom, the lactation number at entry after the ear
    // number.
    setTabOrder(EditLopNr, EditLaktNr0);
    setTabOrder(EditLaktNr0, DateEdits[dtIng]);
    for (int tag = dtIng; tag < dtUtg; ++tag)
        setTabOrder(DateEdits[tag], DateEdits[tag + 1]);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    OKBtn->setDefault(true);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {OKBtn, CancelBtn, HelpBtn}) {
        // A click leaves the focus where it is; OK and "Avbryt" move it themselves, so that
        // the field being left is checked once before the dialog decides to close.
        button->setFocusPolicy(Qt::TabFocus);
        // Push buttons in a QDialog are auto-default and would take over Enter when focused; with
        // that off, OK remains the default.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    connect(OKBtn, &QPushButton::clicked, this, &TDjurUppDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TDjurUppDlg::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Help::BindF1(this, HelpContext);

    m_leave->Add(EditLopNr, [this] { return EditLopNrExit(); });
    m_leave->Add(EditLaktNr0, [this] { return EditLaktNr0Exit(); });
    // The tag is captured by value, because the check runs long after the loop variable is gone.
    for (int tag = dtIng; tag <= dtUtg; ++tag)
        m_leave->Add(DateEdits[tag], [this, tag] { return EditExit(tag); });

    InitConsts();
}

TDjurUppDlg::~TDjurUppDlg() = default;

void TDjurUppDlg::InitConsts()
{
    // The order is older cows before first calvers, the reverse of TBelpParameters; an unset value
    // gets the same 112 or 56 days as there.
    const TBelPlanParameters p = ReadPlanParameters(m_globals.Db().HerdConnection());
    m_days.AndaksiKo = p[0].value_or(112);
    m_days.AndaksiFk = p[1].value_or(112);
    m_days.AndasinKo = p[2].value_or(56);
    m_days.AndasinFk = p[3].value_or(56);
}

// A new animal's identity is shown as soon as its ear number is left, but is given out only once
// the row is stored, so a cancelled dialog names no animal.
QString TDjurUppDlg::GetFodId() const { return FMode == 0 && !m_saved ? QString() : FFodId; }

void TDjurUppDlg::SetFodId(const QString &fodId)
{
    FFodId = fodId;
    EditFodId->setText(FodIdToSeId(fodId));
}

int TDjurUppDlg::GetLopNr() const
{
    // -1 stands for a blank or unreadable number; FormCloseQuery takes it as nothing to add.
    int value = 0;
    return TryParseInt(EditLopNr->text().trimmed(), value) ? value : -1;
}

void TDjurUppDlg::SetLopNr(int number) { EditLopNr->setText(QString::number(number)); }

bool TDjurUppDlg::IsHeifer() const { return fields().IsHeifer(); }

TDjurUppFields TDjurUppDlg::fields() const
{
    TDjurUppFields f;
    for (int tag = dtIng; tag <= dtUtg; ++tag) {
        f.Dates[tag] = DateEdits[tag]->text().trimmed();
        f.Enabled[tag] = DateEdits[tag]->isEnabled();
        // The lock travels as a dynamic property of the box; where it was never set, the invalid
        // QVariant reads as false.
        f.Locked[tag] = DateEdits[tag]->property("locked").toBool();
    }
    f.LaktNr0 = EditLaktNr0->text();
    f.LaktNr1 = EditLaktNr1->text();
    f.LaktNr2 = EditLaktNr2->text();
    return f;
}

void TDjurUppDlg::showFields(const TDjurUppFields &f)
{
    for (int tag = dtIng; tag <= dtUtg; ++tag) {
        // setText would clear the box's modified flag and move its cursor even for the same text,
        // so an unchanged box is left alone.
        if (DateEdits[tag]->text() != f.Dates[tag])
            DateEdits[tag]->setText(f.Dates[tag]);
        DateEdits[tag]->setEnabled(f.Enabled[tag]);
        DateEdits[tag]->setProperty("locked", f.Locked[tag]);
    }
    EditLaktNr0->setText(f.LaktNr0);
    EditLaktNr1->setText(f.LaktNr1);
    EditLaktNr2->setText(f.LaktNr2);
}

// Needed after showFields, which skips boxes whose text is unchanged: the date just typed would
// otherwise stay marked as modified and be checked again at the next leave.
void TDjurUppDlg::markDatesUnmodified()
{
    for (int tag = dtIng; tag <= dtUtg; ++tag)
        DateEdits[tag]->setModified(false);
}

void TDjurUppDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first showing loads the fields; doing it again after a hide would overwrite what
    // has been typed.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TDjurUppDlg::FormActivate()
{
    FOrderError = false;
    if (FMode == 1) {
        EditLopNr->setEnabled(false);
        EditLaktNr0->setEnabled(false);
        TBelpAnimalRow row;
        TBelpRowReader reader(m_globals.Db().HerdConnection(), true);
        // An empty identity never reaches the query and counts as not found. The boxes then stay
        // blank, and OK closes without writing.
        m_rowFound = !SelectedFodId.isEmpty() && reader.Read(row, SelectedFodId);
        if (m_rowFound) {
            SetFodId(row.Prog.IDFODID);
            if (!row.Prog.IDBONR.isNull())
                SetLopNr(row.Prog.IDBONR.toInt());
            showFields(DjurUppFieldsFromRow(row.Prog, FPlanStart));
        }
        // The ear number and the entry lactation number are disabled in this mode, so the focus
        // goes to the first date open for editing.
        for (int tag = dtIng; tag <= dtUtg; ++tag)
            if (DateEdits[tag]->isEnabled()) {
                DateEdits[tag]->setFocus();
                break;
            }
    } else {
        EditLopNr->setEnabled(true);
        EditLopNr->setFocus();
    }
    // Filling the boxes is no edit by the user. With the flags cleared, leaving an untouched box
    // returns from its check at once.
    markDatesUnmodified();
    EditLaktNr0->setModified(false);
}

// Settles the identity behind a typed ear number: the herd's own animal when there is one,
// otherwise a made-up identity. A number or animal already in the plan is refused and the box
// emptied; an empty box may be left freely.
bool TDjurUppDlg::EditLopNrExit()
{
    if (FMode != 0 || EditLopNr->text().trimmed().isEmpty())
        return true;
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    const int number = GetLopNr();
    if (planHasNumber(herd, number)) {
        ShowMessageBox(QStringLiteral("Ett djur med löpnummer ") + QString::number(number) + QStringLiteral(" finns redan!"),
                       mtInformation, mbOK);
        EditLopNr->clear();
        return false;
    }
    const QString herdAnimal = herdAnimalOf(herd, number);
    if (!herdAnimal.isEmpty()) {
        // The same animal may stand in the plan under another ear number or none, which the test
        // on the number above cannot see.
        if (planHasAnimal(herd, herdAnimal)) {
            SetFodId(herdAnimal);
            ShowMessageBox(QStringLiteral("Detta djur finns redan!"), mtInformation, mbOK);
            EditLopNr->clear();
            return false;
        }
        SetFodId(herdAnimal);
        return true;
    }
    // A planned animal the herd does not have yet: the herd's identity with its ear
    // number, no birth year and the sex digit of a female.
    SetFodId(FormatFodId(m_globals.ForNr, m_globals.BesNr, number, -2, 2));
    return true;
}

bool TDjurUppDlg::EditLaktNr0Exit()
{
    if (!EditLaktNr0->isModified())
        return true;
    TDjurUppFields f = fields();
    QString message;
    const bool valid = LeaveEntryNumber(f, message);
    // The struct is shown whether or not the number was accepted, so what LeaveEntryNumber changed
    // in it reaches the boxes in both cases, before any message.
    showFields(f);
    EditLaktNr0->setModified(false);
    if (!valid)
        ShowMessageBox(message, mtInformation, mbOK);
    return valid;
}

// Checks one date when its box is left. Only a date the user has typed is examined, since setText
// leaves the modified flag off; dates filled in by the program pass straight through. Returns true
// when the box may be left.
bool TDjurUppDlg::EditExit(int tag)
{
    QLineEdit *edit = DateEdits[tag];
    if (!edit->isModified())
        return true;
    if (edit->text().trimmed().isEmpty()) {
        // An emptied date stands as it is; the date it replaced no longer breaks the order.
        FOrderError = false;
        edit->setModified(false);
        return true;
    }
    FOrderError = false;
    TDjurUppFields f = fields();
    const TDjurUppExit exit = LeaveDateField(f, tag, m_days, FPlanStart, FPlanEnd);
    switch (exit.Result) {
    case TDjurUppExit::NotADate:
        ShowMessageBox(exit.Message, mtError, mbOK);
        // The text and its modified flag stay, so the next leave checks it again. FOrderError is
        // already false, so this error does not stop "Avbryt".
        return false;
    case TDjurUppExit::OrderConflict:
        // Holds the dialog open against OK, "Avbryt" and the window's close button until this date
        // is emptied or passes the check.
        FOrderError = true;
        edit->setText(f.Dates[tag]);
        // setText has just cleared the flag; without setting it again, the next leave would return
        // early and let the conflicting date through.
        edit->setModified(true);
        ShowMessageBox(exit.Message, mtInformation, mbOK);
        return false;
    case TDjurUppExit::Accepted:
        break;
    }
    // Every box is refreshed, not just the one left, because the struct carries dates, locks and
    // lactation numbers together.
    showFields(f);
    markDatesUnmodified();
    return true;
}

void TDjurUppDlg::OKBtnClick()
{
    if (!m_leave->LeaveFocused(OKBtn) || FOrderError)
        return;
    bool close = false;
    // If storing throws, close stays false: the message is shown and the dialog remains with what
    // was typed.
    try {
        close = FormCloseQuery();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    if (close)
        done(Accepted);
}

void TDjurUppDlg::CancelBtnClick()
{
    // The result is not used: only an order conflict keeps the dialog open, while a text that is
    // no date gets its message and the dialog still closes.
    m_leave->LeaveFocused(CancelBtn);
    if (!FOrderError)
        done(Rejected);
}

// QDialog calls reject for Escape, and from its closeEvent while visible, so both follow the same
// rule as "Avbryt".
void TDjurUppDlg::reject() { CancelBtnClick(); }

void TDjurUppDlg::closeEvent(QCloseEvent *event)
{
    // Refusing here, before QDialog::closeEvent calls reject, avoids running the exit check and
    // its message once more.
    if (FOrderError) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Stores the dialog's content and returns whether it may close. True does not always mean that
// something was written: m_saved tells that, and it is set only after the transaction has gone
// through without an exception.
bool TDjurUppDlg::FormCloseQuery()
{
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    const TDjurUppFields f = fields();
    const std::array<QDate, 9> dates = DjurUppDatesToStore(f);
    QStringList sets;
    QVariantList values;
    for (int tag = dtIng; tag <= dtUtg; ++tag) {
        // Columns and values are gathered in the same tag order; the update then adds the identity
        // last, for its WHERE.
        sets << QString::fromLatin1(BelpEventDateColumns[tag]) + QStringLiteral(" = ?");
        values << Bound(dates[tag]);
    }
    if (FMode == 1) {
        // The animal's row is written only when it was there to show: never another row.
        if (!m_rowFound)
            return true;
        values << FFodId;
        RunInSqlTransaction(herd, [&] {
            // Only the date columns change; the event flags and the lactation numbers in the row
            // stay as they were.
            Exec(herd, QStringLiteral("UPDATE dv_indprog SET %1 WHERE IDFODID = ?").arg(sets.join(QStringLiteral(", "))),
                 values);
        });
        m_saved = true;
        return true;
    }

    const int number = GetLopNr();
    // Without a usable ear number there is no animal to add: the dialog closes, nothing is stored
    // and GetFodId stays empty.
    if (number < 0)
        return true;
    if (!dates[dtIng].isValid()) {
        ShowMessageBox(QStringLiteral("Ingångsdatum måste anges!"), mtInformation, mbOK);
        TLeaveChecks::FocusBack(DateEdits[dtIng]);
        return false;
    }
    // Asked again right before the insert, since the exit check ran earlier and the plan may have
    // changed in between.
    if (planHasNumber(herd, number)) {
        ShowMessageBox(QStringLiteral("Detta djur finns redan!"), mtInformation, mbOK);
        return false;
    }
    // The herd's identity takes precedence over the one shown; a made-up one is built only if none
    // was set when the ear number was left.
    const QString herdAnimal = herdAnimalOf(herd, number);
    if (!herdAnimal.isEmpty())
        SetFodId(herdAnimal);
    else if (FFodId.isEmpty())
        SetFodId(FormatFodId(m_globals.ForNr, m_globals.BesNr, number, -2, 2));
    QStringList names{QStringLiteral("IDFODID"), QStringLiteral("IDBONR")};
    QVariantList row{FFodId, number};
    for (int tag = dtIng; tag <= dtUtg; ++tag) {
        names << QString::fromLatin1(BelpEventDateColumns[tag]);
        row << Bound(dates[tag]);
    }
    names << QStringLiteral("LAKTNR0") << QStringLiteral("LAKTNR1") << QStringLiteral("LAKTNR2");
    // The entry number is stored as at least 0, never NULL, while a blank or zero number at either
    // calving becomes NULL.
    row << std::max(f.EntryNumber(), 0) << lactationValue(f.LaktNr1) << lactationValue(f.LaktNr2);
    RunInSqlTransaction(herd, [&] {
        // The marks are counted from the names, so those two always agree; the values must be
        // appended in the same order as the names.
        Exec(herd,
             QStringLiteral("INSERT INTO dv_indprog (%1) VALUES (%2)")
                 .arg(names.join(QStringLiteral(", ")),
                      QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(QStringLiteral(", "))),
             row);
    });
    m_saved = true;
    return true;
}

} // namespace Dravell

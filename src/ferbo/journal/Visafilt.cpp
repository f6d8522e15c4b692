/*
 * Lets the user edit the two ranges of the journal filter and keeps them as texts in the ini file.
 * The constructor fills the edits from ReadJournalFilterRanges; eventFilter then watches typing in
 * the number edits and loss of focus in the date edits, and CheckDateEdit serves both that event
 * and the OK button. Only bbnOkClick writes, and ShowJournalFilterDialog makes the main form
 * reread the filter after the dialog is accepted.
 */
#include "Visafilt.h"

#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "FlintaObject.h"
#include "HostServices.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace Ferbo {

namespace {
const QString kFilterSection = QStringLiteral("Filter");
} // namespace

// The fallback values repeat the initialisers of TJournalFilterRanges; change them in both places.
// The key names must also match those in WriteJournalFilterRanges.
TJournalFilterRanges ReadJournalFilterRanges(const QString &iniFileName)
{
    IniFile ini(iniFileName);
    TJournalFilterRanges ranges;
    ranges.Datelow = ini.ReadString(kFilterSection, QStringLiteral("Datelow"), QString());
    ranges.Datehigh = ini.ReadString(kFilterSection, QStringLiteral("Datehigh"), QString());
    ranges.Numlow = ini.ReadString(kFilterSection, QStringLiteral("Numlow"), QStringLiteral("0"));
    ranges.Numhigh = ini.ReadString(kFilterSection, QStringLiteral("Numhigh"), QStringLiteral("999999"));
    return ranges;
}

// Stores the texts as given. Checking the dates is up to the caller, as bbnOkClick does.
void WriteJournalFilterRanges(const QString &iniFileName, const TJournalFilterRanges &ranges)
{
    IniFile ini(iniFileName);
    ini.WriteString(kFilterSection, QStringLiteral("Datelow"), ranges.Datelow);
    ini.WriteString(kFilterSection, QStringLiteral("Datehigh"), ranges.Datehigh);
    ini.WriteString(kFilterSection, QStringLiteral("Numlow"), ranges.Numlow);
    ini.WriteString(kFilterSection, QStringLiteral("Numhigh"), ranges.Numhigh);
}

TFilterVisaDlg::TFilterVisaDlg(const QString &iniFileName, QWidget *parent)
    : QDialog(parent), m_iniFileName(iniFileName)
{
    setObjectName(QStringLiteral("FilterVisaDlg"));
    setWindowTitle(QStringLiteral("Journalfilter"));
    Help::BindF1(this, HelpContext);

    auto *group = new QGroupBox(QStringLiteral("Urval"), this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Från:"), group), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Till:"), group), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), group), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Nr:"), group), 2, 0);
    // Each edit's object name equals its member name, and the group box owns it, so it goes away
    // with the dialog.
    const auto edit = [group](const char *name) {
        auto *e = new QLineEdit(group);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    daeDatumFom = edit("daeDatumFom");
    daeDatumTom = edit("daeDatumTom");
    edtNrFom = edit("edtNrFom");
    edtNrTom = edit("edtNrTom");
    grid->addWidget(daeDatumFom, 1, 1);
    grid->addWidget(daeDatumTom, 1, 2);
    grid->addWidget(edtNrFom, 2, 1);
    grid->addWidget(edtNrTom, 2, 2);
    // One filter serves all four edits; eventFilter tells them apart by pointer, so the members
    // must be assigned before events arrive.
    for (QLineEdit *e : {daeDatumFom, daeDatumTom, edtNrFom, edtNrTom}) e->installEventFilter(this);
    // A pasted text is held to digits like a typed one.
    for (QLineEdit *e : {edtNrFom, edtNrTom})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));

    bbnOk = new QPushButton(QStringLiteral("OK"), this);
    bbnOk->setObjectName(QStringLiteral("bbnOk"));
    bbnOk->setDefault(true);
    bbnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    bbnCancel->setObjectName(QStringLiteral("bbnCancel"));
    auto *help = new QPushButton(QStringLiteral("&Hjälp"), this);
    connect(bbnOk, &QPushButton::clicked, this, &TFilterVisaDlg::bbnOkClick);
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(bbnOk);
    buttons->addWidget(bbnCancel);
    buttons->addWidget(help);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    const TJournalFilterRanges ranges = ReadJournalFilterRanges(m_iniFileName);
    daeDatumFom->setText(ranges.Datelow);
    daeDatumTom->setText(ranges.Datehigh);
    edtNrFom->setText(ranges.Numlow);
    edtNrTom->setText(ranges.Numhigh);
    bbnOk->setFocus();
}

// An empty date is accepted and stored as empty. Otherwise the text is replaced only once its
// normalised form parses as an ISO date, so a rejected entry stays as typed for the user to
// correct.
bool TFilterVisaDlg::CheckDateEdit(QLineEdit *edit)
{
    if (edit->text().isEmpty()) return true;
    const QString normalized = TFlintaObject::NormalizeDateText(edit->text());
    if (QDate::fromString(normalized, Qt::ISODate).isValid()) {
        edit->setText(normalized);
        return true;
    }
    // The message box can itself take the focus from a date edit. The flag makes eventFilter
    // ignore that FocusOut, which would otherwise start another check while the message is
    // showing.
    m_checking = true;
    Host::ShowMessageBox(QStringLiteral("Datum har fel format!"), QStringLiteral("Födelsedatum"), Host::MbIconError);
    m_checking = false;
    edit->setFocus();
    return false;
}

void TFilterVisaDlg::bbnOkClick()
{
    bbnOk->setFocus();
    // A date that does not convert keeps the dialog open: a stored "Fel" would give a
    // filter that no row can pass.
    for (QLineEdit *date : {daeDatumFom, daeDatumTom})
        if (!CheckDateEdit(date)) return;
    // Read after the checks, so the dates are stored in the normalised form that CheckDateEdit
    // wrote back.
    TJournalFilterRanges ranges;
    ranges.Datelow = daeDatumFom->text();
    ranges.Datehigh = daeDatumTom->text();
    ranges.Numlow = edtNrFom->text();
    ranges.Numhigh = edtNrTom->text();
    // Must come before accept(): ShowJournalFilterDialog has the main form reread the filter as
    // soon as exec returns.
    WriteJournalFilterRanges(m_iniFileName, ranges);
    accept();
}

bool TFilterVisaDlg::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == edtNrFom || watched == edtNrTom) && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without text, such as arrows, and control characters up to 31, such as Backspace
        // (8), pass through. "7" passes as a digit; "a" (97) is swallowed with a beep, which the
        // validator alone would not give.
        if (!text.isEmpty() && text.at(0).unicode() > 31 && !(text.at(0) >= u'0' && text.at(0) <= u'9')) {
            QApplication::beep();
            return true;
        }
    }
    // Moving to "Avbryt" skips the check, so a bad date cannot hold up a user who is cancelling; a
    // dialog no longer visible skips it too. The event still goes on to the base class, because
    // the edit needs its own FocusOut handling.
    if ((watched == daeDatumFom || watched == daeDatumTom) && event->type() == QEvent::FocusOut && !m_checking
        && isVisible() && focusWidget() != bbnCancel)
        CheckDateEdit(static_cast<QLineEdit *>(watched));
    return QDialog::eventFilter(watched, event);
}

// After a cancel the main form is left alone, since the ini file has not changed.
bool ShowJournalFilterDialog(TMainForm &mainForm)
{
    TFilterVisaDlg dialog(mainForm.Globals().IniFileName(), &mainForm);
    const bool stored = dialog.exec() == QDialog::Accepted;
    if (stored) mainForm.ReadJournalFilter();
    return stored;
}

} // namespace Ferbo

/*
 * Builds, reads and checks the entry boxes that make up an animal's identity. The readers answer
 * -1 for a box without a usable number and the setters blank a box for a value out of range, so
 * "nothing entered" survives a round trip. TIdDialog ties checks to the boxes: OnLeave registers
 * them, and accept runs the focused box's check before CloseChecks. The database look-ups throw
 * DbError when a statement fails, so a failure is not mistaken for "not found".
 */
#include "IdDialogParts.h"

#include "LeaveChecks.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "HerdDialogControls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace Dravell {

namespace IdDialog {

namespace {
// The first entry is recognised by its position; the others must be plain numbers, since they are
// converted with toInt and found again by their text.
const char *const kAssociations[] = {"SE", "1", "5", "7", "8", "9", "13", "14", "15", "16", "30", "33", "37"};
}

QComboBox *NewAssociationCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    for (const char *entry : kAssociations)
        combo->addItem(QString::fromLatin1(entry));
    combo->setCurrentIndex(0);
    return combo;
}

int Association(const QComboBox *combo)
{
    if (combo->currentIndex() < 0)
        return -1;
    if (combo->currentIndex() == 0)
        return 0;
    return combo->currentText().toInt();
}

void SelectAssociation(QComboBox *combo, int association)
{
    // Association 0 has no text "0" in the list, hence the special case. An unlisted number such
    // as 6 gives index -1, which Association reads back as -1.
    combo->setCurrentIndex(association == 0 ? 0 : combo->findText(QString::number(association)));
}

QLineEdit *NewNumberBox(QWidget *parent, int maxLength, const QString &extra)
{
    auto *box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    TNumberKeyFilter::Install(box, extra);
    return box;
}

int Value(const QLineEdit *box)
{
    bool ok = false;
    // The ok flag tells a typed "0", which is a value, from text that is no number.
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

void SetValue(QLineEdit *box, int value, int low, int high)
{
    box->setText(value >= low && value <= high ? QString::number(value) : QString());
}

bool LeaveYearBox(QLineEdit *box, const QDate &today)
{
    QString text = box->text().trimmed();
    if (text.isEmpty())
        return true;
    // ExpandYearText works on the string in place, so the typed text is kept for the message.
    const QString typed = text;
    bool accepted = true;
    if (!ExpandYearText(text)) {
        ShowMessageBox(QLatin1Char('\'') + typed + QStringLiteral("' är inte ett giltigt årtal!"), mtInformation, mbOK);
        accepted = false;
    } else {
        const int year = text.toInt();
        // Both ends are allowed: with today in 2024, 1950 and 2024 pass while 1949 and 2025 are
        // refused.
        if (year < 1950 || year > today.year()) {
            ShowMessageBox(QStringLiteral("Felaktigt årtal. Ange ett år mellan 1950 och ") + QString::number(today.year())
                               + QLatin1Char('.'),
                           mtError, mbOK);
            accepted = false;
        }
    }
    box->setText(text);
    return accepted;
}

int YearOfBox(const QLineEdit *box)
{
    const int year = Value(box);
    // The century is dropped: 1998 gives 98 and 2007 gives 7. The -1 is sorted out before the
    // remainder is taken.
    return year < 0 ? -1 : year % 100;
}

void SetYearBox(QLineEdit *box, int twoDigitYear)
{
    if (twoDigitYear < 0 || twoDigitYear > 99) {
        box->clear();
        return;
    }
    // Padded to two digits before widening, so 7 is handed on as "07".
    QString text = QStringLiteral("%1").arg(twoDigitYear, 2, 10, QLatin1Char('0'));
    ExpandYearText(text);
    box->setText(text);
}

namespace {
bool exists(const QSqlDatabase &herd, const QString &sql, const QVariant &value)
{
    QSqlQuery query(herd);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(query.lastError().text());
    query.addBindValue(value);
    if (!query.exec())
        throw DbError(query.lastError().text());
    // One row is enough for a yes; its contents are not read.
    return query.next();
}
} // namespace

bool RunningNumberInUse(const QSqlDatabase &herd, int number)
{
    // An animal with an exit date does not count, so its running number is free for another.
    // BirthIdentityExists has no such condition and counts departed animals too.
    return exists(herd, QStringLiteral("SELECT 1 FROM dv_indakt WHERE IDBONR = ? AND DAUTG IS NULL LIMIT 1"), number);
}

bool BirthIdentityExists(const QSqlDatabase &herd, const QString &fodId)
{
    return exists(herd, QStringLiteral("SELECT 1 FROM dv_indakt WHERE IDFODID = ? LIMIT 1"), fodId);
}

QString FieldName(const QString &caption)
{
    // Each '&' goes, but a colon only when it is the last character: "Ö&ronnummer:" becomes
    // "Öronnummer".
    QString name = caption;
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QFormLayout *NewBirthIdentityRows(QWidget *parent, QGroupBox *&group, QComboBox *&fFor, QLineEdit *&fBes,
                                  QLineEdit *&fOnr)
{
    // The boxes are children of the group and the group of the parent, so Qt deletes them; the
    // caller's pointers are for use only.
    group = new QGroupBox(QStringLiteral("Födelseidentitet"), parent);
    auto *form = new QFormLayout(group);
    fFor = NewAssociationCombo(group);
    fFor->setObjectName(QStringLiteral("cbFFor"));
    fBes = NewNumberBox(group, 6);
    fBes->setObjectName(QStringLiteral("EditFBes"));
    fOnr = NewNumberBox(group, 4);
    fOnr->setObjectName(QStringLiteral("EditFOnr"));
    form->addRow(QStringLiteral("SE/Förening:"), fFor);
    form->addRow(QStringLiteral("&Besättning:"), fBes);
    form->addRow(QStringLiteral("Ö&ronnummer:"), fOnr);
    return form;
}

} // namespace IdDialog

QDialogButtonBox *TIdDialog::NewEditButtons(QPushButton *&deleteButton, bool &deleted)
{
    auto *buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    deleteButton = buttons->addButton(QStringLiteral("&Radera"), QDialogButtonBox::ActionRole);
    deleteButton->setObjectName(QStringLiteral("DeleteBtn"));
    OKBtn->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TIdDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TIdDialog::reject);
    // The flag is captured by reference and must live as long as the button, as a member of the
    // dialog does. Calling QDialog::accept by name bypasses the override below.
    connect(deleteButton, &QPushButton::clicked, this, [this, &deleted] {
        deleted = true;
        QDialog::accept();
    });
    return buttons;
}

// CancelBtn is still null here and is looked at when a check is due, so a dialog may create its
// buttons later.
TIdDialog::TIdDialog(QWidget *parent) : QDialog(parent), m_leave(std::make_unique<TLeaveChecks>(this))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Leaving a box for "Avbryt" checks nothing.
    m_leave->SkipWhen = [this] { return CancelBtn && CancelBtn->hasFocus(); };
}

TIdDialog::~TIdDialog() = default;

void TIdDialog::OnLeave(QWidget *box, std::function<bool()> check) { m_leave->Add(box, std::move(check)); }

bool TIdDialog::RunLeaveCheck(QWidget *box) { return m_leave->Run(box); }

void TIdDialog::FocusBox(QWidget *box) { TLeaveChecks::FocusBack(box); }

void TIdDialog::accept()
{
    // Enter presses the default button without moving the focus, so the check of the box being
    // typed in has not run yet.
    if (!m_leave->LeaveFocused(OKBtn))
        return;
    if (!CloseChecks())
        return;
    QDialog::accept();
}

} // namespace Dravell

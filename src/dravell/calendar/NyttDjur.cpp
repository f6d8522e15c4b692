/*
 * Builds the entry form for a new animal, turns its boxes into values and decides whether the
 * input may be accepted. The constructor creates the widgets and fills both breed lists; after
 * that the widgets themselves hold the input, and the getters read them afresh at each call.
 * CloseChecks goes through those getters, first testing the numbers and then asking the herd
 * database about duplicates, and sets Accepted once everything has passed. Nothing is stored here.
 */
#include "NyttDjur.h"

#include "DataSetTable.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "YnkBer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

// The herd connection is kept as a member because the duplicate lookups need it later, while the
// common connection serves only to fill the breed lists during construction. The widgets get Qt
// parents, which delete them.
TNyttDjurDlg::TNyttDjurDlg(const QSqlDatabase &herd, const QSqlDatabase &common, QWidget *parent)
    : TIdDialog(parent), m_herd(herd)
{
    setObjectName(QStringLiteral("NyttDjurDlg"));
    setWindowTitle(QStringLiteral("Lägg till djur"));

    auto *identity = new QGroupBox(QStringLiteral("Födelseidentitet"), this);
    auto *form = new QFormLayout(identity);
    cbFFor = IdDialog::NewAssociationCombo(identity);
    cbFFor->setObjectName(QStringLiteral("cbFFor"));
    edtFBes = IdDialog::NewNumberBox(identity, 6);
    edtFBes->setObjectName(QStringLiteral("edtFBes"));
    edtFOnr = IdDialog::NewNumberBox(identity, 4);
    edtFOnr->setObjectName(QStringLiteral("edtFOnr"));
    edtFAar = IdDialog::NewNumberBox(identity, 4);
    edtFAar->setObjectName(QStringLiteral("edtFAar"));
    cbKoen = new QComboBox(identity);
    cbKoen->setObjectName(QStringLiteral("cbKoen"));
    cbKoen->addItems({QStringLiteral("Handjur"), QStringLiteral("Hondjur")});
    // Starts on "Hondjur", so GetKoen gives 2 until another choice is made.
    cbKoen->setCurrentIndex(1);
    form->addRow(QStringLiteral("SE/Förening:"), cbFFor);
    form->addRow(QStringLiteral("&Besättning:"), edtFBes);
    form->addRow(QStringLiteral("Ö&ronnummer:"), edtFOnr);
    form->addRow(QStringLiteral("&Födelseår:"), edtFAar);
    form->addRow(QStringLiteral("&Kön:"), cbKoen);

    auto *other = new QFormLayout;
    edtLopNr = IdDialog::NewNumberBox(this, 4);
    edtLopNr->setObjectName(QStringLiteral("edtLopNr"));
    cbRas1 = new QComboBox(this);
    cbRas1->setObjectName(QStringLiteral("cbRas1"));
    cbRas2 = new QComboBox(this);
    cbRas2->setObjectName(QStringLiteral("cbRas2"));
    other->addRow(QStringLiteral("&Löpnummer:"), edtLopNr);
    other->addRow(QStringLiteral("R&as:"), cbRas1);
    other->addRow(QStringLiteral("Ras &2:"), cbRas2);

    // The active breeds below 100 by their short names; the empty entry is no choice.
    for (QComboBox *combo : {cbRas1, cbRas2})
        combo->addItem(QString(), 0);
    TableDataSet breeds(common, MakeTableName(2, QStringLiteral("RASINS")));
    breeds.setIndexFieldNames(QStringLiteral("KDRAS"));
    breeds.OnFilterRecord = [](DataSet &row) {
        return row.value(QStringLiteral("KDAKTIV")).toBool() && row.value(QStringLiteral("KDRAS")).toInt() < 100;
    };
    breeds.setFiltered(true);
    breeds.open();
    // Breeds are appended after the empty entry, so real choices start at index 1, which breedOf
    // relies on. The breed code travels as item data; the short name is only shown.
    for (breeds.first(); !breeds.eof(); breeds.next())
        for (QComboBox *combo : {cbRas1, cbRas2})
            combo->addItem(breeds.value(QStringLiteral("BERASK")).toString(), breeds.value(QStringLiteral("KDRAS")).toInt());

    auto *buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    OKBtn->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TNyttDjurDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TNyttDjurDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(identity);
    layout->addLayout(other);
    layout->addWidget(buttons);

    // Today is read when the handler runs, not when it is connected, so a day set after
    // construction still counts.
    OnLeave(edtFAar, [this] { return IdDialog::LeaveYearBox(edtFAar, Today); });
    edtFBes->setFocus();
}

// Disabling the list stops the user but keeps the current choice, which GetKoen still returns.
void TNyttDjurDlg::SetSexLocked(bool locked) { cbKoen->setEnabled(!locked); }

QString TNyttDjurDlg::GetFodId() const
{
    return FormatFodId(GetFFor(), GetFBes(), GetFOnr(), GetFAar(), GetKoen());
}

int TNyttDjurDlg::GetFFor() const { return IdDialog::Association(cbFFor); }
int TNyttDjurDlg::GetFBes() const { return IdDialog::Value(edtFBes); }
int TNyttDjurDlg::GetFOnr() const { return IdDialog::Value(edtFOnr); }
int TNyttDjurDlg::GetFAar() const { return IdDialog::YearOfBox(edtFAar); }
// Index 0 becomes 1 and index 1 becomes 2, so the order of the entries in the list fixes the
// codes. No selection (-1) gives 0.
int TNyttDjurDlg::GetKoen() const { return cbKoen->currentIndex() < 0 ? 0 : cbKoen->currentIndex() + 1; }
int TNyttDjurDlg::GetLopNr() const { return IdDialog::Value(edtLopNr); }

// Index 0 is the empty entry and -1 means no selection; both give 0.
int TNyttDjurDlg::breedOf(const QComboBox *combo) const
{
    return combo->currentIndex() > 0 ? combo->currentData().toInt() : 0;
}

// Must be read together with GetRas2. Lists holding 3 and 5 give 3 and 5; 3 and empty give 0 and
// 3; empty and 5 give 0 and 5; both empty give 0 and 0.
int TNyttDjurDlg::GetRas1() const
{
    return breedOf(cbRas1) > 0 && breedOf(cbRas2) > 0 ? breedOf(cbRas1) : 0;
}

int TNyttDjurDlg::GetRas2() const
{
    return breedOf(cbRas2) > 0 ? breedOf(cbRas2) : breedOf(cbRas1);
}

bool TNyttDjurDlg::LopNrIsFree(int number) const
{
    return !IdDialog::RunningNumberInUse(m_herd, number);
}

// Stops at the first failure, shows one message for it and moves the focus to the box concerned.
bool TNyttDjurDlg::CloseChecks()
{
    if (GetFBes() < 1) {
        ShowRangeError(edtFBes->text(), QStringLiteral("Besättning"), QStringLiteral("1"), QStringLiteral("999999"), ftUnknown);
        FocusBox(edtFBes);
        return false;
    }
    if (GetFOnr() < 1) {
        ShowRangeError(edtFOnr->text(), QStringLiteral("Öronnummer"), QStringLiteral("1"), QStringLiteral("9999"), ftUnknown);
        FocusBox(edtFOnr);
        return false;
    }
    // Only a negative result is refused here, while the other number boxes refuse 0 as well.
    if (GetFAar() < 0) {
        ShowRangeError(edtFAar->text(), QStringLiteral("Födelseår"), QStringLiteral("1951"), QStringLiteral("2050"), ftUnknown);
        FocusBox(edtFAar);
        return false;
    }
    if (GetLopNr() < 1) {
        ShowRangeError(edtLopNr->text(), QStringLiteral("Löpnummer"), QStringLiteral("1"), QStringLiteral("9999"), ftUnknown);
        FocusBox(edtLopNr);
        return false;
    }
    // The lookups come last, so the identity is built from parts that have passed the tests above.
    // An exception from either one is shown as an error and refuses the input, since a number that
    // could not be looked up must not count as free.
    try {
        if (IdDialog::BirthIdentityExists(m_herd, GetFodId())) {
            ShowMessageBox(QStringLiteral("Ett djur med denna födelseidentitet finns redan!"), mtInformation, mbOK);
            FocusBox(cbFFor);
            return false;
        }
        if (!LopNrIsFree(GetLopNr())) {
            ShowMessageBox(QStringLiteral("Ett aktivt djur med detta löpnummer finns redan!"), mtInformation, mbOK);
            FocusBox(edtLopNr);
            return false;
        }
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return false;
    }
    // Reached only when every check has passed; the early returns leave Accepted untouched.
    Accepted = true;
    return true;
}

} // namespace Dravell

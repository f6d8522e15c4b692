/*
 * Asks for a new running number for one animal and lets it through only if it is at least 1 and
 * not in use in the herd database. The caller fills the dialog through SetFodId and SetLopNr;
 * CloseChecks then judges the typed number with GetLopNr and LopNrIsFree. Changed tells the caller
 * afterwards whether a number passed, and GetLopNr returns it.
 */
#include "ChLopNr.h"

#include "ExtUtils.h"
#include "Globals.h"
#include "YnkBer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

TChLopNrDlg::TChLopNrDlg(const QSqlDatabase &herd, QWidget *parent) : TIdDialog(parent), m_herd(herd)
{
    setObjectName(QStringLiteral("ChLopNrDlg"));
    setWindowTitle(QStringLiteral("Ändra löpnummer"));

    auto *identity = new QGroupBox(QStringLiteral("Födelseidentitet"), this);
    // Disabling the group disables every box inside it, so the identity boxes need no read-only
    // setting of their own.
    identity->setEnabled(false);
    auto *form = new QFormLayout(identity);
    cbFFor = IdDialog::NewAssociationCombo(identity);
    // No association is preselected, so an identity without a valid one shows an empty box, not
    // the first entry.
    cbFFor->setCurrentIndex(-1);
    edtFBes = new QLineEdit(identity);
    edtFOnr = new QLineEdit(identity);
    edtFAar = new QLineEdit(identity);
    cbKoen = new QComboBox(identity);
    cbKoen->addItems({QStringLiteral("Handjur"), QStringLiteral("Hondjur")});
    cbKoen->setCurrentIndex(-1);
    form->addRow(QStringLiteral("SE/Förening:"), cbFFor);
    form->addRow(QStringLiteral("Besättning:"), edtFBes);
    form->addRow(QStringLiteral("Öronnummer:"), edtFOnr);
    form->addRow(QStringLiteral("Födelseår:"), edtFAar);
    form->addRow(QStringLiteral("Kön:"), cbKoen);

    auto *numberRow = new QFormLayout;
    edtLopNr = IdDialog::NewNumberBox(this, 4);
    edtLopNr->setObjectName(QStringLiteral("EditLopNr"));
    numberRow->addRow(QStringLiteral("&Löpnummer:"), edtLopNr);

    auto *buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    OKBtn->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TChLopNrDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TChLopNrDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(identity);
    layout->addLayout(numberRow);
    layout->addWidget(buttons);
    edtLopNr->setFocus();
}

void TChLopNrDlg::SetFodId(const QString &fodId)
{
    // A part still at -1 after the split leaves its box untouched. Sex counts from 1 and the list
    // from 0: sex 2 selects index 1, "Hondjur".
    int association = -1, herd = -1, number = -1, year = -1, sex = -1;
    SplitFodId(fodId, association, herd, number, year, sex);
    if (association != -1)
        IdDialog::SelectAssociation(cbFFor, association);
    if (herd != -1)
        edtFBes->setText(QString::number(herd));
    if (number != -1)
        edtFOnr->setText(QString::number(number));
    if (year != -1)
        edtFAar->setText(QString::number(year));
    if (sex == 1 || sex == 2)
        cbKoen->setCurrentIndex(sex - 1);
}

void TChLopNrDlg::SetLopNr(int number) { edtLopNr->setText(QString::number(number)); }
int TChLopNrDlg::GetLopNr() const { return IdDialog::Value(edtLopNr); }

bool TChLopNrDlg::LopNrIsFree(int number) const { return !IdDialog::RunningNumberInUse(m_herd, number); }

bool TChLopNrDlg::CloseChecks()
{
    // Catches 0 as well as the -1 that stands for an empty or invalid box, so the database is not
    // asked about such values.
    if (GetLopNr() < 1) {
        ShowRangeError(edtLopNr->text(), QStringLiteral("Löpnummer"), QStringLiteral("1"), QStringLiteral("9999"), ftUnknown);
        FocusBox(edtLopNr);
        return false;
    }
    // The lookup can throw; the number then counts as not accepted, since nothing has shown that
    // it is free.
    try {
        if (!LopNrIsFree(GetLopNr())) {
            ShowMessageBox(QStringLiteral("Ett aktivt djur med detta löpnummer finns redan!"), mtInformation, mbOK);
            FocusBox(edtLopNr);
            return false;
        }
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return false;
    }
    // Reached only when both checks have passed, so a cancelled or refused dialog leaves Changed
    // false.
    Changed = true;
    return true;
}

} // namespace Dravell

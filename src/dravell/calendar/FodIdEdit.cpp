/*
 * Lets the user enter an animal's birth identity by hand or fetch it from the herd by running
 * number. Leaving the number box runs searchExit, which filters m_animals and looks for a fitting
 * animal; showCurrent then copies the current row into the identity boxes. The step buttons move
 * through the same filtered rows. WantedSex and OwnLopNr steer the search and are read anew each
 * time, and CloseChecks tests what the boxes hold in the end, whether typed or fetched.
 */
#include "FodIdEdit.h"

#include "DataSetTable.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "YnkBer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

TFodIdEditDlg::TFodIdEditDlg(const QSqlDatabase &herd, QWidget *parent) : TIdDialog(parent)
{
    setObjectName(QStringLiteral("FodIdEditDlg"));

    auto *search = new QGroupBox(QStringLiteral("Sök"), this);
    auto *searchRow = new QHBoxLayout(search);
    edtLopNr = IdDialog::NewNumberBox(search, 4);
    edtLopNr->setObjectName(QStringLiteral("EditLopNr"));
    PriorBtn = new QPushButton(QStringLiteral("Föregående"), search);
    PriorBtn->setObjectName(QStringLiteral("PriorBtn"));
    NextBtn = new QPushButton(QStringLiteral("Nästa"), search);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    lblUtg = new QLabel(QStringLiteral("Utg"), search);
    lblUtg->setObjectName(QStringLiteral("lblUtg"));
    // The caption's access key leads to its box; without a buddy Qt would show the "&".
    auto *lopNrLabel = new QLabel(QStringLiteral("&Löpnummer:"), search);
    lopNrLabel->setBuddy(edtLopNr);
    searchRow->addWidget(lopNrLabel);
    searchRow->addWidget(edtLopNr);
    searchRow->addWidget(PriorBtn);
    searchRow->addWidget(NextBtn);
    searchRow->addWidget(lblUtg);
    // The navigator takes no focus, so stepping does not search again.
    PriorBtn->setFocusPolicy(Qt::NoFocus);
    NextBtn->setFocusPolicy(Qt::NoFocus);
    // Hidden until a search has run; showCurrent then decides from the filtered rows what is
    // visible.
    PriorBtn->hide();
    NextBtn->hide();
    lblUtg->hide();

    QGroupBox *identity = nullptr;
    QFormLayout *form = IdDialog::NewBirthIdentityRows(this, identity, cbFFor, edtFBes, edtFOnr);
    edtFAar = IdDialog::NewNumberBox(identity, 4);
    edtFAar->setObjectName(QStringLiteral("EditFAar"));
    form->addRow(QStringLiteral("&Födelseår:"), edtFAar);

    QDialogButtonBox *buttons = NewEditButtons(DeleteBtn, Deleted);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(identity);
    layout->addWidget(buttons);

    // The search runs over the herd's animals in identity order; the running number
    // searched for is the filter, kept while the dialog is open.
    m_animals = std::make_unique<TableDataSet>(herd, MakeTableName(2, QStringLiteral("INDAKT")));
    m_animals->setIndexFieldNames(QStringLiteral("IDFODID"));
    // The filter reads m_search for each row it tests, so a new search only has to change that
    // number. It has no effect until searchExit switches filtering on.
    m_animals->OnFilterRecord = [this](DataSet &row) { return row.value(QStringLiteral("IDBONR")).toInt() == m_search; };
    m_animals->open();
    // Stepping visits the rows with the searched number without the search's tests for sex and
    // exit, so an exited animal can come up; showCurrent marks it with lblUtg.
    connect(PriorBtn, &QPushButton::clicked, this, [this] {
        m_animals->prior();
        showCurrent();
    });
    connect(NextBtn, &QPushButton::clicked, this, [this] {
        m_animals->next();
        showCurrent();
    });

    OnLeave(edtLopNr, [this] { return searchExit(); });
    OnLeave(edtFAar, [this] { return IdDialog::LeaveYearBox(edtFAar, Today); });
    edtLopNr->setFocus();
}

// Defined here because deleting m_animals needs the complete type of TableDataSet.
TFodIdEditDlg::~TFodIdEditDlg() = default;

void TFodIdEditDlg::SetFFor(int association) { IdDialog::SelectAssociation(cbFFor, association); }
// The limits here and for the ear number are the ones CloseChecks names in its messages.
void TFodIdEditDlg::SetFBes(int herd) { IdDialog::SetValue(edtFBes, herd, 1, 999999); }
void TFodIdEditDlg::SetFOnr(int number) { IdDialog::SetValue(edtFOnr, number, 1, 9999); }
void TFodIdEditDlg::SetFAar(int twoDigitYear) { IdDialog::SetYearBox(edtFAar, twoDigitYear); }
int TFodIdEditDlg::GetFFor() const { return IdDialog::Association(cbFFor); }
int TFodIdEditDlg::GetFBes() const { return IdDialog::Value(edtFBes); }
int TFodIdEditDlg::GetFOnr() const { return IdDialog::Value(edtFOnr); }
int TFodIdEditDlg::GetFAar() const { return IdDialog::YearOfBox(edtFAar); }
int TFodIdEditDlg::GetLopNr() const { return IdDialog::Value(edtLopNr); }

// Returns false when the number is refused. A negative value counts as nothing to search for and
// leaves the identity boxes as they are.
bool TFodIdEditDlg::searchExit()
{
    const int number = GetLopNr();
    if (number < 0)
        return true;
    if (number == 0) {
        ShowRangeError(edtLopNr->text(), QStringLiteral("Löpnummer"), QStringLiteral("1"), QStringLiteral("9999"), ftUnknown);
        return false;
    }
    // Refused before m_search changes, so the rows of the previous search stay in place.
    if (number == OwnLopNr) {
        ShowMessageBox(QStringLiteral("Löpnummer '") + QString::number(number) + QStringLiteral("' är inte tillåtet!"),
                       mtInformation, mbOK);
        edtLopNr->clear();
        return false;
    }
    // Must be set before filtering is switched on, since the filter compares with it.
    m_search = number;
    m_animals->setFiltered(true);
    // Rows come in IDFODID order and the first one of the wanted sex that has not left is taken.
    // If the first of three has left and the second is of the other sex, the third is chosen; 0
    // means none fits.
    int found = 0;
    for (m_animals->first(); !m_animals->eof(); m_animals->next()) {
        if (FodIdSex(m_animals->value(QStringLiteral("IDFODID")).toString()) == WantedSex
            && !m_animals->value(QStringLiteral("KDPAUTG")).toBool()) {
            found = m_animals->recNo();
            break;
        }
    }
    // Without a fit the loop has run past the end, so the cursor is put back on the last row. That
    // row is then shown along with the message, although the number is refused.
    if (found > 0)
        m_animals->setRecNo(found);
    else if (!m_animals->isEmpty())
        m_animals->last();
    showCurrent();
    if (found > 0)
        return true;
    ShowMessageBox(QStringLiteral("Det finns inget ") + (WantedSex == 1 ? QStringLiteral("handjur") : QStringLiteral("hondjur"))
                       + QStringLiteral(" med löpnummer '") + QString::number(number) + QStringLiteral("' !"),
                   mtInformation, mbOK);
    edtLopNr->clear();
    return false;
}

void TFodIdEditDlg::showCurrent()
{
    const bool several = m_animals->recordCount() > 1;
    PriorBtn->setVisible(several);
    NextBtn->setVisible(several);
    // With no rows the identity boxes keep their contents, as there is nothing to copy.
    if (m_animals->isEmpty()) {
        lblUtg->hide();
        return;
    }
    // The sex is split off only because SplitFodId delivers it; the search has already tested it
    // with FodIdSex.
    int association = -1, herd = -1, number = -1, year = -1, sex = -1;
    SplitFodId(m_animals->value(QStringLiteral("IDFODID")).toString(), association, herd, number, year, sex);
    SetFFor(association);
    SetFBes(herd);
    SetFOnr(number);
    SetFAar(year);
    lblUtg->setVisible(m_animals->value(QStringLiteral("KDPAUTG")).toBool());
}

// Tests herd, ear number and year in that order and stops at the first failure, so the user gets
// one message at a time with the focus in the box concerned. The association is not tested.
bool TFodIdEditDlg::CloseChecks()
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
    // Only a negative year counts as missing, unlike the boxes above where 0 is refused too: in
    // two-digit years 0 is a real year.
    if (GetFAar() < 0) {
        ShowMessageBox(QStringLiteral("Födelseår måste anges!"), mtInformation, mbOK);
        FocusBox(edtFAar);
        return false;
    }
    return true;
}

} // namespace Dravell

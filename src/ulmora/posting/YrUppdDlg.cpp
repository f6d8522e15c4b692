/*
 * Builds the dialog in which the user picks the milk data for a posting; the answer is read from
 * its public buttons and ImportTimeIndex. The constructor lays out the controls, enables only the
 * kinds of data the caller says are waiting and presets a choice. After that each change of the
 * data buttons runs rbnMjkAvkClick, which opens or closes the time group. OK and Avbryt only end
 * the dialog with accept or reject; nothing is stored here.
 */
#include "YrUppdDlg.h"

#include "LumoHtmlHelp.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Ulmora {

namespace {
// The help page of the posting.
constexpr int kPostingHelpContext = 1;
} // namespace

TYrUppdDlg::TYrUppdDlg(bool sevenDayRows, bool individualRows, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("YrUppdDlg"));
    setWindowTitle(QStringLiteral("Uppdatera Ferbo/Flinta"));
    grpUse = new QGroupBox(QStringLiteral("Använd:"), this);
    rbnMjk7Dygn = new QRadioButton(QStringLiteral("Senaste 7-dygnsmedeltal"), grpUse);
    rbnMjk7Dygn->setObjectName(QStringLiteral("rbnMjk7Dygn"));
    rbnMjkInd = new QRadioButton(QStringLiteral("Individuella mjölkningstillfällen"), grpUse);
    rbnMjkInd->setObjectName(QStringLiteral("rbnMjkInd"));
    auto *useLayout = new QVBoxLayout(grpUse);
    useLayout->addWidget(rbnMjk7Dygn);
    useLayout->addWidget(rbnMjkInd);

    rdgImportTime = new QGroupBox(QStringLiteral("Överföring efter:"), this);
    rdgImportTime->setObjectName(QStringLiteral("rdgImportTime"));
    rbnEvening = new QRadioButton(QStringLiteral("Kvällsmjölk"), rdgImportTime);
    rbnMorning = new QRadioButton(QStringLiteral("Morgonmjölk"), rdgImportTime);
    auto *timeLayout = new QVBoxLayout(rdgImportTime);
    timeLayout->addWidget(rbnEvening);
    timeLayout->addWidget(rbnMorning);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(kPostingHelpContext); });
    Help::BindF1(this, kPostingHelpContext);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    auto *choices = new QVBoxLayout;
    choices->addWidget(grpUse);
    choices->addWidget(rdgImportTime);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons);

    // The 7-day averages win when both kinds are offered; with neither, no data button is checked.
    rbnMjk7Dygn->setEnabled(sevenDayRows);
    rbnMjkInd->setEnabled(individualRows);
    if (sevenDayRows)
        rbnMjk7Dygn->setChecked(true);
    else if (individualRows)
        rbnMjkInd->setChecked(true);
    rbnEvening->setChecked(true);
    // Connected after the presets, so the direct call below is what sets the time group for the
    // first state.
    connect(rbnMjk7Dygn, &QRadioButton::toggled, this, &TYrUppdDlg::rbnMjkAvkClick);
    connect(rbnMjkInd, &QRadioButton::toggled, this, &TYrUppdDlg::rbnMjkAvkClick);
    rbnMjkAvkClick();
}

// The buttons are read even while the time group is closed, so the index counts only when the
// individual milkings are chosen.
int TYrUppdDlg::ImportTimeIndex() const { return rbnMorning->isChecked() ? 1 : 0; }

void TYrUppdDlg::rbnMjkAvkClick() { rdgImportTime->setEnabled(rbnMjkInd->isChecked()); }

} // namespace Ulmora

/*
 * Asks where test milking results come from and which yields to take, then runs the update. The
 * constructor sets the buttons from the saved options, and a click goes through GroupClick, which
 * stores the choice and lets applyRules adjust the visible groups. OK first fetches from the
 * handheld if that is chosen, then hands the result file to TIsoUppdDlg. A failure in either step
 * leaves the dialog open for another try.
 */
#include "IsoImport.h"

#include "DeviceLink.h"
#include "DialogButtonRow.h"
#include "EmmCom.h"
#include "IniFile.h"
#include "IsoUppd.h"
#include "Main.h"
#include "Ovriga.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// Hands the two buttons back through the reference parameters. As children of the same group box
// they exclude each other, so no button group is needed.
QGroupBox *isoImportGroup(QWidget *parent, const char *name, const QString &title, QRadioButton *&first,
                          const QString &firstText, QRadioButton *&second, const QString &secondText)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    first = new QRadioButton(firstText, group);
    second = new QRadioButton(secondText, group);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

const QString kMjkOverHand = QStringLiteral("MjkOverHand");
const QString kMjkOverDygn = QStringLiteral("MjkOverDygn");
const QString kMjkOverMo = QStringLiteral("MjkOverMo");

} // namespace

TIsoImportDlg::TIsoImportDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IsoImportDlg"));
    setWindowTitle(QStringLiteral("Hämta provmjölkningsdata"));
    rgpFrom = isoImportGroup(this, "rgpFrom", QStringLiteral("Överföring från"), rbnEquipment,
                             QStringLiteral("Elektronisk mjölkutrustning (Vestrak)"), rbnHandheld,
                             QStringLiteral("Handdator"));
    rgpYield = isoImportGroup(this, "rgpYield", QStringLiteral("Överför"), rbnMean,
                              QStringLiteral("Senaste 7-dygnsmedeltal"), rbnIndividual,
                              QStringLiteral("Individuella mjölkningstillfällen"));
    rgpTime = isoImportGroup(this, "rgpTime", QStringLiteral("Överföring efter"), rbnEvening,
                             QStringLiteral("Kvällsmjölk"), rbnMorning, QStringLiteral("Morgonmjölk"));
    QHBoxLayout *buttons = OkCancelButtonRow(this, bbnOk, bbnCancel);
    auto *layout = new QVBoxLayout(this);
    for (QGroupBox *group : {rgpFrom, rgpYield, rgpTime})
        layout->addWidget(group);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The options as the main window read them at start and the clicks since wrote them.
    bool hand = false, dygn = false, mo = true;
    // The main window's values win over the ini file, because GroupClick updates them even when
    // saving to the file fails. With neither at hand the defaults above stand and the result file
    // name stays empty.
    if (MainForm) {
        hand = MainForm->MjkOverHand;
        dygn = MainForm->MjkOverDygn;
        mo = MainForm->MjkOverMo;
        ResultFile = MainForm->Ovriga.ImpSokvag;
    } else if (Globals) {
        IniFile ini(Globals->IniFileName());
        hand = ini.ReadBoolNonZero(Ovriga::Section, kMjkOverHand, false);
        dygn = ini.ReadBoolNonZero(Ovriga::Section, kMjkOverDygn, false);
        mo = ini.ReadBoolNonZero(Ovriga::Section, kMjkOverMo, true);
        ResultFile = ReadOvrigaSettings(Globals->IniFileName(), Globals->DataPath()).ImpSokvag;
    }
    (hand ? rbnHandheld : rbnEquipment)->setChecked(true);
    (dygn ? rbnIndividual : rbnMean)->setChecked(true);
    (mo ? rbnMorning : rbnEvening)->setChecked(true);
    // Runs once by hand, since setting the buttons from code does not emit clicked and the groups
    // would otherwise not match the source.
    applyRules();

    // clicked is used rather than toggled so that only the user's own clicks are stored. The
    // buttons applyRules ticks by itself leave the saved options as they were.
    for (QGroupBox *group : {rgpFrom, rgpYield, rgpTime})
        for (QRadioButton *button : group->findChildren<QRadioButton *>())
            connect(button, &QRadioButton::clicked, this, [this, group] { GroupClick(group); });
    connect(bbnOk, &QPushButton::clicked, this, &TIsoImportDlg::bbnOkClick);
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TIsoImportDlg::applyRules()
{
    if (rbnHandheld->isChecked()) {
        // The handheld records the individual milkings; neither choice applies to it.
        rgpYield->setVisible(false);
        rgpTime->setVisible(false);
        // The hidden buttons are still read by bbnOkClick, so they must hold values that fit the
        // handheld: individual milkings, and false for the morning option.
        rbnIndividual->setChecked(true);
        rbnEvening->setChecked(true);
        return;
    }
    rgpYield->setVisible(true);
    // The evening or morning choice has a meaning only for individual milkings, so it is hidden
    // while the seven-day mean is chosen.
    rgpTime->setVisible(rbnIndividual->isChecked());
}

void TIsoImportDlg::GroupClick(QGroupBox *group)
{
    // A row ties a group to its ini key, its main window field and the button that stands for
    // true. Ticking rbnMorning thus stores true under MjkOverMo, and ticking rbnEvening stores
    // false.
    const struct {
        QGroupBox *group;
        const QString &key;
        QRadioButton *second;
        bool TMainForm::*field;
    } keys[] = {{rgpFrom, kMjkOverHand, rbnHandheld, &TMainForm::MjkOverHand},
                {rgpYield, kMjkOverDygn, rbnIndividual, &TMainForm::MjkOverDygn},
                {rgpTime, kMjkOverMo, rbnMorning, &TMainForm::MjkOverMo}};
    for (const auto &k : keys) {
        if (k.group != group)
            continue;
        const bool on = k.second->isChecked();
        // The field in memory is set before the file is tried, so a failed write does not lose the
        // choice while the program runs.
        if (MainForm)
            (*MainForm).*k.field = on;
        try {
            if (Globals)
                IniFile(Globals->IniFileName()).WriteBool(Ovriga::Section, k.key, on);
        } catch (const std::exception &) {
            // The choice still holds for this fetch.
        }
    }
    applyRules();
}

void TIsoImportDlg::bbnOkClick()
{
    const bool handheld = rbnHandheld->isChecked();
    if (handheld) {
        // Starts as an error text, and only a success code from the handheld empties it, so a call
        // that throws is treated as a failed fetch.
        QString text = QStringLiteral("Okänt fel");
        try {
            HandheldResultText(ReceiveFromDHFile(ResultFile, 0), text);
        } catch (...) {
            // A failing device call keeps "Okänt fel".
        }
        if (!text.isEmpty()) {
            ShowDeviceMessage(QStringLiteral("Hämtningen misslyckades: ") + text, mtError, mbOK);
            return;
        }
    }
    TIsoUppdDlg update(this);
    // Must be set before ReadAdisFile, which copies it into the update it runs.
    update.AfterRow = AfterRow;
    int largest = 0;
    // The buttons are read at this point, after applyRules has forced them for the handheld. On
    // false the method returns without accepting, and LargestMilkings keeps its earlier value.
    if (!update.ReadAdisFile(ResultFile, handheld, rbnIndividual->isChecked(), rbnMorning->isChecked(), HandheldYields,
                             largest))
        return;
    // The progress window was opened by the update and would otherwise stay on screen behind the
    // messages until this method ends.
    update.hide();
    m_largest = largest;
    ShowDeviceMessage(QStringLiteral("Hämtningen är avslutad!"), mtInformation, mbOK);
    ShowSkippedLines(update.SkippedLines);
    accept();
}

} // namespace Flinta

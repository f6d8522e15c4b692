/*
 * Lets the user tick males, females or both before an animal list goes to the weighing indicator.
 * The caller fills the ticks with ReadSettings before the dialog is shown. Once the dialog is
 * accepted, it takes the filter from ChosenSex and keeps the ticks with WriteSettings. The buttons
 * only accept or reject, so nothing is saved by the dialog itself.
 */
#include "ExportWM.h"

#include "DialogButtonRow.h"
#include "Globals.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "TextRoom.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Flinta {

namespace {

const QString kExportWMSection = QStringLiteral("ExportWM");
// The weighing window's help page covers the exchange with the indicator.
constexpr int kExportWMHelpContext = 103;

} // namespace

TExportWMDlg::TExportWMDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportWMDlg"));
    setWindowTitle(QStringLiteral("Sänd vägningsunderlag "));
    gbxSelectKoen = new QGroupBox(QStringLiteral("Överför till vågdator"), this);
    gbxSelectKoen->setObjectName(QStringLiteral("gbxSelectKoen"));
    chkHandjur = new QCheckBox(QStringLiteral("Handjur"), gbxSelectKoen);
    chkHandjur->setObjectName(QStringLiteral("chkHandjur"));
    chkHondjur = new QCheckBox(QStringLiteral("Hondjur"), gbxSelectKoen);
    chkHondjur->setObjectName(QStringLiteral("chkHondjur"));
    auto *sexes = new QVBoxLayout(gbxSelectKoen);
    sexes->addWidget(chkHandjur);
    sexes->addWidget(chkHondjur);
    FitWidthToTitle(this);
    QHBoxLayout *buttons = OkCancelButtonRow(this, bbnOk, bbnCancel);
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    bbnHelp->setObjectName(QStringLiteral("bbnHelp"));
    buttons->addWidget(bbnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbxSelectKoen);
    layout->addLayout(buttons);
    connect(bbnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(kExportWMHelpContext); });
}

int TExportWMDlg::ChosenSex() const
{
    // Two equal ticks mean no limit, so unticking both sends the same animals as ticking both.
    // isHidden is true only for a group hidden on its own account, so the answer still holds after
    // the dialog has closed, when isVisible would be false.
    if (gbxSelectKoen->isHidden() || chkHandjur->isChecked() == chkHondjur->isChecked())
        return 0;
    return chkHandjur->isChecked() ? 1 : 2;
}

void TExportWMDlg::ReadSettings()
{
    // These defaults stand when there are no globals or the ini file throws before a value is
    // read.
    bool males = true, females = true;
    if (Globals) {
        try {
            IniFile ini(Globals->IniFileName());
            males = ini.ReadBoolNonZero(kExportWMSection, QStringLiteral("Handjur"), true);
            females = ini.ReadBoolNonZero(kExportWMSection, QStringLiteral("Hondjur"), true);
        } catch (const std::exception &) {
        }
    }
    chkHandjur->setChecked(males);
    chkHondjur->setChecked(females);
}

void TExportWMDlg::WriteSettings() const
{
    if (!Globals)
        return;
    // Errors are not caught here as they are in ReadSettings, so the caller decides whether a
    // failed save matters.
    IniFile ini(Globals->IniFileName());
    ini.WriteBool(kExportWMSection, QStringLiteral("Handjur"), chkHandjur->isChecked());
    ini.WriteBool(kExportWMSection, QStringLiteral("Hondjur"), chkHondjur->isChecked());
}

} // namespace Flinta

/*
 * Shows two check boxes filled from the stored settings and writes them back on OK. The hint
 * switch lives in the program's ini file, the backup choice behind the Tavo settings object. The
 * constructor only reads, so closing with Cancel writes nothing; accept does the writing and
 * closes the dialog only when no TavoError was thrown.
 */
#include "UlmOvrInstDlg.h"

#include "Errors.h"
#include "HostServices.h"
#include "IniFile.h"
#include "OkCancelRow.h"
#include "Ovrinst.h"
#include "TavoDef.h"
#include "UlmGlobals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ulmora {

TOvrInstDlg::TOvrInstDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setWindowTitle(QStringLiteral("Övrigt inställningar "));
    grpGeneral = new QGroupBox(QStringLiteral("Allmänt"), this);
    chbHints = new QCheckBox(QStringLiteral("&Visa förklaringstext"), grpGeneral);
    chbHints->setObjectName(QStringLiteral("chbHints"));
    (new QVBoxLayout(grpGeneral))->addWidget(chbHints);
    grpBackup = new QGroupBox(QStringLiteral("Säkerhetskopiering"), this);
    chbBackupService = new QCheckBox(QStringLiteral("&Kopiera till server hos Fenolk"), grpBackup);
    chbBackupService->setObjectName(QStringLiteral("chbBackupService"));
    (new QVBoxLayout(grpBackup))->addWidget(chbBackupService);

    QHBoxLayout *buttons = NewOkCancelRow(this, OKBtn, CancelBtn);
    CancelBtn->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpGeneral);
    layout->addWidget(grpBackup);
    layout->addLayout(buttons);

    // Without a stored Hints value the box starts ticked, as true is the default.
    chbHints->setChecked(IniFile(m_globals.IniFileName()).ReadBool(TGlobals::SectionOther, QStringLiteral("Hints"), true));
    chbBackupService->setChecked(m_globals.Tavo().GetBackupServiceEnabled());
}

void TOvrInstDlg::accept()
{
    try {
        IniFile(m_globals.IniFileName()).WriteBool(TGlobals::SectionOther, QStringLiteral("Hints"), chbHints->isChecked());
        SetApplicationShowHint(chbHints->isChecked());
        // Comes after the write, so that the reading finds the new value in the file.
        m_globals.ReadSettings();
        m_globals.Tavo().SetBackupServiceEnabled(chbBackupService->isChecked());
    } catch (const TavoError &e) {
        Host::ShowMessageBox(QStringLiteral("Inställningarna kunde inte sparas.\n") + e.message(), QString(),
                             Host::MbOk | Host::MbIconError);
        // Skipping QDialog::accept keeps the dialog open for another try. Steps finished before
        // the one that threw stay in effect.
        return;
    }
    QDialog::accept();
}

} // namespace Ulmora

// The test-milking window's exchange with the handheld recorder: "S&änd..." sends the cow
// list with its bottle numbers, "Hä&mta..." fetches the results and reads them into the
// test (ExportDH.h, IsoImport.h).
#include "DbDef.h"
#include "DeviceLink.h"
#include "ExportDH.h"
#include "Globals.h"
#include "IsoImport.h"
#include "Main.h"
#include "Regprmdivn.h"

#include <QCheckBox>

namespace Flinta {

void TRegPrmDivDlg::bbnExportClick()
{
    try {
        m_prm->uteMjolk.checkBrowseMode();
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
        return;
    }
    if (m_prm->LoadHeader().Created != QDate::currentDate() &&
        ShowDeviceMessage(QStringLiteral("Underlag är inte skapat idag!\r\rVill du avbryta?"), mtConfirmation,
                          mbYesNo) == mrYes)
        return;
    TExportDHDlg dialog(this);
    dialog.chkMjkFrDh->setChecked(m_prm->HandheldYields);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The box is the test's handheld-yield flag, saved with the header.
    m_prm->HandheldYields = dialog.chkMjkFrDh->isChecked();
    chkMjkFrDh->setChecked(m_prm->HandheldYields);
    saveHeader();
    QString text;
    try {
        text = SendToHandheld(m_globals.Db().HerdConnection(), m_globals.DataPath(), m_prm->Method,
                              m_prm->HandheldYields, m_globals.Association + u'-' + m_globals.Herd);
    } catch (const std::exception &error) {
        text = QString::fromUtf8(error.what());
    }
    if (text.isEmpty())
        ShowDeviceMessage(QStringLiteral("Sändningen är klar"), mtInformation, mbOK);
    else
        ShowDeviceMessage(QStringLiteral("Sändningen misslyckades: ") + text, mtError, mbOK);
}

void TRegPrmDivDlg::bbnImportClick()
{
    try {
        m_prm->uteMjolk.checkBrowseMode();
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), nullptr);
        return;
    }
    saveHeader();
    TIsoImportDlg dialog(this);
    dialog.HandheldYields = m_prm->HandheldYields;
    if (dialog.exec() == QDialog::Accepted) {
        try {
            // The test as the fetch left it: its rows and the tank bottles of its header.
            m_prm->Open();
            TPrmHeader header = m_prm->LoadHeader();
            const TPrmHeader shown = HeaderFromControls();
            header.DateText = shown.DateText;
            header.Reporter = shown.Reporter;
            if (m_prm->Prepare0())
                m_prm->WriteStatus(psReport);
            if (dialog.LargestMilkings() > 2)
                header.ThreeMilkings = true;
            ShowHeader(header);
            chkKdProv3ggr->setEnabled(false);
            saveHeader();
            ApplyRules();
        } catch (const std::exception &error) {
            showError(QString::fromUtf8(error.what()), nullptr);
        }
    }
    ShowCounts();
}

} // namespace Flinta

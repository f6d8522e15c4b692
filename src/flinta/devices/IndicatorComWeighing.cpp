// The weighing window's exchange with the weighing indicator: "S&änd..." sends the
// present animals (wmin.txt), "Hä&mta..." fetches the weighings (wmout.txt) and stores
// them with their queue rows (IndicatorComExchange.h).
#include "Clock.h"
#include "DbDef.h"
#include "DeviceLink.h"
#include "ExportWM.h"
#include "IndicatorCom.h"
#include "IndicatorComExchange.h"
#include "Main.h"
#include "Regvmh.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSaveFile>

namespace Flinta {

void TRegVMHDlg::LookupAnimalState(const QString &association, qlonglong herdNo, int earNo, QString &kdaktiv,
                                   int &kdkoen, int &idfaar)
{
    // The namespace must be written out, because the method's own name hides the free function
    // with the same name.
    Flinta::LookupAnimalState(m_db.HerdConnection(), association, herdNo, earNo, kdaktiv, kdkoen, idfaar);
}

void TRegVMHDlg::prepareExchange()
{
    emptyIdentity();
    fillIdentityLists();
    // Lets waiting events, repaints among them, run before the dialog or the device call takes
    // over.
    QApplication::processEvents();
}

QString TRegVMHDlg::exchangeFile(const QString &name) const
{
    const QString folder = Globals ? Globals->HerdPath() : QString();
    // Creates the folder if needed, since neither QSaveFile nor a plain file write makes missing
    // directories.
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

void TRegVMHDlg::bbnExportClick()
{
    prepareExchange();
    TExportWMDlg dialog(this);
    dialog.ReadSettings();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The widgets are still alive after exec returns, so the choice can be read from the closed
    // dialog.
    const int sex = dialog.ChosenSex();
    try {
        dialog.WriteSettings();
    } catch (const std::exception &) {
        // The choice still holds for this send.
    }
    const QString file = exchangeFile(QStringLiteral("wmin.txt"));
    // The text carries the outcome: it starts as an error, and only a success code from the device
    // empties it. An exception at any step therefore ends as a failure.
    QString text = QStringLiteral("Okänt fel");
    try {
        const QByteArray bytes = IndicatorInFileBytes(m_db.HerdConnection(), sex);
        // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
        // leaves an earlier wmin.txt whole. The indicator is called only after commit, when the
        // complete list lies under its final name.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            text = QStringLiteral("Kan inte skriva filen %1").arg(QDir::toNativeSeparators(file));
        else
            IndicatorResultText(IndicatorSendFile(file, 0), text);
    } catch (...) {
        // A failing call keeps "Okänt fel".
    }
    if (text.isEmpty())
        ShowDeviceMessage(QStringLiteral("Sändningen är klar"), mtInformation, mbOK);
    else
        ShowDeviceMessage(QStringLiteral("Sändningen misslyckades: ") + text, mtError, mbOK);
}

void TRegVMHDlg::bbnImportClick()
{
    prepareExchange();
    const QString file = exchangeFile(QStringLiteral("wmout.txt"));
    QString text = QStringLiteral("Okänt fel");
    try {
        // With the setting off, code 0 stands in for the device's answer. It gives an empty text,
        // and the wmout.txt already in the folder is read.
        IndicatorResultText(ReadFromIndicatorEnabled() ? IndicatorReceiveFile(file, 0) : 0, text);
    } catch (...) {
        // A failing call keeps "Okänt fel".
    }
    if (!text.isEmpty()) {
        ShowDeviceMessage(QStringLiteral("Hämtningen misslyckades: ") + text, mtError, mbOK);
        return;
    }
    TIndicatorFetch fetch;
    try {
        fetch = ReadIndicatorWeighings(m_db.HerdConnection(), file, Clock::Today());
    } catch (const std::exception &error) {
        // Nothing of the file was stored.
        ShowDeviceMessage(QString::fromUtf8(error.what()), mtError, mbOK);
        // The history is shown again on this path as well as after a successful fetch, though not
        // when the transfer itself failed.
        ShowHistory();
        return;
    }
    ShowDeviceMessage(QStringLiteral("Hämtningen är klar"), mtInformation, mbOK);
    // The transfer and the storing are reported apart, because a fetch can succeed while none of
    // its lines could be used.
    ShowDeviceMessage(fetch.Stored == 0 ? QStringLiteral("Inga vägningar inlästa!")
                                        : QString::number(fetch.Stored) + QStringLiteral(" vägningar inlästa!"),
                      mtInformation, mbOK);
    ShowSkippedLines(fetch.Skipped);
    ShowHistory();
}

} // namespace Flinta

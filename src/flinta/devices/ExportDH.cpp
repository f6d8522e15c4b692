/*
 * Builds the handheld's cow list from the herd database, writes it to disk and sends it with a
 * device profile, giving back a text that is empty on success. The dialog only collects the yield
 * choice and a confirmation; its caller does the sending after the dialog is accepted. The list
 * must be on disk before the device call, since only its path is passed on.
 */
#include "ExportDH.h"

#include "BoundQuery.h"
#include "DeviceLink.h"
#include "DialogButtonRow.h"
#include "EmmCom.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "TextRoom.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace Flinta {

QString HandheldProfileName(int method, bool handheldYields)
{
    static const char *const names[3][2] = {
        {"Sverige Handheld No Yield.ini", "Sverige Handheld Normal.ini"},
        {"Sverige Handheld Autoglas No Yield.ini", "Sverige Handheld Autoglas.ini"},
        {"Sverige EZI No Yield.ini", "Sverige EZI Normal.ini"},
    };
    // The method picks the row and the yield flag the column. A method outside 0 to 2 takes the
    // nearest row, so 5 is treated as 2 and -1 as 0.
    return QString::fromLatin1(names[std::clamp(method, 0, 2)][handheldYields ? 1 : 0]);
}

QByteArray HandheldInFileBytes(const QSqlDatabase &herd)
{
    // The rowid settles the order of rows with the same barn number, so repeated sends give the
    // same file.
    QSqlQuery rows =
        SelectBound(herd, QStringLiteral("SELECT IDBONR, IDKOPPNR FROM yr_mjolk WHERE KDKOPP <> 0 ORDER BY IDBONR, rowid"));
    const auto digits = [](const QVariant &value) {
        return value.isNull() ? QStringLiteral("0000") : PadLeftZeros(QString::number(qlonglong(value.toDouble())), 4);
    };
    QByteArray bytes;
    // Barn number 12 with bottle 305 becomes "00120305"; there is no separator, so the reader
    // depends on the fixed widths. Without marked cows the result is empty, and an empty file is
    // still sent.
    while (rows.next())
        bytes += (digits(rows.value(0)) + digits(rows.value(1))).toLatin1() + "\r\n";
    return bytes;
}

QString SendToHandheld(const QSqlDatabase &herd, const QString &dataFolder, int method, bool handheldYields,
                       const QString &herdText)
{
    const QString inFile = QDir(dataFolder).filePath(QStringLiteral("infil.dat"));
    const QString profile = QDir(dataFolder).filePath(HandheldProfileName(method, handheldYields));
    // Read before the file is opened, so a database error leaves the older infil.dat in place.
    // That error is not turned into text here but goes on to the caller.
    const QByteArray bytes = HandheldInFileBytes(herd);
    QSaveFile file(inFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Kan inte skriva filen %1").arg(QDir::toNativeSeparators(inFile));
    // Set before the call, because the text is replaced only once the device has returned a code.
    QString text = QStringLiteral("Okänt fel");
    try {
        HandheldResultText(TransmitToDHFile(inFile, profile, nullptr, herdText, 0), text);
    } catch (...) {
        // A failing device call keeps "Okänt fel".
    }
    return text;
}

TExportDHDlg::TExportDHDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportDHDlg"));
    setWindowTitle(QStringLiteral("Sänd provmjölkningsunderlag"));
    auto *group = new QGroupBox(QStringLiteral("Överför till handdator"), this);
    chkMjkFrDh = new QCheckBox(QStringLiteral("Registrera mjölkmängd vid provning"), group);
    chkMjkFrDh->setObjectName(QStringLiteral("chkMjkFrDh"));
    (new QVBoxLayout(group))->addWidget(chkMjkFrDh);
    // This fills in bbnOk and bbnCancel, so it must come before the connections below use them.
    QHBoxLayout *buttons = OkCancelButtonRow(this, bbnOk, bbnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    FitWidthToTitle(this);
    // OK goes through the question first instead of straight to accept(); Cancel closes at once.
    connect(bbnOk, &QPushButton::clicked, this, &TExportDHDlg::bbnOkClick);
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TExportDHDlg::bbnOkClick()
{
    // Any answer but Yes leaves the dialog open with the box as it was set.
    if (ShowDeviceMessage(QStringLiteral("All data i handdatorn kommer att raderas!\r\rÄr du säker?"), mtConfirmation,
                       mbYesNo) == mrYes)
        accept();
}

} // namespace Flinta

#pragma once
// The link to the two devices of the herd register: the handheld recorder of the test
// milkings and the weighing indicator. Each device takes four plain calls, the same calls
// with the same arguments and result bytes as the device libraries that drive the real
// devices; only the lowest 7 bits of a result count, 0 is success.
//
// The link that is always installed exchanges the device files through a device folder
// (ferbo.ini [DeviceLink] Folder, default the folder "enheter" in the data folder): a
// send copies the send file there, a fetch copies the device's result file from there.
// The program therefore starts and runs without any device; a folder that does not exist
// yet is made at the first exchange, and one that cannot be made is a device that cannot
// be found. Tests install a link of their own.
#include "Globals.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace Flinta {

class TDeviceLink {
public:
    virtual ~TDeviceLink();
    // The handheld: the in-file (infil.dat) under a device profile and a herd text; the
    // third text is passed as the program passes it (none: a null pointer).
    virtual quint8 TransmitToDH(quintptr window, const QByteArray &inFile, const QByteArray &profile,
                                const char *third, const QByteArray &herd, quint8 option) = 0;
    // The handheld's recorded data into the out-file.
    virtual quint8 ReceiveFromDH(quintptr window, const QByteArray &outFile, int number) = 0;
    // The weighing indicator: the animal list (wmin.txt), and its weighings into the file
    // (wmout.txt).
    virtual quint8 TransmitToIndicator(quintptr window, const QByteArray &file, quint8 option) = 0;
    virtual quint8 ReceiveFromIndicator(quintptr window, const QByteArray &file, quint8 option) = 0;
};

// The link of the device folder.
class TFolderDeviceLink : public TDeviceLink {
public:
    // An empty folder is read from the program's ini file at every call.
    explicit TFolderDeviceLink(QString folder = QString()) : m_folder(std::move(folder)) {}

    quint8 TransmitToDH(quintptr window, const QByteArray &inFile, const QByteArray &profile, const char *third,
                        const QByteArray &herd, quint8 option) override;
    quint8 ReceiveFromDH(quintptr window, const QByteArray &outFile, int number) override;
    quint8 TransmitToIndicator(quintptr window, const QByteArray &file, quint8 option) override;
    quint8 ReceiveFromIndicator(quintptr window, const QByteArray &file, quint8 option) override;

    // The folder the calls use.
    QString Folder() const;
    // The name of the job file a handheld send leaves beside the in-file: the profile and
    // the herd text, one "key=value" line each.
    static QString HandheldJobFileName() { return QStringLiteral("handdator.ini"); }

private:
    QString m_folder;
};

// The link the program uses; the folder link unless one has been installed.
TDeviceLink &DeviceLink();
// Installs a link (null: the folder link again); the previous one is returned.
std::unique_ptr<TDeviceLink> InstallDeviceLink(std::unique_ptr<TDeviceLink> link);

// The handle passed to the device calls: the main window's, 0 without one.
quintptr DeviceWindowHandle();

// A message box of the device exchanges; a "\r" of the text breaks the line.
int ShowDeviceMessage(QString text, TMsgDlgType kind, int buttons);

// A line of a fetched device file that was not stored, by its line number (from 1), and
// why, in the words the farmer reads.
struct TSkippedLine {
    int LineNo = 0;
    QString Reason;
};
// The message that ends a fetch which left lines out: "Följande rader lästes inte in:"
// and a line "Rad n: reason" for each, the first 20 of them and then how many more; an
// empty text when nothing was left out.
QString SkippedLinesMessage(const QList<TSkippedLine> &skipped);
// Shows that message as a warning when lines were left out.
void ShowSkippedLines(const QList<TSkippedLine> &skipped);

} // namespace Flinta

/*
 * Passes the program's handheld calls to the installed device link and turns the result codes into
 * Swedish texts. Strings become bytes here, and the main window's handle is added.
 */
#include "EmmCom.h"

#include "DeviceLink.h"

#include <QFile>

#include <iterator>

namespace Flinta {

int TransmitToDHFile(const QString &inFile, const QString &profile, const char *third, const QString &herd,
                     quint8 option)
{
    // File names use encodeName(), which the folder link reverses with decodeName(); the herd text
    // goes as Latin-1.
    return DeviceLink().TransmitToDH(DeviceWindowHandle(), QFile::encodeName(inFile), QFile::encodeName(profile), third,
                                     herd.toLatin1(), option);
}

int ReceiveFromDHFile(const QString &outFile, int number)
{
    return DeviceLink().ReceiveFromDH(DeviceWindowHandle(), QFile::encodeName(outFile), number);
}

void HandheldResultText(int code, QString &text)
{
    // The position in the list is the result code, so the order must not change.
    static const char *const texts[] = {"",
                                        "infil.dat saknas",
                                        "ini-fil saknas",
                                        "Timeout",
                                        "Fel com-port",
                                        "Fel konummer",
                                        "Hittar inte handdator",
                                        "Felaktigt svar från handdator",
                                        "Felaktig CRC-kod från handdator",
                                        "Överföringen avbruten"};
    // 131 (0x83) becomes 3, "Timeout". The mask also keeps the index from being negative; values
    // from 10 up fall outside the list.
    const int low = code & 0x7F;
    text = low < int(std::size(texts)) ? QString::fromUtf8(texts[low]) : QStringLiteral("Okänt fel");
}

QString HandheldResultText(int code)
{
    QString text;
    HandheldResultText(code, text);
    return text;
}

} // namespace Flinta

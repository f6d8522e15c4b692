/*
 * Passes a file name and option to the device link for sending or receiving, and turns the code
 * byte that comes back into Swedish text. An empty text stands for success, so callers can test
 * the text instead of the code.
 */
#include "IndicatorCom.h"

#include "DeviceLink.h"

#include <QFile>

#include <iterator>

namespace Flinta {

quint8 IndicatorSendFile(const QString &fileName, quint8 option)
{
    // encodeName gives the path as bytes in the file system's own encoding, which keeps letters
    // such as å and ö intact.
    return DeviceLink().TransmitToIndicator(DeviceWindowHandle(), QFile::encodeName(fileName), option);
}

quint8 IndicatorReceiveFile(const QString &fileName, quint8 option)
{
    return DeviceLink().ReceiveFromIndicator(DeviceWindowHandle(), QFile::encodeName(fileName), option);
}

void IndicatorResultText(int code, QString &text)
{
    static const char *const texts[] = {"",
                                        "infil.dat saknas",
                                        "Timeout",
                                        "Fel com-port",
                                        "Fel koidentitet",
                                        "Hittar inte vågdator",
                                        "Felaktigt svar från vågdator",
                                        "Felaktig CRC-kod från vågdator",
                                        "Fel typ av vågdator",
                                        "Inga vägningsfiler",
                                        "Felaktigt filformat",
                                        "Okänt fel",
                                        "Inga tomma filer",
                                        "Överföringen avbruten"};
    // The index is bounded before the table is read: 130 & 0x7F is 2, "Timeout", while 14 lies
    // past the last entry, 13, and gives "Okänt fel".
    const int low = code & 0x7F;
    text = low < int(std::size(texts)) ? QString::fromUtf8(texts[low]) : QStringLiteral("Okänt fel");
}

QString IndicatorResultText(int code)
{
    QString text;
    IndicatorResultText(code, text);
    return text;
}

} // namespace Flinta

#pragma once
// The two calls of the weighing indicator and the texts of its result codes.
#include <QString>

namespace Flinta {

// Sends the animal list (wmin.txt) to the indicator; the code byte.
quint8 IndicatorSendFile(const QString &fileName, quint8 option);
// Fetches the indicator's weighings into the file (wmout.txt); the code byte.
quint8 IndicatorReceiveFile(const QString &fileName, quint8 option);
// The text of a code byte (its lowest 7 bits); empty for success, "Okänt fel" for a code
// the indicator does not give.
void IndicatorResultText(int code, QString &text);
QString IndicatorResultText(int code);

} // namespace Flinta

#pragma once
// The two calls of the handheld recorder and the texts of its result codes.
#include <QString>

namespace Flinta {

// Sends the in-file to the handheld under the profile and the herd text ("association-
// herd"); third is passed on as it is (the program passes none). The device's result code.
int TransmitToDHFile(const QString &inFile, const QString &profile, const char *third, const QString &herd,
                     quint8 option);
// Fetches the handheld's recorded data into the out-file; the device's result code.
int ReceiveFromDHFile(const QString &outFile, int number);
// The text of a result code (its lowest 7 bits): empty for success, "Okänt fel" for a code
// the handheld does not give.
void HandheldResultText(int code, QString &text);
QString HandheldResultText(int code);

} // namespace Flinta

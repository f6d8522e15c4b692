#pragma once
// Sending the test milking's cow list to the handheld recorder: the in-file infil.dat
// (barn number and bottle number of every cow marked "Koppnr?", four digits each), the
// device profile chosen by the bottle-number method and the yield flag, the call of the
// handheld and its message; and the dialog "Sänd provmjölkningsunderlag".
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QCheckBox;
class QPushButton;

namespace Flinta {

// The device profile's file name: method 0 "Skapa koppnummer", 1 "Läs/skriv in
// koppnummer", 2 "Läs in streckkoder", with or without the yield flag.
QString HandheldProfileName(int method, bool handheldYields);
// The bytes of infil.dat: one line per cow of the test with "Koppnr?", in barn-number
// order, barn number and bottle number each padded with zeros to four digits ("0000"
// without a bottle), every line ended by CR LF.
QByteArray HandheldInFileBytes(const QSqlDatabase &herd);

// Writes <data folder>/infil.dat, replacing an older one, and sends it to the handheld
// under the profile of the method and flag with the herd text ("association-herd"). The
// result text: empty on success, the device's text, or "Okänt fel" when the call failed.
// A file that cannot be written is reported as text too, before the device is called.
QString SendToHandheld(const QSqlDatabase &herd, const QString &dataFolder, int method, bool handheldYields,
                       const QString &herdText);

class TExportDHDlg : public QDialog {
    Q_OBJECT
public:
    explicit TExportDHDlg(QWidget *parent = nullptr);
    QCheckBox *chkMjkFrDh;
    QPushButton *bbnOk, *bbnCancel;

    // OK closes only after "All data i handdatorn kommer att raderas!" is answered Yes.
    void bbnOkClick();
};

} // namespace Flinta

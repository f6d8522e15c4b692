/*
 * Builds the dialog for the limits of the disturbance lists, one row for each condition, with the
 * controls tied to fields of uteBesVar by name. The order matters: a missing ratio comparison is
 * stored first, then the rows are made, and only then are the values loaded and the window's size
 * fixed.
 */
#include "StrLiDlg.h"

#include "DataSetTable.h"
#include "ProgramMessageBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace Dravell {

TStrListDlg::TStrListDlg(int report, QWidget *parent)
    : TListOptionsDlg(QStringLiteral("StrListDlg"), QStringLiteral("Villkor för utskrift av störningar"), HelpContext,
                      report, parent)
{
    // A herd that never chose the comparison of the ratio gets "större" at once.
    if (uteBesVar->isActive() && !uteBesVar->isEmpty() && uteBesVar->value(QStringLiteral("FPKVOTMSUT")).isNull()) {
        try {
            uteBesVar->edit();
            uteBesVar->setValue(QStringLiteral("FPKVOTMSUT"), 0);
            uteBesVar->post();
        } catch (const std::exception &error) {
            // Drops the pending 0 and ends the edit. The dialog still opens after the message,
            // with the comparison left unset.
            uteBesVar->cancel();
            ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        }
    }
    // Captions hold Swedish letters, hence the UTF-8 conversion. GroupBox is the parent and
    // deletes the labels.
    const auto text = [this](const char *caption) { return new QLabel(QString::fromUtf8(caption), GroupBox); };
    addRow(QStringLiteral("&Celltal över (1000-tal):"), QStringLiteral("UTCELL"),
           RowWidgets(number(QStringLiteral("ANCELLUTS"), 9999)));
    addRow(QStringLiteral("&Bidrar med mer än (%) i mjölken:"), QStringLiteral("UTCELLPR"),
           RowWidgets(number(QStringLiteral("PRCELLUTS"), 99)));
    addRow(QStringLiteral("&Fler än (antal) ins:"), QStringLiteral("UTMANINS"), RowWidgets(number(QStringLiteral("ANINSUTS"), 9)));
    addRow(QStringLiteral("&Juverhälsoklass fr o m (klass):"), QStringLiteral("UTJUVKL"),
           RowWidgets(number(QStringLiteral("JUVKLUTS"), 9)));
    addRow(QStringLiteral("&Kalvningsintervall större än (månader):"), QStringLiteral("UTKALVINT"),
           RowWidgets(number(QStringLiteral("KINTUTS"), 24, 1)));
    addRow(QStringLiteral("&Avkastningssänkning kg mjölk mer än (%):"), QStringLiteral("UTSANK"),
           RowWidgets(number(QStringLiteral("PRSANKUTS"), 99), text("med högst antal laktationsdagar:"),
                      number(QStringLiteral("ANDASANKUT"), 365)));
    addRow(QStringLiteral("Hög respektive låg &Ureahalt (enl tolkningsguiden)"), QStringLiteral("UTUREA"), {},
           QStringLiteral("H&ög respektive låg ureahalt (enl tolkningsguiden)"));
    // The position in the list is the stored value: 0, written above for a herd without a choice,
    // is "större". Swapping the texts would reverse the meaning of saved settings.
    ComboBoxFpKvot = choice({QStringLiteral("större"), QStringLiteral("mindre")}, QStringLiteral("FPKVOTMSUT"));
    addRow(QStringLiteral("F&ett/protein kvot"), QStringLiteral("UTFPKVOT"),
           RowWidgets(ComboBoxFpKvot, text("än:"), number(QStringLiteral("FPKVOTGRUT"), 9.99, 2),
                      text("med högst antal laktationsdagar:"), number(QStringLiteral("FPKVOTLDUT"), 365)));
    // Must follow the last addRow, so that the controls exist when the values arrive.
    loadValues();
    AktiveraKontroll(report == 0);
    // The size hint depends on the rows, so a row added after this would not be allowed for.
    setFixedSize(sizeHint());
}

} // namespace Dravell

#pragma once
// Form 811, "PROVMJÖLKNINGSRAPPORT": the test milking of a herd in a recording scheme,
// one line per cow with the evening and morning milk and the day's sum, the tank lines,
// and the drying-off and disease rows, on numbered sheets.
#include "PaperFormFrame.h"

namespace Ferbo {

// Kilograms in tenths as the record holds them (three digits): "123" as "12,3", "045" as
// "4,5"; nothing for "000" or less.
QString Kg811(const QString &tenths);
// The day's milk: the sum of the two texts read as tenths, with one decimal and the
// program's decimal comma; nothing when neither is above "000".
QString DayKg811(const QString &evening, const QString &morning);

class TForm811 : public TPaperForm {
public:
    explicit TForm811(QStringList sendingText);

protected:
    void PrintPass() override;

private:
    void printHeaderBlock();
    void printRow(const QString &line);

    QStringList m_headers;
    int m_sheet = 0;
    int m_tank = 1;
};

class TPrmRapp811Form : public TPaperFormWindow {
public:
    explicit TPrmRapp811Form(TGlobals &globals, QWidget *owner = nullptr);
};

} // namespace Ferbo

#pragma once
// Form 883, "Indata CDB, ej kontroll": the movements, calves and imported animals that a
// herd outside the recording schemes reports to the central cattle database, one group
// of boxes per A883 header.
#include "PaperFormFrame.h"

namespace Ferbo {

class TForm883 : public TPaperForm {
public:
    explicit TForm883(QStringList sendingText);

protected:
    void PrintPass() override;
    void PrintPageFooter() override;

private:
    void printGroup();
    void printHeaderBlock();
    void printMovementHeadings();
    void printCalfHeadings();
    void printMovement(const QString &line);
    void printCalf(const QString &line);

    // The group being printed: its header and its rows.
    QString m_header;
    QStringList m_movements, m_calves;
};

class TRapp883Form : public TPaperFormWindow {
public:
    explicit TRapp883Form(TGlobals &globals, QWidget *owner = nullptr);
};

} // namespace Ferbo

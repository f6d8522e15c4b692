#pragma once
// Form 815, "RAPPORTERING AV VÄGNING/MÄTNING, NAMN MM": the weighings and measurements,
// names, codes and horn statuses of a herd in a recording scheme, one line per record,
// sorted by barn number, sex and occasion.
#include "PaperFormFrame.h"

#include <vector>

namespace Ferbo {

// One line of form 815: the fields a record of the A815 family sets (the others stay empty).
struct T815Record {
    QString IDBONR, KDKOEN, KDDIV, BEDJUR, KDHORNST, DAHORNST, KDHAND, KDTILLF, DAHAND, VIVAGN, KDMATT;
};

// The record of one line of an A815 family: barn number and sex of every line, the code,
// name and horn status of a "B" line, the weighing or measuring of a "C" line; fields
// without blanks around them.
T815Record Record815(const QString &line);
// The records of every A815 family of a sending text in the order IDBONR;KDKOEN;KDTILLF
// (text order; records equal in all three keep their order in the text); the headers go
// to headers when given.
std::vector<T815Record> Records815(const QStringList &sendingText, QStringList *headers = nullptr);

class TForm815 : public TPaperForm {
public:
    explicit TForm815(QStringList sendingText);

protected:
    void PrintPass() override;

private:
    void printHeaderBlock();
    void printRow(const T815Record &record);

    QStringList m_headers;
};

class TRapp815Form : public TPaperFormWindow {
public:
    explicit TRapp815Form(TGlobals &globals, QWidget *owner = nullptr);
};

} // namespace Ferbo

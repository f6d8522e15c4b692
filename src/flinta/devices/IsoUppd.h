#pragma once
// "Uppdaterar från extern mjölkutrustning": the window that shows the progress while a
// result file of the handheld recorder or the milking equipment is read into the test
// milking (IsoUppdFile.h). The fetch dialog creates it for one run and hides it again.
#include "IsoUppdFile.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace Flinta {

class TIsoUppdDlg : public QDialog {
    Q_OBJECT
public:
    explicit TIsoUppdDlg(QWidget *parent = nullptr);

    // Reads the result file into the herd's test milking; true when at least one value
    // line was processed. largestMilkings: the most milkings with a yield on one line.
    bool ReadAdisFile(const QString &fileName, bool handheld, bool individual, bool afterMorning,
                      bool handheldYields, int &largestMilkings);

    QLabel *lblStatus;
    QProgressBar *ProgressBar1;
    // The value lines the last read left out, with their reasons.
    QList<TSkippedLine> SkippedLines;

    // Set by a test to make the writing fail after that many cow rows.
    std::function<void(int rowsWritten)> AfterRow;
};

} // namespace Flinta

#pragma once
// The print dialog "Utskrift" of the analyses: font size, orientation, shading, preview,
// PDF and, for the declaration's animal list, one of its days. The first four are kept
// per report in the herd's yr_rappins; "Skriv &ut" runs the report window and then shows
// the preview, writes the PDF or leaves the report on the printer.
#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>
#include <QUrl>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class MemDataSet;

namespace Flinta {

// One yr_rappins row.
struct TReportSettings {
    bool Preview = false;
    bool Landscape = false;
    bool Shading = false;
    int FontSize = 10;
};

// The settings of a report; a report without a row gets one with the defaults. Throws
// DbError.
TReportSettings ReadReportSettings(const QSqlDatabase &herd, int group, int report);
void WriteReportSettings(const QSqlDatabase &herd, int group, int report, const TReportSettings &settings);

class TPrintReportDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 310;
    explicit TPrintReportDlg(QWidget *parent = nullptr);
    ~TPrintReportDlg() override;

    // Group and report; the date list from the texts given, or "Alla" for report 0
    // without any. The list is usable only with more than one date.
    void Setup(int group, int report, const QStringList &dates);
    int FontSize() const;
    TReportSettings Settings() const;

    int ReportGroup = 0;
    int ReportNo = 0;
    QString DateLine;
    QString SelectionLine;
    // What the report prints: the calling window's rows and, for report 0, its groups
    // (1 Mjölkkor, 2 Am-/dikor, 4 Kvigor, 8 Tjurar/stutar).
    MemDataSet *Rows = nullptr;
    int Groups = 15;

    QLabel *lblReportDate;
    QComboBox *cboReportDate;
    QCheckBox *chbPreview, *chbLandscape, *chbShading, *chbPDF;
    QComboBox *cboFontSize;
    QPushButton *bbnOk, *bbnPrintSetup, *bbnClose, *bbnHelp;

    void bbnOkClick();
    // Whether the last run of the report window completed.
    bool LastRunCompleted() const { return m_completed; }

    // Opens a written PDF with the desktop's viewer (tests replace it).
    static inline std::function<bool(const QUrl &)> OpenDocument;
    // The closing delay of the report window, in milliseconds (tests shorten it).
    static inline int ReportCloseInterval = 1000;

protected:
    void done(int result) override;

private:
    void save();
    void bbnPrintSetupClick();

    QSqlDatabase m_herd;
    bool m_completed = false;
    bool m_saved = false;
    bool m_setUp = false;
};

} // namespace Flinta

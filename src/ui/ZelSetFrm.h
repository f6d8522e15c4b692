#pragma once
// The print-setup dialog ("Skriv ut"): in page-range mode (opened from the preview) it
// chooses the pages and copies of the preview's printer; in destination mode (opened by
// a report run) it chooses printer, preview or file and the file's format.
#include "ReportSystem.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TZelSetupForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { PageRange, Destination };

    // `filePrinter` is the preview's print settings (page-range mode); `pageCount` the
    // number of pages of the report shown.
    TZelSetupForm(ReportSystem &rs, Mode mode, ReportPrintSettings *filePrinter = nullptr, int pageCount = 0,
                  QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // The file formats: our report file, the printer's own output, then the active renderers.
    QStringList formatNames() const;
    // The save dialog's filter in the pairs "description|mask|..." and its current index.
    QString saveFilter() const { return m_saveFilter; }
    int saveFilterIndex() const { return m_saveFilterIndex; }

    QPushButton *OKBtn, *CancelBtn, *PrinterSetupBtn;
    QLabel *PrinterLabel;
    QLineEdit *CopiesEdit;
    QCheckBox *CollateCheck, *DuplexCheck;
    QRadioButton *AllRadio, *SelectionRadio, *PagesRadio;
    QLineEdit *SelectionEdit, *FromEdit, *ToEdit;
    QLabel *FromLabel, *ToLabel;
    QRadioButton *PrinterRadio, *PreviewRadio, *FileRadio;
    QLineEdit *FileNameEdit;
    QPushButton *BrowseBtn;
    QComboBox *FormatCombo;
    QGroupBox *PagesPage, *DestinationPage;

    void accept() override;

private:
    void fillFormats();
    void showPrinter();
    void destinationChanged();
    void rangeChanged();
    void browse();
    void storePrinterSettings(ReportPrintSettings &s);

    ReportSystem &m_rs;
    Mode m_mode;
    ReportPrintSettings *m_filePrinter;
    int m_pageCount;
    bool m_hasPrinter = false;
    QString m_saveFilter;
    int m_saveFilterIndex = 0;
    QList<ReportRenderer *> m_renderers;
};

// The setup override of a report run (see OverrideMode).
void ZelOverrideSetup(ReportSystem &rs, OverrideMode mode, QPointer<QWidget> &window);

// A file name in the Delphi-style filter "desc|mask|desc|mask" as Qt name filters.
QStringList QtNameFilters(const QString &pairs);

#pragma once
// The simple preview window that the print centrals open over the report file they have
// just written: zoom, pages, print at once to the current printer; its size, position
// and zoom are kept in the program's ini file, section [Utskrift].
#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QToolButton;
class QPushButton;
class ReportPreviewWidget;

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    // Reads the report file (data folder + RPFIL.RPT unless given) and the settings.
    explicit TPreviewForm(QWidget *parent = nullptr, const QString &reportFile = QString());

    void setHelpContext(int context) { m_helpContext = context; }
    int helpContext() const { return m_helpContext; }
    void setPrinter(QPrinter *printer) { m_printer = printer; } // not owned; default the system's

    ReportPreviewWidget *preview() const { return m_preview; }
    QComboBox *zoomCombo() const { return m_zoomCombo; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QToolButton *zoomInButton() const { return m_zoomIn; }
    QToolButton *zoomOutButton() const { return m_zoomOut; }
    QToolButton *prevButton() const { return m_prev; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *printButton() const { return m_print; }

    void printReport();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applyComboText();
    void showZoom();
    void showPage();
    void saveSettings();

    ReportPreviewWidget *m_preview;
    QComboBox *m_zoomCombo;
    QLabel *m_pageLabel;
    QToolButton *m_zoomIn, *m_zoomOut, *m_prev, *m_next, *m_print, *m_pageWidth, *m_wholePage;
    QPushButton *m_close, *m_help;
    QPrinter *m_printer = nullptr;
    int m_helpContext = 0;
    bool m_saved = false;
};

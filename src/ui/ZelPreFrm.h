#pragma once
// The full preview window of a report run: menus, tool bar, page and zoom edits, keys,
// open, save as (our report file or a renderer's format) and print with page range and
// copies.
#include "ReportSystem.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class ReportPreviewWidget;

class TZelPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TZelPreviewForm(ReportSystem &rs, QWidget *parent = nullptr);
    ~TZelPreviewForm() override;

    ReportSystem &reportSystem() { return m_rs; }
    ReportPreviewWidget *preview() const { return m_preview; }
    ReportPrintSettings &filePrinter() { return m_filePrinter; }

    void StartPreview();
    void OpenReportFile(const QString &fileName); // throws TavoError
    QString SetSaveFilter();                      // "desc|mask|..." of the save dialog
    // Saves the report: filter 0 copies the report file byte for byte, filter n uses the
    // (n-1)-th active renderer. Throws TavoError when the file cannot be written.
    void SaveReportAs(const QString &fileName, int filterIndex);
    void actnFile_PrintExecute();
    void actnFile_SaveExecute();
    void actnFile_OpenExecute();
    void GotoPageDialog();

    bool closed = false;
    int lastPassCount = 0;
    QList<QPair<int, int>> printPasses; // (pass, total) of the last print

    QLineEdit *ZoomEdit, *PageEdit;
    QLabel *PageCountLabel;
    QStatusBar *StatusBar;
    QAction *actPrint, *actSave, *actOpen, *actClose, *actFirst, *actPrev, *actNext, *actLast, *actGoto,
        *actZoomIn, *actZoomOut, *actZoomPage, *actZoomWidth, *actHelp, *actAbout;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool handleKeyDown(QKeyEvent *k);
    bool handleChar(QKeyEvent *k, QObject *receiver);
    void applyZoomEdit();
    void applyPageEdit();
    void updateState();
    void selectEdits();

    ReportSystem &m_rs;
    ReportPreviewWidget *m_preview;
    ReportPrintSettings m_filePrinter;
};

// The preview override of a report run (see OverrideMode).
void ZelOverridePreview(ReportSystem &rs, OverrideMode mode, QPointer<QWidget> &window);

// Connects the suite's preview, setup and status windows to a report system.
void ConnectReportWindows(ReportSystem &rs, bool preview, bool setup, bool status);

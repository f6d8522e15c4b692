/*
 * Shows lines of text in a resizable read-only window and can print them. ShowTextListWindow fills
 * the memo, has FitToText measure it and then runs the dialog modally. The constructor sets up the
 * report once; printing starts with PrintLines, and the onPrint callback reads the memo's text at
 * that moment.
 */
#include "StrlistShdlg.h"

#include <QApplication>

#include "Errors.h"
#include "HostServices.h"
#include "ZelPreFrm.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>

TDlgShowStrlist::TDlgShowStrlist(QWidget *parent) : QDialog(parent)
{
    setSizeGripEnabled(true);
    auto *top = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    top->addWidget(Memo1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    PrintBtn = new QPushButton(QStringLiteral("Skriv ut "), this);
    CloseBtn = new QPushButton(QStringLiteral("&Stäng"), this);
    CloseBtn->setDefault(true);
    buttons->addWidget(PrintBtn);
    buttons->addWidget(CloseBtn);
    top->addLayout(buttons);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PrintBtn, &QPushButton::clicked, this, [this] {
        // A TavoError ends here in a message box rather than leaving the slot for Qt's event loop.
        try {
            PrintLines();
        } catch (const TavoError &e) {
            Host::ShowMessageBox(e.message(), windowTitle(), Host::MbOk | Host::MbIconError);
        }
    });

    ReportSystem &rs = ReportSystem1;
    rs.systemSetups = ssAllowCopies | ssAllowCollate | ssAllowDuplex | ssAllowDestPrinter | ssAllowPrinterSetup |
                      ssAllowPreviewSetup;
    rs.defaultDest = rdPrinter;
    rs.systemOptions = soShowStatus | soAllowPrintFromPreview | soPreviewModal;
    rs.statusFormatBuilding = QStringLiteral("Skapar sidan %p");
    rs.statusFormatPrinting = QStringLiteral("Skriver sidan %p");
    rs.titleSetup = QStringLiteral("Utskriftsalternativ");
    rs.titleStatus = QStringLiteral("Utskriftstatus");
    rs.titlePreview = QStringLiteral("Förhandsgranska");
    rs.canvas().setUnits(ReportCanvas::Units::Millimetres);
    rs.canvas().setMargins(15, 8, 0, 12);
    ConnectReportWindows(rs, true, true, true);
    rs.onPrint = [this](ReportCanvas &c) {
        const QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            // Checked before each line, so a page break comes only when there is another line to
            // print. An empty memo still yields one empty line from split.
            if (c.linesLeft() < 1) c.newPage();
            c.updateStatus();
            c.println(line);
        }
    };
}

bool TDlgShowStrlist::PrintLines() { return ReportSystem1.execute(); }

void TDlgShowStrlist::FitToText()
{
    const QFontMetrics metrics(Memo1->font());
    int widest = 0;
    int lines = 0;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next(), ++lines)
        widest = std::max(widest, metrics.horizontalAdvance(block.text()));
    // With a frame of 1 and a document margin of 4 this is 2 * 5 + 8 = 18; ten lines of 16 pixels
    // then ask for 11 * 16 + 18 = 194 in height.
    const int margins = 2 * (Memo1->frameWidth() + int(Memo1->document()->documentMargin())) + 8;
    const QSize text(widest + margins + Memo1->verticalScrollBar()->sizeHint().width(),
                     (std::max(lines, 1) + 1) * metrics.lineSpacing() + margins); // a line to spare
    // What the window needs around the memo: its layout's margins and the buttons.
    const QSize around = sizeHint() - Memo1->sizeHint();
    QSize wanted = (text + around).expandedTo(sizeHint());
    // The screen's limit comes last and so wins over the size hint: a work area of 1920 by 1040
    // allows at most 1728 by 936.
    if (const QScreen *screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
}

void ShowTextListWindow(const QString &caption, const QStringList &lines)
{
    TDlgShowStrlist dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.Memo1->clear();
    for (const QString &line : lines) dialog.Memo1->appendPlainText(line);
    // Has to follow the filling, since it measures the lines already in the memo.
    dialog.FitToText();
    dialog.exec();
}

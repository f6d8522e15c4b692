/*
 * Builds the print setup form, which serves two purposes by mode: before a run it picks the
 * destination (printer, preview or file with a format), and from the preview it picks the pages to
 * print. The constructor loads the fields from the report system's settings and rights, and accept
 * writes the choices back; cancelling stores none of the fields. The format combo, the save filter
 * string and the browse dialog share one order, with the renderers starting at index 2.
 * ZelOverrideSetup runs the form as a stage of a report run.
 */
#include "ZelSetFrm.h"

#include "PrinterSetup.h"

#include "HostServices.h"
#include "ReportOutput.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {
const QString OwnFormat = QStringLiteral("Tavo-rapportfil (RPT)");
const QString NativeFormat = QStringLiteral("Native Printer Output (PRN)");

// Makes an edit that accepts only text matching the pattern. The validator is a child of the edit
// and is deleted with it.
QLineEdit *filteredEdit(QWidget *parent, const QString &pattern)
{
    auto *e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

// A number typed into a field: valid when it converts as a whole.
bool readNumber(const QLineEdit *e, int &value)
{
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    // An empty field or a number too large for int fails to convert; value then stays as it was,
    // so callers keep their default.
    if (ok) value = v;
    return ok;
}
} // namespace

// Turns "desc|mask|desc|mask" into Qt's filter list: "All Files|*.*" gives "All Files (*.*)", and
// a mask "*.a;*.b" becomes "(*.a *.b)". A last part without a partner is dropped. List positions
// equal pair numbers, which the callers use as filter indexes.
QStringList QtNameFilters(const QString &pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i);
        const QString mask = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of a filter.
        filters << desc + QStringLiteral(" (") + mask + QLatin1Char(')');
    }
    return filters;
}

// Builds the widgets first, then connects the signals, then loads the values, so that checking a
// radio button already runs its handler. Only the pointer filePrinter is stored, so its target
// must live as long as the form is in use.
TZelSetupForm::TZelSetupForm(ReportSystem &rs, Mode mode, ReportPrintSettings *filePrinter, int pageCount,
                             QWidget *parent)
    : QDialog(parent), m_rs(rs), m_mode(mode), m_filePrinter(filePrinter), m_pageCount(pageCount)
{
    setWindowTitle(QStringLiteral("Skriv ut"));
    auto *top = new QVBoxLayout(this);

    auto *printerBox = new QGroupBox(QStringLiteral("Skrivare"), this);
    auto *pl = new QHBoxLayout(printerBox);
    PrinterLabel = new QLabel(printerBox);
    pl->addWidget(PrinterLabel, 1);
    PrinterSetupBtn = new QPushButton(QStringLiteral("&Skrivare"), printerBox);
    pl->addWidget(PrinterSetupBtn);
    top->addWidget(printerBox);

    // Page range.
    PagesPage = new QGroupBox(QStringLiteral("Skriv sidor"), this);
    auto *rl = new QGridLayout(PagesPage);
    AllRadio = new QRadioButton(QStringLiteral("&Alla"), PagesPage);
    SelectionRadio = new QRadioButton(QStringLiteral("&Urval"), PagesPage);
    SelectionEdit = filteredEdit(PagesPage, QStringLiteral("[0-9,-]*"));
    PagesRadio = new QRadioButton(QStringLiteral("&Sidor"), PagesPage);
    FromLabel = new QLabel(QStringLiteral("Från"), PagesPage);
    FromEdit = filteredEdit(PagesPage, QStringLiteral("[0-9]*"));
    ToLabel = new QLabel(QStringLiteral("till"), PagesPage);
    ToEdit = filteredEdit(PagesPage, QStringLiteral("[0-9]*"));
    rl->addWidget(AllRadio, 0, 0);
    rl->addWidget(SelectionRadio, 1, 0);
    rl->addWidget(SelectionEdit, 1, 1, 1, 3);
    rl->addWidget(PagesRadio, 2, 0);
    rl->addWidget(FromLabel, 2, 1);
    rl->addWidget(FromEdit, 2, 2);
    rl->addWidget(ToLabel, 2, 3);
    rl->addWidget(ToEdit, 2, 4);
    top->addWidget(PagesPage);

    // Destination.
    DestinationPage = new QGroupBox(QStringLiteral("Utskriftsdestination"), this);
    auto *dl = new QGridLayout(DestinationPage);
    PrinterRadio = new QRadioButton(QStringLiteral("&Skrivare"), DestinationPage);
    PreviewRadio = new QRadioButton(QStringLiteral("F&örhandsgranska"), DestinationPage);
    FileRadio = new QRadioButton(QStringLiteral("&Fil"), DestinationPage);
    FileNameEdit = new QLineEdit(DestinationPage);
    BrowseBtn = new QPushButton(QStringLiteral("..."), DestinationPage);
    FormatCombo = new QComboBox(DestinationPage);
    dl->addWidget(PrinterRadio, 0, 0);
    dl->addWidget(PreviewRadio, 1, 0);
    dl->addWidget(FileRadio, 2, 0);
    dl->addWidget(FileNameEdit, 2, 1);
    dl->addWidget(BrowseBtn, 2, 2);
    dl->addWidget(new QLabel(QStringLiteral("Format:"), DestinationPage), 3, 0);
    dl->addWidget(FormatCombo, 3, 1, 1, 2);
    top->addWidget(DestinationPage);

    auto *settings = new QGroupBox(QStringLiteral("Inställningar"), this);
    auto *sl = new QHBoxLayout(settings);
    auto *copiesLabel = new QLabel(QStringLiteral("&Kopior"), settings);
    CopiesEdit = filteredEdit(settings, QStringLiteral("[0-9]*"));
    copiesLabel->setBuddy(CopiesEdit);
    CollateCheck = new QCheckBox(QStringLiteral("S&ortera"), settings);
    DuplexCheck = new QCheckBox(QStringLiteral("&Duplicera"), settings);
    sl->addWidget(copiesLabel);
    sl->addWidget(CopiesEdit);
    sl->addWidget(CollateCheck);
    sl->addWidget(DuplexCheck);
    top->addWidget(settings);
    // Both boxes are kept out of sight but still take part: they are loaded from the settings
    // below and read again in storePrinterSettings, so the values pass through.
    CollateCheck->hide();
    DuplexCheck->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    top->addLayout(buttons);

    // Creation: no page shown, the page fields hidden, selection and file disabled.
    FromLabel->hide();
    FromEdit->hide();
    ToLabel->hide();
    ToEdit->hide();
    PagesPage->hide();
    DestinationPage->hide();
    SelectionRadio->setEnabled(false);
    SelectionEdit->setEnabled(false);
    FileNameEdit->setEnabled(false);
    BrowseBtn->setEnabled(false);

    connect(OKBtn, &QPushButton::clicked, this, &TZelSetupForm::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TZelSetupForm::reject);
    connect(PrinterSetupBtn, &QPushButton::clicked, this, [this] {
        // The dialog works on the report system's printer itself, so a printer chosen here stays
        // chosen even if this form is then cancelled. showPrinter refreshes the label and
        // m_hasPrinter.
        QPrintDialog dialog(&m_rs.printer(), this);
        dialog.exec();
        showPrinter();
    });
    connect(BrowseBtn, &QPushButton::clicked, this, &TZelSetupForm::browse);
    // toggled fires for the button going off as well as for the one going on; the test runs the
    // handler once per change.
    for (QRadioButton *r : {PrinterRadio, PreviewRadio, FileRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) { if (on) destinationChanged(); });
    for (QRadioButton *r : {AllRadio, SelectionRadio, PagesRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) { if (on) rangeChanged(); });
    connect(FileNameEdit, &QLineEdit::textChanged, this, [this] {
        if (FileRadio->isChecked()) OKBtn->setEnabled(!FileNameEdit->text().trimmed().isEmpty());
    });
    // Remembers the combo row as the filter for the browse dialog. Clearing the combo reports -1,
    // which becomes 0.
    connect(FormatCombo, &QComboBox::currentIndexChanged, this, [this](int i) { m_saveFilterIndex = qMax(0, i); });

    // When shown (built here: the dialog is made for one showing).
    fillFormats();
    // Sets m_hasPrinter, which the code below reads, so it comes before the choice of
    // destinations.
    showPrinter();
    const unsigned ss = m_rs.systemSetups;
    if (m_mode == Mode::PageRange) {
        PagesPage->show();
        AllRadio->setChecked(true);
        SelectionEdit->setText(QStringLiteral("1-") + QString::number(m_pageCount));
        FromEdit->setText(QStringLiteral("1"));
        ToEdit->setText(QString::number(m_pageCount));
        rangeChanged();
    } else {
        DestinationPage->show();
        FormatCombo->setCurrentIndex(0);
        // Without a printer only the preview can be chosen, and only if its right is set.
        if (!m_hasPrinter) {
            PrinterRadio->setEnabled(false);
            FileRadio->setEnabled(false);
            if (ss & ssAllowDestPreview) PreviewRadio->setChecked(true);
            else PreviewRadio->setEnabled(false);
        } else {
            PrinterRadio->setEnabled(ss & ssAllowDestPrinter);
            PreviewRadio->setEnabled(ss & ssAllowDestPreview);
            FileRadio->setEnabled(ss & ssAllowDestFile);
            switch (m_rs.defaultDest) {
            case rdPrinter: PrinterRadio->setChecked(true); break;
            case rdPreview: PreviewRadio->setChecked(true); break;
            case rdFile: FileRadio->setChecked(true); break;
            }
        }
        // Needed as well as the toggles: if none of the buttons got checked, no handler has run
        // yet.
        destinationChanged();
    }
    // A print from the preview starts from the preview's own settings, otherwise from those of the
    // run.
    const ReportPrintSettings &sp = m_mode == Mode::PageRange && m_filePrinter ? *m_filePrinter : m_rs.systemPrinter;
    CopiesEdit->setText(QString::number(sp.copies));
    CollateCheck->setChecked(sp.collate);
    DuplexCheck->setChecked(sp.duplex);
    if (!m_hasPrinter) {
        CopiesEdit->setEnabled(false);
        CollateCheck->setEnabled(false);
        DuplexCheck->setEnabled(false);
        PrinterSetupBtn->setEnabled(false);
    } else {
        // Page-range mode has no destination choice and prints in any case, so it counts as a
        // printer choice.
        const bool printerChoice = m_mode == Mode::PageRange || PrinterRadio->isChecked();
        CollateCheck->setEnabled(printerChoice && (ss & ssAllowCollate));
        CopiesEdit->setEnabled(printerChoice && (ss & ssAllowCopies));
        DuplexCheck->setEnabled(printerChoice && (ss & ssAllowDuplex));
        // The present state is part of the test because destinationChanged has turned the button
        // off for a file, and the right alone would turn it on again.
        PrinterSetupBtn->setEnabled(PrinterSetupBtn->isEnabled() && (ss & ssAllowPrinterSetup));
    }
}

QStringList TZelSetupForm::formatNames() const
{
    QStringList names;
    for (int i = 0; i < FormatCombo->count(); ++i) names << FormatCombo->itemText(i);
    return names;
}

// Combo row and filter pair are added in step so that both have the same index: 0 the report file,
// 1 native output, 2 and up the renderers.
void TZelSetupForm::fillFormats()
{
    m_renderers = ReportRenderer::activeRenderers();
    FormatCombo->clear();
    FormatCombo->addItem(OwnFormat);
    FormatCombo->addItem(NativeFormat);
    m_saveFilter = OwnFormat + QStringLiteral("|*.RPT|") + NativeFormat + QStringLiteral("|*.PRN");
    for (ReportRenderer *r : m_renderers) {
        FormatCombo->addItem(r->description());
        m_saveFilter += QLatin1Char('|') + r->description() + QLatin1Char('|') + r->fileMask();
    }
}

void TZelSetupForm::showPrinter()
{
    const ReportPrinterInfo info = m_rs.printerInfo();
    m_hasPrinter = info.present;
    if (!info.present) PrinterLabel->setText(NoPrinterText());
    else if (info.port.isEmpty()) PrinterLabel->setText(info.name);
    else PrinterLabel->setText(QStringLiteral("%1 på %2").arg(info.name, info.port));
}

// Decides which fields fit the chosen destination. Copies, collate and duplex each need three
// things: a printer present, the printer as destination and their own bit in systemSetups.
void TZelSetupForm::destinationChanged()
{
    const bool file = FileRadio->isChecked();
    FileNameEdit->setEnabled(file);
    BrowseBtn->setEnabled(file);
    FormatCombo->setEnabled(file);
    if (file) {
        PrinterSetupBtn->setEnabled(false);
        OKBtn->setEnabled(!FileNameEdit->text().trimmed().isEmpty());
        return;
    }
    const unsigned ss = m_rs.systemSetups;
    OKBtn->setEnabled(true);
    PrinterSetupBtn->setEnabled(m_hasPrinter && (ss & ssAllowPrinterSetup));
    const bool printer = PrinterRadio->isChecked() && m_hasPrinter;
    CopiesEdit->setEnabled(printer && (ss & ssAllowCopies));
    CollateCheck->setEnabled(printer && (ss & ssAllowCollate));
    DuplexCheck->setEnabled(printer && (ss & ssAllowDuplex));
}

// Shows the edits of the chosen range. All pages only disables them and leaves visible what was
// visible.
void TZelSetupForm::rangeChanged()
{
    if (AllRadio->isChecked()) {
        SelectionEdit->setEnabled(false);
        FromEdit->setEnabled(false);
        ToEdit->setEnabled(false);
    } else if (SelectionRadio->isChecked()) {
        for (QWidget *w : {static_cast<QWidget *>(FromLabel), static_cast<QWidget *>(FromEdit),
                           static_cast<QWidget *>(ToLabel), static_cast<QWidget *>(ToEdit)})
            w->hide();
        SelectionEdit->show();
        SelectionEdit->setEnabled(true);
    } else if (PagesRadio->isChecked()) {
        SelectionEdit->hide();
        for (QWidget *w : {static_cast<QWidget *>(FromLabel), static_cast<QWidget *>(FromEdit),
                           static_cast<QWidget *>(ToLabel), static_cast<QWidget *>(ToEdit)}) {
            w->show();
            w->setEnabled(true);
        }
    }
}

void TZelSetupForm::browse()
{
    Host::FileDialogRequest r;
    r.save = true;
    // The filters follow the combo's order, so row 1 preselects the native format. A cancelled
    // dialog leaves the name as it was.
    r.filters = QtNameFilters(m_saveFilter);
    r.filterIndex = m_saveFilterIndex;
    r.fileName = FileNameEdit->text();
    const Host::FileDialogAnswer a = Host::ShowFileDialog(r, this);
    if (!a.fileName.isEmpty()) FileNameEdit->setText(a.fileName);
}

// Writes only the fields whose right is set; the others keep the value in s. An empty copies field
// also keeps the old number.
void TZelSetupForm::storePrinterSettings(ReportPrintSettings &s)
{
    const unsigned ss = m_rs.systemSetups;
    int copies = 0;
    if ((ss & ssAllowCopies) && readNumber(CopiesEdit, copies)) s.copies = copies;
    if (ss & ssAllowCollate) s.collate = CollateCheck->isChecked();
    if (ss & ssAllowDuplex) {
        if (!DuplexCheck->isChecked()) s.duplex = false;
        else if (!s.duplex) s.duplex = true;
    }
}

void TZelSetupForm::accept()
{
    if (m_mode == Mode::PageRange) {
        if (m_filePrinter) {
            ReportPrintSettings &fp = *m_filePrinter;
            // Back to the whole report first, because the settings outlive this form: a range 3 to
            // 5 from an earlier print would otherwise remain. With pages chosen, "3" and an empty
            // second field give 3 to 9999.
            fp.firstPage = 1;
            fp.lastPage = 9999;
            fp.selection.clear();
            if (SelectionRadio->isChecked()) {
                fp.selection = SelectionEdit->text();
            } else if (PagesRadio->isChecked()) {
                int from = 0, to = 0;
                if (readNumber(FromEdit, from)) fp.firstPage = from;
                if (readNumber(ToEdit, to)) fp.lastPage = to;
            }
            storePrinterSettings(fp);
        }
    } else {
        if (FileRadio->isChecked() && FileNameEdit->text().trimmed().isEmpty()) return; // cannot confirm
        if (PrinterRadio->isChecked()) {
            m_rs.reportDest = rdPrinter;
            m_rs.nativeOutput = true;
            m_rs.outputFileName.clear();
        } else if (PreviewRadio->isChecked()) {
            m_rs.reportDest = rdPreview;
            m_rs.outputFileName.clear();
        } else if (FileRadio->isChecked()) {
            m_rs.reportDest = rdFile;
            QString name = FileNameEdit->text().trimmed();
            const int format = FormatCombo->currentIndex();
            // An extension is added only if the name has no dot anywhere: "rapport" becomes
            // "rapport.rpt", while "rapport.old" stays.
            if (format <= 0) {
                if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".rpt");
                m_rs.nativeOutput = false;
                m_rs.renderer = nullptr;
            } else if (format == 1) {
                if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".prn");
                m_rs.nativeOutput = true;
                m_rs.renderer = nullptr;
            } else {
                m_rs.nativeOutput = false;
                // Rows 0 and 1 are the built-in formats, so row 2 is renderer 0. value() gives
                // null instead of failing if the index is out of range.
                m_rs.renderer = m_renderers.value(format - 2);
            }
            m_rs.outputFileName = name;
        }
    }
    // Both modes also update the run's settings, so copies chosen in the preview become the run's
    // number too; the page range stays in m_filePrinter alone.
    storePrinterSettings(m_rs.systemPrinter);
    QDialog::accept();
}

// omShow runs the form modally and returns only once it is answered, so omWait has nothing to do.
// Closing the window counts as cancelling, like the Cancel button.
void ZelOverrideSetup(ReportSystem &rs, OverrideMode mode, QPointer<QWidget> &window)
{
    auto *form = qobject_cast<TZelSetupForm *>(window.data());
    switch (mode) {
    case omCreate:
        form = new TZelSetupForm(rs, TZelSetupForm::Mode::Destination);
        form->setWindowTitle(rs.titleSetup);
        window = form;
        break;
    case omShow:
        if (form) rs.setupCancelled = form->exec() == QDialog::Rejected;
        break;
    case omWait: break;
    case omFree:
        delete form;
        window = nullptr;
        break;
    }
}

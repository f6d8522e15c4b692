/*
 * Runs the dialog that gathers the choices for a sending and hands them to the export object it
 * owns. The constructor builds the controls, restores the saved method and gives the export a set
 * of callbacks, through which it shows progress, opens the settings and has the list of sendings
 * read again. A click on the export button packs the present choices into one request and passes
 * it on. The list is first filled when the dialog is shown, and the method is saved when it
 * closes.
 */
#include "Sandgr.h"

#include "DbDef.h"
#include "Errors.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "IniFile.h"
#include "KommInst.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "SendFields.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TextFit.h"
#include "TextRoom.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace Ferbo {

namespace {
const QString kExportSection = QStringLiteral("Export");
const QString kMethodKey = QStringLiteral("Metod");

// The "#" is only there to make the text a link: clicking it emits linkActivated, and the real
// target is read from the label's tool tip in UrlMailToClick.
QLabel *sendLinkLabel(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
} // namespace

TSandGrDlg::TSandGrDlg(TGlobals &globals, TDataModule1 *data, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_data(data), m_export(globals, data, this)
{
    setObjectName(QStringLiteral("SandGrDlg"));
    setWindowTitle(QStringLiteral("Sändning till CDB/Dravell"));
    buildControls();
    MakeRoomForAccents(this); // "Öppna websida" keeps the dots of its Ö

    // The data module's tables are open whenever a herd is; they are opened here only
    // when they are not, so that the windows behind the dialog keep their rows.
    if (m_data && !m_data->uteSandCdb.isActive()) m_data->OpenTables(0);
    // Both panels stay hidden until the export asks for them through the callbacks set below.
    pnlExport->hide();
    pnlSend->hide();
    // Called by hand because idClicked comes only from a user's click, not from the setChecked
    // calls in buildControls.
    rgpSendClick();
    readPersonNumber();

    // A missing or unreadable setting gives method 0, and so does a number outside the list: with
    // four entries 3 is kept, while 4 and -1 become 0.
    int method = 0;
    try {
        method = IniFile(m_globals.IniFileName()).ReadInteger(kExportSection, kMethodKey, 0);
    } catch (const TavoError &) {
    }
    cboMetod->setCurrentIndex(method >= 0 && method < cboMetod->count() ? method : 0);
    // Needed even after setCurrentIndex: when the index is 0 already, no change signal comes and
    // the tool tips would stay empty.
    UpdateControls();
    try {
        m_globals.ReadWebServiceLogin();
    } catch (const TavoError &) {
        // Without a readable login the direct transfer asks for the settings.
    }

    // The callbacks capture this dialog and use its controls, so they are set after buildControls.
    // The export is a member of the dialog, so it does not outlive what they point to.
    m_export.OpenSettings = [this] { bbnInstClick(); };
    m_export.SendPanel = pnlSend;
    m_export.ShowExportPanel = [this](int total) {
        // A negative total is the signal to hide the panel.
        if (total < 0) {
            pnlExport->hide();
            return;
        }
        // The upper end is at least 1, because a range of 0 to 0 turns a QProgressBar into a busy
        // indicator. A total of 0 gives 0 to 1, a total of 250 gives 0 to 250.
        progressExport->setRange(0, qMax(total, 1));
        progressExport->setValue(0);
        pnlExport->show();
        // Lets the panel paint while the export holds this thread. Clicks and keys are held back
        // meanwhile, not thrown away, so they arrive once the event loop runs normally again.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_export.MoveExportPanel = [this](int done) {
        progressExport->setValue(done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_export.ShowSendPanel = [this](bool on) {
        pnlSend->setVisible(on);
        if (on) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Reads the list again after an export, so that it shows the sendings as they are now
    // recorded.
    m_export.Finished = [this] { ReopenSendings(); };
}

TSandGrDlg::~TSandGrDlg() = default;

// Has to run before any other method of the dialog, since the control pointers have no value until
// they are set here. The controls belong to their Qt parents and are not deleted by hand.
void TSandGrDlg::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);

    auto *left = new QVBoxLayout;
    top->addLayout(left);
    rgpSend = new QGroupBox(QStringLiteral("Sändning av"), this);
    rgpSend->setObjectName(QStringLiteral("rgpSend"));
    auto *sendLayout = new QVBoxLayout(rgpSend);
    rbCurrent = new QRadioButton(QStringLiteral("Aktuellt material"), rgpSend);
    rbPrevious = new QRadioButton(QStringLiteral("Föregående sändningar"), rgpSend);
    sendGroup = new QButtonGroup(this);
    // The button ids are the same constants that Request and rgpSendClick compare with checkedId.
    sendGroup->addButton(rbCurrent, scCurrent);
    sendGroup->addButton(rbPrevious, scPrevious);
    rbCurrent->setChecked(true);
    sendLayout->addWidget(rbCurrent);
    sendLayout->addWidget(rbPrevious);
    left->addWidget(rgpSend);

    rgpAlt = new QGroupBox(QStringLiteral("Alternativ"), this);
    rgpAlt->setObjectName(QStringLiteral("rgpAlt"));
    auto *altLayout = new QVBoxLayout(rgpAlt);
    rbExisting = new QRadioButton(QStringLiteral("Använd befintlig sändningsfil"), rgpAlt);
    rbNew = new QRadioButton(QStringLiteral("Skapa ny sändningsfil"), rgpAlt);
    altGroup = new QButtonGroup(this);
    altGroup->addButton(rbExisting, saExisting);
    altGroup->addButton(rbNew, saNew);
    rbExisting->setChecked(true);
    altLayout->addWidget(rbExisting);
    altLayout->addWidget(rbNew);
    left->addWidget(rgpAlt);

    grpMetod = new QGroupBox(QStringLiteral("Metod"), this);
    auto *methodLayout = new QVBoxLayout(grpMetod);
    cboMetod = new QComboBox(grpMetod);
    cboMetod->setObjectName(QStringLiteral("cboMetod"));
    // The position in this list is the method number: it is compared with smExportFile and
    // smWebPage, sent in the request and stored in the ini file. Moving an entry changes the
    // meaning of settings already saved.
    cboMetod->addItems({QStringLiteral("Direktkommunikation"), QStringLiteral("Websida"), QStringLiteral("Ange sökväg"),
                        QStringLiteral("Exportfil")});
    methodLayout->addWidget(cboMetod);
    left->addWidget(grpMetod);

    grpPersNr = new QGroupBox(QStringLiteral("Person-/organisationsnr"), this);
    auto *personLayout = new QVBoxLayout(grpPersNr);
    MaskEditPersNr = new QLineEdit(grpPersNr);
    MaskEditPersNr->setObjectName(QStringLiteral("MaskEditPersNr"));
    // The zeros allow a digit but do not demand one, so the number may be incomplete. text()
    // leaves out the blanks but keeps the dash: an empty field reads as "-", not as an empty
    // string.
    MaskEditPersNr->setInputMask(QStringLiteral("000000-0000; "));
    personLayout->addWidget(MaskEditPersNr);
    left->addWidget(grpPersNr);

    auto *links = new QHBoxLayout;
    lblWebsite = sendLinkLabel(QStringLiteral("Öppna websida"), this);
    lblWebsite->setObjectName(QStringLiteral("lblWebsite"));
    lblEmail = sendLinkLabel(QStringLiteral("Skicka e-post"), this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    links->addWidget(lblWebsite);
    links->addWidget(lblEmail);
    left->addLayout(links);
    left->addStretch();

    m_sendings = new QStandardItemModel(0, 4, this);
    m_sendings->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Sändningsnr"),
                                           QStringLiteral("Person-/organisationsnr"), QStringLiteral("Sänt")});
    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setModel(m_sendings);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->verticalHeader()->hide();
    // Every column whole: a date, a sending number, a person number with its dash, "Ja".
    const QString longest[] = {QStringLiteral("2024-12-31"), QStringLiteral("99999"), QStringLiteral("999999-9999"),
                               QStringLiteral("Ja")};
    // The widths come from sample texts, not from the rows, so they hold before the list has been
    // filled.
    for (int i = 0; i < 4; ++i) FitColumn(wwDBGrid1, i, longest[i]);
    wwDBGrid1->setMinimumWidth(GridWidthForColumns(wwDBGrid1));
    top->addWidget(wwDBGrid1, 1);

    pnlExport = new QWidget(this);
    pnlExport->setObjectName(QStringLiteral("pnlExport"));
    auto *exportLayout = new QVBoxLayout(pnlExport);
    exportLayout->addWidget(new QLabel(QStringLiteral("Skapar exportfil..."), pnlExport));
    progressExport = new QProgressBar(pnlExport);
    progressExport->setTextVisible(false);
    exportLayout->addWidget(progressExport);
    auto *marks = new QHBoxLayout;
    marks->addWidget(new QLabel(QStringLiteral("0 %"), pnlExport));
    marks->addStretch();
    marks->addWidget(new QLabel(QStringLiteral("50 %"), pnlExport));
    marks->addStretch();
    marks->addWidget(new QLabel(QStringLiteral("100 %"), pnlExport));
    exportLayout->addLayout(marks);
    layout->addWidget(pnlExport);

    pnlSend = new QWidget(this);
    pnlSend->setObjectName(QStringLiteral("pnlSend"));
    auto *sendPanelLayout = new QVBoxLayout(pnlSend);
    sendPanelLayout->addWidget(new QLabel(QStringLiteral("Skickar exportfil..."), pnlSend));
    layout->addWidget(pnlSend);

    auto *buttons = new QHBoxLayout;
    bbnExport = new QPushButton(QStringLiteral("&Exportera"), this);
    bbnExport->setObjectName(QStringLiteral("bbnExport"));
    bbnExport->setToolTip(QStringLiteral("Starta sändning"));
    bbnInst = new QPushButton(QStringLiteral("&Inställning"), this);
    bbnInst->setObjectName(QStringLiteral("bbnInst"));
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    bbnClose->setObjectName(QStringLiteral("bbnClose"));
    bbnClose->setToolTip(QStringLiteral("Stänger bilden"));
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    bbnHelp->setObjectName(QStringLiteral("bbnHelp"));
    buttons->addWidget(bbnExport);
    buttons->addWidget(bbnInst);
    buttons->addStretch();
    buttons->addWidget(bbnClose);
    buttons->addWidget(bbnHelp);
    layout->addLayout(buttons);

    // Both groups share one handler, which looks only at sendGroup; a click in altGroup therefore
    // changes nothing on the screen.
    connect(sendGroup, &QButtonGroup::idClicked, this, [this] { rgpSendClick(); });
    connect(altGroup, &QButtonGroup::idClicked, this, [this] { rgpSendClick(); });
    connect(cboMetod, &QComboBox::currentIndexChanged, this, [this] { cboMetodChange(); });
    connect(bbnExport, &QPushButton::clicked, this, [this] { bbnExportClick(); });
    connect(bbnInst, &QPushButton::clicked, this, [this] { bbnInstClick(); });
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    // Each link passes its own label, because the label's tool tip carries the address to open.
    connect(lblWebsite, &QLabel::linkActivated, this, [this] { UrlMailToClick(lblWebsite); });
    connect(lblEmail, &QLabel::linkActivated, this, [this] { UrlMailToClick(lblEmail); });
}

// Proposes the number from the first row of the table by rowid. If the read fails the field stays
// empty and the user can type the number.
void TSandGrDlg::readPersonNumber()
{
    try {
        MaskEditPersNr->setText(
            SqliteDb::selectValue(m_globals.Db().HerdConnection(),
                                  QStringLiteral("SELECT IDPNR FROM yr_besjourn ORDER BY rowid LIMIT 1"))
                .toString());
    } catch (const TavoError &) {
    }
}

void TSandGrDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event comes each time the dialog appears; the flag limits FormActivate to the first.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TSandGrDlg::FormActivate()
{
    ReopenSendings();
    MaskEditPersNr->setFocus();
    // Removes one override cursor, if one is set. Each call removes another, which is one more
    // reason to run this only once per dialog.
    QApplication::restoreOverrideCursor();
}

// The close button and Esc both reach this through reject(), so the method is saved even when
// nothing was sent. A failed write does not keep the dialog open.
void TSandGrDlg::done(int result)
{
    // The method chosen last is proposed the next time.
    try {
        IniFile(m_globals.IniFileName()).WriteInteger(kExportSection, kMethodKey, cboMetod->currentIndex());
    } catch (const TavoError &) {
    }
    QDialog::done(result);
}

// The grid and the choice between an existing and a new file matter only for a previous sending,
// so they show only then.
void TSandGrDlg::rgpSendClick()
{
    const bool previous = sendGroup->checkedId() == scPrevious;
    wwDBGrid1->setVisible(previous);
    rgpAlt->setVisible(previous);
}

void TSandGrDlg::cboMetodChange() { UpdateControls(); }

// The tool tips set here are also the targets that UrlMailToClick opens, so this must run again
// whenever the settings may have changed.
void TSandGrDlg::UpdateControls()
{
    bbnInst->setEnabled(cboMetod->currentIndex() != smExportFile);
    lblWebsite->setToolTip(m_globals.WebVorkURL);
    lblEmail->setToolTip(QStringLiteral("mailto:") + m_globals.Tavo().GetSupportEmail());
}

void TSandGrDlg::ReopenSendings()
{
    // The number has to be fetched before the rows go, since removing them also clears the grid's
    // current index.
    const int chosen = SelectedSending();
    m_sendings->removeRows(0, m_sendings->rowCount());
    int chosenRow = 0;
    for (const TSentSending &sending : PreviousSendings(m_globals.Db().HerdConnection())) {
        QList<QStandardItem *> row{new QStandardItem(sending.Date.toString(Qt::ISODate)),
                                   new QStandardItem(QString::number(sending.Number)),
                                   new QStandardItem(sending.PersonNumber),
                                   new QStandardItem(sending.Confirmed ? QStringLiteral("Ja") : QString())};
        // The raw date and number are kept beside the shown text, so SelectedDate and
        // SelectedSending need not parse it.
        row[0]->setData(sending.Date, Qt::UserRole);
        row[1]->setData(sending.Number, Qt::UserRole);
        // Before the append, rowCount is the index the new row will get: with two rows present the
        // third becomes row 2. If the chosen number is no longer listed, chosenRow stays 0 and the
        // first row is selected.
        if (sending.Number == chosen) chosenRow = m_sendings->rowCount();
        m_sendings->appendRow(row);
    }
    if (m_sendings->rowCount() > 0) wwDBGrid1->selectRow(chosenRow);
}

// Gives -1 without a current row, which bbnExportClick tests for. The number is read from column 1
// whichever cell of the row is current.
int TSandGrDlg::SelectedSending() const
{
    const QModelIndex current = wwDBGrid1->currentIndex();
    if (!current.isValid()) return -1;
    return m_sendings->item(current.row(), 1)->data(Qt::UserRole).toInt();
}

QDate TSandGrDlg::SelectedDate() const
{
    const QModelIndex current = wwDBGrid1->currentIndex();
    // Without a current row the result is an invalid QDate.
    if (!current.isValid()) return {};
    return m_sendings->item(current.row(), 0)->data(Qt::UserRole).toDate();
}

// The selected number and date are filled in for the current material too, since the hidden grid
// keeps a selected row. Read Choice before using them.
TExportRequest TSandGrDlg::Request() const
{
    TExportRequest request;
    request.Choice = sendGroup->checkedId() == scPrevious ? scPrevious : scCurrent;
    request.Alternative = altGroup->checkedId() == saNew ? saNew : saExisting;
    request.Method = cboMetod->currentIndex();
    request.PersonNumber = MaskEditPersNr->text();
    request.SelectedSending = SelectedSending();
    request.SelectedDate = SelectedDate();
    return request;
}

void TSandGrDlg::bbnExportClick()
{
    if (TSendingExport::Busy()) return;
    // The request is taken once, so the check below and the export work from the same choices.
    const TExportRequest request = Request();
    if (request.Choice == scPrevious && request.SelectedSending < 0) {
        // Nothing chosen: the sending the grid would name does not exist.
        ShowMessageBox(QStringLiteral("Inga poster har skapats!"), mtInformation, mbOK);
        return;
    }
    m_export.Export(request);
}

void TSandGrDlg::bbnInstClick()
{
    TKommInstDlg settings(this, m_globals, m_globals.Tavo());
    // The web page method opens its own settings page; the other methods open the page for direct
    // transfer.
    settings.ShowPage(cboMetod->currentIndex() == smWebPage ? TKommInstDlg::pgWebsida : TKommInstDlg::pgDirect);
    settings.exec();
    // Runs whether the settings were accepted or cancelled, because the result of exec is not
    // looked at.
    UpdateControls();
}

// The tool tip decides what happens: a mail address is opened as it stands, anything else must
// first pass as a web address.
void TSandGrDlg::UrlMailToClick(QLabel *label)
{
    const QString target = label->toolTip();
    if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        OpenWebPage(target);
        return;
    }
    // Only a web address goes to the desktop; anything else could start a program.
    const QUrl url = WebPageUrl(target);
    const QString scheme = url.scheme().toLower();
    // A target with another scheme, such as "file", is ignored without a message.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        OpenWebPage(url.toString());
}

} // namespace Ferbo

/*
 * Edits how herd data is exchanged: the management system with its converter program and files,
 * the web service and the web page address. The constructor fills the fields with the system's
 * defaults and the global settings; the first showing lays the values stored in um_mansysin over
 * them. Choosing another system brings in its defaults from m_defaults, which runs parallel to the
 * combo box. A page is checked when the user leaves it or presses OK, and save then writes to the
 * herd database, the common database and the settings.
 */
#include "KommInstDlg.h"

#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "GaugeDlg.h"
#include "HostServices.h"
#include "KommInst.h"
#include "LumoHtmlHelp.h"
#include "OkCancelRow.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

constexpr int KommHelpContext = 20;

// The validator gets the field as parent and so lives and dies with it.
QLineEdit *kommEdit(QWidget *parent, int maxLength, bool lowerCase = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    if (lowerCase)
        edit->setValidator(NewLowerCaseValidator(edit));
    return edit;
}

// The buddy makes the & letter of a caption move the focus to its field. The labels are created
// without a parent; the form gives them one when the row is added.
void kommRows(QFormLayout *form, std::initializer_list<std::pair<const char *, QWidget *>> rows)
{
    for (const auto &[caption, field] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption));
        label->setBuddy(field);
        form->addRow(label, field);
    }
}

} // namespace

// ---- Extended settings ---------------------------------------------------------------------------

TExtFuncDlg::TExtFuncDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Utökad funktionalitet"));
    auto *versionGroup = new QGroupBox(QStringLiteral("Ange lägsta version i ADIS-filens VH-rad"), this);
    edtEx1 = kommEdit(versionGroup, 8);
    edtEx1->setObjectName(QStringLiteral("edtEx1"));
    auto *versionForm = new QFormLayout(versionGroup);
    kommRows(versionForm, {{"H&antera dödfödda tvillingar (händelse 055036):", edtEx1}});
    auto *otherGroup = new QGroupBox(QStringLiteral("Övrigt"), this);
    chbFilterOnHerdID = new QCheckBox(QStringLiteral("&Hämta endast data för vald besättning (produktionsplats)"), otherGroup);
    (new QVBoxLayout(otherGroup))->addWidget(chbFilterOnHerdID);
    QHBoxLayout *buttons = NewOkCancelRow(this, OKBtn, CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(versionGroup);
    layout->addWidget(otherGroup);
    layout->addLayout(buttons);
}

void TExtFuncDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    edtEx1->setFocus();
}

// ---- The method of exchange --------------------------------------------------------------------------

QComboBox *NewExchangeMethodBox(QWidget *parent)
{
    // The order matters: index 1, the path method, is compared in cboMetodChange, PageValid and
    // save, and KDIEMETOD stores it as 1.
    auto *box = new QComboBox(parent);
    box->addItems({QStringLiteral("Via kommunikationsprogram"), QStringLiteral("Ange sökväg (filnamn)")});
    return box;
}

QGroupBox *NewExchangeMethodGroup(QWidget *parent, QComboBox *&method)
{
    auto *group = new QGroupBox(QStringLiteral("Metod"), parent);
    method = NewExchangeMethodBox(group);
    (new QVBoxLayout(group))->addWidget(method);
    return group;
}

// ---- The dialog -------------------------------------------------------------------------------------

TKommInstDlg::TKommInstDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setWindowTitle(QStringLiteral("Kommunikation"));
    pctPages = new QTabWidget(this);
    tsManSys = new QWidget(pctPages);
    tsDirect = new QWidget(pctPages);
    tsWebsida = new QWidget(pctPages);
    buildManSysPage();
    buildDirectPage();
    buildWebPage();
    // The tabs must be added in the order of the pg constants, which are compared with
    // currentIndex and passed to setCurrentIndex.
    pctPages->addTab(tsManSys, QStringLiteral("Managementsystem"));
    pctPages->addTab(tsDirect, QStringLiteral("Direktkommunikation"));
    pctPages->addTab(tsWebsida, QStringLiteral("Websida"));
    pctPages->setCurrentIndex(pgManSys);

    bbnDefault = new QPushButton(QStringLiteral("Standardinställning"), this);
    bbnDefault->setDefault(true);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbnDefault);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *top = new QVBoxLayout(this);
    top->addWidget(pctPages);
    top->addLayout(buttons);

    // The system list with each system's defaults, in table order; item data is the ID.
    cboManSys->addItem(QStringLiteral("Välj managementsystem"), 0);
    // An empty entry for the placeholder item keeps m_defaults and the combo box at equal indexes;
    // chosenDefaults depends on that. If the query fails, the placeholder is the only choice.
    m_defaults.push_back({});
    QSqlQuery systems(m_globals.Db().CommonConnection());
    systems.setForwardOnly(true);
    if (systems.exec(QStringLiteral("SELECT ID, BENAMN, PGMSOKV, PARAMS, KDVISAPGM, BEIMPFIL, BEEXPFIL, SENDVEREX1, "
                                    "KDFLTBESNR FROM um_mansys ORDER BY ID"))) {
        while (systems.next()) {
            TSystemDefaults d;
            d.id = systems.value(0).toInt();
            d.program = systems.value(2).toString();
            d.parameters = systems.value(3).toString();
            d.show = systems.value(4).toBool() ? QStringLiteral("1") : QStringLiteral("0");
            d.inFile = systems.value(5).toString();
            d.outFile = systems.value(6).toString();
            d.minVersion = systems.value(7).toString();
            d.herdFilter = systems.value(8).toBool();
            cboManSys->addItem(systems.value(1).toString(), d.id);
            m_defaults.push_back(d);
        }
    }
    cboManSys->setMaxVisibleItems(std::min(13, cboManSys->count()));
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    const int stored = SqliteDb::selectValue(herd, QStringLiteral("SELECT KDMANSYS FROM um_besvar ORDER BY rowid LIMIT 1"))
                           .toInt();
    // findData gives -1 for a stored system that is not in the list, and the placeholder is chosen
    // instead.
    const int index = stored > 0 ? cboManSys->findData(stored) : 0;
    cboManSys->setCurrentIndex(index < 0 ? 0 : index);
    // Called by hand because the signals are connected further down. That late connection also
    // keeps the filling of the fields from running handlers on a half-built dialog.
    cboManSysChange();
    chbExpMjbarhet->setChecked(
        SqliteDb::selectValue(herd, QStringLiteral("SELECT KDMJKBARH FROM um_besvar ORDER BY rowid LIMIT 1")).toBool());

    edtURL->setText(m_globals.PortalAddress.toLower());
    edtUrlWS->setText(m_globals.ServiceAddress.toLower());
    edtFunkNr->setText(QString::number(m_globals.FunctionNumber));
    cboSendMethod->setCurrentIndex(m_globals.Tavo().GetWebServiceSendMethod());
    cboFetchMethod->setCurrentIndex(m_globals.Tavo().GetWebServiceFetchMethod());
    try {
        m_globals.ReadWsLogin();
    } catch (const TavoError &e) {
        // A stored login that cannot be read must not keep the window shut.
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    edtUserId->setText(m_globals.WsUserId);
    edtPassword->setText(m_globals.WsPassword);

    // activated is sent for a user's choice only, so setting the index in code does not refill the
    // fields.
    connect(cboManSys, &QComboBox::activated, this, &TKommInstDlg::cboManSysChange);
    connect(cboMetod, &QComboBox::currentIndexChanged, this, [this] {
        cboMetodChange();
        UpdateButtons();
    });
    // This tick and the input file are written back to m_defaults, so they come back when the user
    // picks another system and returns; the other fields get the table's values.
    connect(chbShowExecution, &QCheckBox::clicked, this, [this] {
        if (TSystemDefaults *d = chosenDefaults())
            d->show = chbShowExecution->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    });
    // textEdited reports typing and not setText, so filling the field in code does not change the
    // entry.
    connect(edtInFile, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (TSystemDefaults *d = chosenDefaults())
            d->inFile = text;
    });
    connect(cboSendMethod, &QComboBox::currentIndexChanged, this, &TKommInstDlg::UpdateButtons);
    connect(cboFetchMethod, &QComboBox::currentIndexChanged, this, &TKommInstDlg::UpdateButtons);
    connect(pctPages, &QTabWidget::currentChanged, this, &TKommInstDlg::pageChanging);
    connect(bbnDefault, &QPushButton::clicked, this, &TKommInstDlg::bbnDefaultClick);
    connect(btnExtendedFunctionality, &QPushButton::clicked, this, &TKommInstDlg::btnExtendedFunctionalityClick);
    connect(OKBtn, &QPushButton::clicked, this, &TKommInstDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(KommHelpContext); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { Help::Context(KommHelpContext); });
    CenterOnMainWindow(this);
}

void TKommInstDlg::buildManSysPage()
{
    cboManSys = new QComboBox(tsManSys);
    cboMetod = NewExchangeMethodBox(tsManSys);
    chbExpMjbarhet = new QCheckBox(QStringLiteral("Öve&rför mjölkbarhetsuppgifter"), tsManSys);
    edtAppPath = kommEdit(tsManSys, 254);
    edtAppParams = kommEdit(tsManSys, 254);
    chbShowExecution = new QCheckBox(QStringLiteral("&Visa programkörning"), tsManSys);
    edtInFile = kommEdit(tsManSys, 254);
    edtOutfile = kommEdit(tsManSys, 254);
    btnExtendedFunctionality = new QPushButton(QStringLiteral("Utökad funktionalitet..."), tsManSys);
    // The two labels are members so that cboMetodChange can disable them along with their fields.
    lblAppPath = new QLabel(QStringLiteral("&Programsökväg:"), tsManSys);
    lblAppPath->setBuddy(edtAppPath);
    lblAppParams = new QLabel(QStringLiteral("P&arametrar:"), tsManSys);
    lblAppParams->setBuddy(edtAppParams);
    auto *form = new QFormLayout(tsManSys);
    kommRows(form, {{"&Managementsystem (aktivt):", cboManSys}, {"M&etod:", cboMetod}});
    form->addRow(chbExpMjbarhet);
    form->addRow(lblAppPath, edtAppPath);
    form->addRow(lblAppParams, edtAppParams);
    form->addRow(chbShowExecution);
    kommRows(form, {{"&Indatafil (utdata i management system och eventuella parametrar):", edtInFile},
                    {"&Utdatafil (indata i management system och eventuella parameterar):", edtOutfile}});
    form->addRow(btnExtendedFunctionality);
    edtAppPath->setMinimumWidth(360);
}

void TKommInstDlg::buildDirectPage()
{
    edtUrlWS = kommEdit(tsDirect, 32767, true);
    edtFunkNr = kommEdit(tsDirect, 5);
    edtFunkNr->setValidator(NewDigitsValidator(edtFunkNr));
    edtFunkNr->installEventFilter(this);
    cboSendMethod = new QComboBox(tsDirect);
    // The item index is used as the transfer method number, so the names must keep the order of
    // constants such as tmSoap.
    cboSendMethod->addItems(TransferMethodNames);
    cboFetchMethod = new QComboBox(tsDirect);
    cboFetchMethod->addItems(TransferMethodNames);
    edtUserId = kommEdit(tsDirect, 8);
    edtPassword = kommEdit(tsDirect, 8);
    edtPassword->setEchoMode(QLineEdit::Password);
    // Character 42 is the asterisk, shown in place of the style's own password sign.
    edtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    kommRows(new QFormLayout(tsDirect), {{"&Adress (URL):", edtUrlWS},
                                         {"&Funktionsnummer:", edtFunkNr},
                                         {"Sändningsmetod:", cboSendMethod},
                                         {"Hämtningsmetod:", cboFetchMethod},
                                         {"Användar&Identitet:", edtUserId},
                                         {"&Lösenord:", edtPassword}});
}

void TKommInstDlg::buildWebPage()
{
    edtURL = kommEdit(tsWebsida, 32767, true);
    kommRows(new QFormLayout(tsWebsida), {{"&Adress (URL):", edtURL}});
}

int TKommInstDlg::ChosenSystem() const { return cboManSys->currentData().toInt(); }

// Null for the placeholder at index 0. The pointer goes into the vector and would dangle if adding
// an entry moved the storage, so callers use it at once.
TKommInstDlg::TSystemDefaults *TKommInstDlg::chosenDefaults()
{
    const int index = cboManSys->currentIndex();
    return index > 0 && index < int(m_defaults.size()) ? &m_defaults[size_t(index)] : nullptr;
}

void TKommInstDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Runs once, because a second showing would otherwise put stored values over what the user has
// typed. The constructor has already set the system and its defaults, which stay when um_mansysin
// has no row for it.
void TKommInstDlg::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    cboMetod->setCurrentIndex(
        SqliteDb::selectValue(herd, QStringLiteral("SELECT KDIEMETOD FROM um_besvar ORDER BY rowid LIMIT 1")).toInt() == 1
            ? 1
            : 0);
    // Needed even though the index was just set: currentIndexChanged is not sent when the index
    // stays the same.
    cboMetodChange();
    QSqlQuery stored(m_globals.Db().CommonConnection());
    stored.prepare(QStringLiteral("SELECT PGMSOKV, PARAMS, KDVISAPGM, BEEXPFIL, BEIMPFIL, SENDVEREX1, KDFLTBESNR "
                                  "FROM um_mansysin WHERE ID = ?"));
    stored.addBindValue(ChosenSystem());
    if (stored.exec() && stored.next()) {
        showSystemSettings(stored);
        // Taken here and not in showSystemSettings, since the query in bbnDefaultClick stops at
        // the sixth column.
        HerdFilter = stored.value(6).toBool();
    }
    // From here on pageChanging checks the page being left; a ShowPage before the first showing
    // goes through unchecked.
    m_checkArmed = true;
    UpdateButtons();
}

// Reads columns by position: program, parameters, show flag, output file, input file, lowest
// version. Both callers select in this order, with output before input, unlike the list query in
// the constructor. The query must already stand on its row.
void TKommInstDlg::showSystemSettings(const QSqlQuery &row)
{
    edtAppPath->setText(row.value(0).toString());
    edtAppParams->setText(row.value(1).toString());
    chbShowExecution->setChecked(row.value(2).toBool());
    edtOutfile->setText(row.value(3).toString());
    edtInFile->setText(row.value(4).toString());
    MinimumVersion = row.value(5).toString();
}

// With the placeholder chosen, an empty set of defaults clears the fields. MinimumVersion and
// HerdFilter have no control on this page but must follow the system as well, since save stores
// them with it.
void TKommInstDlg::cboManSysChange()
{
    const TSystemDefaults *d = chosenDefaults();
    const TSystemDefaults none;
    if (!d)
        d = &none;
    edtAppPath->setText(d->program);
    edtAppParams->setText(d->parameters);
    chbShowExecution->setChecked(d->show == u"1");
    edtInFile->setText(d->inFile);
    edtOutfile->setText(d->outFile);
    MinimumVersion = d->minVersion;
    HerdFilter = d->herdFilter;
    UpdateButtons();
}

void TKommInstDlg::cboMetodChange()
{
    // Index 1 disables the program fields; any other index, -1 included, counts as the converter
    // method, just as save stores it as 0.
    const bool converter = cboMetod->currentIndex() != 1;
    for (QWidget *w : std::initializer_list<QWidget *>{lblAppPath, edtAppPath, lblAppParams, edtAppParams, chbShowExecution})
        w->setEnabled(converter);
}

// The service address is open for editing when at least one of the two directions uses SOAP. The
// default button has nothing to restore while no system is chosen.
void TKommInstDlg::UpdateButtons()
{
    bbnDefault->setEnabled(!(pctPages->currentIndex() == pgManSys && cboManSys->currentIndex() == 0));
    edtUrlWS->setEnabled(cboSendMethod->currentIndex() == tmSoap || cboFetchMethod->currentIndex() == tmSoap);
}

// Resets the page on view and no other; the result is in the fields and reaches storage through
// OK. On the direct page the user identity and password are left alone.
void TKommInstDlg::bbnDefaultClick()
{
    if (Host::ShowMessageBox(QStringLiteral("Vill du återgå till standardinställningar?"), QString(),
                             Host::MbYesNo | Host::MbIconInformation)
        != Host::IdYes)
        return;
    TTavoGlobals &tavo = m_globals.Tavo();
    switch (pctPages->currentIndex()) {
    case pgManSys: {
        QSqlQuery row(m_globals.Db().CommonConnection());
        row.prepare(QStringLiteral("SELECT PGMSOKV, PARAMS, KDVISAPGM, BEEXPFIL, BEIMPFIL, SENDVEREX1 FROM um_mansys "
                                   "WHERE ID = ?"));
        row.addBindValue(ChosenSystem());
        if (!row.exec() || !row.next()) {
            Host::ShowMessageBox(QStringLiteral("Kan inte hitta standardinställningar!"), QString(),
                                 Host::MbOk | Host::MbIconQuestion);
            return;
        }
        showSystemSettings(row);
        // The query above does not read the herd filter, so it comes from the defaults loaded at
        // construction.
        if (const TSystemDefaults *d = chosenDefaults())
            HerdFilter = d->herdFilter;
        break;
    }
    case pgWebsida:
        edtURL->setText(tavo.GetWebVorkURL().toLower());
        break;
    default:
        edtUrlWS->setText(tavo.GetWebServiceURL().toLower());
        edtFunkNr->setText(QString::number(tavo.GetWebServiceFetchFunc()));
        cboSendMethod->setCurrentIndex(tavo.GetDefaultSendMethod());
        cboFetchMethod->setCurrentIndex(tavo.GetDefaultFetchMethod());
        break;
    }
    UpdateButtons();
}

// The sub-dialog works on copies: MinimumVersion and HerdFilter change when it is accepted and are
// stored by save. ExecExtended, when set, stands in for showing it and supplies the result.
void TKommInstDlg::btnExtendedFunctionalityClick()
{
    TExtFuncDlg dlg(this);
    dlg.edtEx1->setText(MinimumVersion);
    dlg.chbFilterOnHerdID->setChecked(HerdFilter);
    const int result = ExecExtended ? ExecExtended(dlg) : dlg.exec();
    if (result != QDialog::Accepted)
        return;
    MinimumVersion = dlg.edtEx1->text();
    HerdFilter = dlg.chbFilterOnHerdID->isChecked();
}

// ---- Checks -------------------------------------------------------------------------------------------

bool TKommInstDlg::PageValid(int page)
{
    switch (page) {
    case pgManSys:
        // With no system chosen the page passes, even with empty fields.
        if (cboManSys->currentIndex() == 0)
            return true;
        if (cboMetod->currentIndex() == 1)
            return ConverterPathsValid();
        // The parameters come first and a refusal there stops the check, so the user meets one
        // problem at a time.
        return CheckParams() && ConverterPathsValid();
    case pgDirect:
        return WebServiceValid();
    default:
        return true;
    }
}

bool TKommInstDlg::CheckParams()
{
    // Both placeholders are needed in exactly this letter case: "%INFILE% ut.txt" lacks the second
    // and raises the question. It is a question and no refusal, so a Yes lets the text through
    // unchanged.
    const QString params = edtAppParams->text();
    if (params.contains(QLatin1String("%INFILE%")) && params.contains(QLatin1String("%OUTFILE%")))
        return true;
    if (Host::ShowMessageBox(
            QStringLiteral("Parameterinställningarna verkar felaktiga, är du säker på att de är korrekta?"), QString(),
            Host::MbYesNo | Host::MbIconInformation)
        == Host::IdYes)
        return true;
    pctPages->setCurrentIndex(pgManSys);
    edtAppParams->setFocus();
    edtAppParams->selectAll();
    return false;
}

bool TKommInstDlg::ConverterPathsValid()
{
    // The chain stops at the first bad field, which then has the focus and its text selected.
    return CheckFolder(edtAppPath, QStringLiteral("Katalognamn måste anges!"), true)
           && CheckFolder(edtOutfile, QStringLiteral("Filnamn måste anges!"), true)
           && CheckFolder(edtInFile, QStringLiteral("Filnamn måste anges!"), true);
}

bool TKommInstDlg::CheckFolder(QLineEdit *field, const QString &message, bool checkFolder)
{
    const auto fail = [field](const QString &text, int icon) {
        Host::ShowMessageBox(text, QString(), Host::MbOk | icon);
        field->setFocus();
        field->selectAll();
        return false;
    };
    if (IsBlank(field->text()))
        return fail(message, Host::MbIconError);
    if (!checkFolder)
        return true;
    QString error, expanded;
    // The placeholders are expanded for the test alone; the field keeps the text as typed.
    ExpandPathPlaceholders(field->text().trimmed(), error, expanded);
    if (!error.isEmpty())
        return fail(error, Host::MbIconInformation);
    // A name without a folder lies in the folder the converter runs in (the data folder).
    const qsizetype slash = std::max(expanded.lastIndexOf(u'/'), expanded.lastIndexOf(u'\\'));
    if (slash < 0)
        return true;
    const QString folder = expanded.left(slash);
    // A relative folder is looked up from the data folder, an absolute one as it stands.
    if (!QDir(m_globals.DataPath()).exists(folder.isEmpty() ? QStringLiteral("/") : folder))
        return fail(QStringLiteral("Katalogen: ") + folder + QStringLiteral(" finns inte!"), Host::MbIconInformation);
    return true;
}

bool TKommInstDlg::WebServiceValid()
{
    // The same checks as the other programs' communication window.
    return WebServiceFieldsValid(edtUrlWS, edtFunkNr, edtUserId, edtPassword);
}

void TKommInstDlg::ShowPage(int page) { pctPages->setCurrentIndex(page); }

// The tab widget reports a change after it has happened, so the old page is brought back, checked
// and then left again. m_switching keeps these own calls of setCurrentIndex from coming back here.
// On a refusal m_shownPage keeps the old page and the new one is not shown.
void TKommInstDlg::pageChanging(int index)
{
    if (m_switching)
        return;
    if (m_checkArmed && index != m_shownPage) {
        // Back to the page left, so that a refusal is shown over its field.
        m_switching = true;
        pctPages->setCurrentIndex(m_shownPage);
        m_switching = false;
        if (!PageValid(m_shownPage))
            return;
        m_switching = true;
        pctPages->setCurrentIndex(index);
        m_switching = false;
    }
    m_shownPage = index;
    UpdateButtons();
}

bool TKommInstDlg::eventFilter(QObject *o, QEvent *e)
{
    if (o == edtFunkNr && DropNonDigitKey(e))
        return true;
    return QDialog::eventFilter(o, e);
}

// ---- Saving -------------------------------------------------------------------------------------------

void TKommInstDlg::accept()
{
    // Pages the user has left were checked by pageChanging, so the one on view remains.
    if (!PageValid(pctPages->currentIndex()))
        return;
    try {
        save();
    } catch (const TavoError &e) {
        Host::ShowMessageBox(QStringLiteral("Inställningarna kunde inte sparas.\n") + e.message(), QString(),
                             Host::MbOk | Host::MbIconError);
        return;
    }
    QDialog::accept();
}

// Throws on failure and leaves the message to accept; the fields keep their text, so OK can be
// tried again.
void TKommInstDlg::save()
{
    QSqlDatabase herd = m_globals.Db().HerdConnection();
    QSqlDatabase common = m_globals.Db().CommonConnection();
    const int system = ChosenSystem();
    SqliteDb::exec(herd,
                   QStringLiteral("UPDATE um_besvar SET KDMANSYS = ?, KDIEMETOD = ? "
                                  "WHERE rowid = (SELECT MIN(rowid) FROM um_besvar)"),
                   {system, cboMetod->currentIndex() == 1 ? 1 : 0});

    // ID comes last in both statements below, so one list serves the UPDATE and the INSERT. The
    // order must match their columns, output file before input file.
    const QVariantList values{edtAppPath->text(),   edtAppParams->text(), chbShowExecution->isChecked(),
                              edtOutfile->text(),   edtInFile->text(),    MinimumVersion,
                              HerdFilter,           system};
    // The count and the write share one transaction that takes the write lock at the start, so no
    // other connection can add the same ID between them.
    SqliteDb::beginImmediate(common);
    try {
        if (SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM um_mansysin WHERE ID = ?"), {system})
                .toInt()
            > 0)
            SqliteDb::exec(common,
                           QStringLiteral("UPDATE um_mansysin SET PGMSOKV = ?, PARAMS = ?, KDVISAPGM = ?, BEEXPFIL = ?, "
                                          "BEIMPFIL = ?, SENDVEREX1 = ?, KDFLTBESNR = ? WHERE ID = ?"),
                           values);
        else
            SqliteDb::exec(common,
                           QStringLiteral("INSERT INTO um_mansysin (PGMSOKV, PARAMS, KDVISAPGM, BEEXPFIL, BEIMPFIL, "
                                          "SENDVEREX1, KDFLTBESNR, ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           values);
        SqliteDb::commit(common);
    } catch (...) {
        SqliteDb::rollback(common);
        throw;
    }

    m_globals.PortalAddress = edtURL->text();
    m_globals.FunctionNumber = edtFunkNr->text().toInt();
    m_globals.ServiceAddress = edtUrlWS->text();
    m_globals.Tavo().SetWebServiceSendMethod(cboSendMethod->currentIndex());
    m_globals.Tavo().SetWebServiceFetchMethod(cboFetchMethod->currentIndex());
    // The login is stored only as a complete pair; if either field is empty, the stored one stays
    // as it was.
    if (!edtUserId->text().isEmpty() && !edtPassword->text().isEmpty()) {
        m_globals.WsUserId = edtUserId->text();
        m_globals.WsPassword = edtPassword->text();
        m_globals.WriteWsLogin();
    }
    // WriteSettings reports failure by its result; turning that into an exception brings it to the
    // same message in accept as the database errors.
    if (!m_globals.WriteSettings())
        throw TavoError(QStringLiteral("Inställningarna kunde inte sparas i ") + m_globals.IniFileName() + u'!');

    SqliteDb::exec(herd, QStringLiteral("UPDATE um_besvar SET KDMJKBARH = ? WHERE rowid = (SELECT MIN(rowid) FROM um_besvar)"),
                   {chbExpMjbarhet->isChecked()});
}

} // namespace Ulmora

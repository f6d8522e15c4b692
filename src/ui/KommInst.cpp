/*
 * Edits the communication settings in a tabbed dialog and holds helpers that work without it:
 * field validators, the check of the service fields, opening a web page, and the scrambled login
 * kept per herd in yr_besreg. The dialog fills its fields from the settings object, the tavo
 * object and the host's services, and connects its signals after that. OK checks the direct page
 * when it is the one shown; saveSettings then copies the fields out and, when a step fails, puts
 * the old values back into the settings object and the host's services.
 */
#include "KommInst.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "GaugeDlg.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"
#include "Scrambler.h"
#include "SqliteDb.h"
#include "TavoDef.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>
#include <QSqlError>

// ---- The herd's service login in the herd register ------------------------------------

namespace {

// Pads the number with zeros to six digits for the messages: herd 1234 reads SE-001234. A longer
// number is not cut.
QString herdText(int herd)
{
    return QStringLiteral("SE-%1").arg(herd, 6, 10, QLatin1Char('0'));
}

// The plain value of a stored column: blank stays empty, anything else is unscrambled.
QString unscrambled(const QVariant &stored, const QString &key)
{
    const QString text = stored.toString();
    return IsBlank(text) ? QString() : ScrambleText(QStringLiteral("D"), text, key);
}

// Removes the spaces anywhere in the text, not just at its ends. Tabs and other white space stay.
QString withoutBlanks(const QString &text)
{
    QString result = text;
    return result.remove(QLatin1Char(' '));
}

} // namespace

THerdServiceLogin LoadHerdServiceLogin(const QSqlDatabase &commonDb, int association, int herd,
                                       const QString &key)
{
    QSqlQuery query(commonDb);
    query.prepare(QStringLiteral("SELECT IDANV, KDLOESEN FROM yr_besreg WHERE IDFORNR = ? AND IDBESNR = ?"));
    query.addBindValue(association);
    query.addBindValue(herd);
    if (!query.exec())
        throw DbError(QStringLiteral("Inloggningen för %1 kunde inte läsas: ").arg(herdText(herd))
                      + query.lastError().text());
    if (!query.next()) return {};
    QString user, password;
    // Both values are unscrambled before anything can be written, so a failure in either leaves
    // the row as it was. The error is thrown again with the herd's number in front.
    try {
        user = unscrambled(query.value(0), key);
        password = unscrambled(query.value(1), key);
    } catch (const ConvertError &e) {
        throw ConvertError(QStringLiteral("Den sparade inloggningen för %1 kan inte läsas: ").arg(herdText(herd))
                           + e.message());
    }
    // Ends the SELECT before the possible save below, so that no read statement is still active on
    // the connection while the transaction begins and commits.
    query.finish();

    // A stored user "ab 12" becomes "ab12", which differs from the text read, so the pair is saved
    // again. An error in that save leaves this function as an exception, and the caller then gets
    // no login.
    THerdServiceLogin login{withoutBlanks(user), withoutBlanks(password)};
    if (login.user != user || login.password != password)
        SaveHerdServiceLogin(commonDb, association, herd, login.user, login.password, key);
    return login;
}

void SaveHerdServiceLogin(const QSqlDatabase &commonDb, int association, int herd, const QString &user,
                          const QString &password, const QString &key)
{
    // The two lists grow in step because the placeholders are filled by position. With both values
    // given, the statement sets IDANV = ?, KDLOESEN = ? and the values are user, password,
    // association, herd; with only a password, they are password, association, herd. The
    // scrambling happens here, before the transaction, so a failure in it has nothing to undo.
    QStringList assignments;
    QVariantList values;
    if (!IsBlank(user)) {
        assignments << QStringLiteral("IDANV = ?");
        values << ScrambleText(QStringLiteral("E"), user, key);
    }
    if (!IsBlank(password)) {
        assignments << QStringLiteral("KDLOESEN = ?");
        values << ScrambleText(QStringLiteral("E"), password, key);
    }
    if (assignments.isEmpty()) return;
    const QVariantList herdKey{association, herd};
    values << herdKey;

    // The copy is a handle to the same connection, so what follows takes part in a transaction the
    // caller has open.
    QSqlDatabase db = commonDb;
    // SQLite cannot start a transaction inside another. Within the caller's transaction a
    // savepoint takes its place: it can be undone by itself, and the final commit stays with the
    // caller.
    const bool ownTransaction = !SqliteDb::inTransaction(db);
    if (ownTransaction)
        SqliteDb::beginImmediate(db);
    else
        SqliteDb::exec(db, QStringLiteral("SAVEPOINT herd_service_login"));
    try {
        // An UPDATE that matches no row succeeds without an error, so the row is counted first.
        // Count and update share one transaction, which keeps another connection from removing the
        // row between them.
        const QVariant rows = SqliteDb::selectValue(
            db, QStringLiteral("SELECT COUNT(*) FROM yr_besreg WHERE IDFORNR = ? AND IDBESNR = ?"), herdKey);
        // Without its row the login would silently go nowhere.
        if (rows.toInt() == 0)
            throw DbError(QStringLiteral("Besättning %1 finns inte i besättningsregistret. "
                                         "Inloggningen kunde inte sparas.")
                              .arg(herdText(herd)));
        SqliteDb::exec(db,
                       QStringLiteral("UPDATE yr_besreg SET ") + assignments.join(QStringLiteral(", "))
                           + QStringLiteral(" WHERE IDFORNR = ? AND IDBESNR = ?"),
                       values);
    } catch (...) {
        // Undoes the work of this call and nothing the caller did before it. ROLLBACK TO takes
        // back the changes but keeps the savepoint open; the RELEASE after it removes the
        // savepoint, and the caller's transaction goes on as it was.
        if (ownTransaction) {
            SqliteDb::rollback(db);
        } else {
            SqliteDb::exec(db, QStringLiteral("ROLLBACK TO herd_service_login"));
            SqliteDb::exec(db, QStringLiteral("RELEASE herd_service_login"));
        }
        throw;
    }
    if (ownTransaction)
        SqliteDb::commit(db);
    else
        SqliteDb::exec(db, QStringLiteral("RELEASE herd_service_login"));
}

// ---- The customer web page -----------------------------------------------------------

namespace {
// The static inside the function is built at the first call, so the slot is ready even for code
// that runs while other globals are still being set up. It starts empty, which stands for the
// desktop's browser.
WebPageOpener &openerSlot()
{
    static WebPageOpener opener;
    return opener;
}
} // namespace

WebPageOpener SetWebPageOpener(WebPageOpener opener)
{
    // The moved-from slot has no defined content, so it must be assigned before anyone reads it.
    // Passing the returned opener in again restores the earlier state.
    WebPageOpener old = std::move(openerSlot());
    openerSlot() = std::move(opener);
    return old;
}

QUrl WebPageUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    // A blank address gives an empty QUrl, which is not valid, so OpenWebPage returns false
    // without calling an opener. A bare host name gets http as its scheme from fromUserInput.
    if (trimmed.isEmpty()) return QUrl();
    return QUrl::fromUserInput(trimmed);
}

bool OpenWebPage(const QString &address)
{
    const QUrl url = WebPageUrl(address);
    if (!url.isValid()) return false;
    if (const WebPageOpener &opener = openerSlot()) return opener(url);
    return QDesktopServices::openUrl(url);
}

// ---- Fields and checks of the service settings ---------------------------------------

namespace {

// The text of the field becomes lower case, typed or pasted.
class LowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Changes the text in place: QLineEdit takes over the input as the validator leaves it.
    // Nothing is refused, so the field can also be emptied.
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

// Digits only, also for pasted text (typed keys are filtered before, with a beep).
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The comparison with '0' to '9' also keeps out the digits of other scripts, which
    // QChar::isDigit would let in. An empty text passes, so that the field can be cleared; that a
    // number must be given is checked in WebServiceFieldsValid.
    State validate(QString &input, int &) const override
    {
        for (const QChar c : std::as_const(input))
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
        return Acceptable;
    }
};

// The result is false in every case, so a check can report and refuse in one return statement. The
// focus is set after the message, because the box takes the focus while it is open.
bool failServiceField(QLineEdit *field, const QString &message)
{
    Host::ShowMessageBox(message, QString(), Host::MbOk | Host::MbIconError);
    field->setFocus();
    field->selectAll();
    return false;
}

} // namespace

// The parent owns the new validator and deletes it; callers pass the field itself, so both end
// together.
QValidator *NewLowerCaseValidator(QObject *parent) { return new LowerCaseValidator(parent); }
QValidator *NewDigitsValidator(QObject *parent) { return new DigitsValidator(parent); }

bool DropNonDigitKey(QEvent *e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const auto *key = static_cast<QKeyEvent *>(e);
    const QString text = key->text();
    // Combinations with Ctrl or Alt pass, so copy, paste and the label keys go on working.
    // Backspace, Enter and the arrows pass too, as their text is empty or not printable. A typed 7
    // gives false and reaches the field; a typed x beeps and gives true.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 && text.at(0).isPrint()
        && (text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('9'))) {
        QApplication::beep();
        return true;
    }
    return false;
}

// The first failure ends the check: with address and password both blank, only the address is
// reported.
bool WebServiceFieldsValid(QLineEdit *url, QLineEdit *function, QLineEdit *user, QLineEdit *password)
{
    if (IsBlank(url->text())) return failServiceField(url, QStringLiteral("Adress måste anges!"));
    if (IsBlank(function->text())) return failServiceField(function, QStringLiteral("Funktionsnummer måste anges!"));
    if (IsBlank(user->text())) return failServiceField(user, QStringLiteral("Användaridentitet måste anges!"));
    if (IsBlank(password->text())) return failServiceField(password, QStringLiteral("Lösenord måste anges!"));
    // Spaces must be refused here because LoadHerdServiceLogin strips them: a password saved as "a
    // b" would come back as "ab".
    if (user->text().contains(QLatin1Char(' ')))
        return failServiceField(user, QStringLiteral("Användaridentitet får inte innehålla blanktecken!"));
    if (password->text().contains(QLatin1Char(' ')))
        return failServiceField(password, QStringLiteral("Lösenord får inte innehålla blanktecken!"));
    return true;
}

// ---- The dialog ----------------------------------------------------------------------

namespace {

// The numbers choose the help page: Help::Context(84) looks for kontext-84.htm in the folder of
// the help file.
constexpr int DravellHelpContext = 84;
constexpr int WindowHelpContext = 200;

QLineEdit *lowerCaseEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setValidator(NewLowerCaseValidator(edit));
    return edit;
}

// The row number is used as the method's value when the settings are read and saved and in the
// comparison with tmSoap, so the order of TransferMethodNames must agree with those values.
QComboBox *methodList(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(TransferMethodNames);
    return combo;
}

} // namespace

// The dialog keeps references to both objects, so they must outlive it. The pages are built first,
// as filling the fields needs the widgets to exist.
TKommInstDlg::TKommInstDlg(QWidget *owner, TKommSettings &globals, TTavoGlobals &tavo)
    : QDialog(owner), m_globals(globals), m_tavo(tavo)
{
    setWindowTitle(QStringLiteral("Kommunikation"));
    if (m_tavo.Program() == apDravell) HelpContext = DravellHelpContext;
    else HelpContext = WindowHelpContext;

    PageControl = new QTabWidget(this);
    tsDirect = new QWidget(PageControl);
    tsWebsida = new QWidget(PageControl);
    buildDirectPage();
    buildWebPage();
    PageControl->addTab(tsDirect, QStringLiteral("Direktkommunikation"));
    PageControl->addTab(tsWebsida, QStringLiteral("Websida"));
    PageControl->setCurrentIndex(pgDirect);

    btnDefault = new QPushButton(QStringLiteral("Standardinst."), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    btnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    // Enter in a field asks for the defaults, as the window has always done.
    btnDefault->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *top = new QVBoxLayout(this);
    top->addWidget(PageControl);
    top->addLayout(buttons);

    // The fields are filled before the signals are connected, so choosing the methods here does
    // not reach UpdateUrlEnabled; showEvent calls it once at the first show.
    edtURL->setText(m_globals.WebVorkUrl.toLower());
    edtUrlWS->setText(m_globals.WebServiceUrl.toLower());
    edtFunkNr->setText(QString::number(m_globals.WebServiceFunction));
    cboSendMethod->setCurrentIndex(m_tavo.GetWebServiceSendMethod());
    cboFetchMethod->setCurrentIndex(m_tavo.GetWebServiceFetchMethod());
    loadLogin();

    connect(PageControl, &QTabWidget::currentChanged, this, &TKommInstDlg::pageChanged);
    connect(cboSendMethod, &QComboBox::currentIndexChanged, this, &TKommInstDlg::UpdateUrlEnabled);
    connect(cboFetchMethod, &QComboBox::currentIndexChanged, this, &TKommInstDlg::UpdateUrlEnabled);
    connect(btnDefault, &QPushButton::clicked, this, &TKommInstDlg::restoreDefaults);
    // This reaches the override of accept, so OK passes through the checks and the saving before
    // the window closes. "Avbryt" goes to QDialog::reject and leaves the settings as they were.
    connect(btnOK, &QPushButton::clicked, this, &TKommInstDlg::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TKommInstDlg::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { Help::Context(HelpContext); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { Help::Context(HelpContext); });

    CenterOnMainWindow(this);
}

void TKommInstDlg::buildDirectPage()
{
    lblUrlWS = new QLabel(QStringLiteral("&Adress (URL):"), tsDirect);
    edtUrlWS = lowerCaseEdit(tsDirect);
    lblFunkNr = new QLabel(QStringLiteral("&Funktionsnummer:"), tsDirect);
    edtFunkNr = new QLineEdit(tsDirect);
    // With five digits at most, the largest number is 99999, so the toInt in saveSettings cannot
    // overflow.
    edtFunkNr->setMaxLength(5);
    edtFunkNr->setValidator(NewDigitsValidator(edtFunkNr));
    edtFunkNr->installEventFilter(this);
    lblSendMethod = new QLabel(QStringLiteral("Sändningsmetod:"), tsDirect);
    cboSendMethod = methodList(tsDirect);
    lblFetchMethod = new QLabel(QStringLiteral("Hämtningsmetod:"), tsDirect);
    cboFetchMethod = methodList(tsDirect);
    lblUserId = new QLabel(QStringLiteral("Användar&identitet:"), tsDirect);
    edtUserId = lowerCaseEdit(tsDirect);
    edtUserId->setMaxLength(8);
    lblPassword = new QLabel(QStringLiteral("&Lösenord:"), tsDirect);
    edtPassword = new QLineEdit(tsDirect);
    edtPassword->setMaxLength(20);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    auto *form = new QFormLayout(tsDirect);
    const std::pair<QLabel *, QWidget *> rows[] = {
        {lblUrlWS, edtUrlWS},   {lblFunkNr, edtFunkNr}, {lblSendMethod, cboSendMethod},
        {lblFetchMethod, cboFetchMethod}, {lblUserId, edtUserId}, {lblPassword, edtPassword}};
    for (const auto &[label, field] : rows) {
        // The buddy lets Alt and the letter after & in the label move the focus to the field. The
        // two method labels have no such letter.
        label->setBuddy(field);
        form->addRow(label, field);
    }
    edtUrlWS->setMinimumWidth(320);
}

void TKommInstDlg::buildWebPage()
{
    lblURL = new QLabel(QStringLiteral("&Adress (URL):"), tsWebsida);
    edtURL = lowerCaseEdit(tsWebsida);
    lblDataPath = new QLabel(QStringLiteral("&Datakatalog:"), tsWebsida);
    edtDataPath = new QLineEdit(tsWebsida);
    lblURL->setBuddy(edtURL);
    lblDataPath->setBuddy(edtDataPath);
    auto *form = new QFormLayout(tsWebsida);
    form->addRow(lblURL, edtURL);
    form->addRow(lblDataPath, edtDataPath);
    // The data folder is no setting of this window any more; the field stays hidden.
    lblDataPath->hide();
    edtDataPath->hide();
}

void TKommInstDlg::loadLogin()
{
    Host::Services &services = Host::services();
    try {
        services.loadServiceLogin();
    } catch (const TavoError &e) {
        // A stored login that cannot be read must not keep the window shut: the user can
        // enter the login again here.
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    // These lines also run after a failed load and then show whatever the host's services hold at
    // that moment.
    edtUserId->setText(services.serviceUser.toLower());
    edtPassword->setText(services.servicePassword);
}

// The tab change goes through pageChanged just as a click does, so once the window has been shown,
// invalid direct settings keep it on the first page.
void TKommInstDlg::ShowPage(int page)
{
    PageControl->setCurrentIndex(page);
}

int TKommInstDlg::CurrentPage() const
{
    return PageControl->currentIndex();
}

// Qt sends a show event each time the window is shown again, so the flag limits this to the first
// time. From here on pageChanged also checks the direct page when it is left.
void TKommInstDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!Activated) {
        Activated = true;
        UpdateUrlEnabled();
    }
}

void TKommInstDlg::UpdateUrlEnabled()
{
    edtUrlWS->setEnabled(cboSendMethod->currentIndex() == tmSoap || cboFetchMethod->currentIndex() == tmSoap);
}

bool TKommInstDlg::DirectSettingsValid()
{
    return WebServiceFieldsValid(edtUrlWS, edtFunkNr, edtUserId, edtPassword);
}

// The signal comes after the tab has changed, so a refused change has to be taken back. Suppose
// "Websida" is clicked with an empty password: index is 1, the tab goes back to 0, the check
// fails, and m_shownPage stays 0. With valid fields the tab moves on to 1 again and m_shownPage
// follows.
void TKommInstDlg::pageChanged(int index)
{
    // The setCurrentIndex calls below emit the signal again; without this flag they would start
    // the check anew from inside itself.
    if (m_switching) return;
    if (Activated && m_shownPage == pgDirect && index != pgDirect) {
        // Back to the page left first, so that a refusal is shown over the field concerned.
        m_switching = true;
        PageControl->setCurrentIndex(pgDirect);
        m_switching = false;
        if (!DirectSettingsValid()) return;
        m_switching = true;
        PageControl->setCurrentIndex(index);
        m_switching = false;
    }
    m_shownPage = index;
}

// Gives the folder, not the program: for /usr/bin/xdg-open it is /usr/bin. An empty result only
// shows a message, so saveSettings carries on with an empty KommProgPath.
QString TKommInstDlg::FindBrowserCache(int mode)
{
    QString path;
    if (mode == 0) {
        // The desktop opens web pages through xdg-open; its folder stands for the
        // browser's folder.
        const QString program = ReadAppPath(QStringLiteral("xdg-open"));
        if (!program.isEmpty()) path = QFileInfo(program).absolutePath();
    }
    if (path.isEmpty())
        Host::ShowMessageBox(QStringLiteral("Ingen webbläsare kan öppnas på den här datorn!"), QString(),
                             Host::MbOk | Host::MbIconInformation);
    return path;
}

void TKommInstDlg::restoreDefaults()
{
    if (Host::ShowMessageBox(QStringLiteral("Vill du återgå till standardinställningar?"), QString(),
                             Host::MbYesNo | Host::MbIconInformation)
        != Host::IdYes)
        return;
    // Only the page in view gets its defaults, and only in the fields; the settings change when OK
    // is pressed. User identity and password keep their text.
    if (CurrentPage() == pgWebsida) {
        edtURL->setText(m_tavo.GetWebVorkURL().toLower());
        return;
    }
    edtUrlWS->setText(m_tavo.GetWebServiceURL().toLower());
    edtFunkNr->setText(QString::number(m_tavo.GetWebServiceFetchFunc()));
    cboSendMethod->setCurrentIndex(m_tavo.GetDefaultSendMethod());
    cboFetchMethod->setCurrentIndex(m_tavo.GetDefaultFetchMethod());
    // setCurrentIndex emits its signal only for a real change, so this call sets the state of the
    // address field in either case.
    UpdateUrlEnabled();
}

bool TKommInstDlg::saveSettings()
{
    // On a failure the program keeps the settings it had; the window stays open with
    // what the user entered.
    const quint8 oldBrowser = m_globals.KommBrowser;
    const QString oldProgPath = m_globals.KommProgPath, oldVorkUrl = m_globals.WebVorkUrl,
                  oldServiceUrl = m_globals.WebServiceUrl;
    const int oldFunction = m_globals.WebServiceFunction;
    Host::Services &services = Host::services();
    const QString oldUser = services.serviceUser, oldPassword = services.servicePassword;
    // The lambda captures by reference, so it must not be kept beyond this call. It has to cover
    // every member of m_globals and services that is assigned below; a new one needs its old value
    // stored above and put back here.
    const auto restore = [&] {
        m_globals.KommBrowser = oldBrowser;
        m_globals.KommProgPath = oldProgPath;
        m_globals.WebVorkUrl = oldVorkUrl;
        m_globals.WebServiceUrl = oldServiceUrl;
        m_globals.WebServiceFunction = oldFunction;
        services.serviceUser = oldUser;
        services.servicePassword = oldPassword;
    };

    m_globals.KommBrowser = 0;
    m_globals.KommProgPath = FindBrowserCache(0);
    m_globals.WebVorkUrl = edtURL->text();
    m_globals.WebServiceUrl = edtUrlWS->text();
    m_globals.WebServiceFunction = edtFunkNr->text().toInt();
    try {
        m_tavo.SetWebServiceSendMethod(cboSendMethod->currentIndex());
        m_tavo.SetWebServiceFetchMethod(cboFetchMethod->currentIndex());
        const QString user = edtUserId->text(), password = edtPassword->text();
        // A window that opened on "Websida" can be confirmed without a check of the direct fields,
        // so either value may be blank here. Then the login is neither changed nor saved.
        if (!IsBlank(user) && !IsBlank(password)) {
            services.serviceUser = user;
            services.servicePassword = password;
            services.saveServiceLogin();
        }
    } catch (const TavoError &e) {
        // The old values return before the message opens, so the rejected ones are not in use
        // while the box waits for the user.
        restore();
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
        return false;
    }
    // WriteSettings reports an error by its result, not by TavoError, which is why it has its own
    // branch outside the try block.
    if (!m_globals.WriteSettings()) {
        restore();
        Host::ShowMessageBox(QStringLiteral("Inställningarna kunde inte sparas i ") + Host::GetIniFileName()
                                 + QStringLiteral("!"),
                             QString(), Host::MbOk | Host::MbIconError);
        return false;
    }
    return true;
}

// Either return leaves the window open with what the user entered; QDialog::accept, which closes
// it, is reached only after a complete save.
void TKommInstDlg::accept()
{
    if (CurrentPage() == pgDirect && !DirectSettingsValid()) return;
    if (!saveSettings()) return;
    QDialog::accept();
}

bool TKommInstDlg::eventFilter(QObject *o, QEvent *e)
{
    // Returning true ends the event here, so the field never sees the key. The comparison limits
    // the digit rule to the function number.
    if (o == edtFunkNr && DropNonDigitKey(e)) return true;
    return QDialog::eventFilter(o, e);
}

/*
 * Runs one export of a sending from the request to the database update. Export builds a text or
 * takes the stored one, writes the send file where the method needs it, delivers it and only then
 * calls record. Until that point the intended changes are merely collected in a Pending, so a
 * refusal or failure leaves the queue as it was and removes the send file. record applies the
 * collected changes in one transaction or savepoint, and Step carries the phase reached into the
 * error message.
 */
#include "SendingExport.h"

#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboTexts.h"
#include "FmxUtils.h"
#include "HostServices.h"
#include "KommInst.h"
#include "Ovriga.h"
#include "ProgramMessageBox.h"
#include "SendFields.h"
#include "SendingBuilder.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "Unicode.h"
#include "WebService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>

namespace Ferbo {

namespace {

// Shared by all TSendingExport objects, because they may work on the same send file and queue. It
// is a plain bool without a lock, so exports have to be started from one thread.
bool g_exportBusy = false;

const QString kNoRecords = QStringLiteral("Inga poster har skapats!");
const QString kNotRecorded = QStringLiteral("Sändningen har inte registrerats som sänd. Posterna finns kvar och "
                                            "kan sändas igen.");
const QString kSupportAdvice = QStringLiteral("Kontakta Kundsupport och försök beskriva så noga som möjligt det du gjorde omedelbart innan felet uppstod!");
const QString kSendQuestion = QStringLiteral("Sänd data?\r\rVikigt! Filen är överförd först när bekräftelseruta\rmed datum och antal överförda poster visas.");

// The busy flag, set for the life of one export.
struct BusyFlag {
    // Must be created after the busy test in Export, which would otherwise refuse its own run. The
    // destructor clears the flag on each way out, exceptions included.
    BusyFlag() { g_exportBusy = true; }
    ~BusyFlag() { g_exportBusy = false; }
};

// Puts the phase into the message: step 024 reads "Sandcdb-024". It shows how far the export came,
// not the text of the error.
QString sendFailureText(const QString &step)
{
    return QStringLiteral("Fel har uppstått vid skapande av exportfil. Programläge \"Sandcdb-") + step +
           QStringLiteral("\".\r") + kSupportAdvice;
}

// Accepts http and https only. An empty address has no scheme and is refused as well.
bool isPortalAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// What the export records once the file is delivered.
struct TSendingExport::Pending {
    int SendingNo = 0;
    // Set when the open sending is exported; record then closes it through NewSendingNo.
    bool CurrentMaterial = false;
    QString PersonNumber;
    // The text to store (a built file); not set when an existing file was sent again.
    bool Store = false;
    QString Text;
    QList<qint64> QueueIds;
    QList<qint64> ConditionRows;
    // Set after an earlier sending was built again: the new text leaves the undone rows out, so
    // their queue rows can go.
    bool DeleteRemoved = false;
    bool StoreReply = false;
    QString Reply;
    // Set after a successful web service call or a yes from the user. A plain export file leaves
    // it false, so such a sending is recorded without KDSANDOK.
    bool MarkOk = false;
    // The send file was written for this export.
    bool FileWritten = false;
};

// IsConnected starts as the normal connection test but is a replaceable callback. Folder and
// technician number are read once here, so later changes to the settings do not reach this object.
TSendingExport::TSendingExport(TGlobals &globals, TDataModule1 *data, QWidget *owner)
    : IsConnected(IsInternetConnected), m_globals(globals), m_data(data), m_owner(owner)
{
    const TOvrigaSettings settings = ReadOvrigaSettings(globals.IniFileName(), globals.DataPath());
    SendFolder = settings.SandSokvag;
    Technician = settings.Tjmnr;
}

// Lists sent sendings, newest first, one entry per number. The inner query takes the highest ID
// among the sent rows of each number and that row speaks for the whole sending. A failing query
// gives an empty list instead of an exception.
QList<TSentSending> PreviousSendings(const QSqlDatabase &herd)
{
    QList<TSentSending> sendings;
    QSqlQuery query(herd);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT DASAND, IDSANDNR, IDPNR, KDSANDOK FROM yr_sandcdb WHERE ID IN"
                                   " (SELECT MAX(ID) FROM yr_sandcdb WHERE DASAND IS NOT NULL GROUP BY IDSANDNR)"
                                   " ORDER BY ID DESC")))
        return sendings;
    while (query.next()) {
        TSentSending sending;
        sending.Date = SendField::DateOf(query.value(0));
        sending.Number = query.value(1).toInt();
        sending.PersonNumber = query.value(2).toString();
        // KDSANDOK may hold a number or a text: 1 and "True" both count as confirmed, while null,
        // 0 and other texts do not.
        sending.Confirmed = query.value(3).toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                            query.value(3).toInt() != 0;
        sendings << sending;
    }
    return sendings;
}

bool TSendingExport::Busy() { return g_exportBusy; }

// The path is put together at each call, so SendFolder must not change between writing the file,
// delivering it and removing it after a failure.
QString TSendingExport::SendFile() const { return QDir(SendFolder).filePath(SendFileName); }

TSendContext TSendingExport::Context(const QString &personNumber) const
{
    TSendContext context;
    // The register keeps the national scheme "SE" as association number 0.
    const QString association = m_globals.Association.trimmed();
    // The builder turns "SE" back into 0 when it looks up the member row, so the two conversions
    // belong together.
    context.Association = association == QLatin1String("0") ? QStringLiteral("SE") : association;
    context.Herd = m_globals.Herd;
    context.Technician = Technician;
    context.ProductName = TGlobals::ProductName();
    context.ProductVersion = TGlobals::ProductVersion();
    context.PersonNumber = personNumber;
    return context;
}

int TSendingExport::CurrentSendingNo() const
{
    // Reads the same first yr_besjourn row that NewSendingNo later advances; the number found here
    // is the one that update insists on.
    return SqliteDb::selectValue(m_globals.Db().HerdConnection(),
                                 QStringLiteral("SELECT IDSANDNR FROM yr_besjourn ORDER BY rowid LIMIT 1"))
        .toInt();
}

bool TSendingExport::HasRemovedRows(int sendingNo) const
{
    // Uses the same test for undone rows as the builder, so a row counted here is one that a new
    // build would leave out. A null KDBORT counts as not undone.
    return SqliteDb::selectValue(m_globals.Db().HerdConnection(),
                                 QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE IDSANDNR = ?"
                                                " AND COALESCE(KDBORT = 1 OR lower(KDBORT) = 'true', 0)"),
                                 {sendingNo})
               .toInt() > 0;
}

void TSendingExport::DeleteRemovedRows(int sendingNo)
{
    SqliteDb::exec(m_globals.Db().HerdConnection(),
                   QStringLiteral("DELETE FROM yr_sandcdb WHERE IDSANDNR = ?"
                                  " AND COALESCE(KDBORT = 1 OR lower(KDBORT) = 'true', 0)"),
                   {sendingNo});
}

// Marks every row that carries the number at this moment. In record it therefore has to follow
// NewSendingNo, which first moves the unsent rows on to the next number.
void TSendingExport::MarkSendingOk(int sendingNo)
{
    SqliteDb::exec(m_globals.Db().HerdConnection(), QStringLiteral("UPDATE yr_sandcdb SET KDSANDOK = 1 WHERE IDSANDNR = ?"),
                   {sendingNo});
}

bool TSendingExport::WriteSendFile(const QString &text) const
{
    // The stored text has no header line. It is added at each write, so an old sending that goes
    // out again gets a header made from the current settings.
    const QString content = SendRecord::SendFileHeader(Context(QString())) + QStringLiteral("\r\n") + text;
    // Receivers of the file get one byte per character in windows-1252, not UTF-8.
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(content);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write does not leave a half-written send file behind.
    QSaveFile file(SendFile());
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ---- One export ---------------------------------------------------------------------------

bool TSendingExport::Export(const TExportRequest &request)
{
    // A second call while an export is still running, for instance from one of its callbacks, is
    // turned away without a message.
    if (g_exportBusy) return false;
    BusyFlag busy;
    Pending pending;
    bool ok = false;
    try {
        Step = QStringLiteral("000");
        if (m_data) m_data->RefreshTables();
        // A number field holding only its dash and spaces, such as "   -  ", counts as empty too.
        if (RemoveSpaces(request.PersonNumber) == QLatin1String("-") || IsBlank(request.PersonNumber)) {
            ShowMessageBox(QStringLiteral("Person-/organisationsnummer måste anges!"), mtWarning, mbOK);
        } else {
            pending.PersonNumber = request.PersonNumber;
            if (request.Choice == scCurrent) {
                Step = QStringLiteral("010");
                ok = BuildSendingFile(CurrentSendingNo(), true, request.Method, request.PersonNumber, pending);
            } else if (request.Alternative == saNew) {
                Step = QStringLiteral("020");
                const int sending = request.SelectedSending;
                Step = QStringLiteral("023");
                if (!m_globals.SendingFileText(sending).isEmpty())
                    ok = ShowMessageBox(QStringLiteral("Exportfil finns redan!\rFår den skrivas över?"), mtConfirmation,
                                        mbYes | mbNo) == mrYes;
                if (ok) {
                    Step = QStringLiteral("024");
                    ok = BuildSendingFile(sending, false, request.Method, request.PersonNumber, pending);
                }
                if (ok) {
                    Step = QStringLiteral("025");
                    // The request to delete is only noted here. It is carried out in record, after
                    // delivery, so an abandoned export keeps the undone rows.
                    pending.DeleteRemoved = true;
                }
            } else {
                ok = useExistingFile(request, pending);
            }
            if (!ok)
                ShowMessageBox(kNoRecords, mtInformation, mbOK);
            else
                ok = deliver(request, pending);
            // Nothing has been written to the herd's queue before this line. An exception from
            // record is caught below and treated like any other failed step.
            if (ok) record(pending);
        }
    } catch (const std::exception &) {
        ok = false;
        // The exception may have skipped the calls that normally end the panels, so both are ended
        // here.
        if (ShowExportPanel) ShowExportPanel(-1);
        if (ShowSendPanel) ShowSendPanel(false);
        // The send file is removed before the message appears, so it is already gone while the box
        // waits for an answer.
        failed(pending);
        ShowMessageBox(sendFailureText(Step), mtError, mbOK);
        // The file has been dealt with, so the general cleanup below must not remove one a second
        // time.
        pending.FileWritten = false;
    }
    // Covers the refusals that come without an exception, such as a cancelled question or a failed
    // web service call.
    if (!ok) failed(pending);
    // The refresh has its own try block: if it fails, the outcome of the export stays as it was
    // decided above.
    try {
        if (m_data) m_data->RefreshTables();
    } catch (const std::exception &) {
    }
    // The busy flag is still set during this callback, so it can't start the next export itself.
    if (Finished) Finished();
    return ok;
}

void TSendingExport::failed(const Pending &pending)
{
    // A file that reports a sending the database does not count as sent must not stay.
    if (pending.FileWritten) QFile::remove(SendFile());
}

// Runs the builder and moves its result into Pending. Returning false means there is nothing to
// deliver; a send file that can't be written throws instead, so that the step number is reported.
bool TSendingExport::BuildSendingFile(int sendingNo, bool currentMaterial, int method, const QString &personNumber,
                                      Pending &pending)
{
    TSendingBuilder builder(m_globals.Db().HerdConnection(), Context(personNumber));
    builder.OnStart = [this](int total) {
        if (ShowExportPanel) ShowExportPanel(total);
    };
    builder.OnRow = [this](int done) {
        if (MoveExportPanel) MoveExportPanel(done);
    };
    const TBuildResult built = builder.Build(sendingNo, currentMaterial);
    // Ends the progress panel after a normal build. If Build throws, the handler in Export does
    // it.
    if (ShowExportPanel) ShowExportPanel(-1);
    if (built.RowCount == 0 && currentMaterial) {
        ShowMessageBox(QStringLiteral("Det finns inga poster att skicka, \ranvänd \"Föregående sändningar\""), mtError,
                       mbOK);
        return false;
    }
    // Rows were read but gave no lines. For the open sending the export stops and the rows stay
    // unsent; for an earlier sending the empty text is accepted and replaces the stored one.
    if (built.Lines.isEmpty() && currentMaterial) return false;

    pending.SendingNo = sendingNo;
    pending.CurrentMaterial = currentMaterial;
    pending.Store = true;
    pending.Text = built.Text();
    pending.QueueIds = built.QueueIds;
    pending.ConditionRows = built.ConditionRows;
    if (method != smExportFile) {
        // Set before the write on purpose: if the write fails, a file from an earlier sending may
        // still lie at this path, and it is then removed as well instead of passing for this one.
        pending.FileWritten = true;
        if (!WriteSendFile(pending.Text))
            throw TavoError(QStringLiteral("Kan inte skriva till filen ") + SendFile());
    }
    return true;
}

// Sends the stored text of an earlier sending again without building it. The tests run from
// missing text to undone rows, and only when all are passed is the send file written.
bool TSendingExport::useExistingFile(const TExportRequest &request, Pending &pending)
{
    Step = QStringLiteral("020");
    const int sending = request.SelectedSending;
    Step = QStringLiteral("021");
    const QString text = m_globals.SendingFileText(sending);
    if (text.isEmpty()) {
        ShowMessageBox(QStringLiteral("Exportfil saknas!\r\rVälj \"Skapa ny sändningsfil\""), mtInformation, mbOK);
        return false;
    }
    // With this method the only product would be the stored text, which is already there.
    if (request.Method == smExportFile) {
        ShowMessageBox(QStringLiteral("Exportfil finns redan och\rkommer inte att skrivas över"), mtInformation, mbOK);
        return false;
    }
    // The question is whether to cancel, so Yes leaves and No goes on. It is asked only when the
    // date of the selected sending is not today.
    if (request.SelectedDate != SendField::Today() &&
        ShowMessageBox(QStringLiteral("Filen är ej framställd idag!\r\rVill du avbryta?"), mtConfirmation,
                       mbYes | mbNo) == mrYes)
        return false;
    // The stored text still contains the records of rows undone since, so it must not go out
    // again; a new build leaves them out.
    if (HasRemovedRows(sending)) {
        ShowMessageBox(QStringLiteral("Borttag har gjorts i materialet. \r\r Välj \"Skapa ny sändningsfil\""),
                       mtInformation, mbOK);
        return false;
    }
    Step = QStringLiteral("022");
    // Store, CurrentMaterial and the row lists keep their defaults, so record neither rewrites the
    // text nor touches the sending number for a repeated sending.
    pending.SendingNo = sending;
    pending.FileWritten = true;
    if (!WriteSendFile(text)) {
        ShowMessageBox(QStringLiteral("Misslyckades att skriva sändningsfil: \r\r") + QDir::toNativeSeparators(SendFile()),
                       mtError, mbOK);
        return false;
    }
    return true;
}

// ---- Delivery -----------------------------------------------------------------------------------

bool TSendingExport::deliver(const TExportRequest &request, Pending &pending)
{
    Step = QStringLiteral("030");
    switch (request.Method) {
    case smDirect:
        if (ShowMessageBox(kSendQuestion, mtConfirmation, mbOK | mbCancel) != mrOk)
            return false;
        Step = QStringLiteral("031");
        if (!SendByWebService(pending.SendingNo, pending)) return false;
        Step = QStringLiteral("032");
        pending.MarkOk = true;
        return true;
    case smWebPage: {
        Step = QStringLiteral("033");
        // With any other KommProg no browser is opened here and the user is asked at once how the
        // sending went.
        if (m_globals.KommProg == 0) {
            // Only a web address goes to the desktop; anything else could start a program.
            // Without a browser opened there is no sending to ask about.
            const QUrl portal = WebPageUrl(m_globals.WebVorkURL);
            if (!isPortalAddress(portal) || !OpenWebPage(portal.toString())) {
                ShowMessageBox(QStringLiteral("Ingen webbläsare kunde öppnas med adressen ") + m_globals.WebVorkURL +
                                   QStringLiteral(".\r\rSändningen har inte registrerats. Kontrollera adressen under "
                                                  "Inställning och att en webbläsare finns på datorn."),
                               mtWarning, mbOK);
                return false;
            }
        }
        Step = QStringLiteral("034");
        // Opening a page reports nothing back about the upload, so the user's answer decides.
        return AskSendingOk(pending);
    }
    case smPath:
        Step = QStringLiteral("035");
        if (!copyToChosenPath(pending)) return false;
        Step = QStringLiteral("036");
        return AskSendingOk(pending);
    default:
        ShowMessageBox(QStringLiteral("Exportfil har skapats!"), mtInformation, mbOK);
        return true;
    }
}

bool TSendingExport::AskSendingOk(Pending &pending)
{
    // No means that the sending did not reach its receiver: it is not recorded as sent, and
    // the farmer is told so.
    if (ShowMessageBox(QStringLiteral("Lyckades sändningen?"), mtConfirmation, mbYes | mbNo) != mrYes) {
        ShowMessageBox(kNotRecorded, mtInformation, mbOK);
        return false;
    }
    // The only effect of a yes is this flag; KDSANDOK itself is set later in record, together with
    // the other changes.
    pending.MarkOk = true;
    return true;
}

bool TSendingExport::copyToChosenPath(Pending &)
{
    Host::FileDialogRequest dialog;
    dialog.save = true;
    dialog.filters = {QStringLiteral("Textfiler (*.txt)")};
    dialog.fileName = SendFile();
    const Host::FileDialogAnswer answer = Host::ShowFileDialog(dialog, m_owner);
    if (answer.fileName.isEmpty()) return false;
    QString target = answer.fileName;
    // The ending is added before the tests below, so that they look at the real target: "mars" is
    // checked and written as "mars.txt".
    if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".txt");
    const QString source = SendFile();
    // The dialog proposes the send file itself, so this choice is likely. It has to be caught
    // before the overwrite branch, which would delete the target and with it the source of the
    // copy. Case is ignored because Windows treats such paths as equal.
    if (QFileInfo(target).absoluteFilePath().toLower() == QFileInfo(source).absoluteFilePath().toLower()) return true;
    if (QFileInfo::exists(target)) {
        if (ShowMessageBox(QStringLiteral("Filen \"") + QDir::toNativeSeparators(target) +
                               QStringLiteral("\" finns redan!\r\r") + QStringLiteral("Vill du skriva över den?"),
                           mtConfirmation, mbOK | mbCancel) != mrOk)
            return false;
        QFile::remove(target);
        // A target that is still there could not be removed, perhaps because another program holds
        // it; the export then ends unrecorded.
        if (QFileInfo::exists(target)) return false;
    }
    CopyFileKeepDate(source, target, false);
    return true;
}

bool TSendingExport::SendByWebService(int sendingNo, Pending &pending)
{
    // A lambda, because the same test runs again after the settings dialog and has to see the
    // values entered there.
    const auto complete = [this] {
        return !IsBlank(m_globals.WebServiceURL) && !IsBlank(m_globals.WebServiceUser) &&
               !IsBlank(m_globals.WebServicePassword) && m_globals.WebServiceFunction > 0;
    };
    if (!complete()) {
        ShowMessageBox(QStringLiteral("Inställningar saknas!"), mtInformation, mbOK);
        if (OpenSettings) OpenSettings();
        if (!complete()) return false;
    }
    // The text is taken from the send file and not from pending.Text, which is empty when a stored
    // sending goes out again.
    const QString text = JoinListLines(SendFile(), QStringLiteral("\n"));
    if (IsBlank(text)) {
        ShowMessageBox(QStringLiteral("Det går inte att ladda innehållet i filen för sändning!"), mtError, mbOK);
        return false;
    }
    // A missing callback counts as no connection.
    if (!IsConnected || !IsConnected()) {
        ShowMessageBox(QStringLiteral("Ingen anslutning till Internet"), mtInformation, mbOK);
        return false;
    }
    if (ShowSendPanel) ShowSendPanel(true);
    TZelWS client(m_owner);
    client.SendMethod = m_globals.Tavo().GetWebServiceSendMethod();
    const bool ok = client.SendFile(m_globals.WebServiceURL, m_globals.WebServiceUser, m_globals.WebServicePassword,
                                    SendFile(), QDir(SendFolder).filePath(ReplyFileName), text, SendFunction, SendPanel,
                                    true);
    if (ShowSendPanel) ShowSendPanel(false);
    // The reply belongs to the sending that was sent; it is kept only with the sending.
    pending.StoreReply = true;
    // The reply is taken over before the result is judged. After a failed call pending is dropped
    // unrecorded, but LastReply and LastSendingNo still hold what the service answered.
    pending.Reply = client.ResultText();
    LastSendingNo = sendingNo;
    LastReply = pending.Reply;
    return ok;
}

// ---- Recording the export -------------------------------------------------------------------------

void TSendingExport::record(const Pending &pending)
{
    QSqlDatabase herd = m_globals.Db().HerdConnection();
    // Inside a caller's transaction the export is a savepoint of it.
    const bool own = !SqliteDb::inTransaction(herd);
    if (own)
        SqliteDb::beginImmediate(herd);
    else
        SqliteDb::exec(herd, QStringLiteral("SAVEPOINT sending_export"));
    try {
        if (pending.Store) {
            Step = pending.CurrentMaterial ? QStringLiteral("010") : QStringLiteral("024");
            // A false result is turned into an exception, so that the sending can't be closed
            // without its stored text.
            if (!m_globals.StoreSendingFile(pending.SendingNo, pending.Text))
                throw DbError(QStringLiteral("Sändningsfilen kunde inte sparas"));
        }
        if (pending.CurrentMaterial) NewSendingNo(pending);
        // Used for an earlier sending that was built again; closing the open sending removes its
        // undone rows inside NewSendingNo.
        if (pending.DeleteRemoved) {
            Step = QStringLiteral("025");
            DeleteRemovedRows(pending.SendingNo);
        }
        if (pending.StoreReply) {
            Step = QStringLiteral("031");
            m_globals.StoreSendingReply(pending.SendingNo, pending.Reply);
        }
        if (pending.MarkOk) {
            Step = QStringLiteral("032");
            MarkSendingOk(pending.SendingNo);
        }
        // Only the body-condition scores that went into this file are done with.
        if (!pending.ConditionRows.isEmpty()) {
            QSqlQuery remove(herd);
            // Deletes by the rowid noted during the build, so a score added for the same animal
            // and date in the meantime is left alone.
            if (!remove.prepare(QStringLiteral("DELETE FROM yr_hull WHERE rowid = ?"))) throw DbError(remove.lastError().text());
            for (qint64 row : pending.ConditionRows) {
                remove.bindValue(0, row);
                if (!remove.exec()) throw DbError(remove.lastError().text());
            }
        }
        if (own)
            SqliteDb::commit(herd);
        else
            SqliteDb::exec(herd, QStringLiteral("RELEASE sending_export"));
    } catch (...) {
        // SQLite can end a transaction by itself on some errors, such as a full disk; a rollback
        // would then fail in its turn.
        if (SqliteDb::inTransaction(herd)) {
            try {
                if (own) {
                    SqliteDb::rollback(herd);
                } else {
                    SqliteDb::exec(herd, QStringLiteral("ROLLBACK TO sending_export"));
                    // ROLLBACK TO undoes the changes but keeps the savepoint open, so it has to be
                    // released as well. The caller's transaction goes on without the export's
                    // changes.
                    SqliteDb::exec(herd, QStringLiteral("RELEASE sending_export"));
                }
            } catch (const TavoError &) {
            }
        }
        // Passes on the first error; one raised by the rollback has been swallowed above so that
        // it can't hide it.
        throw;
    }
}

// Closes sending n and opens n + 1. It relies on the transaction of record: an exception at any
// step must undo the earlier ones.
void TSendingExport::NewSendingNo(const Pending &pending)
{
    QSqlDatabase herd = m_globals.Db().HerdConnection();
    const int n = pending.SendingNo;
    Step = QStringLiteral("011");
    // The update applies only while the header still says n. With n = 41 it becomes 42; if another
    // program has already closed 41, no row matches.
    SqliteDb::exec(herd,
                   QStringLiteral("UPDATE yr_besjourn SET IDSANDNR = ?, UPPDLOP = 0"
                                  " WHERE rowid = (SELECT rowid FROM yr_besjourn ORDER BY rowid LIMIT 1) AND IDSANDNR = ?"),
                   {n + 1, n});
    // changes() reports on the latest data change of this connection, so no other statement may
    // come between it and the update.
    if (SqliteDb::selectValue(herd, QStringLiteral("SELECT changes()")).toInt() != 1)
        throw DbError(QStringLiteral("Sändning %1 har redan avslutats").arg(n));

    Step = QStringLiteral("012");
    // Keeps the 99 latest numbers up to and including n: for n = 150 the limit is 52, so 52 to 150
    // stay and 51 and below are deleted.
    SqliteDb::exec(herd, QStringLiteral("DELETE FROM yr_sandcdb WHERE IDSANDNR < ?"), {n + 1 - 99});

    Step = QStringLiteral("013");
    // Has to happen before the last update, which would otherwise carry undone rows without a date
    // over to the next sending.
    SqliteDb::exec(herd,
                   QStringLiteral("DELETE FROM yr_sandcdb WHERE IDSANDNR = ?"
                                  " AND COALESCE(KDBORT = 1 OR lower(KDBORT) = 'true', 0)"),
                   {n});
    QSqlQuery stamp(herd);
    if (!stamp.prepare(QStringLiteral("UPDATE yr_sandcdb SET DASAND = ?, IDPNR = ? WHERE ID = ? AND IDSANDNR = ?"
                                      " AND DASAND IS NULL")))
        throw DbError(stamp.lastError().text());
    // Read once, so that all rows get the same date even if the loop runs past midnight.
    const QString today = SendField::Today().toString(Qt::ISODate);
    // Stamps only the rows the build has read. The conditions on number and DASAND leave alone a
    // row that was moved or stamped in the meantime.
    for (qint64 id : pending.QueueIds) {
        stamp.bindValue(0, today);
        stamp.bindValue(1, pending.PersonNumber);
        stamp.bindValue(2, id);
        stamp.bindValue(3, n);
        if (!stamp.exec()) throw DbError(stamp.lastError().text());
    }
    // Rows another program queued while the file was made did not go into it: they wait
    // for the next sending, counted again from its running number.
    SqliteDb::exec(herd, QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = COALESCE((SELECT MAX(IDLOPNR) FROM yr_sandcdb"
                                        " WHERE IDSANDNR = ? AND DASAND IS NULL), 0)"
                                        " WHERE rowid = (SELECT rowid FROM yr_besjourn ORDER BY rowid LIMIT 1)"),
                   {n});
    // Has to come last. The stamping and the count above look for rows under number n, and only
    // now does an empty DASAND mean that the row was not part of this file.
    SqliteDb::exec(herd, QStringLiteral("UPDATE yr_sandcdb SET IDSANDNR = ? WHERE IDSANDNR = ? AND DASAND IS NULL"),
                   {n + 1, n});
}

} // namespace Ferbo

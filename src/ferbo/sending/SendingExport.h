#pragma once
// One export of the sending dialog: builds the send file of the current material or of a
// previous sending, delivers it by the chosen method and then records it.
//
// The herd database is shared with three other programs, and a write transaction of
// SQLite locks all of it. So the export never holds one across a question, the browser,
// the file dialog or the network: it builds and delivers first, and only then writes, in
// one short transaction, the stored text, the closing of the sending, the stamps, the
// removals, the service's reply, the confirmation and the removal of the body-condition
// rows that went into the file. Any failure or cancel before that leaves the database as
// it was, and the send file written for the export is removed again.
#include "SendRecords.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace Ferbo {

class TDataModule1;
class TGlobals;

enum TSendChoice : int { scCurrent = 0, scPrevious = 1 };
enum TSendAlternative : int { saExisting = 0, saNew = 1 };
enum TSendMethod : int { smDirect = 0, smWebPage = 1, smPath = 2, smExportFile = 3 };

// What the dialog hands to one export.
struct TExportRequest {
    int Choice = scCurrent;          // "Sändning av"
    int Alternative = saExisting;    // "Alternativ", for a previous sending
    int Method = smDirect;           // "Metod"
    QString PersonNumber;            // as typed, with the dash
    int SelectedSending = -1;        // the previous sending chosen in the grid, -1 for none (a
                                     // new herd's first sending has number 0)
    QDate SelectedDate;              // its send date
};

// A sending that has sent rows, as the lists of previous sendings show it.
struct TSentSending {
    QDate Date;           // DASAND
    int Number = 0;       // IDSANDNR
    QString PersonNumber; // IDPNR
    bool Confirmed = false;
};
// The sendings of the herd that have sent rows, newest first: per sending its row with
// the highest ID. Empty when the queue cannot be read.
QList<TSentSending> PreviousSendings(const QSqlDatabase &herd);

class TSendingExport {
public:
    // The function number of the send; the settings' own number only has to be set.
    static constexpr int SendFunction = 730;
    static inline const QString SendFileName = QStringLiteral("pcinvit.txt");
    static inline const QString ReplyFileName = QStringLiteral("ritsa.ret");

    // data may be null (no data module to refresh). Reads [Ovriga] of ferbo.ini for the
    // send folder and the technician number.
    TSendingExport(TGlobals &globals, TDataModule1 *data, QWidget *owner = nullptr);

    // One export; true when it was recorded. Does nothing (false) while another export of
    // the program runs.
    bool Export(const TExportRequest &request);
    // True while an export of this program runs.
    static bool Busy();

    // ---- The parts of an export -------------------------------------------------------------
    // The herd's sending now being collected (yr_besjourn IDSANDNR).
    int CurrentSendingNo() const;
    // The sending has rows that were undone after it was made.
    bool HasRemovedRows(int sendingNo) const;
    // Deletes those rows; marks every row of the sending as confirmed by the receiver.
    // Both run inside the transaction that records an export.
    void DeleteRemovedRows(int sendingNo);
    void MarkSendingOk(int sendingNo);
    // The full name of the send file and the send folder ([Ovriga] SandSokvag).
    QString SendFile() const;
    QString SendFolder;
    QString Technician;
    // The header values of the records.
    TSendContext Context(const QString &personNumber) const;
    // Writes the file's first line and the text to the send file (Windows-1252, CR LF).
    bool WriteSendFile(const QString &text) const;

    // ---- State, seams ---------------------------------------------------------------------
    // The label of the phase running now ("000" ...), named by the failure message.
    QString Step;
    // Whether the machine has a network connection.
    std::function<bool()> IsConnected;
    // Opens the communication settings (the dialog's settings button).
    std::function<void()> OpenSettings;
    // The build's progress: shown with the number of rows, moved after each; hidden (-1).
    std::function<void(int total)> ShowExportPanel;
    std::function<void(int done)> MoveExportPanel;
    std::function<void(bool)> ShowSendPanel;
    // The panel the web-service client hides before its messages.
    QObject *SendPanel = nullptr;
    // Called at the end of every export, to re-read the list of previous sendings.
    std::function<void()> Finished;

    // What the last export sent: the sending number and the service's reply text.
    int LastSendingNo = 0;
    QString LastReply;

private:
    struct Pending;
    bool BuildSendingFile(int sendingNo, bool currentMaterial, int method, const QString &personNumber,
                          Pending &pending);
    bool useExistingFile(const TExportRequest &request, Pending &pending);
    bool deliver(const TExportRequest &request, Pending &pending);
    bool SendByWebService(int sendingNo, Pending &pending);
    bool copyToChosenPath(Pending &pending);
    bool AskSendingOk(Pending &pending);
    void record(const Pending &pending);
    void NewSendingNo(const Pending &pending);
    void failed(const Pending &pending);

    TGlobals &m_globals;
    TDataModule1 *m_data;
    QWidget *m_owner;
};

} // namespace Ferbo

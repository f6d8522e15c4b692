#pragma once
// Flinta's one settings and state object: the current herd (association and herd number
// as texts), the few settings Flinta keeps in ferbo.ini ([Scaler], [Sökvägar]), the
// report file, the recording-scheme flag of the herd and the version texts. It is also
// Flinta's side of the shell interface that the shared code calls (Host::Services).
//
// Beside it live the animal record TFlintaObject with its date-text normaliser, the
// program's message box and status text, and the small helpers every window uses.
#include "HostServices.h"
#include "IniProgramSettings.h"

#include <QPointer>
#include <QString>

#include <memory>

class QComboBox;
class QStatusBar;
class TDbGlobals;
class TTavoGlobals;
class TableDataSet;

namespace Flinta {

// ---- The message box of the program ------------------------------------------------------

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };
enum TMsgDlgBtn : int { mbYes = 0x001, mbNo = 0x002, mbOK = 0x004, mbCancel = 0x008 };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
constexpr int mbOKCancel = mbOK | mbCancel;
constexpr int mbYesNo = mbYes | mbNo;

// Every message box of Flinta: the text with its kind and buttons (OK, OK Cancel or Yes
// No), in the middle of the main window; the button that closed it. It is the program
// frame's box, whose common button sets go through the host's seam, so tests answer them
// from a queue.
int ShowMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext = 0);

// ---- Small routines ------------------------------------------------------------------------

// The text in the status bar's first panel, painted at once; no bar: nothing.
void ShowStatusText(QStatusBar *statusBar, const QString &text);

// Which of several equal entries is chosen: 1 + the number of items directly before the
// selected one that carry its text; 1 when nothing is selected.
int ComboItemOccurrence(const QComboBox *combo);

// The folder of the installed web browser, from the installation's read-only settings
// (tavoreg.ini, the application path of IEXPLORE.EXE) without the program's file name;
// empty when none is set or on any error.
QString FindBrowserPath();

// The short text of a weighing occasion (KDTILLF of yr_vagning); empty for an unknown code.
QString WeighingOccasionText(const QString &code);

// ---- TGlobals --------------------------------------------------------------------------

class TGlobals : public Host::Services {
public:
    // Reads ferbo.ini. The database object and the suite settings must outlive it.
    TGlobals(TDbGlobals &db, TTavoGlobals &tavo);
    ~TGlobals() override;
    TGlobals(const TGlobals &) = delete;
    TGlobals &operator=(const TGlobals &) = delete;

    TDbGlobals &Db() const { return m_db; }
    TTavoGlobals &Tavo() const { return m_tavo; }

    QString Association;      // IDFORNR of the current herd, as text
    QString Herd;             // IDBESNR of the current herd, as text; empty before a choice
    bool ScalerActive = false;
    bool ScalerChanged = false;
    int ScalerPercent = 100;
    QString ReportFileName;   // the report file every report writes and the preview reads
    int KommProg = 0;
    QString KommProgPath;
    QString WebVorkURL;       // the customer-portal address
    bool Recording = false;   // the herd takes part in a recording scheme (data module)
    // The main window's status bar, where ShowStatusText writes for the shared code.
    QPointer<QStatusBar> StatusBar;

    // Reads [Scaler] and [Sökvägar]; a stored portal address equal to the installation's
    // former address moves to the current one. Any failure gives false (defaults stay).
    bool ReadSettings();

    // The herd becomes current when it is in the herd register: the association comes
    // from there and its database is opened. The result is that of the opening; an
    // unregistered herd gives false and changes nothing. Database errors go on.
    bool SelectHerd(const QString &herd, bool showVersionMessage);
    // "SE-" and the herd in six digits; empty without a herd.
    QString HerdText() const;
    // "SE" and the herd in six digits.
    QString HerdDbName() const;
    // The herd's name in the herd register; empty when the herd is not there.
    QString HerdName() const;
    QString DataPath() const;
    // The herd's own folder in the data folder (device files, registration traces).
    QString HerdPath() const;
    QString IniFileName() const;

    // The version block of the program.
    static QString ProductName();
    static QString FileDescription();
    static QString ProductVersion();
    static QString FileVersion();
    static QString LegalCopyright();
    static QString CompanyName();
    static QString DatabaseVersion();

    // ---- Host::Services --------------------------------------------------------------
    void setStatusText(const QString &firstLine) override;
    int associationNumber() const override;
    int herdNumber() const override;
    QString dataPath() const override { return DataPath(); }
    QString iniFileName() const override { return IniFileName(); }
    Host::ProgramSettings &settings() override { return m_settings; }
    QString fileDescription() const override { return FileDescription(); }
    // Flinta calls no web service: the login stays empty.
    void loadServiceLogin() override {}
    void saveServiceLogin() override {}

private:
    TDbGlobals &m_db;
    TTavoGlobals &m_tavo;
    IniProgramSettings m_settings;
};

// ---- TFlintaObject ------------------------------------------------------------------------

// An animal record with a cursor of its own on the herd's yr_harst.
class TFlintaObject {
public:
    TFlintaObject();
    ~TFlintaObject();
    TFlintaObject(const TFlintaObject &) = delete;
    TFlintaObject &operator=(const TFlintaObject &) = delete;

    TableDataSet &Table() const { return *m_table; }
    // Points the table at the herd connection and opens it.
    void Open(const TDbGlobals &db);
    void Close();
    // Re-reads an open table keeping its row.
    void Refresh();

    // What a user typed as a date, as yyyy-mm-dd: "yy" (50-99 in the 1900s, else the
    // 2000s) and "yyyy" give 1 January; "yymmdd", "yy-mm-dd" get their century;
    // "yyyymmdd" its dashes; any other text is taken as typed. "Fel" when it is no date.
    static QString NormalizeDateText(const QString &text);

private:
    std::unique_ptr<TableDataSet> m_table;
};

// The program's objects while they live (set by the start-up).
inline TGlobals *Globals = nullptr;

} // namespace Flinta

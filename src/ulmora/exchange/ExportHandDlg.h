#pragma once
// The import and export dialog: one exchange with the herd's management system.
//
// Import (direction 0): a request file asks for the kinds of the chosen profile over their
// periods, the converter answers (or the user picks the answer file), and the answer is
// stored in the import tables in one transaction, with the born calves paired with their
// calvings and the import periods advanced. Export (direction 1): the barn-journal and
// milk-recording events of the profile's kinds and periods go into an export file for the
// converter (or a file the user saves); the export periods advance only once the file was
// handed over.
//
// Request and answer logic lives in ExportHandRequest.cpp and ExportHandImport.cpp, the
// export file in ExportHandExport.cpp.
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QSqlDatabase;
class QGroupBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QueryDataSet;

namespace Ulmora {

class TDDHandelsItems;
class TDMU;
class TGlobals;
class TManSys;

class TExportHandDlg : public QDialog {
    Q_OBJECT
public:
    TExportHandDlg(TGlobals &globals, TDMU &dmu, QWidget *parent = nullptr);
    ~TExportHandDlg() override;

    // 0 import, 1 export; set by the opener before the dialog is shown.
    int Direction = 0;
    // The clock of the run; tests set it.
    QDate Today = QDate::currentDate();
    QDateTime Now = QDateTime::currentDateTime();
    // Set by a run whose period update saw data; read when the dialog closes.
    bool DataImported = false;

    // ---- Handlers ----------------------------------------------------------------------------
    void FormActivate();
    void bbnStartClick();
    void bbnProfInstClick();
    void cboMetodClick();
    void bbnShowErrorListClick();
    void bbnShowAdisOutFileClick();

    // ---- Request (ExportHandRequest.cpp) ------------------------------------------------------
    bool WriteRequestFile(int herdNumber);
    bool AddRequestForKind(const QString &flag, const QString &base, int eventType);
    bool UseYieldFilter() const;
    QDate BodyConditionFromDate() const;
    // Advances one kind's period (fields base + F, T, M of um_besvar).
    void StorePeriodDates(const QString &base, int overlapDays, bool dataSeen, bool requested);
    // The rule of StorePeriodDates on the three dates (an invalid date is empty).
    static void NextPeriod(QDate &from, QDate &to, QDate &latest, int overlapDays, bool dataSeen, const QDate &today);

    // ---- Import (ExportHandImport.cpp) ------------------------------------------------------------
    // Imports an answer file (empty: the driver's import file); false when it failed and
    // was rolled back (the failure was shown).
    bool ImportFile(const QString &path);
    void ExportOnRequest(const QString &path);

    // ---- Export (ExportHandExport.cpp) --------------------------------------------------------------
    // True when a file was written; a failure (shown) leaves ExportFailed set.
    bool ExportEvents(const QString &path);
    bool ExportFailed() const { return m_exportFailed; }
    bool PrepareMovementExport(const QString &flag, const QString &base, int eventType);
    bool PrepareEventExport(const QString &flag, const QString &base, int eventType);
    void AddDefinitionLine(int eventType);
    void SetExportDates();
    static QString HerdNumberToSeText(int herd);

    TManSys *Driver() const { return m_driver.get(); }
    QString ProfileName() const;
    // Dialogs the roads open; tests put their own in.
    // Opens the file with the desktop's program for it; false when there is none.
    std::function<bool(const QString &path)> OpenAdisFile;
    std::function<void(const QStringList &lines)> ShowErrorList;

    QGroupBox *gbxProfiles, *gbxMetod, *gbxSeReResult;
    QComboBox *cboProfiles, *cboMetod;
    QPushButton *bbnStart, *bbnProfInst, *bbnClose, *bbnHelp, *bbnShowAdisOutFile, *bbnShowErrorList;
    QProgressBar *pbrProgress;
    QPlainTextEdit *Memo1;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool profileFlag(const QString &flag) const;
    QDate besvarDate(const QString &field) const;
    void readProfileAndPeriods();
    void pairCalvings(int firstCalvingNumber, bool twinHandling);
    // A calving line kept back for pairing and the born calves (rows of um_impfkalv) it takes.
    struct TCalvingPairing {
        int calvingNumber = 0;
        QList<int> calfNumbers;
    };
    static QList<TCalvingPairing> pairCalvesOfTheDay(const QSqlDatabase &db, int firstCalvingNumber);
    static QList<TCalvingPairing> pairCalvesByRunningNumber(const QSqlDatabase &db, int firstCalvingNumber);
    void addValueLine(int eventType, int &count);
    QString identityOf(const QVariant &country, const QVariant &herd, const QVariant &ear) const;
    // Fills the kind's record from the query's current row.
    using RecordFill = std::function<void(TDDHandelsItems &record)>;
    // Barn-journal rows newest first, at most one line per animal where the kind asks for that.
    int exportNewestPerAnimal(int eventType, QueryDataSet &q, const RecordFill &fill);
    // Milk-recording rows in order; a row that cannot be written is left out.
    int exportEachRow(int eventType, QueryDataSet &q, const RecordFill &fill);
    int exportBirths();
    int exportJournal(int eventType);
    int exportServices(int eventType);
    int exportDryOffs();
    int exportDiseases();
    int exportMilk7Day();
    int exportCurrentAnimalData();
    int exportTestMilkingPerAnimal();
    int exportTestMilkingPerHerd();
    bool skipExported(const QString &identity);

    TGlobals &m_globals;
    TDMU &m_dmu;
    std::unique_ptr<TManSys> m_driver;
    bool m_prepared = false;
    QSqlRecord m_profile;
    QSqlRecord m_besvar;
    QStringList m_lines;
    QStringList m_calvingLines;
    // Looked up once per exported row: a set keeps a whole herd's export linear.
    QSet<QString> m_exportedIds;
    QString m_herdGroup;
    bool m_onePerAnimal = false;
    bool m_exportFailed = false;
    // What the last export wrote, per kind, and where: the result area shows it.
    QStringList m_exportSummary;
    void showExportResult(bool handedOver);
};

} // namespace Ulmora

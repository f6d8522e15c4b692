/*
 * Builds the exchange dialog, runs one import or export when Start is pressed, and remembers the
 * chosen profile and method. Direction has to be set before the dialog is shown, because the
 * titles, the profile list and the settings section follow from it. The first showing fills the
 * lists and creates the driver, which the run then uses for its file paths and the converter. An
 * export also decides here whether its periods may move on. The profile and period rows are read
 * into two records, from which the small helpers at the end answer.
 */
#include "ExportHandDlg.h"

#include "DbDef.h"
#include "Errors.h"
#include "FdmUlmor.h"
#include "HostServices.h"
#include "IniFile.h"
#include "KommInstDlg.h"
#include "InstImpExpDlg.h"
#include "ManSys.h"
#include "SqliteDb.h"
#include "StrlistShdlg.h"
#include "UlmGlobals.h"
#include "UlmMainForm.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QUrl>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

// FormActivate reads and done writes the same section, so import and export each remember their
// own profile.
QString profileSection(int direction) { return direction == 1 ? QStringLiteral("Export") : QStringLiteral("Import"); }

} // namespace

// The texts set here are those of an export; FormActivate replaces them for an import. The globals
// and the data module are held by reference and must outlive the dialog.
TExportHandDlg::TExportHandDlg(TGlobals &globals, TDMU &dmu, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_dmu(dmu)
{
    setWindowTitle(QStringLiteral("Exportera från Ulmoran"));
    gbxProfiles = new QGroupBox(QStringLiteral("Exportera händelser enligt profil"), this);
    cboProfiles = new QComboBox(gbxProfiles);
    auto *profileRow = new QHBoxLayout(gbxProfiles);
    profileRow->addWidget(cboProfiles, 1);
    bbnProfInst = new QPushButton(QStringLiteral("Ins&tällning..."), gbxProfiles);
    profileRow->addWidget(bbnProfInst);
    gbxMetod = NewExchangeMethodGroup(this, cboMetod);
    pbrProgress = new QProgressBar(this);
    pbrProgress->hide();
    gbxSeReResult = new QGroupBox(QStringLiteral("Resultat"), this);
    Memo1 = new QPlainTextEdit(gbxSeReResult);
    Memo1->setReadOnly(true);
    bbnShowAdisOutFile = new QPushButton(QStringLiteral("&Visa ADIS-fil"), gbxSeReResult);
    bbnShowErrorList = new QPushButton(QStringLiteral("Visa &fellista"), gbxSeReResult);
    auto *resultButtons = new QHBoxLayout;
    resultButtons->addWidget(bbnShowAdisOutFile);
    resultButtons->addWidget(bbnShowErrorList);
    resultButtons->addStretch();
    auto *result = new QVBoxLayout(gbxSeReResult);
    result->addWidget(Memo1);
    result->addLayout(resultButtons);
    gbxSeReResult->hide();
    bbnShowAdisOutFile->hide();
    bbnShowErrorList->hide();

    bbnStart = new QPushButton(QStringLiteral("St&arta"), this);
    bbnStart->setDefault(true);
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbnStart);
    buttons->addStretch();
    buttons->addWidget(bbnClose);
    buttons->addWidget(bbnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbxProfiles);
    layout->addWidget(gbxMetod);
    layout->addWidget(pbrProgress);
    layout->addWidget(gbxSeReResult);
    layout->addLayout(buttons);

    OpenAdisFile = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    ShowErrorList = [](const QStringList &lines) { ShowTextListWindow(QStringLiteral("Fellista"), lines); };
    connect(bbnStart, &QPushButton::clicked, this, &TExportHandDlg::bbnStartClick);
    connect(bbnProfInst, &QPushButton::clicked, this, &TExportHandDlg::bbnProfInstClick);
    // activated is sent only for a choice by the user, so the index set in FormActivate does not
    // write the method back.
    connect(cboMetod, &QComboBox::activated, this, &TExportHandDlg::cboMetodClick);
    connect(bbnShowAdisOutFile, &QPushButton::clicked, this, &TExportHandDlg::bbnShowAdisOutFileClick);
    connect(bbnShowErrorList, &QPushButton::clicked, this, &TExportHandDlg::bbnShowErrorListClick);
    // accept ends in done, which stores the chosen profile before the dialog closes.
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here, where TManSys is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TExportHandDlg::~TExportHandDlg() = default;

void TExportHandDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TExportHandDlg::FormActivate()
{
    // Showing the dialog again or pressing Start comes back here. Without this test the list would
    // be refilled and the user's choice of profile lost.
    if (m_prepared)
        return;
    try {
        // Index 1 is the method where the user picks the file. If the setting cannot be read, the
        // box keeps the index it has.
        cboMetod->setCurrentIndex(m_dmu.GetIeMethod() == 1 ? 1 : 0);
    } catch (const TavoError &) {
    }
    if (Direction == 0) {
        setWindowTitle(QStringLiteral("Importera till Ulmoran"));
        gbxProfiles->setTitle(QStringLiteral("Importera händelser enligt profil"));
    }
    cboProfiles->clear();
    QSqlQuery profiles(m_dmu.HerdConnection());
    profiles.prepare(QStringLiteral("SELECT BENAMN FROM um_profdef WHERE KDEXPORT = ? "
                                    "ORDER BY KDDEFAULT, BENAMN COLLATE NOCASE"));
    profiles.addBindValue(Direction == 1);
    if (profiles.exec())
        while (profiles.next())
            cboProfiles->addItem(profiles.value(0).toString());
    const QString remembered =
        IniFile(m_globals.IniFileName()).ReadString(profileSection(Direction), QStringLiteral("Profil"), QString());
    const int index = cboProfiles->findText(remembered);
    // A remembered profile that is no longer in the list gives -1, and the first one is taken
    // instead. With an empty list nothing is selected and ProfileName is empty.
    cboProfiles->setCurrentIndex(index >= 0 ? index : 0);
    // Before this point m_driver is null, which is why the handlers that can run earlier test it.
    m_driver = std::make_unique<TManSys>(m_globals.Db().HerdConnection());
    m_prepared = true;
}

QString TExportHandDlg::ProfileName() const { return cboProfiles->currentText(); }

void TExportHandDlg::bbnStartClick()
{
    // Makes sure the driver exists even when the run is started without the dialog having been
    // shown.
    FormActivate();
    gbxSeReResult->hide();
    gbxMetod->hide();
    pbrProgress->show();
    const bool chooseFile = cboMetod->currentIndex() == 1;
    if (Direction == 0) {
        // Without its request file the converter would answer an old request.
        if (!WriteRequestFile(m_globals.Herd)) {
        } else if (chooseFile) {
            Host::FileDialogRequest request;
            request.title = QStringLiteral("Öppna");
            request.fileName = m_driver->ImportFilePath();
            const Host::FileDialogAnswer answer = Host::ShowFileDialog(request, this);
            // A cancelled dialog answers an empty name, which must not be passed on: ImportFile
            // takes an empty path as the driver's own import file.
            if (!answer.fileName.isEmpty())
                ImportFile(answer.fileName);
        } else if (m_driver->RunConverter()) {
            ImportFile(QString());
        }
    } else {
        // The periods move on only once the file was handed over (or there was nothing
        // to send), so that a failed converter loses no events.
        if (chooseFile) {
            Host::FileDialogRequest request;
            request.save = true;
            request.title = QStringLiteral("Spara som");
            request.fileName = m_driver->ExportFilePath();
            const Host::FileDialogAnswer answer = Host::ShowFileDialog(request, this);
            if (!answer.fileName.isEmpty()) {
                const bool written = ExportEvents(answer.fileName);
                // A false answer from ExportEvents can mean a failure or simply nothing to send;
                // m_exportFailed tells the two apart. Only a failure holds the periods back. A
                // cancelled dialog never gets here.
                if (!m_exportFailed)
                    SetExportDates();
                if (written)
                    showExportResult(false);
            }
        } else {
            const bool written = ExportEvents(QString());
            // The order matters: the converter is started only when a file was written without
            // failure.
            const bool handedOver = written && !m_exportFailed && m_driver->RunConverter(false);
            // With nothing to send, written is false and the periods move on. With a file written
            // but refused by the converter, handedOver is false and they stay, so the next run
            // covers the same events.
            if (!m_exportFailed && (!written || handedOver))
                SetExportDates();
            if (handedOver)
                showExportResult(true);
        }
    }
    // Each branch above falls through to here. An early return would leave the method box hidden
    // and the progress bar showing.
    gbxMetod->show();
    pbrProgress->hide();
}

// Works on a copy of the summary, so the added line does not stay in m_exportSummary.
void TExportHandDlg::showExportResult(bool handedOver)
{
    QStringList lines = m_exportSummary;
    if (handedOver)
        lines << QStringLiteral("Filen har lämnats till managementsystemets program.");
    Memo1->setPlainText(lines.join(u'\n'));
    bbnShowAdisOutFile->hide();
    bbnShowErrorList->hide();
    gbxSeReResult->show();
}

void TExportHandDlg::bbnProfInstClick()
{
    TInstImpExpDlg settings(m_dmu, this);
    settings.Direction = Direction;
    settings.ProfileName = ProfileName();
    settings.exec();
}

void TExportHandDlg::cboMetodClick()
{
    // The box has no selection, so there is no method to store.
    if (cboMetod->currentIndex() < 0)
        return;
    try {
        // The index itself is the stored method number, matching what FormActivate reads back.
        m_dmu.SetIeMethod(cboMetod->currentIndex());
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    // Keeps an existing driver in step with the stored settings; this also happens after a failed
    // write.
    if (m_driver)
        m_driver->ReadSettings();
}

void TExportHandDlg::bbnShowErrorListClick()
{
    if (!m_driver || m_driver->IdentityErrors.isEmpty())
        return;
    QStringList lines;
    for (const TManSys::TIdentityError &error : std::as_const(m_driver->IdentityErrors))
        lines << error.text;
    ShowErrorList(lines);
}

void TExportHandDlg::bbnShowAdisOutFileClick()
{
    if (!m_driver || !QFile::exists(m_driver->ExportFilePath()))
        return;
    // The native form is only for the message; the file is opened by the driver's own path.
    const QString path = QDir::toNativeSeparators(m_driver->ExportFilePath());
    if (!OpenAdisFile(m_driver->ExportFilePath()))
        Host::ShowMessageBox(QStringLiteral("Det finns inget program på datorn som kan visa ADIS-filen. "
                                            "Den kan öppnas i en textredigerare:\n")
                                 + path,
                             QString(), Host::MbOk | Host::MbIconInformation);
}

// Accepting and rejecting the dialog both pass through here, so the profile is remembered either
// way.
void TExportHandDlg::done(int result)
{
    try {
        IniFile(m_globals.IniFileName()).WriteString(profileSection(Direction), QStringLiteral("Profil"), ProfileName());
    } catch (const TavoError &) {
        // The remembered profile is a convenience; the exchange itself is done.
    }
    // Assigned on each close and not just switched on: an export, or an import that saw no data,
    // clears the mark.
    if (MainForm)
        MainForm->CorrectionRefreshPending = Direction == 0 && DataImported;
    QDialog::done(result);
}

// An empty record, left when the profile was not found, has no fields, so each flag then reads
// false. A NULL value is false as well.
bool TExportHandDlg::profileFlag(const QString &flag) const
{
    return m_profile.indexOf(flag) >= 0 && m_profile.value(flag).toBool();
}

// A missing field, a NULL and an unreadable text all give an invalid date. Only the first ten
// characters count, so "2024-05-01 13:45:00" reads as 2024-05-01.
QDate TExportHandDlg::besvarDate(const QString &field) const
{
    if (m_besvar.indexOf(field) < 0)
        return QDate();
    const QVariant value = m_besvar.value(field);
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

void TExportHandDlg::readProfileAndPeriods()
{
    const QSqlDatabase herd = m_dmu.HerdConnection();
    QSqlQuery profile(herd);
    profile.prepare(QStringLiteral("SELECT * FROM um_profdef WHERE BENAMN = ? AND KDEXPORT = ?"));
    profile.addBindValue(ProfileName());
    profile.addBindValue(Direction == 1);
    // A failed or empty query stores an empty record, so the values of an earlier run are not used
    // again.
    m_profile = profile.exec() && profile.next() ? profile.record() : QSqlRecord();
    QSqlQuery besvar(herd);
    // Only the first row by rowid counts, even if the table holds several.
    m_besvar = besvar.exec(QStringLiteral("SELECT * FROM um_besvar ORDER BY rowid LIMIT 1")) && besvar.next()
                   ? besvar.record()
                   : QSqlRecord();
}

} // namespace Ulmora

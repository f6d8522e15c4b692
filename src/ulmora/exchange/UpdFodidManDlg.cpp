/*
 * Builds a file of animal identities and either saves it where the user says or hands it to the
 * converter program. Start stores the chosen method, lets the driver reread its settings and calls
 * WriteIdentityFile, which gathers the lines in m_lines, has CollectIdentities add those of the
 * animals, and saves them. The driver is made once, at the first activation, and has to exist
 * before lines are built. m_written carries the number of animals from the collecting to the
 * closing message.
 */
#include "UpdFodidManDlg.h"

#include "DbDef.h"
#include "Errors.h"
#include "FdmUlmor.h"
#include "HostServices.h"
#include "KommInstDlg.h"
#include "ManSys.h"
#include "UlmGlobals.h"
#include "Unicode.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace Ulmora {

namespace {
// The definition line, the record that is filled and the value lines all use this one number, so
// that the values match the definition written above them.
constexpr int IdentityUpdateType = 17;
}

TUpdFodidManDlg::TUpdFodidManDlg(TGlobals &globals, TDMU &dmu, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_dmu(dmu)
{
    setWindowTitle(QStringLiteral("Uppdatera managementsystem med födelseidentiter"));
    gbxMetod = NewExchangeMethodGroup(this, cboMetod);
    pbrProgress = new QProgressBar(this);
    pbrProgress->hide();
    bbnStart = new QPushButton(QStringLiteral("St&arta"), this);
    bbnKommInst = new QPushButton(QStringLiteral("Ins&tällning"), this);
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    connect(bbnStart, &QPushButton::clicked, this, &TUpdFodidManDlg::bbnStartClick);
    connect(bbnKommInst, &QPushButton::clicked, this, &TUpdFodidManDlg::bbnKommInstClick);
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bbnStart, bbnKommInst, bbnClose, bbnHelp})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbxMetod);
    layout->addWidget(pbrProgress);
    layout->addLayout(buttons);
}

TUpdFodidManDlg::~TUpdFodidManDlg() = default;

void TUpdFodidManDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Runs at every showing and before each use of the driver, so the handlers also work on a dialog
// that was never shown; an existing driver is kept.
void TUpdFodidManDlg::FormActivate()
{
    if (!m_driver)
        m_driver = std::make_unique<TManSys>(m_globals.Db().HerdConnection());
}

void TUpdFodidManDlg::bbnStartClick()
{
    FormActivate();
    // The driver reads the converter settings of the method the run uses.
    try {
        // Has to come before ReadSettings, which would otherwise read the settings of the method
        // stored earlier. A failure to store it does not stop the run.
        m_dmu.SetIeMethod(cboMetod->currentIndex());
    } catch (const TavoError &) {
    }
    m_driver->ReadSettings();
    gbxMetod->hide();
    pbrProgress->show();
    if (cboMetod->currentIndex() == 1) {
        Host::FileDialogRequest request;
        request.save = true;
        request.title = QStringLiteral("Spara som");
        request.fileName = m_driver->ExportFilePath();
        const Host::FileDialogAnswer answer = Host::ShowFileDialog(request, this);
        // The test for an empty name comes first because WriteIdentityFile takes an empty path as
        // the driver's own export file: a cancelled dialog would otherwise write there.
        if (!answer.fileName.isEmpty() && WriteIdentityFile(answer.fileName))
            Host::ShowMessageBox(identityCountText() + QStringLiteral(" skrivits till filen\n")
                                     + QDir::toNativeSeparators(answer.fileName),
                                 QString(), Host::MbOk | Host::MbIconInformation);
    } else if (WriteIdentityFile(QString()) && m_driver->RunConverter(false)) {
        // Reached only when the file was written and the converter run succeeded; a failed
        // converter run gets no message here.
        Host::ShowMessageBox(identityCountText() + QStringLiteral(" lämnats till managementsystemets program."),
                             QString(), Host::MbOk | Host::MbIconInformation);
    }
    pbrProgress->hide();
    gbxMetod->show();
}

void TUpdFodidManDlg::bbnKommInstClick()
{
    TKommInstDlg settings(m_globals, this);
    settings.exec();
    // The settings dialog may have changed what the driver read before, so it reads again.
    FormActivate();
    m_driver->ReadSettings();
}

bool TUpdFodidManDlg::WriteIdentityFile(const QString &path)
{
    FormActivate();
    m_lines.clear();
    m_lines << m_driver->BuildHeaderDefinition(0, 0) << m_driver->BuildValueLines(0)
            << m_driver->BuildHeaderDefinition(IdentityUpdateType, 0);
    const int written = CollectIdentities();
    m_written = written;
    m_lines << QStringLiteral("ZN");
    // The count decides, not m_lines, which already holds the header lines and "ZN" even without a
    // single animal.
    if (written == 0) {
        Host::ShowMessageBox(cboMetod->currentIndex() == 1
                                 ? QStringLiteral(" Inget data att exportera från ferbon = ingen exportfil skapas")
                                 : QStringLiteral(" Inget data att exportera från ferbon = kommunikation startas ej"),
                             QString(), Host::MbOk | Host::MbIconQuestion);
        m_lines.clear();
        return false;
    }
    TWideStringList file;
    for (const QString &line : std::as_const(m_lines))
        file.Add(line);
    // Emptied before saving, so that a failed save leaves no lines behind either.
    m_lines.clear();
    const QString target = path.isEmpty() ? m_driver->ExportFilePath() : path;
    if (!file.SaveToFile(target)) {
        Host::ShowMessageBox(QStringLiteral("Filen kunde inte skrivas:\n") + target, QString(),
                             Host::MbOk | Host::MbIconError);
        return false;
    }
    return true;
}

QString TUpdFodidManDlg::identityCountText() const
{
    return m_written == 1 ? QStringLiteral("1 födelseidentitet har")
                          : QString::number(m_written) + QStringLiteral(" födelseidentiteter har");
}

// Appends to m_lines, so the caller must have put the header and the definition there first. A
// missing record or a failed query gives 0, which the caller treats as nothing to send.
int TUpdFodidManDlg::CollectIdentities()
{
    TDDHandelsItems *record = m_driver->Record(IdentityUpdateType);
    if (!record)
        return 0;
    QSqlQuery animals(m_dmu.HerdConnection());
    animals.setForwardOnly(true);
    if (!animals.exec(QStringLiteral("SELECT IDLOPNR, IDFODID, IDKOEN FROM um_aktind ORDER BY IDNUMMER")))
        return 0;
    int count = 0;
    while (animals.next()) {
        try {
            // One record serves all animals; clearing it keeps values of the previous animal out
            // of the next line.
            record->ClearValues();
            // A null number is passed on as -1, since toInt would turn it into 0 and hide that it
            // is missing; the same goes for the sex code below.
            record->SetRunningNumber(animals.value(0).isNull() ? -1 : animals.value(0).toInt());
            record->SetAnimalId(animals.value(1).toString());
            record->SetSexCode(animals.value(2).isNull() ? -1 : animals.value(2).toInt());
            const QString line = m_driver->BuildValueLines(IdentityUpdateType);
            if (line.isEmpty())
                continue;
            m_lines << line;
            ++count;
        } catch (const TavoError &) {
            // An animal whose line cannot be made is left out.
        }
    }
    return count;
}

// Accepting and rejecting both end here. An error in storing the method is swallowed so that the
// dialog can still close.
void TUpdFodidManDlg::done(int result)
{
    // The method shown becomes the herd's, also when it was not changed.
    try {
        m_dmu.SetIeMethod(cboMetod->currentIndex());
    } catch (const TavoError &) {
    }
    QDialog::done(result);
}

} // namespace Ulmora

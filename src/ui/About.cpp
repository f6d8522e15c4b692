#include "About.h"

#include "GaugeDlg.h"
#include "HostServices.h"
#include "TavoDef.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

int RunningProgramLogo()
{
    // The logos are in module order: Ferbo, Flinta, Ulmora, Dravell.
    if (!TavoGlobals)
        return 0;
    const int program = TavoGlobals->Program();
    // Subtracting apFerbo makes the index zero-based, which relies on the program constants being
    // consecutive in logo order. A program outside the range falls back to 0.
    return program >= apFerbo && program <= apDravell ? program - apFerbo : 0;
}

QString CopyrightWithoutCompany(const QString &copyright, const QString &company)
{
    if (company.isEmpty()) return QString();
    const int at = copyright.indexOf(company);
    // The blank before the name is kept: "© Firm" with company "Firm" gives "© ".
    return at < 0 ? QString() : copyright.left(at);
}

void VersionLabels::build(QWidget *parent)
{
    static const char *names[4] = {"Ferbo", "Flinta", "Ulmora", "Dravell"};
    QFont logoFont = parent->font();
    logoFont.setPointSize(logoFont.pointSize() + 10);
    logoFont.setBold(true);
    // The four logos share one rectangle and start hidden, so showLogo() has to pick one.
    for (int i = 0; i < 4; ++i) {
        logos[i] = new QLabel(QString::fromLatin1(names[i]), parent);
        logos[i]->setFont(logoFont);
        logos[i]->setGeometry(16, 16, 260, 48);
        logos[i]->hide();
    }
    logoSuite = new QLabel(QStringLiteral("Tavo"), parent);
    logoSuite->setFont(logoFont);
    logoSuite->setGeometry(300, 16, 120, 48);
    lblAppVersion = new QLabel(parent);
    lblAppVersion->setGeometry(16, 80, 400, 20);
    lblAppDBVersion = new QLabel(parent);
    lblAppDBVersion->setGeometry(16, 104, 400, 20);
    lblLegalCopyright = new QLabel(parent);
    lblLegalCopyright->setGeometry(16, 140, 400, 20);
    lblCompanyName = new QLabel(parent);
    lblCompanyName->setGeometry(16, 164, 400, 20);
}

void VersionLabels::fill()
{
    Host::Services &s = Host::services();
    lblAppVersion->setText(QStringLiteral("Version ") + s.productVersion() + QStringLiteral(" (") + s.fileVersion() +
                           QLatin1Char(')'));
    lblAppDBVersion->setText(QStringLiteral("Databasversion ") + s.databaseVersion());
    lblLegalCopyright->setText(CopyrightWithoutCompany(s.legalCopyright(), s.companyName()));
    lblCompanyName->setText(s.companyName());
}

void VersionLabels::showLogo(int index)
{
    // An index outside 0 to 3 hides all four program logos; the suite logo still appears.
    for (int i = 0; i < 4; ++i) logos[i]->setVisible(i == index);
    logoSuite->show();
}

std::function<QString()> &TAboutBox::ServerVersionSource()
{
    // One instance serves the whole program and is returned by reference, so a caller binds the
    // source by assigning to the result.
    static std::function<QString()> source;
    return source;
}

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setFixedSize(433, 240);
    build(this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(179, 200, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // The source is asked once, during construction, so it must be bound earlier. Calling an unset
    // std::function would throw, hence the test.
    const QString server = ServerVersionSource() ? ServerVersionSource()() : QString();
    setWindowTitle(QStringLiteral("Om ") + Host::services().fileDescription());
    fill();
    lblAppDBVersion->setToolTip(server);
    CenterOnMainWindow(this);
}

void TAboutBox::showEvent(QShowEvent *e)
{
    showLogo(LogoIndex);
    QDialog::showEvent(e);
}

TSplashDlg::TSplashDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(443, 313);
    build(this);
    setWindowTitle(QStringLiteral("Om ") + Host::services().fileDescription());
    fill();
    imgClick = new QLabel(this);
    imgClick->setGeometry(0, 0, 443, 313);
    imgClick->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TSplashDlg::finish);
    // The three seconds run from construction, not from the moment the splash is shown.
    Timer1->start();
    CenterOnMainWindow(this);
}

void TSplashDlg::showEvent(QShowEvent *e)
{
    showLogo(LogoIndex);
    // Raised above the other labels so that a click anywhere lands on imgClick, the only widget
    // whose events are filtered.
    imgClick->raise();
    QDialog::showEvent(e);
}

bool TSplashDlg::eventFilter(QObject *o, QEvent *e)
{
    if (o == imgClick && e->type() == QEvent::MouseButtonPress) {
        finish();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Shared end of click and timeout. The splash deletes itself here, so it must be created with new,
// and the caller must not use the pointer afterwards.
void TSplashDlg::finish()
{
    // After an early click the timer must not call finish() a second time.
    Timer1->stop();
    hide();
    deleteLater(); // released once the current event has been handled
}

#pragma once
// The about box and the start-up splash: the program's and the database's version, the
// copyright and the maker, and the logo of the program that shows them.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// The version labels and logos that the about box and the splash share.
struct VersionLabels {
    QLabel *lblAppVersion, *lblAppDBVersion, *lblLegalCopyright, *lblCompanyName;
    QLabel *logos[4]; // 0 Ferbo, 1 Flinta, 2 Ulmora, 3 Dravell
    QLabel *logoSuite;
    void build(QWidget *parent);
    void fill(); // from the host's version texts
    void showLogo(int index);
};

// The logo index of the running program (its settings object names it): 3 in Dravell,
// 0 in Ferbo; 0 before a program has its settings object.
int RunningProgramLogo();

// "LegalCopyright" up to the first occurrence of the company name; empty when absent.
QString CopyrightWithoutCompany(const QString &copyright, const QString &company);

class TAboutBox : public QDialog, public VersionLabels {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    int LogoIndex = RunningProgramLogo(); // the caller may choose another
    QPushButton *OKBtn;

    // The full version text of the database server (the lead binds it to the common
    // connection); unset or empty: the database-version label gets no hint.
    static std::function<QString()> &ServerVersionSource();

protected:
    void showEvent(QShowEvent *e) override;
};

class TSplashDlg : public QDialog, public VersionLabels {
    Q_OBJECT
public:
    explicit TSplashDlg(QWidget *parent = nullptr);
    int LogoIndex = RunningProgramLogo(); // the caller may choose another
    QLabel *imgClick; // covers the window: a click anywhere closes the splash
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void finish();
};

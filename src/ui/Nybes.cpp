/*
 * Collects the numbers, production kinds and schemes of a new herd and decides whether the dialog
 * may close. OK goes through accept() to CloseCheck(), which stops at the first failed test;
 * Refuse() shows the message and returns the false that keeps the dialog open. When the herd has
 * no database yet, ChooseOpeningBalance() may fill OpeningBalanceFile. After a successful close
 * the caller runs AddChosenHerdDatabase(), which reads the same widgets and that file name, so the
 * dialog object must still exist then.
 */
#include "Nybes.h"

#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "HerdDatabases.h"
#include "HostServices.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
constexpr int Information = Host::MbOk | Host::MbIconInformation;
constexpr int Error = Host::MbOk | Host::MbIconError;

// The width follows the font: room for one character more than maxLength, plus 14 pixels. With an
// average character of 7 pixels a six-character field becomes 7 * 7 + 14 = 63 pixels wide.
QLineEdit *numberEdit(QWidget *parent, const char *objectName, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setMaxLength(maxLength);
    edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * (maxLength + 1) + 14);
    TNumberKeyFilter::Install(edit, QString(), true);
    return edit;
}
} // namespace

TNyBesDlg::TNyBesDlg(TDbGlobals &db, QWidget *parent)
    : THerdDialog(parent, QStringLiteral("Ny besättning")), Buttons(this, HelpContext), m_db(db)
{
    m_cancelButton = Buttons.CancelBtn;
    edtIdFor = numberEdit(this, "edtIdFor", 2);
    edtIdBes = numberEdit(this, "edtIdBes", 6);
    lblIdBes = new QLabel(this);
    lblIdBes->setObjectName(QStringLiteral("lblIdBes"));
    auto *nr = new QLabel(QStringLiteral("Nr:"), this);
    nr->setBuddy(edtIdFor);

    auto *numbers = new QHBoxLayout;
    numbers->addWidget(nr);
    numbers->addWidget(edtIdFor);
    numbers->addWidget(edtIdBes);
    numbers->addSpacing(16);
    numbers->addWidget(new QLabel(QStringLiteral("SE"), this));
    numbers->addWidget(new QLabel(QStringLiteral("-"), this));
    numbers->addWidget(lblIdBes);
    numbers->addStretch(1);

    // The callback goes through Schemes, which is assigned only when this constructor call has
    // returned. It must therefore not run while the boxes are being built, only on later changes.
    Schemes = new THerdSchemeBoxes(this, [this] { UpdateSchemeControls(); });
    // These pointers are aliases for the check boxes made by THerdSchemeBoxes, so the getters
    // below and Schemes see the same state.
    chkKdMjolkPr = Schemes->chkKdMjolkPr;
    chkKontroll = Schemes->chkKontroll;
    chkHKontr = Schemes->chkHKontr;
    chkSemin = Schemes->chkSemin;
    chkKdKottPr = Schemes->chkKdKottPr;
    chkKottKon = Schemes->chkKottKon;

    auto *left = new QVBoxLayout;
    left->addLayout(numbers);
    left->addSpacing(8);
    left->addLayout(Schemes->Layout());
    left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addSpacing(12);
    layout->addLayout(Buttons.Layout);

    connect(edtIdFor, &QLineEdit::textChanged, this, &TNyBesDlg::UpdateHerdEcho);
    connect(edtIdBes, &QLineEdit::textChanged, this, &TNyBesDlg::UpdateHerdEcho);
    // Neither signal has fired for the initial state, so the echo label and the enabled schemes
    // are set once by hand. Both must exist by now.
    UpdateHerdEcho();
    UpdateSchemeControls();
    setTabOrder(edtIdFor, edtIdBes);
    edtIdFor->setFocus();
    FixSize();
}

// Going through the value normalises the entry: "07" gives "7", and a herd number "001234" gives
// "1234".
QString TNyBesDlg::GetIdForText() const { return QString::number(NumberFieldValue(edtIdFor->text())); }
QString TNyBesDlg::GetIdBesText() const { return QString::number(NumberFieldValue(edtIdBes->text())); }
bool TNyBesDlg::GetKdMjolkPr() const { return chkKdMjolkPr->isChecked(); }
bool TNyBesDlg::GetKontroll() const { return chkKontroll->isChecked(); }
bool TNyBesDlg::GetHKontr() const { return chkHKontr->isChecked(); }
bool TNyBesDlg::GetSemin() const { return chkSemin->isChecked(); }
bool TNyBesDlg::GetKdKottPr() const { return chkKdKottPr->isChecked(); }
bool TNyBesDlg::GetKottKon() const { return chkKottKon->isChecked(); }

void TNyBesDlg::UpdateSchemeControls() { Schemes->EnableSchemes(); }

void TNyBesDlg::UpdateHerdEcho() { lblIdBes->setText(PadLeftZeros(edtIdBes->text(), 6)); }

void TNyBesDlg::accept()
{
    if (CloseCheck()) QDialog::accept();
}

// Returns false in every case, so that a check can refuse with a single return statement. The
// focus is moved after the message box has closed; a null field leaves it where it was.
bool TNyBesDlg::Refuse(const QString &text, int flags, QLineEdit *field)
{
    Host::ShowMessageBox(text, QString(), flags);
    if (field) {
        field->setFocus();
        field->selectAll();
    }
    return false;
}

bool TNyBesDlg::CloseCheck()
{
    const QString association = TrimSpaces(edtIdFor->text());
    const QString herdText = TrimSpaces(edtIdBes->text());
    // The field holds at most two characters, so these two texts are the ways to type a zero. An
    // empty association number passes here and is judged together with the schemes further down.
    if (association == QLatin1String("0") || association == QLatin1String("00"))
        return Refuse(QStringLiteral("Felaktigt föreningsnummer!"), Information, edtIdFor);
    // A blank herd number is let through here on purpose of the next test, which has its own
    // message; "0" or "000" stops at this one.
    if (!herdText.isEmpty() && NumberFieldValue(herdText) == 0)
        return Refuse(QStringLiteral("Felaktigt besättningsnummer!"), Information, edtIdBes);
    if (herdText.isEmpty()) return Refuse(QStringLiteral("Besättningsnummer måste anges!"), Information, edtIdBes);
    const int herd = NumberFieldValue(herdText);

    bool registered = false;
    try {
        // The look-up uses the value, not the text, so "001234" and "1234" are the same herd.
        registered = HerdRegistered(m_db, herd);
    } catch (const TavoError &) {
        // The herd register cannot be read: nothing more is checked, and the herd is not
        // added while it is unknown whether it exists.
        return Refuse(QStringLiteral("Fel i besättningsregistret!"), Error, nullptr);
    }
    if (registered) return Refuse(QStringLiteral("Besättningen finns redan!"), Information, edtIdBes);

    // Two combinations get past this block: a scheme together with an association number, or
    // neither of them when the question is not answered with Yes. An association number without a
    // scheme is refused.
    if (Schemes->AnySchemeChecked()) {
        if (association.isEmpty()) return Refuse(QStringLiteral("Föreningsnummer måste anges!"), Error, edtIdFor);
    } else if (association.isEmpty()) {
        if (Host::ShowMessageBox(QStringLiteral("Är besättningen anslutning till husdjursförening?"), QString(),
                                 Host::MbYesNo | Host::MbIconQuestion)
            == Host::IdYes)
            return Refuse(QStringLiteral("Föreningsnummer och anslutningsform måste anges!"), Information, edtIdFor);
    } else {
        return Refuse(QStringLiteral("Anslutningsform måste anges!"), Information, edtIdFor);
    }

    bool databaseExists = false;
    try {
        databaseExists = m_db.DatabaseExists(herd);
    } catch (const TavoError &e) {
        return Refuse(e.message(), Error, nullptr);
    }
    // OpeningBalanceFile stays empty on this path, since the question about an opening balance
    // comes after it.
    if (databaseExists) {
        Host::ShowMessageBox(QStringLiteral("Besättningen är nu tillagd med befintlig databas!"), QString(), Information);
        return true;
    }

    switch (Host::ShowMessageBox(QStringLiteral("Vill du läsa in en ingående balans?"), QString(),
                                 Host::MbYesNoCancel | Host::MbIconQuestion)) {
    case Host::IdYes: return ChooseOpeningBalance();
    case Host::IdNo: return true;
    // Cancel, like any answer other than Yes or No, keeps the dialog open with the entries intact.
    default: return false;
    }
}

// The result goes straight back as the verdict of CloseCheck(): false keeps the dialog open, and
// OpeningBalanceFile is written only when a file was picked.
bool TNyBesDlg::ChooseOpeningBalance()
{
    // Built from the text as typed, so leading zeros stay: "001234" gives IB_001234.dat, whereas
    // GetIdBesText() would give "1234".
    const QString fileName = QStringLiteral("IB_") + edtIdBes->text() + QStringLiteral(".dat");
    Host::FileDialogRequest request;
    request.title = QStringLiteral("Läs in ingående balans");
    request.filters = QStringList{QStringLiteral("Ingående balans (") + fileName + QLatin1Char(')')};
    request.fileName = QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).filePath(fileName);
    const Host::FileDialogAnswer answer = Host::ShowFileDialog(request, this);
    if (answer.fileName.isEmpty()) return false;
    // Stored as an absolute path, so a later change of working directory does not affect it.
    OpeningBalanceFile = QFileInfo(answer.fileName).absoluteFilePath();
    return true;
}

bool TNyBesDlg::AddChosenHerdDatabase(TDbGlobals &db) const
{
    // The numbers are taken as values through the getters. An empty OpeningBalanceFile is passed
    // on when no file was chosen.
    return AddBesSQLDatabase(db, GetIdForText().toInt(), GetIdBesText().toInt(), GetKdMjolkPr(), GetKontroll(),
                             GetHKontr(), GetSemin(), GetKdKottPr(), GetKottKon(), OpeningBalanceFile, true);
}

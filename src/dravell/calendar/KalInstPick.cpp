/*
 * Lists the named settings held in dv_svfdvhuv of the common database, lets the user choose or
 * delete one, and works out the number a new name may take. LoadNames fills the combo box and the
 * list of free numbers in one pass; GetSaveNumber and SelectedName answer from that state without
 * asking the database, so they are as fresh as the last load. A deletion therefore ends with
 * another load. OK fetches nothing by itself: it closes the dialog, and the chosen name and check
 * boxes are left for the caller to read.
 */
#include "KalInstPick.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "LumoHtmlHelp.h"
#include "ValfriDv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

using GlobalsSql::Exec;
using GlobalsSql::Select;

TKalInstPickDlg::TKalInstPickDlg(TGlobals &globals, TDbGlobals &db, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_db(db)
{
    setObjectName(QStringLiteral("KalInstPickDlg"));
    setWindowTitle(QStringLiteral("Välj inställning"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    NameCombo = new QComboBox(this);
    NameCombo->setObjectName(QStringLiteral("NameCombo"));
    NameCombo->setEditable(false);
    ValfriaCheck = new QCheckBox(QStringLiteral("Hämta &valfria kolumner"), this);
    KoKalCheck = new QCheckBox(QStringLiteral("&Kokalender"), this);
    UdKalCheck = new QCheckBox(QStringLiteral("&Ungdjurskalender"), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    DeleteBtn = new QPushButton(QStringLiteral("&Radera"), this);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(NameCombo, 0, 0);
    layout->addWidget(ValfriaCheck, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Hämta kolumnordning för:"), this), 2, 0);
    layout->addWidget(KoKalCheck, 3, 0);
    layout->addWidget(UdKalCheck, 4, 0);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {OKBtn, CancelBtn, HelpBtn, DeleteBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 1, 5, 1);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    connect(DeleteBtn, &QPushButton::clicked, this, &TKalInstPickDlg::deleteClick);
    connect(NameCombo, &QComboBox::currentIndexChanged, this, &TKalInstPickDlg::updateButtons);

    // Has to come last: it fills NameCombo and, through updateButtons, switches OKBtn and
    // DeleteBtn, so the widgets must exist by now.
    LoadNames();
}

void TKalInstPickDlg::LoadNames()
{
    NameCombo->clear();
    // One entry more than there are numbers, so that a setting number is its own index; entry 0
    // stays unused.
    QList<bool> used(MaxSettings + 1, false);
    QSqlQuery rows = Select(m_db.CommonConnection(),
                            QStringLiteral("SELECT DISTINCT IDLOPNR, BENAMN FROM dv_svfdvhuv ORDER BY BENAMN"));
    while (rows.next()) {
        const int number = rows.value(0).toInt();
        // A number outside 1 to MaxSettings is still listed by name, but it takes no place among
        // the free numbers.
        if (number >= 1 && number <= MaxSettings)
            used[number] = true;
        NameCombo->addItem(rows.value(1).toString(), number);
    }
    m_free.clear();
    // Ascending order makes the first entry the lowest free number: with 1, 2 and 4 taken the list
    // starts 3, 5, and GetSaveNumber returns 3.
    for (int number = 1; number <= MaxSettings; ++number)
        if (!used[number])
            m_free << number;
    NameCombo->setCurrentIndex(NameCombo->count() > 0 ? 0 : -1);
    // Called directly because the combo box sends no signal when its index stays the same, as with
    // an empty list that was at -1 before.
    updateButtons();
}

int TKalInstPickDlg::GetSaveNumber(const QString &name) const
{
    for (int i = 0; i < NameCombo->count(); ++i)
        if (NameCombo->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return -1;
    return m_free.isEmpty() ? -1 : m_free.first();
}

QString TKalInstPickDlg::SelectedName() const
{
    return NameCombo->currentIndex() >= 0 ? NameCombo->currentText() : QString();
}

int TKalInstPickDlg::FindSetting(const QSqlDatabase &common, const QString &name)
{
    // The database's own comparison decides here, not the one of GetSaveNumber, which ignores
    // letter case.
    QSqlQuery row = Select(common, QStringLiteral("SELECT IDLOPNR FROM dv_svfdvhuv WHERE BENAMN = ?"), {name});
    return row.next() ? row.value(0).toInt() : -1;
}

void TKalInstPickDlg::updateButtons()
{
    const bool chosen = NameCombo->currentIndex() >= 0;
    OKBtn->setEnabled(chosen);
    DeleteBtn->setEnabled(chosen);
}

void TKalInstPickDlg::deleteClick()
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    if (ShowMessageBox(QStringLiteral("Radera inställning '") + name + QStringLiteral("' ?"), mtConfirmation, mbOK | mbCancel)
        != mrOk)
        return;
    if (name == BaseSetting) {
        ShowMessageBox(QStringLiteral("Grundinställning får inte raderas!"), mtInformation, mbOK);
        return;
    }
    try {
        const QSqlDatabase common = m_db.CommonConnection();
        const int number = FindSetting(common, name);
        // A name that has gone from the database since the list was loaded gives -1; nothing is
        // deleted then, and the reload below takes it off the list.
        if (number >= 0) {
            // The name goes only with everything kept under its number.
            RunInSqlTransaction(common, [&] {
                m_globals.DeleteGridSetting(number, QStringLiteral("KOKAL"));
                m_globals.DeleteGridSetting(number, QStringLiteral("UDKAL"));
                // Failure comes back as a return value here. It is turned into an exception
                // because the next statement would otherwise delete the name while its columns
                // remain.
                if (!DeleteOptionalColumnSetting(number, &m_db))
                    throw DbError(QStringLiteral("Kan inte radera de valfria kolumnerna."));
                Exec(common, QStringLiteral("DELETE FROM dv_svfdvhuv WHERE IDLOPNR = ?"), {number});
            });
        }
    } catch (const std::exception &error) {
        ShowMessageBox(QStringLiteral("Kan inte radera inställning '") + name + QStringLiteral("' !\n")
                           + QString::fromUtf8(error.what()),
                       mtError, mbOK);
    }
    // Runs after a failure as well, so the list and the free numbers follow what the database
    // really holds.
    LoadNames();
}

} // namespace Dravell

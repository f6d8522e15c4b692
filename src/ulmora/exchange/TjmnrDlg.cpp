/*
 * Shows the technician numbers held by the shared TGlobals object and adds to or deletes from
 * um_tjmnr. The dialog never edits TechnicianNumbers itself: each change is written to the table,
 * and RefreshList then has the globals load the numbers again and fills the list from them. Row 0
 * is special throughout, as it holds the farm's own number and cannot be deleted here.
 */
#include "TjmnrDlg.h"

#include "DbDef.h"
#include "EditText.h"
#include "Errors.h"
#include "HostServices.h"
#include "SqliteDb.h"
#include "UlmGlobals.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ulmora {

TdlgTjmnr::TdlgTjmnr(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    setWindowTitle(QStringLiteral("Aktuella tjänstemannanummer"));
    lbxProfiles = new QListWidget(this);
    NewBtn = new QPushButton(QStringLiteral("&Ny..."), this);
    bbnDelete = new QPushButton(QStringLiteral("&Radera"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Stäng"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto *side = new QVBoxLayout;
    side->addWidget(NewBtn);
    side->addWidget(bbnDelete);
    side->addStretch();
    side->addWidget(CloseBtn);
    side->addWidget(HelpBtn);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lbxProfiles);
    layout->addLayout(side);

    // A cancelled dialog gives an empty text, on which NewBtnClick stops without touching the
    // table.
    AskNumber = [this] {
        TEditTextDlg dlg(this);
        dlg.setWindowTitle(QStringLiteral("Lägg till tjänstemannanummer"));
        dlg.SetPrompt(QStringLiteral("Nr:"));
        dlg.SetMaxLength(6);
        dlg.DigitsOnly = true;
        return dlg.exec() == QDialog::Accepted ? dlg.GetValue() : QString();
    };
    connect(lbxProfiles, &QListWidget::currentRowChanged, this, &TdlgTjmnr::lbxProfilesClick);
    connect(NewBtn, &QPushButton::clicked, this, &TdlgTjmnr::NewBtnClick);
    connect(bbnDelete, &QPushButton::clicked, this, &TdlgTjmnr::bbnDeleteClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    RefreshList();
}

void TdlgTjmnr::RefreshList()
{
    // If loading fails, the message is shown and the list is still filled, from what
    // TechnicianNumbers holds at that point.
    try {
        m_globals.LoadTechnicianNumbers();
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    // Signals are held back while the rows are replaced, so lbxProfilesClick does not run for
    // passing selections. The button is therefore set by hand below; disabled is right, because
    // row 0 or no row is current.
    lbxProfiles->blockSignals(true);
    lbxProfiles->clear();
    lbxProfiles->addItems(m_globals.TechnicianNumbers);
    if (lbxProfiles->count() > 0)
        lbxProfiles->setCurrentRow(0);
    lbxProfiles->blockSignals(false);
    bbnDelete->setEnabled(false);
}

// Runs on every change of the current row, by keyboard as well as mouse. Without a current row the
// index is -1, which disables the button too.
void TdlgTjmnr::lbxProfilesClick()
{
    // The farm's own number is the settings', not the herd's.
    bbnDelete->setEnabled(lbxProfiles->currentRow() > 0);
}

void TdlgTjmnr::NewBtnClick()
{
    const QString number = AskNumber();
    if (number.isEmpty())
        return;
    // The comparison is of exact text, so "00456" can be added beside "456". The farm's own number
    // is in the same list and is refused as well.
    if (m_globals.TechnicianNumbers.contains(number)) {
        Host::ShowMessageBox(QStringLiteral("Numret finns redan angivet"), QString(), Host::MbOk | Host::MbIconQuestion);
    } else {
        try {
            SqliteDb::exec(m_globals.Db().HerdConnection(), QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES (?)"),
                           {number});
        } catch (const TavoError &e) {
            Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
        }
    }
    RefreshList();
}

void TdlgTjmnr::bbnDeleteClick()
{
    // Covers both no selection (-1) and the farm's own number (0); past this point currentItem is
    // not null.
    if (lbxProfiles->currentRow() <= 0)
        return;
    // Trimmed to match the TRIM in the DELETE, so a number stored with blanks around it is still
    // found.
    const QString number = lbxProfiles->currentItem()->text().trimmed();
    if (Host::ShowMessageBox(QStringLiteral("Vill du radera tjänstemannanr: ") + number, QString(),
                             Host::MbYesNo | Host::MbIconInformation)
        != Host::IdYes)
        return;
    try {
        // The number as written: the events name their technician by this text, so "456"
        // and "00456" are two numbers, and deleting one keeps the other.
        SqliteDb::exec(m_globals.Db().HerdConnection(), QStringLiteral("DELETE FROM um_tjmnr WHERE TRIM(IDTJMNR) = ?"),
                       {number});
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    RefreshList();
}

} // namespace Ulmora

/*
 * Runs the dialog that lists the saved groups of one report, and hands out or frees the numbers
 * they are stored under. SetGroup and then SetReport choose the report; LoadNames reads its head
 * rows and fills both the combo box and the list of free numbers. GetSaveNumber works from those
 * two lists, so they must be loaded before it is asked. DeleteGroup changes only the database, and
 * the lists show the change after the next LoadNames. Database failures pass through to the
 * caller, except in deleteClick, which reports them.
 */
#include "NyckGrpPick.h"

#include "DataSetQuery.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "GlobalsSql.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

using GlobalsSql::Exec;
using GlobalsSql::Select;

TNyckGrpPickDlg::TNyckGrpPickDlg(TDbGlobals &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("NyckGrpPickDlg"));
    setWindowTitle(QStringLiteral("Välj nyckeltalsgrupp"));
    // Help is reached through F1 and the Hjälp button, so the title bar's question mark is taken
    // away.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    NameCombo = new QComboBox(this);
    NameCombo->setObjectName(QStringLiteral("NameCombo"));
    NameCombo->setEditable(false);
    NameCombo->setMinimumContentsLength(30);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    DeleteBtn = new QPushButton(QStringLiteral("&Radera"), this);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(NameCombo, 1, Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {OKBtn, CancelBtn, HelpBtn, DeleteBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    const QSqlDatabase common = m_db.CommonConnection();
    // Both table objects are only created here; the constructor does not open them.
    uteSRappDHuv = std::make_unique<TableDataSet>(common, HeadTable);
    uteSRappDef = std::make_unique<TableDataSet>(common, RowTable);
    uqyNyckelNamn = std::make_unique<QueryDataSet>(
        common, QStringLiteral("SELECT DISTINCT idgroup, idreport, idlopnr, benamn FROM &tablename "
                               "WHERE idgroup = :idgroup AND idreport = :idreport ORDER BY benamn"));
    // A table name cannot be bound as a query parameter, so it goes in as a macro, while the group
    // and report are bound on each load.
    uqyNyckelNamn->setMacro(QStringLiteral("tablename"), HeadTable);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    connect(DeleteBtn, &QPushButton::clicked, this, &TNyckGrpPickDlg::deleteClick);
    connect(NameCombo, &QComboBox::currentIndexChanged, this, &TNyckGrpPickDlg::updateButtons);
    // The combo box is still empty and has sent no signal, so the buttons get their disabled state
    // here.
    updateButtons();
}

TNyckGrpPickDlg::~TNyckGrpPickDlg() = default;

void TNyckGrpPickDlg::SetGroup(int reportGroup) { m_reportGroup = reportGroup; }

// Call SetGroup first: it only stores its value, and the load happens here. A negative group or
// report number loads nothing and leaves the earlier names in place.
void TNyckGrpPickDlg::SetReport(int reportNumber)
{
    m_reportNumber = reportNumber;
    if (m_reportGroup >= 0 && m_reportNumber >= 0)
        LoadNames();
}

void TNyckGrpPickDlg::LoadNames()
{
    NameCombo->clear();
    m_free.clear();
    // One element more than MaxGroups, so that a group number is its own index; element 0 is not
    // used.
    QList<bool> used(MaxGroups + 1, false);
    uqyNyckelNamn->close();
    uqyNyckelNamn->setParam(QStringLiteral("idgroup"), m_reportGroup);
    uqyNyckelNamn->setParam(QStringLiteral("idreport"), m_reportNumber);
    uqyNyckelNamn->open();
    for (uqyNyckelNamn->first(); !uqyNyckelNamn->eof(); uqyNyckelNamn->next()) {
        const int number = uqyNyckelNamn->value(QStringLiteral("idlopnr")).toInt();
        // A number outside 1 to 99 would index past the list. Such a group is still shown but
        // takes up no free number.
        if (number >= 1 && number <= MaxGroups)
            used[number] = true;
        NameCombo->addItem(uqyNyckelNamn->value(QStringLiteral("benamn")).toString(), number);
    }
    uqyNyckelNamn->close();
    // With groups 1, 2 and 4 stored, m_free becomes 3, 5, 6 and so on up to 99, and the next new
    // group gets 3.
    for (int number = 1; number <= MaxGroups; ++number)
        if (!used[number])
            m_free << number;
    NameCombo->setCurrentIndex(NameCombo->count() > 0 ? 0 : -1);
    // Called directly because an unchanged index sends no signal, as when the list was empty and
    // stays empty.
    updateButtons();
}

// A new name gets the lowest free number. An existing name, once the user agrees, gives its own
// number back: its old rows are deleted at once, before the caller has written the new ones.
int TNyckGrpPickDlg::GetSaveNumber(const QString &name)
{
    if (name.contains(BaseGroup)) {
        ShowMessageBox(QStringLiteral("Namnet får inte innehålla ordet '") + BaseGroup + u'\'', mtError, mbOK);
        return -1;
    }
    QString existing;
    // The loop ends at the first match, since existing is then no longer null.
    for (int i = 0; i < NameCombo->count() && existing.isNull(); ++i)
        if (NameCombo->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            existing = NameCombo->itemText(i);
    if (existing.isNull())
        return m_free.isEmpty() ? -1 : m_free.first();
    if (ShowMessageBox(u'\'' + name + QStringLiteral("' finns redan.\nVill du ersätta den?"), mtWarning, mbYes | mbNo)
        != mrYes)
        return -1;
    // The stored name is the one replaced, whatever its letter case.
    return DeleteGroup(existing);
}

int TNyckGrpPickDlg::DeleteGroup(const QString &name)
{
    const QSqlDatabase common = m_db.CommonConnection();
    int number = -1;
    // The select and both deletes share one transaction. When no head matches, the lambda returns
    // early, nothing is deleted and the number stays -1.
    RunInSqlTransaction(common, [&] {
        QSqlQuery head = Select(common,
                                QStringLiteral("SELECT IDLOPNR FROM %1 WHERE IDGROUP = ? AND IDREPORT = ? AND BENAMN = ?")
                                    .arg(HeadTable),
                                {m_reportGroup, m_reportNumber, name});
        if (!head.next())
            return;
        number = head.value(0).toInt();
        // Releases the select before the deletes run on the same connection.
        head.finish();
        // The rows go with their head, so no group is left half deleted.
        Exec(common, QStringLiteral("DELETE FROM %1 WHERE IDGROUP = ? AND IDREPORT = ? AND IDLOPNR = ?").arg(RowTable),
             {m_reportGroup, m_reportNumber, number});
        Exec(common, QStringLiteral("DELETE FROM %1 WHERE IDGROUP = ? AND IDREPORT = ? AND IDLOPNR = ?").arg(HeadTable),
             {m_reportGroup, m_reportNumber, number});
    });
    return number;
}

QString TNyckGrpPickDlg::SelectedName() const
{
    return NameCombo->currentIndex() >= 0 ? NameCombo->currentText() : QString();
}

void TNyckGrpPickDlg::updateButtons()
{
    const bool chosen = NameCombo->currentIndex() >= 0;
    OKBtn->setEnabled(chosen);
    DeleteBtn->setEnabled(chosen);
}

void TNyckGrpPickDlg::deleteClick()
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    if (ShowMessageBox(QStringLiteral("Radera ") + m_kindWord + QStringLiteral(" '") + name + QStringLiteral("' ?"),
                       mtConfirmation, mbOK | mbCancel)
        != mrOk)
        return;
    // The base group can be picked in the list like the others, so it is stopped here, before
    // DeleteGroup, which makes no such check itself.
    if (name.contains(BaseGroup)) {
        ShowMessageBox(QStringLiteral("Grundinställning får inte raderas!"), mtInformation, mbOK);
        return;
    }
    try {
        DeleteGroup(name);
    } catch (const std::exception &error) {
        ShowMessageBox(QStringLiteral("Kan inte radera ") + m_kindWord + QStringLiteral(" '") + name +
                           QStringLiteral("' !\n") + QString::fromUtf8(error.what()),
                       mtError, mbOK);
    }
    NameCombo->removeItem(NameCombo->currentIndex());
    // The list is read again whether or not the delete succeeded: a group still in the table comes
    // back, and the number of a deleted one becomes free.
    LoadNames();
}

} // namespace Dravell

/*
 * Creates one group from a number and a name, and reports through the dialog result whether the
 * row was stored. The first showing reads the existing groups into a private query, which supplies
 * both the suggested number and the list that OK checks for conflicts. That list is not read
 * again, so the insert itself is the last word on whether the number and name are free. The insert
 * goes through the caller's table, not the private query, so the caller sees the new row without
 * reopening anything.
 */
#include "Grpny.h"

#include "DataSetTable.h"
#include "Errors.h"
#include "GroupFilter.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TGrpNyDlg::TGrpNyDlg(TableDataSet &groupTable, QWidget *parent) : QDialog(parent), m_groups(groupTable)
{
    setWindowTitle(QStringLiteral("Skapa ny grupp"));
    edtNr = new QLineEdit(this);
    edtNr->setMaxLength(4);
    // Digits or nothing can be typed, four at most, so the conversion to int in OkClick stays
    // within 0 to 9999.
    edtNr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edtNr));
    edtNr->setToolTip(QStringLiteral("Ledigt gruppnr föreslås men kan ändras"));
    edtNamn = new QLineEdit(this);
    edtNamn->setMaxLength(30);
    edtNamn->setToolTip(QStringLiteral("Ange namn på gruppen"));
    chkAddAnimals = new QCheckBox(QStringLiteral("Lägg till djur i gruppen"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Nr"), edtNr);
    form->addRow(QStringLiteral("N&amn"), edtNamn);
    form->addRow(chkAddAnimals);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    btnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    buttons->addStretch();

    auto *main = new QHBoxLayout(this);
    main->addLayout(form, 1);
    main->addLayout(buttons);

    // The name is what the user is asked for; the number comes suggested.
    setTabOrder(edtNamn, edtNr);
    setTabOrder(edtNr, chkAddAnimals);
    connect(btnOk, &QPushButton::clicked, this, &TGrpNyDlg::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { Help::Context(HelpContext); });
}

// Reads the box itself, so the answer holds after exec() has returned, for as long as the dialog
// object exists.
bool TGrpNyDlg::AddAnimals() const
{
    return chkAddAnimals->isChecked();
}

void TGrpNyDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The open query marks that the first showing is done. A later show event must not suggest
    // again, or it would overwrite a number the user has typed.
    if (m_view.isActive()) return;
    m_view.setConnection(m_groups.connection());
    m_view.setSql(QStringLiteral("SELECT IDGRPNR, BEGRP FROM yr_grp ORDER BY IDGRPNR"));
    m_view.open();
    SuggestNumber();
    edtNamn->setFocus();
}

void TGrpNyDlg::SuggestNumber()
{
    // Before the first showing there is no list to work from, and the field is left as it is.
    if (!m_view.isActive()) return;
    QList<int> numbers;
    for (m_view.first(); !m_view.eof(); m_view.next()) numbers << m_view.value(QStringLiteral("IDGRPNR")).toInt();
    edtNr->setText(QString::number(Groups::SuggestNumber(numbers)));
}

void TGrpNyDlg::OkClick()
{
    const QString number = edtNr->text().trimmed();
    const QString name = edtNamn->text();
    const int info = Host::MbOk | Host::MbIconInformation;
    if (number.isEmpty()) {
        Host::ShowMessageBox(QStringLiteral("Ett gruppnummer måste anges!"), QString(), info);
        edtNr->setFocus();
        return;
    }
    if (name.isEmpty()) {
        Host::ShowMessageBox(QStringLiteral("Ett gruppnamn måste anges!"), QString(), info);
        edtNamn->setFocus();
        return;
    }
    // The first group in number order that conflicts decides which message is shown.
    const int nr = number.toInt();
    // Numbers are compared as integers, so "007" conflicts with group 7, while names must match
    // exactly, case included. With groups 3 "Kor" and 5 "Kvigor", entering 5 and "Kor" stops at
    // group 3 with the message about the name, although the number is taken too.
    if (m_view.isActive()) {
        for (m_view.first(); !m_view.eof(); m_view.next()) {
            if (m_view.value(QStringLiteral("IDGRPNR")).toInt() == nr) {
                Host::ShowMessageBox(QStringLiteral("Detta nummer används redan till en annan grupp!"), QString(), info);
                edtNr->setFocus();
                return;
            }
            if (m_view.value(QStringLiteral("BEGRP")).toString() == name) {
                Host::ShowMessageBox(QStringLiteral("Detta namn används redan till en annan grupp!"), QString(), info);
                edtNamn->setFocus();
                return;
            }
        }
    }
    try {
        m_groups.append();
        m_groups.setValue(QStringLiteral("IDGRPNR"), nr);
        m_groups.setValue(QStringLiteral("BEGRP"), name);
        m_groups.post();
    } catch (const TavoError &e) {
        // Another program may have taken the number or the name meanwhile: the database
        // refuses it and the dialog stays open with what the user typed.
        m_groups.cancel();
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
        return;
    }
    // Reached only after the post went through, so an accepted result means that the group exists.
    accept();
}

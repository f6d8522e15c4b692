/*
 * Lets the user find one animal by ear number or barn number, correct its remaining data and
 * delete its diverse codes. A change in either number box runs a query on yr_harst, and lookUp
 * passes the row to FyllBild or, when there is none, clears the window with TomBild. Registration
 * collects the controls with entry(), hands them to m_ovr and then shows the animal as stored.
 * m_key holds the identity of the shown animal and is empty when there is none; m_codes mirrors
 * the rows of the table. While m_looking is set, changes made by the code start no lookup.
 */
#include "Regovr.h"

#include "CodeTexts.h"
#include "Data.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDialogControls.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "RegDialog.h"
#include "SqliteDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// Selects the item that equals the text, ignoring case. Without a match the index becomes -1, and
// an editable box still shows the text, so a stored value outside the list is not lost from view.
// The edit text is set last because changing the index also changes it.
void ovrSetCombo(QComboBox *combo, const QString &text)
{
    const int at = combo->findText(text, Qt::MatchFixedString);
    combo->setCurrentIndex(at);
    if (combo->isEditable())
        combo->setEditText(text);
}

} // namespace

// Builds the controls, then connects them, and only then sets the starting state: females chosen,
// no animal shown, the number lists filled.
TRegOvrDlg::TRegOvrDlg(TMainForm &main, TDbGlobals &db)
    : TMainChildForm(main, QStringLiteral("Registrera övriga uppgifter")), m_mainForm(main), m_db(db),
      m_ovr(db.HerdConnection())
{
    setObjectName(QStringLiteral("RegOvrDlg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QWidget(this);
    auto *grid = new QGridLayout(top);
    layout->addWidget(top);

    NamedIdentityFields(top, cboIdOnr, cboIdBOnr, edtIdFor, edtIdBes, edtIdFAar);
    QGroupBox *sexBox = NamedSexBox(top, QStringLiteral("Hondjur "), rbnHondjur, rbnHandjur);
    chbUtg = NamedWidget(new QCheckBox(QStringLiteral("Utgångna"), top), "chbUtg");
    edtKvKalv = NamedLineEdit(top, "edtKvKalv", 2, true);
    edtNyttIdBOnr = NamedLineEdit(top, "edtNyttIdBOnr", 4, true);
    edtIdStam = NamedLineEdit(top, "edtIdStam", 6, true);
    edtBeDjur = NamedLineEdit(top, "edtBeDjur", 8, false);
    edtBeDjurL = NamedLineEdit(top, "edtBeDjurL", 40, false);
    // A name is sent to the central cattle database: letters of the Swedish alphabet,
    // digits, the blank, "-" and "." only.
    for (QLineEdit *name : {edtBeDjur, edtBeDjurL})
        TNumberKeyFilter::Install(name, QStringLiteral(" -.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzÄÅÖäåö"));
    cboKdDiv = NamedComboBox(top, "cboKdDiv", false);
    cboKdDiv->setToolTip(QStringLiteral("Br"));
    auto *typeBox = NamedWidget(new QGroupBox(top), "rgpMjolkKott");
    auto *typeLayout = new QHBoxLayout(typeBox);
    rbnMjolk = NamedWidget(new QRadioButton(QStringLiteral("Mjölkdjur"), typeBox), "rbnMjolk");
    rbnKott = NamedWidget(new QRadioButton(QStringLiteral("Köttdjur"), typeBox), "rbnKott");
    typeLayout->addWidget(rbnMjolk);
    typeLayout->addWidget(rbnKott);
    cboDjurTyp = NamedComboBox(top, "cboDjurTyp", false);

    auto *father = NamedWidget(new QGroupBox(QStringLiteral("Djurets fader"), top), "gbxFader");
    auto *fatherGrid = new QGridLayout(father);
    cboIdForF = NamedComboBox(father, "cboIdForF", true);
    cboIdForF->addItems(FatherAssociations());
    cboIdForF->lineEdit()->setMaxLength(2);
    edtIdBesF = NamedLineEdit(father, "edtIdBesF", 6, true);
    edtIdOnrF = NamedLineEdit(father, "edtIdOnrF", 4, true);
    edtIdFAarF = NamedLineEdit(father, "edtIdFAarF", 4, true);
    cboKdRasD1F = NamedComboBox(father, "cboKdRasD1F", true);
    cboKdRasD2F = NamedComboBox(father, "cboKdRasD2F", true);
    edtTjcKodNrF = NamedLineEdit(father, "edtTjcKodNrF", 7, false);
    // Digits pass the filter by themselves; the text names only the extra characters, here the
    // dash.
    TNumberKeyFilter::Install(edtTjcKodNrF, QStringLiteral("-"));
    edtBeNamnF = NamedLineEdit(father, "edtBeNamnF", 40, false);
    edtIdStamF = NamedLineEdit(father, "edtIdStamF", 6, true);
    int fr = 0;
    // Three pairs of label and control go on each grid row. The fifth pair, "Ras", has fr = 4 and
    // lands on row 4 / 3 = 1 with its label in column (4 % 3) * 2 = 2 and its box in column 3.
    // Only the first pair names its type in full; the other brace lists take theirs from it.
    for (const auto &[caption, control] :
         {std::pair<QString, QWidget *>{QStringLiteral("SE/För"), cboIdForF}, {QStringLiteral("Prodplats"), edtIdBesF},
          {QStringLiteral("Individnr"), edtIdOnrF}, {QStringLiteral("Födelseår"), edtIdFAarF},
          {QStringLiteral("Ras"), cboKdRasD1F}, {QString(), cboKdRasD2F}, {QStringLiteral("Tjc/Kodnr"), edtTjcKodNrF},
          {QStringLiteral("Namn"), edtBeNamnF}, {QStringLiteral("Stbnr"), edtIdStamF}}) {
        auto *label = new QLabel(caption, father);
        label->setBuddy(control);
        fatherGrid->addWidget(label, fr / 3, (fr % 3) * 2);
        fatherGrid->addWidget(control, fr / 3, (fr % 3) * 2 + 1);
        ++fr;
    }

    // The foster mother's group belongs to the window but is not shown.
    gbxAmko = NamedWidget(new QGroupBox(QStringLiteral("Amko"), top), "gbxAmko");
    auto *amko = new QHBoxLayout(gbxAmko);
    edtAmkoIdFor = NamedLineEdit(gbxAmko, "edtAmkoIdFor", 2, false);
    edtAmkoIdBes = NamedLineEdit(gbxAmko, "edtAmkoIdBes", 6, true);
    edtAmkoIdOnr = NamedLineEdit(gbxAmko, "edtAmkoIdOnr", 4, true);
    edtAmkoIdFAar = NamedLineEdit(gbxAmko, "edtAmkoIdFAar", 4, true);
    cboAmkoIdBOnr = NamedComboBox(gbxAmko, "cboAmkoIdBOnr", true);
    cboAmkoIdBOnr->lineEdit()->setMaxLength(4);
    for (const auto &[caption, control] :
         {std::pair<QString, QWidget *>{QStringLiteral("Förening/SE"), edtAmkoIdFor},
          {QStringLiteral("Prod plats"), edtAmkoIdBes}, {QStringLiteral("Individnr"), edtAmkoIdOnr},
          {QStringLiteral("Födelseår"), edtAmkoIdFAar}, {QStringLiteral("Löpnummer"), cboAmkoIdBOnr}}) {
        amko->addWidget(new QLabel(caption, gbxAmko));
        amko->addWidget(control);
    }
    // The hidden fields still take part: FyllBild fills them and entry() reads them, so the foster
    // mother's identity goes along to a registration unseen.
    gbxAmko->setVisible(false);

    int row = 0;
    // The lambda captures row by reference, so each ++row between the calls moves the following
    // fields down one line. A field takes two columns, the label and then the control.
    const auto field = [&](const QString &caption, QWidget *control, int column) {
        auto *label = new QLabel(caption, top);
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1);
    };
    field(QStringLiteral("Individnr"), cboIdOnr, 0);
    field(QStringLiteral("Löpnr"), cboIdBOnr, 2);
    grid->addWidget(sexBox, row, 4);
    // The increment closes the first line, which the two number boxes, the sex box and this tick
    // box share.
    grid->addWidget(chbUtg, row++, 5);
    field(QStringLiteral("SE/För"), edtIdFor, 0);
    field(QStringLiteral("Prod plats"), edtIdBes, 2);
    field(QStringLiteral("Födelseår"), edtIdFAar, 4);
    ++row;
    field(QStringLiteral("Kalvningsnr"), edtKvKalv, 0);
    field(QStringLiteral("Nytt löpnr"), edtNyttIdBOnr, 2);
    field(QStringLiteral("Stamboksnr"), edtIdStam, 4);
    ++row;
    field(QStringLiteral("Kort namn"), edtBeDjur, 0);
    field(QStringLiteral("Långt namn"), edtBeDjurL, 2);
    field(QStringLiteral("Diversekod"), cboKdDiv, 4);
    ++row;
    grid->addWidget(typeBox, row, 0, 1, 2);
    field(QStringLiteral("Djurtyp"), cboDjurTyp, 2);
    ++row;
    grid->addWidget(father, row++, 0, 1, 6);
    grid->addWidget(gbxAmko, row++, 0, 1, 6);

    auto *buttons = new QHBoxLayout;
    bbnRegister = NamedWidget(new QPushButton(QStringLiteral("&Registrera"), this), "bbnRegister");
    bbnRegister->setDefault(true);
    bbnDelete = NamedWidget(new QPushButton(QStringLiteral("&Ta bort"), this), "bbnDelete");
    bbnDelete->setToolTip(QStringLiteral("Tar bort händelse"));
    bbnClose = NamedWidget(new QPushButton(QStringLiteral("Stäng"), this), "bbnClose");
    bbnClose->setToolTip(QStringLiteral("Stäng"));
    bbnHelp = NamedWidget(new QPushButton(QStringLiteral("&Hjälp"), this), "bbnHelp");
    for (QPushButton *b : {bbnRegister, bbnDelete, bbnClose, bbnHelp})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    dbgBFB = NamedWidget(new QTableWidget(this), "dbgBFB");
    dbgBFB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgBFB->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBFB->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(dbgBFB, 1);

    // Without the data module the two breed boxes stay without a list.
    if (DataModule1) {
        FillRasCombo(cboKdRasD1F, DataModule1->Ras(), QString());
        FillRasCombo(cboKdRasD2F, DataModule1->Ras(), QString());
    }

    // The flag is set before the handler runs, because FyllBild, reached through the handler, uses
    // it to decide which of the two number boxes to fill in.
    connect(cboIdOnr, &QComboBox::editTextChanged, this, [this] { m_earNoUsedLast = true; cboIdOnrChange(); });
    connect(cboIdBOnr, &QComboBox::editTextChanged, this, [this] { m_earNoUsedLast = false; cboIdBOnrChange(); });
    for (QRadioButton *b : {rbnHondjur, rbnHandjur})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // A change of sex toggles both buttons; only the one switched on counts, so the lists
            // are refilled once. When FyllBild sets the button, m_looking stops this handler from
            // emptying the window it is filling.
            if (!on || m_looking)
                return;
            TomBild();
            fillIdentityLists();
        });
    // clicked comes from the user's own action and not from setChecked, so no m_looking test is
    // needed here.
    connect(chbUtg, &QCheckBox::clicked, this, [this] { TomBild(); fillIdentityLists(); });
    connect(cboAmkoIdBOnr, &QComboBox::activated, this, [this] { cboAmkoIdBOnrChange(); });
    connect(cboAmkoIdBOnr->lineEdit(), &QLineEdit::editingFinished, this, [this] { cboAmkoIdBOnrChange(); });
    connect(dbgBFB, &QTableWidget::currentCellChanged, this, [this](int r) {
        // The row is -1 when no cell is current, and m_codes may already hold a new list while the
        // table still has its old rows, hence both bounds. A row with barn number 0 cannot be
        // deleted.
        bbnDelete->setEnabled(r >= 0 && r < m_codes.size() && m_codes.at(r).value(QStringLiteral("IDBONR")).toInt() != 0);
    });
    connect(bbnRegister, &QPushButton::clicked, this, &TRegOvrDlg::bbnRegisterClick);
    connect(bbnDelete, &QPushButton::clicked, this, &TRegOvrDlg::bbnDeleteClick);
    connect(bbnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });

    // Checking the button would otherwise run the toggled handler; the steps below set the
    // starting state themselves.
    m_looking = true;
    rbnHondjur->setChecked(true);
    m_looking = false;
    TomBild();
    bbnDelete->setEnabled(false);
    // The lists depend on the chosen sex, so a sex button must be checked before this call.
    fillIdentityLists();
    // No animal is shown yet, so this only lays out the empty table with its headings.
    ShowDiverseCodes();

    ShowInWorkArea(m_mainForm, this);
}

int TRegOvrDlg::Kind() const { return ckRegOvrDlg; }

// Keeps to one window of this kind: an open one is brought forward instead of a second being made.
// Callers must be ready for a null pointer, which is the answer when Globals does not exist.
TRegOvrDlg *TRegOvrDlg::Open(TMainForm &main)
{
    if (QWidget *open = BringChildOfKind(main, ckRegOvrDlg))
        return qobject_cast<TRegOvrDlg *>(open);
    if (!Globals)
        return nullptr;
    return new TRegOvrDlg(main, Globals->Db());
}

void TRegOvrDlg::ChildActivate(QObject *sender)
{
    // The codes are read again when the window is activated, except while the main window is
    // activating its children.
    if (!(sender == &m_mainForm && m_mainForm.ActivatingChildren()))
        ShowDiverseCodes();
    TMainChildForm::ChildActivate(sender);
    // The window offers the main window no data source to navigate and no incremental search; both
    // are set before the menu items are updated.
    m_mainForm.NavigatorSource = nullptr;
    m_mainForm.FindIncremental = false;
    m_mainForm.UpdateMenuItems();
}

// Gives the sex as KDKOEN stores it, 1 for male and 2 for female. If the male button is not
// checked, the answer is 2.
int TRegOvrDlg::SelectedSex() const { return rbnHandjur->isChecked() ? 1 : 2; }

// Refills both number lists for the chosen sex and for either departed animals (KDAKTIV 'U') or
// the others. Must be called again whenever one of these choices or a barn number changes.
void TRegOvrDlg::fillIdentityLists()
{
    QSqlQuery query(m_db.HerdConnection());
    // The conditions and the ORDER BY must agree with those in cboIdOnrChange, which finds an
    // animal by its place among equal ear numbers in this list.
    query.prepare(QStringLiteral("SELECT IDONR, IDBONR FROM yr_harst WHERE KDKOEN = ? AND ") +
                  (chbUtg->isChecked() ? QStringLiteral("KDAKTIV = 'U'") : QStringLiteral("KDAKTIV <> 'U'")) +
                  QStringLiteral(" ORDER BY IDONR, IDFOR, IDBES, KDKOEN, IDFAAR"));
    query.addBindValue(SelectedSex());
    QStringList ears, barns;
    ReadIdentityLists(query, ears, barns);
    // Refilling a box can change its edit text, which would start a lookup for each box.
    m_looking = true;
    RefillKeepingText(cboIdOnr, ears);
    RefillKeepingText(cboIdBOnr, barns);
    m_looking = false;
}

// Runs at each change of the text, so typing 123 looks up 1, 12 and 123 in turn. An empty or
// unknown number leaves found empty, and lookUp then clears the window.
void TRegOvrDlg::cboIdOnrChange()
{
    if (m_looking)
        return;
    std::optional<QVariantMap> found;
    const QString ear = cboIdOnr->currentText().trimmed();
    if (!ear.isEmpty()) {
        // The same ear number can occur on several animals. If 123 stands twice in the list and
        // the second is chosen, the query below must step to its second row, not stop at the
        // first.
        const int occurrence = ComboItemOccurrence(cboIdOnr);
        QSqlQuery query(m_db.HerdConnection());
        query.prepare(QStringLiteral("SELECT * FROM yr_harst WHERE IDONR = ? AND KDKOEN = ? AND ") +
                      (chbUtg->isChecked() ? QStringLiteral("KDAKTIV = 'U'") : QStringLiteral("KDAKTIV <> 'U'")) +
                      QStringLiteral(" ORDER BY IDONR, IDFOR, IDBES, KDKOEN, IDFAAR"));
        query.addBindValue(ear.toInt());
        query.addBindValue(SelectedSex());
        if (ExecToOccurrence(query, occurrence)) {
            QVariantMap row;
            // Field names are put in upper case because the map is read with keys such as IDBONR,
            // and QVariantMap keys are case-sensitive.
            for (int i = 0; i < query.record().count(); ++i)
                row.insert(query.record().fieldName(i).toUpper(), query.value(i));
            found = row;
        }
    }
    lookUp(found);
}

// Looks up by barn number, where the first match is taken: among equal numbers the row with the
// lowest rowid wins.
void TRegOvrDlg::cboIdBOnrChange()
{
    if (m_looking)
        return;
    std::optional<QVariantMap> found;
    bool ok = false;
    const int barnNo = cboIdBOnr->currentText().trimmed().toInt(&ok);
    // Text that is not a number, and 0 or below, counts as no animal, so no query is run.
    if (ok && barnNo > 0) {
        QSqlQuery query(m_db.HerdConnection());
        query.prepare(QStringLiteral("SELECT * FROM yr_harst WHERE IDBONR = ? AND KDKOEN = ? AND ") +
                      (chbUtg->isChecked() ? QStringLiteral("KDAKTIV = 'U'") : QStringLiteral("KDAKTIV <> 'U'")) +
                      QStringLiteral(" ORDER BY IDBONR, rowid LIMIT 1"));
        query.addBindValue(barnNo);
        query.addBindValue(SelectedSex());
        if (query.exec() && query.next()) {
            QVariantMap row;
            for (int i = 0; i < query.record().count(); ++i)
                row.insert(query.record().fieldName(i).toUpper(), query.value(i));
            found = row;
        }
    }
    lookUp(found);
}

// The common end of both lookups. The codes come last, since ShowDiverseCodes goes by the m_key
// that FyllBild sets and TomBild clears.
void TRegOvrDlg::lookUp(const std::optional<QVariantMap> &animal)
{
    if (animal)
        FyllBild(*animal);
    else
        TomBild();
    ShowDiverseCodes();
}

void TRegOvrDlg::enableAnimalFields(bool on)
{
    // The calving number applies to females only. The sex button must therefore be right before
    // this is called, which is why FyllBild calls it at its end.
    edtKvKalv->setEnabled(on && SelectedSex() == 2);
    for (QWidget *w : std::initializer_list<QWidget *>{edtNyttIdBOnr, edtBeDjur, cboDjurTyp, rbnMjolk, rbnKott,
                                                       bbnRegister})
        w->setEnabled(on);
}

// Shows a row of yr_harst, given as a map with upper-case field names. All controls are set under
// m_looking so that none of the changes starts a new lookup.
void TRegOvrDlg::FyllBild(const QVariantMap &animal)
{
    // entry() has to be read before any control is changed, since m_ovr works from the new animal
    // and from what the window holds at this moment.
    const TOvrEntry shown = m_ovr.FyllBild(animal, entry());
    m_key = OvrAnimalKey(animal);
    m_looking = true;
    edtIdFor->setText(shown.IdFor);
    edtIdBes->setText(shown.IdBes);
    edtIdFAar->setText(shown.IdFaar);
    // Only the other number box is written; the one the user is typing in keeps its text and
    // cursor.
    if (m_earNoUsedLast)
        cboIdBOnr->setEditText(shown.BarnNo);
    else
        cboIdOnr->setEditText(shown.EarNo);
    (shown.Sex == 1 ? rbnHandjur : rbnHondjur)->setChecked(true);
    edtKvKalv->setText(shown.KvKalv);
    edtNyttIdBOnr->setText(shown.NewBarnNo);
    edtIdStam->setText(shown.IdStam);
    edtBeDjur->setText(shown.BeDjur);
    edtBeDjurL->setText(shown.BeDjurL);
    cboKdDiv->clear();
    // The codes offered depend on the sex, and an animal without a barn number gets none. The
    // empty first item lets the user take back a choice.
    if (!shown.BarnNo.isEmpty())
        cboKdDiv->addItems(QStringList{QString()} + DiverseCodeList(shown.Sex));
    // Adding items to an empty box selects the first one, so the selection is removed again.
    cboKdDiv->setCurrentIndex(-1);
    // An exclusive button cannot be unchecked by code while it is the checked one. Exclusivity is
    // lifted for the moment so that both can be off when MilkOrBeef is neither 1 nor 2.
    rbnMjolk->setAutoExclusive(false);
    rbnKott->setAutoExclusive(false);
    rbnMjolk->setChecked(shown.MilkOrBeef == 1);
    rbnKott->setChecked(shown.MilkOrBeef == 2);
    rbnMjolk->setAutoExclusive(true);
    rbnKott->setAutoExclusive(true);
    cboDjurTyp->clear();
    // The list differs between the sexes and DjurTypIndex is a position in it, so the list must be
    // in place before the index is set.
    cboDjurTyp->addItems(AnimalTypeEntries(shown.Sex));
    cboDjurTyp->setCurrentIndex(shown.DjurTypIndex);
    ovrSetCombo(cboIdForF, shown.FatherIdFor);
    edtIdBesF->setText(shown.FatherIdBes);
    edtIdOnrF->setText(shown.FatherIdOnr);
    edtIdFAarF->setText(shown.FatherIdFaar);
    edtTjcKodNrF->setText(shown.FatherTjcKodNr);
    edtBeNamnF->setText(shown.FatherName);
    edtIdStamF->setText(shown.FatherIdStam);
    ovrSetCombo(cboKdRasD1F, shown.FatherRas1);
    ovrSetCombo(cboKdRasD2F, shown.FatherRas2);
    edtAmkoIdFor->setText(shown.FosterIdFor);
    edtAmkoIdBes->setText(shown.FosterIdBes);
    edtAmkoIdOnr->setText(shown.FosterIdOnr);
    edtAmkoIdFAar->setText(shown.FosterIdFaar);
    // This box is only a search key for the foster mother; entry() does not read it.
    cboAmkoIdBOnr->setEditText(QString());
    m_looking = false;
    enableAnimalFields(true);
}

// Leaves the window without an animal: the key is forgotten and the registration button disabled.
// The two number boxes are left alone, because this also runs while the user is halfway through
// typing a number.
void TRegOvrDlg::TomBild()
{
    m_key.clear();
    for (QLineEdit *edit : {edtIdFor, edtIdBes, edtIdFAar, edtKvKalv, edtNyttIdBOnr, edtBeDjur, edtBeDjurL})
        edit->clear();
    for (QComboBox *combo : {cboDjurTyp, cboKdDiv}) {
        combo->setCurrentIndex(-1);
        combo->clear();
    }
    rbnMjolk->setAutoExclusive(false);
    rbnKott->setAutoExclusive(false);
    rbnMjolk->setChecked(false);
    rbnKott->setChecked(false);
    rbnMjolk->setAutoExclusive(true);
    rbnKott->setAutoExclusive(true);
    enableAnimalFields(false);
}

void TRegOvrDlg::ShowDiverseCodes()
{
    // Codes are read only when an animal is shown and its ear number box is filled; otherwise the
    // list is empty. Row r of the table is always m_codes[r], and the delete button depends on
    // that.
    m_codes = m_key.isEmpty() || cboIdOnr->currentText().trimmed().isEmpty() ? QVector<QVariantMap>()
                                                                              : m_ovr.DiverseCodeRows(m_key);
    dbgBFB->clear();
    dbgBFB->setColumnCount(4);
    // clear() has removed the headings as well, so they are set at each refill, after the column
    // count they need.
    dbgBFB->setHorizontalHeaderLabels(
        {QStringLiteral("Löpnr"), QStringLiteral("Kön"), QStringLiteral("Datum"), QStringLiteral("Diversekod")});
    dbgBFB->setRowCount(int(m_codes.size()));
    for (int r = 0; r < m_codes.size(); ++r) {
        int c = 0;
        for (const char *field : {"IDBONR", "KDKOEN", "DAHAND", "KDDIV"})
            dbgBFB->setItem(r, c++, new QTableWidgetItem(m_codes.at(r).value(QString::fromLatin1(field)).toString()));
    }
    if (!m_codes.isEmpty())
        dbgBFB->setCurrentCell(0, 0);
    // With an empty list no cell becomes current and no signal may come, so the button is also set
    // here, by the same rule as in the signal handler.
    bbnDelete->setEnabled(!m_codes.isEmpty() && m_codes.first().value(QStringLiteral("IDBONR")).toInt() != 0);
}

// Takes the controls as they stand, untrimmed, without checking anything. It serves as input to
// Register and also to FyllBild and LocateAnimal, so a new field must be read here to reach any of
// them.
TOvrEntry TRegOvrDlg::entry() const
{
    TOvrEntry e;
    e.EarNo = cboIdOnr->currentText();
    e.BarnNo = cboIdBOnr->currentText();
    e.IdFor = edtIdFor->text();
    e.IdBes = edtIdBes->text();
    e.IdFaar = edtIdFAar->text();
    e.Sex = SelectedSex();
    e.EarNoUsedLast = m_earNoUsedLast;
    e.KvKalv = edtKvKalv->text();
    e.NewBarnNo = edtNyttIdBOnr->text();
    e.IdStam = edtIdStam->text();
    e.BeDjur = edtBeDjur->text();
    e.BeDjurL = edtBeDjurL->text();
    e.DivCode = DiverseCodeOfEntry(cboKdDiv->currentText());
    // 0 means that neither button is checked. In the same way the index below is -1 when no animal
    // type is chosen.
    e.MilkOrBeef = rbnMjolk->isChecked() ? 1 : rbnKott->isChecked() ? 2 : 0;
    e.DjurTypIndex = cboDjurTyp->currentIndex();
    e.FosterIdFor = edtAmkoIdFor->text();
    e.FosterIdBes = edtAmkoIdBes->text();
    e.FosterIdOnr = edtAmkoIdOnr->text();
    e.FosterIdFaar = edtAmkoIdFAar->text();
    e.FatherIdFor = cboIdForF->currentText();
    e.FatherIdBes = edtIdBesF->text();
    e.FatherIdOnr = edtIdOnrF->text();
    e.FatherIdFaar = edtIdFAarF->text();
    e.FatherTjcKodNr = edtTjcKodNrF->text();
    e.FatherName = edtBeNamnF->text();
    e.FatherIdStam = edtIdStamF->text();
    e.FatherRas1 = cboKdRasD1F->currentText();
    e.FatherRas2 = cboKdRasD2F->currentText();
    return e;
}

void TRegOvrDlg::report(const TRegResult &result)
{
    ReportToMain(m_mainForm, this, result);
}

// Hands the entry to m_ovr and acts on the outcome: a failed change of barn number and other
// failures are reported, and an outcome that is neither failed nor registered ends silently. Only
// a completed registration refreshes the window.
void TRegOvrDlg::bbnRegisterClick()
{
    m_mainForm.ShowChecking();
    // The question is passed in as a callback, so m_ovr decides whether it is asked; anything but
    // Yes counts as no.
    const TOvrOutcome out = m_ovr.Register(entry(), QDate::currentDate(), [] {
        return ShowMessageBox(QStringLiteral("Du kommer nu att ändra djurets löpnummer. Är du säker?"), mtConfirmation,
                              mbYesNo) == mrYes;
    });
    if (out.RenumberFailed) {
        // Nothing of the registration stays when the barn number cannot be moved.
        ShowMessageBox(QStringLiteral("Fel vid byte av löpnummer"), mtError, mbOK);
        return;
    }
    if (out.Result.Failed()) {
        report(out.Result);
        return;
    }
    if (!out.Registered)
        return;
    m_mainForm.ShowRegistered();
    if (DataModule1)
        DataModule1->RefreshTables();
    // The barn number may just have changed. If 412 became 530, the box must say 530 before
    // entry() is read below, or LocateAnimal would search with 412. m_looking keeps the change
    // from starting a lookup of its own.
    m_looking = true;
    cboIdBOnr->setEditText(QString::number(out.BarnNo));
    m_looking = false;
    // Shows the animal from the database again, so the window holds what was stored and not what
    // was typed.
    if (const std::optional<QVariantMap> animal = m_ovr.LocateAnimal(entry()))
        FyllBild(*animal);
    // A new barn number has to appear in the drop-down list in place of the old one.
    fillIdentityLists();
    ShowDiverseCodes();
}

void TRegOvrDlg::bbnDeleteClick()
{
    const int row = dbgBFB->currentRow();
    // The row is -1 when nothing is selected.
    if (row < 0 || row >= m_codes.size())
        return;
    m_mainForm.ShowChecking();
    // The table row is used directly as the index into m_codes, and the whole stored row goes to
    // m_ovr to identify the code. Deletion starts without a question.
    if (m_ovr.RemoveDiverseCode(m_codes.at(row), QDate::currentDate()))
        m_mainForm.ShowRegistered();
    else
        report(TRegResult::StatusError(QStringLiteral("Diversekoden kunde inte tas bort"), {}, QString()));
    // The list is read again after a failure too, so the table shows what the database holds.
    ShowDiverseCodes();
}

// Fills the foster mother's identity from her barn number. An empty box does nothing, and the
// refusals below leave the four identity fields as they were.
void TRegOvrDlg::cboAmkoIdBOnrChange()
{
    const QString text = cboAmkoIdBOnr->currentText().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int barnNo = text.toInt(&ok);
    if (!ok) {
        ShowMessageBox(QStringLiteral("Öronnummer kan enbart bestå av siffror!"), mtInformation, mbOK);
        return;
    }
    QSqlQuery query(m_db.HerdConnection());
    // Only females with KDAKTIV 'A' count here, whatever sex and departed choice the window has.
    query.prepare(QStringLiteral("SELECT IDFOR, IDBES, IDONR, IDFAAR FROM yr_harst WHERE KDAKTIV = 'A' AND KDKOEN = 2"
                                 " AND IDBONR = ? ORDER BY IDBONR LIMIT 1"));
    query.addBindValue(barnNo);
    if (!query.exec() || !query.next()) {
        ShowMessageBox(QStringLiteral("Saknas i registret!"), mtInformation, mbOK);
        return;
    }
    const QString idfor = query.value(0).toString();
    // The stored association "00" is shown as "SE"; other values are shown unchanged.
    edtAmkoIdFor->setText(idfor == QStringLiteral("00") ? QStringLiteral("SE") : idfor);
    // Going through a number drops leading zeros: 004711 is shown as 4711.
    edtAmkoIdBes->setText(QString::number(query.value(1).toLongLong()));
    edtAmkoIdOnr->setText(query.value(2).toString());
    edtAmkoIdFAar->setText(query.value(3).toString());
}

} // namespace Flinta

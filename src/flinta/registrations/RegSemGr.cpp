/*
 * Runs the window in which inseminations are entered, fetched back for change and deleted. Entry
 * gathers the controls into one record, and a TInseminationRegistrar created for each click does
 * the storing or removing, while TBetInsDlg supplies the surrounding steps. The bull can be chosen
 * by code or by name, and either choice fills in the other from the shared uteTjur table. The box
 * for sex-sorted semen governs the operation number through ApplySexSortedRule, which has to be
 * called after the box is changed by code. Checks on leaving a field are driven by eventFilter.
 */
#include "RegSemGr.h"

#include "CodeListCombos.h"
#include "Data.h"
#include "DataSetRoutines.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "Globals.h"
#include "IniFile.h"
#include "Main.h"
#include "RegDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace Flinta {

namespace {

// Filling an empty combo box makes Qt select its first entry, so the text is cleared last and the
// field starts blank. The length limit applies to the edit line, not to the longer texts in the
// list.
QComboBox *semCodeCombo(QWidget *parent, const char *name, const QStringList &items, int maxLength)
{
    QComboBox *combo = NamedComboBox(parent, name, true);
    combo->addItems(items);
    combo->lineEdit()->setMaxLength(maxLength);
    ClearComboText(combo);
    return combo;
}

// A null gives empty text instead of "0", so a missing value and a stored zero look different on
// screen.
QString semNumberText(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

} // namespace

TRegSemGrDlg::TRegSemGrDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals)
    : TBetInsDlg(main, data, db, globals, QStringLiteral("Registrera semineringar"), ckRegSemGrDlg, HelpContext,
                 QStringLiteral("KDINSBET = 6"),
                 {{QStringLiteral("Datum (omvänt)"), QStringLiteral("BETIND7")},
                  {QStringLiteral("Datum"), QStringLiteral("BETIND6")},
                  {QStringLiteral("Löpnummer"), QStringLiteral("BETIND4")},
                  {QStringLiteral("Använd tjur"), QStringLiteral("BETIND8")},
                  {QStringLiteral("Könssorterad"), QStringLiteral("BETIND9")},
                  {QStringLiteral("Tjänsteman"), QStringLiteral("IDTJM")}})
{
    setObjectName(QStringLiteral("RegSemGrDlg"));
    dbgGrid->setObjectName(QStringLiteral("dbgSem"));
    bbnSeminering->setEnabled(false);

    EditTjc = NamedLineEdit(m_fieldPanel, "EditTjc", 2, true);
    ComboBoxKodnr = NamedComboBox(m_fieldPanel, "ComboBoxKodnr", true);
    // A chosen list entry "station-code" fits; typing takes four digits.
    ComboBoxKodnr->lineEdit()->setMaxLength(7);
    AcceptOnlyDigits(ComboBoxKodnr);
    EditOpnr = NamedLineEdit(m_fieldPanel, "EditOpnr", 6, true);
    ComboBoxNamn = NamedComboBox(m_fieldPanel, "ComboBoxNamn", true);
    ComboBoxNamn->lineEdit()->setMaxLength(8);
    chkKdKonsSort = NamedWidget(new QCheckBox(QStringLiteral("KS"), m_fieldPanel), "chkKdKonsSort");
    chkSelectKonsSort =
        NamedWidget(new QCheckBox(QStringLiteral("Välj könssorterad"), m_fieldPanel), "chkSelectKonsSort");
    chkSelectUtg = NamedWidget(new QCheckBox(QStringLiteral("Välj utgångna"), m_fieldPanel), "chkSelectUtg");
    DBComboBoxBrunst = semCodeCombo(m_fieldPanel, "DBComboBoxBrunst", HeatItems(), 1);
    DBComboBoxUpplys = semCodeCombo(m_fieldPanel, "DBComboBoxUpplys", RemarkItems(), 2);
    DBComboBoxDrkt = semCodeCombo(m_fieldPanel, "DBComboBoxDrkt", PregnancyItems(), 2);
    chkKeepDate = NamedWidget(new QCheckBox(QStringLiteral("Datum"), m_fieldPanel), "chkKeepDate");
    chkKeepTjm = NamedWidget(new QCheckBox(QStringLiteral("Tjänsteman"), m_fieldPanel), "chkKeepTjm");

    AddField(QStringLiteral("Datum"), DateEdit1, 0, 0);
    AddField(QStringLiteral("Löpnr"), ComboBoxIdbonr, 0, 1);
    AddField(QStringLiteral("Tjc"), EditTjc, 0, 2);
    AddField(QStringLiteral("Kodnr"), ComboBoxKodnr, 0, 3);
    AddField(QStringLiteral("DF-opnr"), EditOpnr, 0, 4);
    AddField(QString(), chkKdKonsSort, 0, 5);
    AddField(QStringLiteral("Namn"), ComboBoxNamn, 0, 6);
    AddField(QStringLiteral("Brunst"), DBComboBoxBrunst, 2, 0);
    AddField(QStringLiteral("Upplysn"), DBComboBoxUpplys, 2, 1);
    AddField(QStringLiteral("Dräktig"), DBComboBoxDrkt, 2, 2);
    AddField(QStringLiteral("Tjänsteman"), ComboBoxTjm, 2, 3);
    AddField(QString(), chkSelectKonsSort, 2, 4);
    AddField(QString(), chkSelectUtg, 2, 5);
    AddField(QStringLiteral("Behåll efter registrering:"), chkKeepDate, 4, 0);
    AddField(QString(), chkKeepTjm, 4, 1);
    AddField(QStringLiteral("Hondjurets födelseid:"), LabelFoedId, 4, 2);
    // The fields take columns 0 to 6; the empty column 7 absorbs the spare width and keeps them
    // together on the left.
    m_fields->setColumnStretch(7, 1);

    SetGridColumns({{QStringLiteral("DAINSBET"), QStringLiteral("Datum")},
                    {QStringLiteral("IDBONR"), QStringLiteral("Löpnr")},
                    {QStringLiteral("bettjurid"), QStringLiteral("Använd tjur")},
                    {QStringLiteral("KDKONSSORT"), QStringLiteral("KS")},
                    {QStringLiteral("KDBRUNST"), QStringLiteral("Brunst")},
                    {QStringLiteral("KDUPPLYS"), QStringLiteral("Upplysn")},
                    {QStringLiteral("KDREDRHU"), QStringLiteral("Dräktig")},
                    {QStringLiteral("BETJURNAMN"), QStringLiteral("Namn")},
                    {QStringLiteral("IDTJM"), QStringLiteral("Tjänsteman")}});

    // FormCreate: the keep boxes from the settings.
    try {
        // Both boxes are on when a setting is missing, and the handler gives the same result when
        // the file cannot be read.
        const IniFile ini(m_globals.IniFileName());
        chkKeepDate->setChecked(ini.ReadBool(RegSemSettingsSection, QStringLiteral("KeepDate"), true));
        chkKeepTjm->setChecked(ini.ReadBool(RegSemSettingsSection, QStringLiteral("KeepTjm"), true));
    } catch (const std::exception &) {
        chkKeepDate->setChecked(true);
        chkKeepTjm->setChecked(true);
    }

    connect(bbnRegister, &QPushButton::clicked, this, &TRegSemGrDlg::bbnRegisterClick);
    connect(bbnGetRow, &QPushButton::clicked, this, &TRegSemGrDlg::bbnGetRowClick);
    connect(dbgGrid, &QTableView::doubleClicked, this, [this] { bbnGetRowClick(); });
    connect(bbnDelete, &QPushButton::clicked, this, &TRegSemGrDlg::bbnDeleteClick);
    connect(bbnClear, &QPushButton::clicked, this, [this] { ClearFields(false, false); });
    // Switching between present and departed animals empties the entry, as the barn number chosen
    // belongs to the other group. Date and technician stay if their keep boxes are ticked.
    connect(chkSelectUtg, &QCheckBox::clicked, this,
            [this] { ClearFields(chkKeepDate->isChecked(), chkKeepTjm->isChecked()); });
    // Qt sends clicked only for the user's own action, not for setChecked. Methods that set this
    // box themselves therefore have to adjust EditOpnr too.
    connect(chkKdKonsSort, &QCheckBox::clicked, this, &TRegSemGrDlg::ApplySexSortedRule);
    // textEdited is likewise silent when code sets the text. ComboBoxNamnChange can thus fill in
    // the code without wiping the name it started from, while a code typed by the user clears the
    // old name.
    connect(ComboBoxKodnr->lineEdit(), &QLineEdit::textEdited, this, [this] { ClearComboText(ComboBoxNamn); });
    connect(ComboBoxKodnr, &QComboBox::activated, this, [this] { ClearComboText(ComboBoxNamn); });
    connect(ComboBoxNamn, &QComboBox::activated, this, [this] { ComboBoxNamnChange(); });
    // Only the leading character of the chosen entry is kept, since the field holds a
    // one-character code and not its description. The next two combo boxes do the same with two
    // characters.
    connect(DBComboBoxBrunst, &QComboBox::activated, this, [this](int index) {
        DBComboBoxBrunst->setEditText(DBComboBoxBrunst->itemText(index).left(1));
    });
    for (QComboBox *combo : {DBComboBoxUpplys, DBComboBoxDrkt})
        connect(combo, &QComboBox::activated, this, [combo](int index) {
            combo->setEditText(combo->itemText(index).left(2));
        });
    // ComboBoxIdbonr has no branch of its own in this class's eventFilter; its events are passed
    // on to TBetInsDlg like the others.
    for (QObject *watched :
         {static_cast<QObject *>(ComboBoxKodnr), static_cast<QObject *>(ComboBoxNamn), static_cast<QObject *>(EditOpnr),
          static_cast<QObject *>(DBComboBoxBrunst), static_cast<QObject *>(DBComboBoxUpplys),
          static_cast<QObject *>(DBComboBoxDrkt), static_cast<QObject *>(ComboBoxIdbonr)})
        watched->installEventFilter(this);
    FinishCreate();
}

// The creating function gives a null pointer when the data module or the globals do not exist,
// because the dialog keeps references to both and cannot be built without them.
TRegSemGrDlg *TRegSemGrDlg::Open(TMainForm &main)
{
    return BringOrShowChild<TRegSemGrDlg>(main, ckRegSemGrDlg, [&main]() -> TRegSemGrDlg * {
        return DataModule1 && Globals ? new TRegSemGrDlg(main, *DataModule1, Globals->Db(), *Globals) : nullptr;
    });
}

bool TRegSemGrDlg::Departed() const { return chkSelectUtg->isChecked(); }

// Both bull lists are read again at activation, so changes made to uteTjur elsewhere show up when
// the user returns.
void TRegSemGrDlg::FormActivate()
{
    TBetInsDlg::FormActivate();
    FillKodnrList();
    FillNamnList();
}

// Failing to save the settings must not stop the window from closing, so the error ends here and
// the base class still gets the event.
void TRegSemGrDlg::closeEvent(QCloseEvent *event)
{
    try {
        IniFile ini(m_globals.IniFileName());
        ini.WriteBool(RegSemSettingsSection, QStringLiteral("KeepDate"), chkKeepDate->isChecked());
        ini.WriteBool(RegSemSettingsSection, QStringLiteral("Keeptjm"), chkKeepTjm->isChecked());
    } catch (const std::exception &) {
        // The boxes keep their defaults next time.
    }
    TBetInsDlg::closeEvent(event);
}

TInseminationEntry TRegSemGrDlg::Entry() const
{
    TInseminationEntry entry;
    // Applies what was typed before the text is read, so the record gets the date as the control
    // has taken it over.
    DateEdit1->ApplyText();
    entry.DateText = DateEdit1->text();
    // The date is disabled by bbnGetRowClick and enabled again by ClearFields, so this flag tells
    // the registrar whether a fetched row is being handled.
    entry.DateEnabled = DateEdit1->isEnabled();
    entry.BarnNo = ComboBoxIdbonr->currentText();
    entry.Station = EditTjc->text();
    entry.CodeNo = ComboBoxKodnr->currentText();
    entry.OperationNo = EditOpnr->text();
    entry.SexSorted = chkKdKonsSort->isChecked();
    entry.Heat = DBComboBoxBrunst->currentText();
    entry.Remark = DBComboBoxUpplys->currentText();
    entry.Pregnancy = DBComboBoxDrkt->currentText();
    entry.Name = ComboBoxNamn->currentText();
    entry.Technician = ComboBoxTjm->currentText();
    entry.Departed = chkSelectUtg->isChecked();
    return entry;
}

// The lambdas hold the local registrar by reference and must not be kept after this call. Entry()
// is evaluated when the first one runs, not when it is made. The clearing callback follows the
// keep boxes, unlike the one for removal, which clears date and technician too.
void TRegSemGrDlg::bbnRegisterClick()
{
    TInseminationRegistrar registrar(m_data, m_db);
    registrar.DefaultTechnician = TechnicianDefault();
    RunRegistration([&] { return registrar.Register(Entry(), m_globals.HerdPath()); }, registrar.LastKey,
                    [this] { ClearFields(chkKeepDate->isChecked(), chkKeepTjm->isChecked()); });
}

void TRegSemGrDlg::bbnDeleteClick()
{
    TInseminationRegistrar registrar(m_data, m_db);
    RunRemoval(
        [&](const QVariantList &key, const std::function<bool()> &confirm) {
            return registrar.Remove(key, m_globals.HerdPath(), confirm);
        },
        [this] { ClearFields(false, false); });
}

// Copies the current grid row into the fields and locks date and barn number, so the entry stays
// tied to that event. The locks last until ClearFields runs. An empty or closed table leaves the
// fields as they are.
void TRegSemGrDlg::bbnGetRowClick()
{
    if (!m_events.isActive() || m_events.isEmpty())
        return;
    const auto value = [this](const char *field) { return m_events.value(QString::fromLatin1(field)); };
    const QVariant date = value("DAINSBET");
    DateEdit1->setText(QString());
    DateEdit1->SetDate(date.isNull() ? QDate() : date.toDate());
    // m_filling marks the change as made by the program and not by the user; it has to be reset
    // straight afterwards.
    m_filling = true;
    SetComboText(ComboBoxIdbonr, semNumberText(value("IDBONR")));
    m_filling = false;
    EditTjc->clear();
    ClearComboText(ComboBoxKodnr);
    EditOpnr->clear();
    chkKdKonsSort->setChecked(value("KDKONSSORT").toString() == QLatin1String("1"));
    // Set by hand because setChecked sends no clicked signal. The operation number itself is not
    // filled in here, as it comes from the row below.
    EditOpnr->setEnabled(!chkKdKonsSort->isChecked());
    // With type "T" BETJURID holds the bull's identity, which is split into station, code and
    // operation number. Pregnancy is then locked, as it is when a bull is chosen by code. For
    // other types the three fields stay empty.
    if (value("KDTYPIDF").toString() == QLatin1String("T")) {
        const TInseminationBullFields bull = ReadInseminationBullIdentity(value("BETJURID").toString());
        EditTjc->setText(bull.Station);
        ComboBoxKodnr->setEditText(bull.CodeNo);
        EditOpnr->setText(bull.OperationNo);
        DBComboBoxDrkt->setEnabled(false);
    } else {
        DBComboBoxDrkt->setEnabled(true);
    }
    DBComboBoxBrunst->setEditText(semNumberText(value("KDBRUNST")));
    DBComboBoxUpplys->setEditText(semNumberText(value("KDUPPLYS")));
    DBComboBoxDrkt->setEditText(semNumberText(value("KDREDRHU")));
    ComboBoxNamn->setEditText(value("BETJURNAMN").toString());
    ComboBoxTjm->setEditText(semNumberText(value("IDTJM")));
    // Joins the three parts with dashes: "SE", 12 and 345 give "SE-12-345". A null number leaves
    // its place empty but keeps the dash.
    LabelFoedId->setText(value("IDFOR").toString() + u'-' + semNumberText(value("IDBES")) + u'-' +
                         semNumberText(value("IDONR")));
    DateEdit1->setEnabled(false);
    ComboBoxIdbonr->setEnabled(false);
}

// Enabling comes first, since it undoes the locks set by bbnGetRowClick and by the choice of a
// bull. The keep flags spare only the date and the technician; the selection boxes for sex-sorted
// and departed are not touched.
void TRegSemGrDlg::ClearFields(bool keepDate, bool keepTjm)
{
    for (QWidget *field :
         {static_cast<QWidget *>(DateEdit1), static_cast<QWidget *>(ComboBoxIdbonr), static_cast<QWidget *>(EditTjc),
          static_cast<QWidget *>(ComboBoxKodnr), static_cast<QWidget *>(EditOpnr),
          static_cast<QWidget *>(DBComboBoxBrunst), static_cast<QWidget *>(DBComboBoxUpplys),
          static_cast<QWidget *>(DBComboBoxDrkt), static_cast<QWidget *>(ComboBoxNamn)})
        field->setEnabled(true);
    if (!keepDate)
        DateEdit1->clear();
    m_filling = true;
    ClearComboText(ComboBoxIdbonr);
    m_filling = false;
    EditTjc->clear();
    ClearComboText(ComboBoxKodnr);
    chkKdKonsSort->setChecked(false);
    // Needed after unticking by code: it unlocks EditOpnr again.
    ApplySexSortedRule();
    EditOpnr->clear();
    for (QComboBox *combo : {DBComboBoxBrunst, DBComboBoxUpplys, DBComboBoxDrkt, ComboBoxNamn})
        ClearComboText(combo);
    if (!keepTjm)
        ClearComboText(ComboBoxTjm);
    LabelFoedId->clear();
}

// Ticked, the box forces the fixed operation number and locks the field. Unticked, it removes the
// text only if it is that fixed number, so a number the user typed survives repeated calls.
void TRegSemGrDlg::ApplySexSortedRule()
{
    if (chkKdKonsSort->isChecked()) {
        EditOpnr->setText(SexSortedOperationNo);
        EditOpnr->setEnabled(false);
    } else {
        if (EditOpnr->text() == SexSortedOperationNo)
            EditOpnr->clear();
        EditOpnr->setEnabled(true);
    }
}

// The two filters split the bulls by KDKONSSORT. The code list, the name list and the search by
// name use this one condition, so they agree on which bulls can be chosen.
QString TRegSemGrDlg::bullFilter() const
{
    return chkSelectKonsSort->isChecked() ? QStringLiteral("KDKONSSORT='1'") : QStringLiteral("KDKONSSORT<>'1'");
}

// A closed table leaves the old list standing. Bulls with a missing or zero code are skipped. The
// entries have the form station, dash, code, which ComboBoxKodnrExit relies on to take them apart.
void TRegSemGrDlg::FillKodnrList()
{
    TableDataSet &bulls = m_data.uteTjur;
    if (!bulls.isActive())
        return;
    bulls.setFilterText(bullFilter());
    bulls.setFiltered(true);
    m_db.SetIndex(bulls, QStringLiteral("TJCKOD"));
    QStringList entries;
    const int tjc = bulls.fieldIndex(QStringLiteral("IDTJC")), kodnr = bulls.fieldIndex(QStringLiteral("IDKODNR"));
    for (int row = 0; row < bulls.recordCount(); ++row)
        if (bulls.valueAt(row, kodnr).toLongLong() > 0)
            entries << semNumberText(bulls.valueAt(row, tjc)) + u'-' + semNumberText(bulls.valueAt(row, kodnr));
    // uteTjur is shared with other users, so the filter is taken off once the rows are read.
    bulls.setFiltered(false);
    bulls.setFilterText(QString());
    m_filling = true;
    RefillKeepingText(ComboBoxKodnr, entries);
    m_filling = false;
    FitComboDropDownWidth(ComboBoxKodnr);
}

void TRegSemGrDlg::FillNamnList() { FillBullNames(ComboBoxNamn, bullFilter(), false); }

// A dash means that a list entry was chosen: "12-3456" puts 12 into EditTjc and leaves 3456 as the
// code. Text without a dash is a typed code, for which no bull is looked up here.
void TRegSemGrDlg::ComboBoxKodnrExit()
{
    const QString text = ComboBoxKodnr->currentText();
    const qsizetype dash = text.indexOf(u'-');
    if (dash >= 0) {
        EditTjc->setText(text.left(dash).trimmed());
        // Deselecting empties the edit line in Qt, so it must come before the code is written. The
        // text was copied at the start for the same reason.
        ComboBoxKodnr->setCurrentIndex(-1);
        ComboBoxKodnr->setEditText(text.mid(dash + 1).trimmed());
        // The list held only bulls matching chkSelectKonsSort, so the chosen one has the same
        // kind. The box must be right before the search below, which uses it as part of the key.
        chkKdKonsSort->setChecked(chkSelectKonsSort->isChecked());
        ApplySexSortedRule();
        TableDataSet &bulls = m_data.uteTjur;
        if (bulls.isActive()) {
            // The search covers the whole table, with KDKONSSORT in the key to tell apart rows
            // that share station and code. When none is found the name stays as it was.
            bulls.setFiltered(false);
            bulls.setFilterText(QString());
            m_db.SetIndex(bulls, QStringLiteral("TJCKOD"));
            if (bulls.locate(QStringLiteral("IDTJC;IDKODNR;KDKONSSORT"),
                             {EditTjc->text().toInt(), ComboBoxKodnr->currentText().toInt(),
                              chkKdKonsSort->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}))
                ComboBoxNamn->setEditText(bulls.value(QStringLiteral("BEDJUR")).toString());
        }
        // With a bull's code given, the pregnancy field is emptied and locked, so the two cannot
        // be entered together.
        if (!ComboBoxKodnr->currentText().trimmed().isEmpty()) {
            ClearComboText(DBComboBoxDrkt);
            DBComboBoxDrkt->setEnabled(false);
        }
    } else {
        DBComboBoxDrkt->setEnabled(true);
    }
}

// Fills station and code from the chosen name. If the bull is not found, those fields keep their
// content.
void TRegSemGrDlg::ComboBoxNamnChange()
{
    TableDataSet &bulls = m_data.uteTjur;
    const QString name = ComboBoxNamn->currentText();
    if (!bulls.isActive())
        return;
    bulls.setFilterText(bullFilter());
    bulls.setFiltered(true);
    m_db.SetIndex(bulls, QStringLiteral("NAMN"));
    // Several bulls may bear the same name, so the position among equal entries is passed along
    // with it. That count only fits while the filter is the one the list was filled with.
    const bool found = m_data.SeekBull(4, name, ComboItemOccurrence(ComboBoxNamn));
    if (found) {
        EditTjc->setText(semNumberText(bulls.value(QStringLiteral("IDTJC"))));
        ComboBoxKodnr->setCurrentIndex(-1);
        ComboBoxKodnr->setEditText(semNumberText(bulls.value(QStringLiteral("IDKODNR"))));
        chkKdKonsSort->setChecked(chkSelectKonsSort->isChecked());
        ApplySexSortedRule();
        const bool hasCode = !ComboBoxKodnr->currentText().isEmpty();
        if (hasCode)
            ClearComboText(DBComboBoxDrkt);
        DBComboBoxDrkt->setEnabled(!hasCode);
    }
    // Done after the fields have been read, because the current row is the source of their values
    // and changing the filter could move it.
    bulls.setFiltered(false);
    bulls.setFilterText(QString());
    ComboBoxNamn->setEditText(name);
}

void TRegSemGrDlg::refuse(QComboBox *combo)
{
    m_mainForm.MarkError(nullptr, nullptr, QStringLiteral("Felaktigt värde"));
    // The focus is still on its way to another control when this runs from a FocusOut event. The
    // zero timer waits until that change is over and then brings it back. Naming the combo as
    // context drops the call if the combo is destroyed first.
    QTimer::singleShot(0, combo, [combo] { combo->setFocus(); });
}

// The kept text is written back even when the value is refused, so the user returns to what the
// check left. As in ComboBoxKodnrExit, deselecting must precede setting the text.
void TRegSemGrDlg::twoCharCheck(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    bool ok = true;
    const QString kept = TwoCharCodeOnExit(combo->currentText(), items, ok);
    combo->setCurrentIndex(-1);
    combo->setEditText(kept);
    if (!ok)
        refuse(combo);
}

bool TRegSemGrDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Coming back from a field's own drop-down list is no entering: refilled then, the
    // list would lose the choice just made in it.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == ComboBoxKodnr)
            FillKodnrList();
        else if (watched == ComboBoxNamn)
            FillNamnList();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == ComboBoxKodnr) {
            ComboBoxKodnrExit();
        } else if (watched == EditOpnr) {
            // Applying the rule on leaving the field also stops the fixed sex-sorted number from
            // being typed by hand: with the box unticked it is cleared again.
            ApplySexSortedRule();
        } else if (watched == DBComboBoxBrunst) {
            if (!HeatAccepted(DBComboBoxBrunst->currentText()))
                refuse(DBComboBoxBrunst);
        } else if (watched == DBComboBoxUpplys || watched == DBComboBoxDrkt) {
            twoCharCheck(static_cast<QComboBox *>(watched));
        }
    }
    // No branch above consumes the event, so the base class and the control itself still handle
    // the focus change.
    return TBetInsDlg::eventFilter(watched, event);
}

} // namespace Flinta

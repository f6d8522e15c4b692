/*
 * Lets a press register the animals of a group one after another. Choosing a group in the current
 * category's combo loads its members into the grid through dbcGruppChange. A press then uses the
 * functions from GroupSteps: OpenGroup reads the members into GroupLookup, and PutMember copies
 * one of them into the fields and the Animal2 record, so OpenGroup has to run before PutMember has
 * anything to copy. The small setters block signals, so that filling the fields does not start the
 * handlers that a user's own entry starts.
 */
#include "RegGroup.h"

#include "CodeListRoutines.h"
#include "Data2.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "Errors.h"
#include "FerboData.h"
#include "FerboMainForm.h"
#include "FlintaObject.h"
#include "JournalTables.h"
#include "ProgramMessageBox.h"
#include "RegCheckRule.h"
#include "RegDlg.h"
#include "SqliteDb.h"
#include "TextFit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

namespace Ferbo {

namespace {

void grpSetComboText(QComboBox *combo, const QString &text)
{
    const QSignalBlocker block(combo);
    // An empty text means no choice, even if the list happens to hold an empty item.
    const int index = text.isEmpty() ? -1 : combo->findText(text);
    combo->setCurrentIndex(index);
    // Comes after the index, because setCurrentIndex rewrites the edit text. A value that is not
    // in the list is thus still shown in an editable combo.
    if (combo->isEditable()) combo->setEditText(text);
}

void grpSetLineText(QLineEdit *edit, const QString &text)
{
    const QSignalBlocker block(edit);
    edit->setText(text);
}

QString grpBreedText(const QVariant &code) { return code.isNull() ? QString() : RasTextWithCode(code.toInt()); }

// The identity every category puts into the record.
void grpIdentity(TFlintaObject &r, const TGroupMember &m)
{
    r.IdFor = m.IdFor.toString();
    r.IdBes = StoredNumberText(m.IdBes);
    r.IdOnr = StoredNumberText(m.IdOnr);
    r.IdBonr = StoredNumberText(m.IdBonr);
    // An unknown sex is stored as -1, so it cannot be mistaken for code 0.
    r.Sex = m.KdKoen.isNull() ? -1 : m.KdKoen.toInt();
    r.IdFaar = StoredNumberText(m.IdFaar);
}

// The member's identity in a departure's or a stay-out's fields.
void grpShowIdentity(QLineEdit *idFor, QLineEdit *idBes, QComboBox *idOnr, QComboBox *idBonr, QLineEdit *idFaar,
                     const TGroupMember &m)
{
    grpSetLineText(idFor, m.IdFor.toString());
    grpSetLineText(idBes, StoredNumberText(m.IdBes));
    grpSetComboText(idOnr, StoredNumberText(m.IdOnr));
    grpSetComboText(idBonr, StoredNumberText(m.IdBonr));
    grpSetLineText(idFaar, StoredNumberText(m.IdFaar));
}

void grpDetails(TFlintaObject &r, const TGroupMember &m)
{
    r.CheckDigitText = StoredNumberText(m.IdKontSiff);
    // Keeps the date part: 2019-04-03T00:00:00 becomes 2019-04-03.
    r.BirthDate = m.DaFoed.toString().left(10);
    r.Calvings = StoredNumberText(m.KvKalv);
}

} // namespace

QComboBox *TRegistreringDlg::CategoryGroupCombo() const
{
    switch (KatJIndex()) {
    case jcUtg: return utg_grupp;
    case jcInk: return ink_grupp;
    case jcTu:
    case jcRet: return tu_grupp;
    default: return nullptr;
    }
}

void TRegistreringDlg::dbcGruppChange(QComboBox *sender)
{
    // Without a sender or a choice the group number is -1.
    const int group = sender && sender->currentIndex() >= 0 ? sender->currentData().toInt() : -1;
    const bool purchase = KatJIndex() == jcInk;
    // Closed before the open, so that a failed open does not leave the previous group's members in
    // the grid.
    uqyGrpDjurData->Close();
    QVariant name;
    try {
        uqyGrpDjurData->Open(m_main.Db().HerdConnection(), group, KatJIndex());
        name = SqliteDb::selectValue(m_main.Db().HerdConnection(), QStringLiteral("SELECT begrp FROM yr_grp WHERE idgrpnr = ?"),
                                     {group});
    } catch (const TavoError &e) {
        // Without its members the group cannot be registered; the press then says so.
        ShowMessageBox(e.message(), mtError, mbOK);
    }
    GrpDjurGrid->setColumnHidden(TGrpDjurModel::ColKvKalv, !purchase);
    // If the open threw, name was never assigned, and the box keeps its title and visibility.
    if (name.isValid()) {
        GroupBoxGrupp->setTitle(name.toString() + QStringLiteral(" (") + QString::number(uqyGrpDjurData->rowCount())
                                + QStringLiteral(" djur)"));
        GroupBoxGrupp->show();
        inkregGB2->hide();
        inkregGB3->hide();
    }
    // cboUtgIndGrpClick hides the cause fields in group mode. They come back here, once a group is
    // chosen, since one cause then applies to the group.
    for (QWidget *w : {static_cast<QWidget *>(utg_kdutg), static_cast<QWidget *>(utg_biorsak1),
                       static_cast<QWidget *>(utg_biorsak2)}) {
        w->setVisible(true);
        if (QLabel *caption = CaptionOf(w)) caption->setVisible(true);
    }
}

void InstallGroupHandlers(TRegistreringDlg &dlg)
{
    TRegistreringDlg *d = &dlg;
    dlg.uqyGrpDjurData = new TGrpDjurModel(&dlg);
    dlg.uqyGrpDjurData->Message = [](const QString &text) { ShowMessageBox(text, mtInformation, mbOK); };
    QTableView *grid = dlg.GrpDjurGrid;
    grid->setModel(dlg.uqyGrpDjurData);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setShowGrid(true);
    grid->verticalHeader()->hide();
    // Each column as wide as its heading or its longest value.
    const char *const longest[] = {"SE-999999-9999-9", "T", "9999", "Am-/diko", "99"};
    // longest is indexed by column, so it needs an entry for each model column, in the model's
    // order.
    for (int column = 0; column < TGrpDjurModel::ColumnCount; ++column)
        FitColumn(grid, column, QString::fromUtf8(longest[column]));
    // Must follow the loop, as it adds up the widths the loop has set.
    grid->setMinimumWidth(GridWidthForColumns(grid));
    for (QComboBox *combo : {dlg.utg_grupp, dlg.ink_grupp, dlg.tu_grupp}) {
        // The lambda copies both pointers, because the loop variable is gone when it runs. The
        // dialog as context ends the connection with the dialog.
        QObject::connect(combo, &QComboBox::currentIndexChanged, &dlg, [d, combo](int index) {
            if (index >= 0) {
                d->dbcGruppChange(combo);
            } else {
                // No group: an empty grid under the box's own caption.
                d->uqyGrpDjurData->Close();
                d->GroupBoxGrupp->setTitle(QStringLiteral("Grupp"));
            }
        });
    }
}

void PutGroupMember(TRegistreringDlg &dlg, const TGroupMember &m, bool writePass)
{
    TFlintaObject &r = dlg.Data().Animal2;
    switch (dlg.KatJIndex()) {
    case jcUtg:
        grpShowIdentity(dlg.utg_for, dlg.utg_bes, dlg.utg_idonr, dlg.utg_idbonr, dlg.utg_idfaar, m);
        grpIdentity(r, m);
        r.AnimalType = m.KdDjurTyp.toInt();
        // A departure takes check digit, birth date and calvings into the record on the write pass
        // only; the temporary moves below take them on both passes.
        if (writePass) grpDetails(r, m);
        break;
    case jcTu:
    case jcRet:
        grpShowIdentity(dlg.tu_for, dlg.tu_bes, dlg.tu_idonr, dlg.tu_idbonr, dlg.tu_idfaar, m);
        grpIdentity(r, m);
        grpDetails(r, m);
        r.AnimalType = m.KdDjurTyp.toInt();
        break;
    case jcInk: {
        // Empties the record first, so that nothing from the previous member of the walk stays in
        // it.
        r.Clear();
        grpSetComboText(dlg.ink_for, m.IdFor.toString());
        grpSetLineText(dlg.ink_bes, StoredNumberText(m.IdBes));
        grpSetLineText(dlg.ink_idonr, StoredNumberText(m.IdOnr));
        grpSetLineText(dlg.ink_idbonr, StoredNumberText(m.IdBonr));
        grpSetLineText(dlg.ink_idkontsiff, StoredNumberText(m.IdKontSiff));
        {
            const QSignalBlocker block(dlg.ink_foddate);
            dlg.ink_foddate->setText(m.DaFoed.toString().left(10));
        }
        grpSetComboText(dlg.cboInkKoen, PurchaseTypeText(m));
        // A member without a calving count shows 0 in the field.
        grpSetLineText(dlg.ink_kalvningar, StoredNumberText(m.KvKalv).isEmpty() ? QStringLiteral("0") : StoredNumberText(m.KvKalv));
        // The breed combos are set on the write pass only, while the record below gets the breeds
        // on both passes.
        if (writePass) {
            grpSetComboText(dlg.ink_rasd1, grpBreedText(m.KdRasD1));
            grpSetComboText(dlg.ink_rasd2, grpBreedText(m.KdRasD2));
        }
        grpIdentity(r, m);
        grpDetails(r, m);
        r.AnimalType = m.KdDjurTyp.toInt();
        r.Breed1 = grpBreedText(m.KdRasD1);
        r.Breed2 = grpBreedText(m.KdRasD2);
        break;
    }
    default: break;
    }
}

TGroupSteps GroupSteps(TRegistreringDlg &dlg)
{
    TRegistreringDlg *d = &dlg;
    TGroupSteps steps;
    // The steps hold a pointer to the dialog, which must outlive them. Combo and category are read
    // when a step runs, not when it is made.
    steps.OpenGroup = [d]() -> int {
        QComboBox *combo = d->CategoryGroupCombo();
        // Cleared before the early return, so that PutMember finds no members left from an earlier
        // press.
        d->GroupLookup.clear();
        // -1 tells the press that no group is chosen; 0 means a chosen group without members.
        if (!combo || combo->currentIndex() < 0) return -1;
        d->GroupLookup = GroupMembersFor(d->MainForm().Db().HerdConnection(), combo->currentData().toInt(), d->KatJIndex());
        return int(d->GroupLookup.size());
    };
    steps.PutMember = [d](int member, bool writePass) {
        if (member >= 0 && member < d->GroupLookup.size()) PutGroupMember(*d, d->GroupLookup.at(member), writePass);
    };
    steps.GroupError = [d](const QString &message) {
        QComboBox *combo = d->CategoryGroupCombo();
        RegFail(*d, d->rbnGrupp, combo, message, rfNone);
    };
    return steps;
}

} // namespace Ferbo

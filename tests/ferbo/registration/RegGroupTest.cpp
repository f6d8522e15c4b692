// Group registration in the registration window, offscreen: the member grid with the
// rows a category cannot take in red, barn numbers typed in the grid of a purchase, and
// group presses for departures, purchases and temporary moves: every member checked
// before any is written, then each written in a transaction of its own.
#include "RegWindowFixture.h"

#include "CodeListRoutines.h"
#include "GroupMembers.h"
#include "RegTrace.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>

using namespace FerboTest;

namespace {

class RegGroup : public RegWindow {
protected:
    // An animal of the herd with its register row and the journal row that brought it.
    void member(int group, int ear, int sex, int barnNo, const QString &active, const QString &birth = QStringLiteral("2020-03-04"),
                bool withJournal = true)
    {
        animal(QStringLiteral("SE"), 12345, ear, sex, 2020, barnNo, active, QStringLiteral(", DAFOED, KDRASD1, KDRASD2"),
               {birth.isEmpty() ? QVariant() : QVariant(birth), 5, 6});
        if (withJournal)
            journal(active == QLatin1String("U") ? QStringLiteral("UTG") : QStringLiteral("INK"), QStringLiteral("SE"), 12345, ear,
                    sex, 2020, QStringLiteral("2023-01-01"), barnNo);
        exec(QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar, idkontsiff, idbonr, dafoed, "
                            "kddjurtyp, kvkalv, kdrasd1, kdrasd2) VALUES (?, 'SE', 12345, ?, ?, 2020, ?, ?, ?, 0, ?, 5, 6)"),
             {group, ear, sex, SeIdentityCheckDigit(QStringLiteral("12345"), QString::number(ear)).toInt(), barnNo,
              birth.isEmpty() ? QVariant() : QVariant(birth), sex == 2 ? 2 : 0});
    }
    void group(int number, const QString &name) { exec(QStringLiteral("INSERT INTO yr_grp (idgrpnr, begrp) VALUES (?, ?)"), {number, name}); }
    // Opens the category in group mode with the group chosen, as the user clicks.
    void chooseGroup(int category, int number)
    {
        open(category);
        QTest::mouseClick(dlg->rbnGrupp, Qt::LeftButton, {}, QPoint(6, dlg->rbnGrupp->height() / 2));
        QApplication::processEvents();
        QComboBox *combo = dlg->CategoryGroupCombo();
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isVisibleTo(dlg));
        const int index = combo->findData(number);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        QApplication::processEvents();
        boxes.clear();
    }
    QStringList gridColumn(int column)
    {
        QStringList texts;
        for (int row = 0; row < dlg->uqyGrpDjurData->rowCount(); ++row)
            texts << dlg->uqyGrpDjurData->index(row, column).data().toString();
        return texts;
    }
    QList<bool> redRows()
    {
        QList<bool> red;
        for (int row = 0; row < dlg->uqyGrpDjurData->rowCount(); ++row)
            red << dlg->uqyGrpDjurData->index(row, 0).data(Qt::ForegroundRole).isValid();
        return red;
    }
    QString trace() { return QString::fromLatin1(TestSupport::readFile(form->Globals().HerdPath() + QStringLiteral("/RegDlg.txt"))); }
};

// A departure by group needs a group, and a group whose members all departed cannot
// leave: every row red, and the press says so.
TEST_F(RegGroup, DepartedGroupHasNoValidAnimalsForADeparture)
{
    group(1, QStringLiteral("Sålda"));
    member(1, 101, 2, 1, QStringLiteral("U"));
    member(1, 102, 2, 2, QStringLiteral("U"));
    // No group chosen yet.
    open(Ferbo::jcUtg);
    QTest::mouseClick(dlg->rbnGrupp, Qt::LeftButton, {}, QPoint(6, dlg->rbnGrupp->height() / 2));
    dlg->utg_handdate->setText(QStringLiteral("2024-05-02"));
    press();
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Grupp måste väljas"));
    chooseGroup(Ferbo::jcUtg, 1);
    EXPECT_EQ(redRows(), (QList<bool>{true, true}));
    dlg->utg_handdate->setText(QStringLiteral("2024-05-02"));
    press();
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Gruppen saknar giltiga djur"));
    EXPECT_TRUE(isRed(dlg->rbnGrupp));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_journal WHERE kdkatj = 'UTG'")).toInt(), 2);
}

// The grid: identity with check digit, status, barn number, animal type, and the calving
// number of females only for a purchase; the box caption names the group and its size.
TEST_F(RegGroup, GridAndCaption)
{
    group(3, QStringLiteral("Kvigor 2020"));
    for (int ear = 1; ear <= 12; ++ear) member(3, ear, ear == 12 ? 1 : 2, ear, QStringLiteral("A"));
    exec(QStringLiteral("UPDATE yr_grpdjur SET kvkalv = 0 WHERE idonr = 1"));
    exec(QStringLiteral("UPDATE yr_grpdjur SET kddjurtyp = 8 WHERE idonr = 2"));
    exec(QStringLiteral("UPDATE yr_grpdjur SET kddjurtyp = 4 WHERE idonr = 12"));
    chooseGroup(Ferbo::jcUtg, 3);
    EXPECT_EQ(dlg->GroupBoxGrupp->title(), QStringLiteral("Kvigor 2020 (12 djur)"));
    EXPECT_TRUE(dlg->GroupBoxGrupp->isVisibleTo(dlg));
    EXPECT_EQ(gridColumn(Ferbo::TGrpDjurModel::ColIdDjur).value(0),
              QStringLiteral("SE-12345-1-") + SeIdentityCheckDigit(QStringLiteral("12345"), QStringLiteral("1")));
    EXPECT_EQ(gridColumn(Ferbo::TGrpDjurModel::ColBeDjurTyp).mid(0, 3),
              (QStringList{QStringLiteral("Kviga"), QStringLiteral("Am-/diko"), QStringLiteral("Ko")}));
    EXPECT_EQ(gridColumn(Ferbo::TGrpDjurModel::ColBeDjurTyp).last(), QStringLiteral("Stut"));
    EXPECT_EQ(gridColumn(Ferbo::TGrpDjurModel::ColKvKalv).last(), QString());
    EXPECT_TRUE(dlg->GrpDjurGrid->isColumnHidden(Ferbo::TGrpDjurModel::ColKvKalv));
    EXPECT_FALSE(dlg->uqyGrpDjurData->flags(dlg->uqyGrpDjurData->index(0, Ferbo::TGrpDjurModel::ColIdBonr)) & Qt::ItemIsEditable);
}

// A barn number typed in the purchase grid: one of an active animal is refused with the
// old number back; the row's own number and an empty cell pass without a word. A calving
// number typed there changes the animal type shown.
TEST_F(RegGroup, BarnNumberTypedInThePurchaseGrid)
{
    group(1, QStringLiteral("Tillbaka"));
    member(1, 101, 2, 7, QStringLiteral("U"));
    animal(QStringLiteral("SE"), 12345, 300, 2, 2019, 44, QStringLiteral("A"));
    chooseGroup(Ferbo::jcInk, 1);
    EXPECT_FALSE(dlg->GrpDjurGrid->isColumnHidden(Ferbo::TGrpDjurModel::ColKvKalv));
    const auto typeInCell = [this](const QString &text, int column = Ferbo::TGrpDjurModel::ColIdBonr) {
        const QModelIndex cell = dlg->uqyGrpDjurData->index(0, column);
        dlg->GrpDjurGrid->setFocus();
        dlg->GrpDjurGrid->setCurrentIndex(cell);
        QTest::keyClick(dlg->GrpDjurGrid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, dlg->GrpDjurGrid);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    const auto stored = [this] { return rows(QStringLiteral("SELECT idbonr FROM yr_grpdjur")).value(0); };
    typeInCell(QStringLiteral("44"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Löpnummer 44 är upptaget")});
    EXPECT_EQ(gridColumn(Ferbo::TGrpDjurModel::ColIdBonr).value(0), QStringLiteral("7"));
    EXPECT_EQ(stored(), QStringLiteral("7"));
    boxes.clear();
    typeInCell(QStringLiteral("7"));
    typeInCell(QStringLiteral("8"));
    EXPECT_EQ(stored(), QStringLiteral("8"));
    typeInCell(QString());
    EXPECT_EQ(stored(), QString());
    EXPECT_EQ(boxes.texts(), QStringList());
    // A cow's calving number: stored, and the animal type follows it.
    EXPECT_EQ(gridColumn(Ferbo::TGrpDjurModel::ColBeDjurTyp).value(0), QStringLiteral("Ko"));
    typeInCell(QStringLiteral("0"), Ferbo::TGrpDjurModel::ColKvKalv);
    EXPECT_EQ(rows(QStringLiteral("SELECT kvkalv FROM yr_grpdjur")).value(0), QStringLiteral("0"));
    EXPECT_EQ(gridColumn(Ferbo::TGrpDjurModel::ColBeDjurTyp).value(0), QStringLiteral("Kviga"));
}

// The member grid shows each identity and heading whole, every column in sight.
TEST_F(RegGroup, MemberGridShowsIdentitiesWhole)
{
    group(1, QStringLiteral("Tillbaka"));
    // A member bought from a herd with a six-digit number, its ear number four digits.
    animal(QStringLiteral("SE"), 222333, 5000, 2, 2020, 7, QStringLiteral("U"));
    exec(QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar, idbonr, kddjurtyp, kvkalv) "
                        "VALUES (1, 'SE', 222333, 5000, 2, 2020, 7, 0, 12)"));
    form->resize(1366, 700);
    chooseGroup(Ferbo::jcInk, 1);
    QApplication::processEvents();
    QTableView *grid = dlg->GrpDjurGrid;
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << grid->width();
    const QString identity = gridColumn(Ferbo::TGrpDjurModel::ColIdDjur).value(0);
    ASSERT_TRUE(identity.startsWith(QStringLiteral("SE-222333-5000-"))) << identity.toStdString();
    EXPECT_GT(grid->columnWidth(Ferbo::TGrpDjurModel::ColIdDjur), grid->fontMetrics().horizontalAdvance(identity));
    const QFontMetrics heading = grid->horizontalHeader()->fontMetrics();
    EXPECT_GT(grid->columnWidth(Ferbo::TGrpDjurModel::ColKvKalv), heading.horizontalAdvance(QStringLiteral("Kalvn nr")));
}

// A purchase group where one member lacks a birth date: that member is red and skipped,
// the others are bought back, each with its register row taken up again.
TEST_F(RegGroup, PurchaseGroupSkipsAnIncompleteMember)
{
    group(1, QStringLiteral("Tillbaka"));
    member(1, 101, 2, 7, QStringLiteral("U"));
    member(1, 102, 2, 8, QStringLiteral("U"), QString());
    member(1, 103, 1, 9, QStringLiteral("U"));
    chooseGroup(Ferbo::jcInk, 1);
    EXPECT_EQ(redRows(), (QList<bool>{false, true, false}));
    dlg->ink_handdate->setText(QStringLiteral("2024-05-02"));
    dlg->idbesml->setEditText(QStringLiteral("4444"));
    press();
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdaktiv, idbonr, daingang FROM yr_harst ORDER BY idonr")),
              (QStringList{QStringLiteral("101|A|7|2024-05-02"), QStringLiteral("102|U|8|"), QStringLiteral("103|A|9|2024-05-02")}))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdkatj, CAST(idbesml AS INTEGER) FROM yr_journal WHERE kdkatj = 'INK' "
                                  "ORDER BY idnrhand")),
              (QStringList{QStringLiteral("101|INK|4444"), QStringLiteral("103|INK|4444")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdtyp FROM yr_sandcdb ORDER BY id")),
              (QStringList{QStringLiteral("101|IN"), QStringLiteral("103|IN")}));
    EXPECT_EQ(boxes.texts().count(QStringLiteral("Fler djur?")), 1);
}

// A group of three moved out for a while whose second member fails: nothing is written,
// and that member's identity stays in the fields.
TEST_F(RegGroup, FailingMemberStopsTheWholeGroup)
{
    group(2, QStringLiteral("Bete"));
    member(2, 101, 2, 1, QStringLiteral("A"));
    member(2, 102, 2, 2, QStringLiteral("A"), QStringLiteral("2020-03-04"), false);
    member(2, 103, 2, 3, QStringLiteral("A"));
    const int journalRows = value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt();
    chooseGroup(Ferbo::jcTu, 2);
    dlg->tu_handdate->setText(QStringLiteral("2024-05-02"));
    dlg->idbesml->setEditText(QStringLiteral("4444"));
    press();
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Individnummer 102 saknas i besättningen"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(), journalRows);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT kdaktiv FROM yr_harst")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), 0);
    EXPECT_EQ(dlg->tu_idonr->currentText(), QStringLiteral("102"));
    EXPECT_EQ(dlg->tu_bes->text(), QStringLiteral("12345"));
    EXPECT_TRUE(dlg->rbnGrupp->isChecked());
}

// A departure group of two: every member checked, then each written and committed on its
// own, with the steps of the press in RegDlg.txt as the golden file has them; a second
// group press to a receiving herd's list is not asked for here.
TEST_F(RegGroup, DepartureGroupOfTwo)
{
    group(4, QStringLiteral("Slakt"));
    member(4, 101, 2, 1, QStringLiteral("A"));
    member(4, 102, 1, 2, QStringLiteral("T"));
    dlg = nullptr;
    chooseGroup(Ferbo::jcUtg, 4);
    dlg->Registration->Now = [] { return QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)); };
    dlg->utg_handdate->setText(QStringLiteral("2024-05-02"));
    ASSERT_TRUE(dlg->utg_kdutg->isVisibleTo(dlg));
    dlg->utg_kdutg->setFocus();
    dlg->utg_kdutg->setCurrentIndex(0);
    dlg->idbesml->setEditText(QStringLiteral("4444"));
    press();
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdaktiv, dautgang, kdutgh FROM yr_harst ORDER BY idonr")),
              (QStringList{QStringLiteral("101|U|2024-05-02|1"), QStringLiteral("102|U|2024-05-02|1")}))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdkatj, CAST(idnrsida AS INTEGER), idkontsiff FROM yr_journal WHERE kdkatj = 'UTG' "
                                  "ORDER BY idnrhand")),
              (QStringList{QStringLiteral("101|UTG|1|") + SeIdentityCheckDigit(QStringLiteral("12345"), QStringLiteral("101")),
                           QStringLiteral("102|UTG|2|") + SeIdentityCheckDigit(QStringLiteral("12345"), QStringLiteral("102"))}));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Fler djur?")}));
    const QString golden = TestSupport::fixture(QStringLiteral("ferbo/RegDlgGroup.txt"));
    if (qEnvironmentVariableIsSet("TAVO_WRITE_GOLDEN")) TestSupport::writeFile(golden, trace().toLatin1());
    EXPECT_EQ(trace(), QString::fromLatin1(TestSupport::readFile(golden)));
}

} // namespace

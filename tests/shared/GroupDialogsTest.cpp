// The group register, the new-group dialog and the group editor on a herd database made
// by the herd schema script, driven offscreen with mouse and keys.
#include "CodeListRoutines.h"
#include "GrpEdit.h"
#include "Grpny.h"
#include "Grpreg.h"

#include "DataSetRoutines.h"
#include "Errors.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TestSupport.h"
#include "SourceTree.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Code and text for the breed boxes. Entry 0 with the empty text stands for no breed chosen and
// sets no condition.
const Groups::BreedList kBreeds = {{0, QString()}, {1, QStringLiteral("01 SRB")}, {2, QStringLiteral("02 SLB")}};

// A herd database in a temporary folder, with six animals chosen so that each criterion separates
// some of them. It must be declared before any table or dialog on it, so that those are gone when
// the connection is removed.
class HerdDb {
public:
    HerdDb()
    {
        static int counter = 0;
        // Connection names are shared by the whole program, hence the running number.
        name = QStringLiteral("groups_test_%1").arg(++counter);
        db = SqliteDb::open(name, dir.filePath(QStringLiteral("SE123456.db")), true);
        RunSqlScript(db, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/CreateSeDbDefaultItems.sql"))));
        // The entry of 105 is reckoned from today, so it lies ten days ahead whenever the test
        // runs.
        const QDate today = QDate::currentDate();
        // number, sex, birth year, barn number, activity, birth, entry, departure, type, calvings, breeds
        animal(101, 2, 2019, 1, "A", "2019-03-01", QVariant(), QVariant(), 1, 2, 0, 1);
        animal(102, 1, 2024, 2, "A", "2024-01-05", QVariant(), QVariant(), 0, 0, 0, 2);
        // The only animal with a departure date and the only one with two breeds set, which is why
        // it turns up in the departure, breed and red-row checks.
        animal(103, 2, 2020, 3, "U", "2020-04-01", QVariant(), "2025-05-01", 1, 1, 1, 2);
        animal(104, 2, 2021, 4, "T", "2021-02-01", QVariant(), QVariant(), 1, 1, 0, 1);
        animal(105, 2, 2022, 5, "A", "2022-02-01", today.addDays(10).toString(Qt::ISODate), QVariant(), 1, 0, 0, 1);
        animal(106, 2, 2023, 6, "A", QVariant(), QVariant(), QVariant(), 1, 0, 0, 2);
    }
    // The order matters: close the file, let go of the handle, then remove the connection by name.
    // The folder is deleted after this body, when nothing holds the file open any more.
    ~HerdDb()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Herd and association are fixed, so within these tests the animal number alone identifies a
    // row. An empty QVariant is stored as NULL.
    void animal(int nr, int sex, int year, int barnNr, const char *activity, const QVariant &birth, const QVariant &entry,
                const QVariant &departure, int type, int calvings, int breed1, int breed2)
    {
        SqliteDb::exec(db, QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, "
                                          "DAFOED, DAINGANG, DAUTGANG, KDDJURTYP, KVKALV, KDRASD1, KDRASD2) "
                                          "VALUES ('SE', 123456, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {nr, sex, year, barnNr, QString::fromLatin1(activity), birth, entry, departure, type, calvings,
                        breed1, breed2});
    }
    void group(int nr, const QString &groupName)
    {
        SqliteDb::exec(db, QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP) VALUES (?, ?)"), {nr, groupName});
    }
    // Copies only the identity columns from the register; animal type, calvings and check digit
    // are not filled in. If the register has no such number, the SELECT is empty and no member is
    // added, without an error.
    void member(int group, int nr)
    {
        SqliteDb::exec(db, QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR) "
                                          "SELECT ?, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR FROM yr_harst WHERE IDONR = ?"),
                       {group, nr});
    }
    // Asks the database with a query of its own, so it shows what was really stored and not what a
    // dialog displays. Sorted by number, whatever order the lists are in.
    QList<int> members(int group) const
    {
        QList<int> out;
        QueryDataSet q(db, QStringLiteral("SELECT IDONR FROM yr_grpdjur WHERE IDGRPNR = :g ORDER BY IDONR"));
        q.setParam(QStringLiteral("g"), group);
        q.open();
        for (q.first(); !q.eof(); q.next()) out << q.value(0).toInt();
        return out;
    }
    // The table name is joined into the text because a name cannot be a bound parameter.
    int count(const QString &table) const
    {
        return SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Declared first and so destroyed last, after the database handle.
    QTemporaryDir dir;
    QString name;
    QSqlDatabase db;
};

// Reads the rows by position, so the result has the order in which the list shows them. Compare
// members(), which sorts.
QList<int> numbersOf(DataSet &ds)
{
    QList<int> out;
    const int f = ds.fieldIndex(QStringLiteral("IDONR"));
    for (int row = 0; row < ds.recordCount(); ++row) out << ds.valueAt(row, f).toInt();
    return out;
}

// The register's table as the register opens it.
struct GroupTable {
    explicit GroupTable(const QSqlDatabase &db)
    {
        table.setConnection(db);
        table.setTableName(QStringLiteral("yr_grp"));
        table.setIndexFieldNames(QStringLiteral("IDGRPNR"));
        table.open();
    }
    TableDataSet table;
};

// The assertion ends only this helper; the calling test goes on, marked as failed.
void showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Clicks the first column of the row in the grid's viewport, which sets both the current row and
// the active list of the editor. The row must exist, as nothing here checks it.
void clickRow(QTableView *grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Leaves a field with the keyboard, the way a user tabs on.
void typeAndLeave(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Selecting and deleting by key empties the field the way a user does, through the field's own
    // key handling.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool ascii = true;
    // One character from 128 up, as in Mjölkkor, sends the whole text the other way. It is then
    // inserted without key events, so the key filter of a field can be tested with ASCII texts
    // only.
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii) QTest::keyClicks(edit, text);
    else edit->insert(text); // the test library types ASCII only
    QTest::keyClick(edit, Qt::Key_Tab);
    // Lets posted events run, such as a focus handed back to a refused field, before the caller
    // checks.
    QCoreApplication::processEvents();
}

} // namespace

TEST(GroupEditor, DefaultCriteriaSelectTheRightAnimals)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    GroupTable groups(herd.db);
    TestSupport::MessageBoxRecorder boxes;
    TGrpEditDlg dlg(groups.table, herd.db, kBreeds);
    showActive(dlg);

    // Active animals only, entered up to today; 106 has no dates and stays.
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{101, 102, 106}));
    EXPECT_EQ(dlg.NumberEdit(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.DateEdit(1)->text(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_FALSE(dlg.DateEdit(4)->isEnabled());
    EXPECT_EQ(dlg.CandidateCount()->text(), QStringLiteral("3"));

    QTest::mouseClick(dlg.MalesBox(), Qt::LeftButton);
    // 102 is the only male and drops out.
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{101, 106}));

    // Departed animals on: the departure dates open up and 103 joins.
    QTest::mouseClick(dlg.DepartedBox(), Qt::LeftButton);
    EXPECT_TRUE(dlg.DateEdit(4)->isEnabled());
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{101, 103, 106}));

    // Breeds: one chosen breed is a condition on breed 2.
    dlg.BreedCombo(0)->setCurrentIndex(1);
    // Setting the index in code does not send activated, which Qt keeps for a choice by the user,
    // so the test sends it to make the editor filter.
    emit dlg.BreedCombo(0)->activated(1);
    // 101 has breed 1 as its second breed; 103 has it only as its first and is left out.
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{101}));
    dlg.BreedCombo(1)->setCurrentIndex(2);
    emit dlg.BreedCombo(1)->activated(2);
    // With both boxes set the first is compared with breed 1 and the second with breed 2. Only 103
    // has the pair 1 and 2.
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{103}));

    // Number fields refuse letters; leaving one filters.
    dlg.BreedCombo(0)->setCurrentIndex(0);
    // No activated here: the list is filtered again when the number field below is left.
    dlg.BreedCombo(1)->setCurrentIndex(0);
    typeAndLeave(dlg.NumberEdit(1), QStringLiteral("1x02"));
    EXPECT_EQ(dlg.NumberEdit(1)->text(), QStringLiteral("102"));
    // The upper limit is now 102. That removes 103 and 106, and 102 itself is already out as a
    // male.
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{101}));

    // A date is normalised on leaving; a text that is no date is refused.
    typeAndLeave(dlg.DateEdit(0), QStringLiteral("190302"));
    EXPECT_EQ(dlg.DateEdit(0)->text(), QStringLiteral("2019-03-02"));
    // 101 was born on 2019-03-01, one day before the new lower limit, so nobody is left.
    EXPECT_TRUE(numbersOf(dlg.Candidates()).isEmpty());
    typeAndLeave(dlg.DateEdit(0), QStringLiteral("19-13-45"));
    // One message only: giving the focus back does not start the check a second time.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Felaktigt datumformat!")});
    EXPECT_EQ(dlg.DateEdit(0)->text(), QStringLiteral("19-13-45"));
    EXPECT_TRUE(dlg.DateEdit(0)->hasFocus());
    // The refused text is still in the field, so it is cleared before closing.
    dlg.DateEdit(0)->clear();
    dlg.CloseButton()->click();
}

TEST(GroupEditor, SourceGroupReplacesTheCriteria)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    herd.group(2, QStringLiteral("Sinlånga"));
    herd.member(2, 102);
    // 103 has departed, so the default criteria would hide it; its presence below shows that the
    // group has replaced them.
    herd.member(2, 103);
    GroupTable groups(herd.db);
    TestSupport::MessageBoxRecorder boxes;
    TGrpEditDlg dlg(groups.table, herd.db, kBreeds);
    showActive(dlg);

    // The edited group is never offered as source.
    EXPECT_EQ(dlg.SourceCombo()->count(), 2);
    EXPECT_EQ(dlg.SourceCombo()->itemText(0), QStringLiteral("Alla djur"));
    // The entry carries the group number as its data, since position and number need not agree.
    EXPECT_EQ(dlg.SourceCombo()->itemData(1).toInt(), 2);

    dlg.SourceCombo()->setCurrentIndex(1);
    emit dlg.SourceCombo()->activated(1);
    EXPECT_EQ(dlg.SourceNameEdit()->text(), QStringLiteral("Sinlånga"));
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{102, 103}));
    // The criteria have no effect on a source group, so their fields are closed while one is
    // chosen.
    EXPECT_FALSE(dlg.FemalesBox()->isEnabled());
    EXPECT_FALSE(dlg.CopyButton()->isHidden());
    EXPECT_FALSE(dlg.DeleteButton()->isHidden());

    dlg.SourceCombo()->setCurrentIndex(0);
    emit dlg.SourceCombo()->activated(0);
    EXPECT_EQ(dlg.SourceNameEdit()->text(), QStringLiteral("Alla djur"));
    EXPECT_TRUE(dlg.FemalesBox()->isEnabled());
    // The criteria come back as they were before the source group was chosen.
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{101, 102, 106}));
    EXPECT_TRUE(dlg.CopyButton()->isHidden());

    // Choosing the source group as the edited group clears the source.
    dlg.ChooseSourceGroup(2);
    dlg.SwitchToGroup(2);
    // The editor works on the register's own table, so switching moves that table as well.
    EXPECT_EQ(groups.table.value(QStringLiteral("IDGRPNR")).toInt(), 2);
    // 0 means no source group. A group cannot be its own source, so the choice is dropped when
    // group 2 becomes the edited one.
    EXPECT_EQ(dlg.SourceGroup(), 0);
    EXPECT_EQ(dlg.NameEdit()->text(), QStringLiteral("Sinlånga"));
    EXPECT_EQ(numbersOf(dlg.Members()), (QList<int>{102, 103}));
    dlg.CloseButton()->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

TEST(GroupEditor, AddTakeOutMoveAndCopy)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    herd.group(2, QStringLiteral("Sinlånga"));
    herd.member(2, 102);
    herd.member(2, 103);
    GroupTable groups(herd.db);
    TestSupport::MessageBoxRecorder boxes;
    TGrpEditDlg dlg(groups.table, herd.db, kBreeds);
    showActive(dlg);

    // "<" on the second candidate: a member with the register's values and check digit.
    clickRow(dlg.CandidateGrid(), 1);
    // 1 is the candidate list and 0 the member list. The click sets it, and the buttons act
    // according to it.
    EXPECT_EQ(dlg.ActiveList, 1);
    ASSERT_TRUE(dlg.AddButton()->isEnabled());
    QTest::mouseClick(dlg.AddButton(), Qt::LeftButton);
    EXPECT_EQ(herd.members(1), (QList<int>{102}));
    EXPECT_EQ(dlg.Candidates().value(QStringLiteral("IDONR")).toInt(), 106); // moved on
    // The check digit is worked out when the member is added, from association, herd and animal
    // number; the helper member() would leave it out.
    EXPECT_EQ(SqliteDb::selectValue(herd.db, QStringLiteral("SELECT IDKONTSIFF FROM yr_grpdjur WHERE IDGRPNR = 1")).toString(),
              SeCheckDigitText(QStringLiteral("SE"), QStringLiteral("123456"), QStringLiteral("102"), QString(), QString(), false));
    EXPECT_EQ(dlg.MemberCount()->text(), QStringLiteral("1"));

    // "<<" adds the rest once each.
    QTest::mouseClick(dlg.AddAllButton(), Qt::LeftButton);
    // 102 is a member already and is passed over, so pressing the button again over the same
    // candidates makes no duplicates.
    EXPECT_EQ(herd.members(1), (QList<int>{101, 102, 106}));

    // ">" on a member without a source group deletes it.
    clickRow(dlg.MemberGrid(), 0);
    EXPECT_EQ(dlg.ActiveList, 0);
    QTest::mouseClick(dlg.RemoveButton(), Qt::LeftButton);
    // The row is gone from the group; with no source group there is nowhere to move it.
    EXPECT_EQ(herd.members(1), (QList<int>{102, 106}));

    // With the source group in copying mode, ">>" keeps the members and the source
    // group gains the one it lacked.
    dlg.ChooseSourceGroup(2);
    dlg.SetCopying(true);
    QTest::mouseClick(dlg.RemoveAllButton(), Qt::LeftButton);
    EXPECT_EQ(herd.members(1), (QList<int>{102, 106}));
    // 106 is the new one; 102 was in both groups already and is not entered twice.
    EXPECT_EQ(herd.members(2), (QList<int>{102, 103, 106}));

    // Moving 103 from the source group with "<": it leaves the source.
    dlg.SetCopying(false);
    ASSERT_TRUE(dlg.Candidates().locate(QStringLiteral("IDONR"), 103));
    // The row was found by locate and not by a click, so the active list must be set by hand.
    dlg.ActiveList = 1;
    dlg.AddCandidate(true);
    EXPECT_EQ(herd.members(1), (QList<int>{102, 103, 106}));
    EXPECT_EQ(herd.members(2), (QList<int>{102, 106}));
    // The candidate list shows the source group, so it must lose 103 at once.
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{102, 106}));

    // Moving ">" of a member the source lacks changes its group.
    herd.member(1, 101);
    // The member was written straight to the database. The editor's table does not know the row
    // until it is read again, and locate would fail.
    RefreshTable(dlg.Members(), false);
    ASSERT_TRUE(dlg.Members().locate(QStringLiteral("IDONR"), 101));
    dlg.ActiveList = 0;
    dlg.RemoveMember(true);
    // 101 has gone from group 1 to group 2 and is in one of them only, unlike after copying.
    EXPECT_EQ(herd.members(1), (QList<int>{102, 103, 106}));
    EXPECT_EQ(herd.members(2), (QList<int>{101, 102, 106}));

    // ">>" without a source group empties the group.
    dlg.ChooseSourceGroup(0);
    QTest::mouseClick(dlg.RemoveAllButton(), Qt::LeftButton);
    EXPECT_TRUE(herd.members(1).isEmpty());
    EXPECT_EQ(dlg.MemberCount()->text(), QStringLiteral("0"));
    // With no members left there is nothing to take out, so the button closes.
    EXPECT_FALSE(dlg.RemoveAllButton()->isEnabled());
    dlg.CloseButton()->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

TEST(GroupEditor, CriteriaSaveAndLoadRoundTrip)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    herd.group(2, QStringLiteral("Kvigor"));
    TestSupport::MessageBoxRecorder boxes;
    {
        // The block ends the dialog and its table, so the second dialog further down can get the
        // values only from the database.
        GroupTable groups(herd.db);
        TGrpEditDlg dlg(groups.table, herd.db, kBreeds);
        showActive(dlg);
        QTest::mouseClick(dlg.MalesBox(), Qt::LeftButton);
        QTest::mouseClick(dlg.TempOutBox(), Qt::LeftButton);
        typeAndLeave(dlg.NumberEdit(4), QStringLiteral("1"));
        // Stored as the full date 1998-03-15, since the short form is written out when the field
        // is left.
        typeAndLeave(dlg.DateEdit(4), QStringLiteral("980315"));
        dlg.BreedCombo(0)->setCurrentIndex(1);
        dlg.BreedCombo(1)->setCurrentIndex(2);
        QTest::mouseClick(dlg.RemoveOnDepartureBox(), Qt::LeftButton);
        typeAndLeave(dlg.NameEdit(), QStringLiteral("Mjölkkor"));
        // Closing is what saves: both the group's name and flags and its criteria are read back
        // below.
        dlg.CloseButton()->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        // The dialog hooks into the table to save before a move. The table outlives it, so a hook
        // left behind would call a dialog that no longer exists.
        EXPECT_FALSE(groups.table.BeforeScroll); // released
    }
    EXPECT_EQ(SqliteDb::selectValue(herd.db, QStringLiteral("SELECT BEGRP || KDREMFRGRPUTG || KDREMFRGRPTFU FROM yr_grp WHERE IDGRPNR = 1")).toString(),
              QStringLiteral("Mjölkkor10"));
    // One text for the whole row. Two limits were left empty and are stored as NULL; COALESCE is
    // needed because one NULL in a joined text would make all of it NULL. The first five digits
    // are the tick boxes: females, active and temporarily out are on, males and departed off. No
    // WHERE is needed, as only group 1 has been saved so far.
    EXPECT_EQ(SqliteDb::selectValue(herd.db, QStringLiteral(
                                                 "SELECT KDHON || KDHAN || KDAKT || KDUT || KDTILLF || '|' || IDONRL || '-' || IDONRH "
                                                 "|| '|' || DAUTGL || '|' || COALESCE(DAUTGH, 'null') || '|' || KVKALVL || '|' "
                                                 "|| COALESCE(KVKALVH, 'null') || '|' || KDRASD1 || 'x' || KDRASD2 FROM yr_grpdata"))
                  .toString(),
              QStringLiteral("10101|1-9999|1998-03-15|null|1|null|1x2"));

    GroupTable groups(herd.db);
    TGrpEditDlg dlg(groups.table, herd.db, kBreeds);
    showActive(dlg);
    const Groups::Criteria c = dlg.CurrentCriteria();
    EXPECT_TRUE(c.females);
    EXPECT_FALSE(c.males);
    EXPECT_TRUE(c.tempOut);
    EXPECT_EQ(c.dautgL, QStringLiteral("1998-03-15"));
    EXPECT_EQ(c.kvkalvL, QStringLiteral("1"));
    EXPECT_EQ(c.breed1, 1);
    EXPECT_EQ(c.breed2, 2);
    EXPECT_EQ(dlg.NameEdit()->text(), QStringLiteral("Mjölkkor"));
    EXPECT_TRUE(dlg.RemoveOnDepartureBox()->isChecked());

    // Moving the register to the other group saves this one and loads the defaults there.
    dlg.SwitchToGroup(2);
    EXPECT_EQ(dlg.NameEdit()->text(), QStringLiteral("Kvigor"));
    // Group 2 has no saved criteria yet, so the fields must show the defaults and not what was
    // just loaded for group 1.
    EXPECT_EQ(dlg.NumberEdit(1)->text(), QStringLiteral("9999"));
    dlg.CloseButton()->click();
    // Switching saved group 1 over its old row, and closing saved group 2 in a new one.
    EXPECT_EQ(herd.count(QStringLiteral("yr_grpdata")), 2);
}

TEST(GroupEditor, EmptyOrTakenNameKeepsTheDialogOpen)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    herd.group(2, QStringLiteral("Kvigor"));
    GroupTable groups(herd.db);
    TestSupport::MessageBoxRecorder boxes;
    TGrpEditDlg dlg(groups.table, herd.db, kBreeds);
    showActive(dlg);

    dlg.NameEdit()->clear();
    dlg.CloseButton()->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Ett gruppnamn måste anges!")});
    // The refused name has not reached the table, which still holds the old one.
    EXPECT_EQ(groups.table.value(QStringLiteral("BEGRP")).toString(), QStringLiteral("Kor"));

    boxes.clear();
    dlg.NameEdit()->setText(QStringLiteral("Kvigor"));
    dlg.CloseButton()->click();
    EXPECT_TRUE(dlg.isVisible());
    // The name is compared with the other groups; group 2 is called Kvigor.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Detta namn används redan till en annan grupp!")});

    // The register cannot leave the group either (the move is stopped).
    EXPECT_THROW(groups.table.last(), GroupSaveStopped);
    // The exception comes before the move, so the table still stands on group 1 and the unsaved
    // name is not lost.
    EXPECT_EQ(groups.table.value(QStringLiteral("IDGRPNR")).toInt(), 1);

    dlg.NameEdit()->setText(QStringLiteral("kvigor")); // other letter case is another name
    dlg.CloseButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(SqliteDb::selectValue(herd.db, QStringLiteral("SELECT BEGRP FROM yr_grp WHERE IDGRPNR = 1")).toString(),
              QStringLiteral("kvigor"));
}

TEST(GroupEditor, MemberWithoutRegisterRowKeepsItsValues)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    herd.member(1, 103);
    // The member's own values, which the editor has to fall back on. Type 1 with no calvings is
    // shown as Kviga below.
    SqliteDb::exec(herd.db, QStringLiteral("UPDATE yr_grpdjur SET KDDJURTYP = 1, KVKALV = 0"));
    // From here on the lookup in the animal register finds nothing for this member.
    SqliteDb::exec(herd.db, QStringLiteral("DELETE FROM yr_harst WHERE IDONR = 103"));
    GroupTable groups(herd.db);
    TGrpEditDlg dlg(groups.table, herd.db, kBreeds);
    showActive(dlg);
    ASSERT_EQ(dlg.Members().recordCount(), 1);
    // The activity comes from the register only, so it is empty here.
    EXPECT_EQ(dlg.Members().value(QStringLiteral("KdAktiv")).toString(), QString());
    EXPECT_EQ(dlg.Members().value(QStringLiteral("BEDJURTYP")).toString(), QStringLiteral("Kviga"));
    const QModelIndex first = dlg.MemberGrid()->model()->index(0, 0);
    // 103 had departed, but without a register row nothing says so, and the row keeps its normal
    // colour.
    EXPECT_FALSE(dlg.MemberGrid()->model()->data(first, Qt::ForegroundRole).isValid());
    dlg.CloseButton()->click();
}

TEST(GroupRegister, NewGroupDialogChecks)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    herd.group(2, QStringLiteral("Kvigor"));
    herd.group(4, QStringLiteral("Tjurar"));
    GroupTable groups(herd.db);
    TestSupport::MessageBoxRecorder boxes;
    TGrpNyDlg dlg(groups.table);
    showActive(dlg);
    // The first free number is offered: 1, 2 and 4 are taken, so it is the gap at 3 and not 5.
    EXPECT_EQ(dlg.NumberEdit()->text(), QStringLiteral("3"));

    // Cancel with empty fields: no message.
    dlg.NumberEdit()->clear();
    QTest::keyClicks(dlg.NumberEdit(), QStringLiteral("a4"));
    EXPECT_EQ(dlg.NumberEdit()->text(), QStringLiteral("4"));

    struct Case {
        const char *number;
        const char *name;
        const char *message;
    };
    // Empty fields are checked before duplicates. The groups are then gone through in number
    // order, and the first clash decides the message: for 4 and Kvigor the name of group 2 is met
    // before the number of group 4.
    const Case cases[] = {
        {"", "Ny", "Ett gruppnummer måste anges!"},
        {"5", "", "Ett gruppnamn måste anges!"},
        {"4", "Kvigor", "Detta namn används redan till en annan grupp!"}, // group 2 comes first
        {"4", "Ny", "Detta nummer används redan till en annan grupp!"},
        {"5", "Tjurar", "Detta namn används redan till en annan grupp!"},
    };
    for (const Case &k : cases) {
        boxes.clear();
        // setText goes past the key filter, which is tested above, and can also set the empty
        // number.
        dlg.NumberEdit()->setText(QString::fromLatin1(k.number));
        dlg.NameEdit()->setText(QString::fromUtf8(k.name));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.message)}) << k.number << k.name;
        EXPECT_TRUE(dlg.isVisible());
    }
    // None of the refused attempts has left a row behind.
    EXPECT_EQ(herd.count(QStringLiteral("yr_grp")), 3);

    boxes.clear();
    dlg.NumberEdit()->setText(QStringLiteral("3"));
    // Differs from Kor in letter case only and is therefore accepted as a new name.
    dlg.NameEdit()->setText(QStringLiteral("KOR"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // After OK the register stands on the new group, which lets the caller go on with it.
    EXPECT_EQ(groups.table.value(QStringLiteral("IDGRPNR")).toInt(), 3);
    EXPECT_EQ(SqliteDb::selectValue(herd.db, QStringLiteral("SELECT BEGRP FROM yr_grp WHERE IDGRPNR = 3")).toString(),
              QStringLiteral("KOR"));

    TGrpNyDlg cancelled(groups.table);
    showActive(cancelled);
    // 3 is taken now, so 1 to 4 are complete and the next free number is 5.
    EXPECT_EQ(cancelled.NumberEdit()->text(), QStringLiteral("5"));
    // An empty number would be refused by OK; Cancel must skip the checks.
    cancelled.NumberEdit()->clear();
    QTest::mouseClick(cancelled.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST(GroupRegister, DeleteRemovesTheGroupInOneTransaction)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    herd.group(2, QStringLiteral("Kvigor"));
    herd.member(1, 101);
    herd.member(2, 101);
    // One row for each group in each table, so the counts show both what was deleted and what was
    // spared.
    SqliteDb::exec(herd.db, QStringLiteral("INSERT INTO yr_grpdata (IDGRPNR, KDHON) VALUES (1, 1), (2, 1)"));

    // A failing statement leaves all three tables as they were and no transaction open.
    SqliteDb::exec(herd.db, QStringLiteral("CREATE TRIGGER stop_delete BEFORE DELETE ON yr_grpdjur "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger refuses the deletion of the members, and the error must reach the caller as an
    // exception.
    EXPECT_THROW(DeleteGroup(herd.db, 1), DbError);
    // A transaction left open would hold back later changes on this connection.
    EXPECT_FALSE(SqliteDb::inTransaction(herd.db));
    EXPECT_EQ(herd.count(QStringLiteral("yr_grp")), 2);
    EXPECT_EQ(herd.count(QStringLiteral("yr_grpdata")), 2);
    EXPECT_EQ(herd.count(QStringLiteral("yr_grpdjur")), 2);
    // Without this the deletions through the register below would fail as well.
    SqliteDb::exec(herd.db, QStringLiteral("DROP TRIGGER stop_delete"));

    // Through the register: "Nej" keeps the group, "Ja" deletes it with its rows.
    TestSupport::MessageBoxRecorder boxes;
    TGruppRegDlg reg(herd.db, kBreeds);
    showActive(reg);
    // The answer is laid ready before the click, because the question comes up and is answered
    // within it.
    boxes.answer(Host::IdNo);
    QTest::mouseClick(reg.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Vill du ta bort gruppen?")});
    EXPECT_EQ(herd.count(QStringLiteral("yr_grp")), 2);
    boxes.answer(Host::IdYes);
    QTest::mouseClick(reg.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(herd.count(QStringLiteral("yr_grp")), 1);
    EXPECT_EQ(herd.members(1), QList<int>{});
    // 101 was in both groups; only its row in group 1 goes.
    EXPECT_EQ(herd.members(2), QList<int>{101});
    EXPECT_EQ(herd.count(QStringLiteral("yr_grpdata")), 1);
    // One group is left, so there is still something to edit.
    EXPECT_TRUE(reg.EditButton()->isEnabled());
    boxes.answer(Host::IdYes);
    QTest::mouseClick(reg.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(herd.count(QStringLiteral("yr_grp")), 0);
    // An empty register leaves only the button for a new group usable.
    EXPECT_FALSE(reg.EditButton()->isEnabled());
    EXPECT_FALSE(reg.DeleteButton()->isEnabled());
    EXPECT_TRUE(reg.NewButton()->isEnabled());
}

TEST(GroupRegister, NewGroupWithAnimalsOpensTheEditorOnIt)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    TestSupport::MessageBoxRecorder boxes;
    TGruppRegDlg reg(herd.db, kBreeds);
    showActive(reg);
    QStringList opened;
    // The click on the new-group button does not return before the dialogs it opens are closed, so
    // they cannot be driven from the lines after it. This hook gets each dialog as it is made.
    reg.OnDialogCreated = [&](QDialog *d) {
        if (auto *ny = qobject_cast<TGrpNyDlg *>(d)) {
            // A timer of zero runs once the dialog's own event loop is going. With the dialog as
            // its context it is dropped if the dialog is gone by then.
            QTimer::singleShot(0, ny, [ny] {
                ny->NameEdit()->setText(QStringLiteral("Nya"));
                // Ticked, so that the register goes on to open the editor. The number field is not
                // touched; the offered 2 is taken.
                ny->AddAnimalsBox()->setChecked(true);
                QTest::mouseClick(ny->OkButton(), Qt::LeftButton);
            });
        } else if (auto *edit = qobject_cast<TGrpEditDlg *>(d)) {
            QTimer::singleShot(0, edit, [edit, &opened] {
                opened << edit->NameEdit()->text();
                // Not fatal on purpose: an assertion would return before the close button is
                // pressed, and the click that opened the dialog would never come back.
                EXPECT_TRUE(QTest::qWaitForWindowActive(edit));
                clickRow(edit->CandidateGrid(), 0);
                QTest::mouseClick(edit->AddButton(), Qt::LeftButton);
                QTest::mouseClick(edit->CloseButton(), Qt::LeftButton);
            });
        }
    };
    // Runs the whole chain: new-group dialog, then editor, each closed by its timer before this
    // line is done.
    QTest::mouseClick(reg.NewButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Nya")});
    // 101 is the first row under the default criteria, and the new group got number 2.
    EXPECT_EQ(herd.members(2), QList<int>{101});
    // The register ends on the group just made, not on the one it started from.
    EXPECT_EQ(reg.Groups().value(QStringLiteral("IDGRPNR")).toInt(), 2);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

TEST(GroupEditor, DeleteButtonSortingAndRedRows)
{
    HerdDb herd;
    herd.group(1, QStringLiteral("Kor"));
    herd.group(2, QStringLiteral("Sinlånga"));
    herd.member(1, 101);
    herd.member(2, 102);
    herd.member(2, 103);
    GroupTable groups(herd.db);
    TestSupport::MessageBoxRecorder boxes;
    TGrpEditDlg dlg(groups.table, herd.db, kBreeds);
    showActive(dlg);
    dlg.ChooseSourceGroup(2);

    // A departed animal is written in red; an active one is not.
    QAbstractItemModel *candidates = dlg.CandidateGrid()->model();
    // Row 1 is 103, departed on 2025-05-01; row 0 is 102, which is active. The colour comes from
    // the model, so it can be read without painting.
    EXPECT_EQ(candidates->data(candidates->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(candidates->data(candidates->index(0, 0), Qt::ForegroundRole).isValid());

    // Sorting by running number, then by animal type (a calculated column), both lists.
    dlg.SortCombo()->setCurrentIndex(2);
    emit dlg.SortCombo()->activated(2);
    EXPECT_EQ(dlg.Candidates().indexFieldNames(), Groups::SortFields(2));
    // Both lists must follow the one sort box.
    EXPECT_EQ(dlg.Members().indexFieldNames(), Groups::SortFields(2));
    // Called directly, without the box. The animal type is calculated and not stored, so this
    // order cannot come from a database index alone.
    dlg.SortLists(3);
    EXPECT_EQ(numbersOf(dlg.Candidates()), (QList<int>{103, 102})); // "Ko" before "Tjur"

    // The delete button on the candidate list deletes from the source group only.
    clickRow(dlg.CandidateGrid(), 0);
    // After the sorting row 0 is 103, and the click has made the candidate list the active one.
    ASSERT_TRUE(dlg.DeleteButton()->isEnabled());
    QTest::mouseClick(dlg.DeleteButton(), Qt::LeftButton);
    // 103 is deleted and not moved: group 1 does not gain it.
    EXPECT_EQ(herd.members(2), QList<int>{102});
    EXPECT_EQ(numbersOf(dlg.Candidates()), QList<int>{102});
    // ... and on the member list from the edited group.
    clickRow(dlg.MemberGrid(), 0);
    QTest::mouseClick(dlg.DeleteButton(), Qt::LeftButton);
    EXPECT_TRUE(herd.members(1).isEmpty());
    // The same button now worked on the edited group and left the source group as it was.
    EXPECT_EQ(herd.members(2), QList<int>{102});
    dlg.CloseButton()->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

// The key-figure group picker over the common database: the names and free numbers of one
// report, the save number with its refusals and replace question, and deleting a group.
#include "DravellTestSupport.h"

#include "NyckGrpPick.h"
#include "ProgramMessageBox.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace Dravell;

namespace {

// Runs the dialog against rows written straight into the two common tables, then checks both its
// answers and the rows left behind. Each test inserts its groups first, opens the dialog with
// picker() on group 3 and report 5, and queues the reply to a message box before the call or click
// that asks. The combo shows what the dialog lists, while stored() counts what the database still
// holds.
class NyckGrpPickTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it must be checked
        // here before common() is used.
        if (HasFatalFailure())
            return;
        // With both tables emptied, the names and free numbers depend only on what the test itself
        // inserts.
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_srappdef"));
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_srappdhuv"));
    }
    // A saved group of report (group, report) with two chosen columns.
    void group(int reportGroup, int report, int number, const QString &name)
    {
        // One row holds the name and each of the two columns adds a row, so a complete group is
        // three rows under one number.
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_srappdhuv (IDGROUP, IDREPORT, IDLOPNR, BENAMN) VALUES (?, ?, ?, ?)"),
                       {reportGroup, report, number, name});
        for (int column : {1, 2})
            SqliteDb::exec(common(),
                           QStringLiteral("INSERT INTO dv_srappdef (IDLOPNR, IDGROUP, IDREPORT, IDCOLUMN, IDSELECTED) "
                                          "VALUES (?, ?, ?, ?, 1)"),
                           {number, reportGroup, report, column});
    }
    std::unique_ptr<TNyckGrpPickDlg> picker(int reportGroup = 3, int report = 5)
    {
        auto dialog = std::make_unique<TNyckGrpPickDlg>(*suite.db);
        dialog->SetGroup(reportGroup);
        dialog->SetReport(report);
        return dialog;
    }
    QStringList names(const TNyckGrpPickDlg &dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.NameCombo->count(); ++i)
            out << dialog.NameCombo->itemText(i);
        return out;
    }
    // Counts the rows of one number in both tables: 1 + 2 = 3 for an intact group, 0 when it is
    // wholly gone. A delete that missed one table would show as 1 or 2. The table name is put in
    // with arg() because SQL cannot bind an identifier.
    int stored(int number, int reportGroup = 3, int report = 5)
    {
        int total = 0;
        for (const char *table : {"dv_srappdhuv", "dv_srappdef"})
            total += SqliteDb::selectValue(common(),
                                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDGROUP = ? AND IDREPORT = ? "
                                                          "AND IDLOPNR = ?").arg(QLatin1String(table)),
                                           {reportGroup, report, number})
                         .toInt();
        return total;
    }
};

TEST_F(NyckGrpPickTest, AReportWithoutGroupsLeavesTheListEmptyAndTheButtonsOff)
{
    // Number 1 is taken, but in report 6, so report 5 must still list nothing and offer 1.
    group(3, 6, 1, QStringLiteral("Annan rapport"));
    auto dialog = picker();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Välj nyckeltalsgrupp"));
    EXPECT_EQ(dialog->NameCombo->count(), 0);
    EXPECT_FALSE(dialog->OKBtn->isEnabled());
    EXPECT_FALSE(dialog->DeleteBtn->isEnabled());
    EXPECT_EQ(dialog->GetSaveNumber(QStringLiteral("Ny")), 1);
}

TEST_F(NyckGrpPickTest, NamesInNameOrderAndTheLowestFreeNumberOfTheReport)
{
    // Inserted out of name order, so the sorted list cannot be mere insertion order. Numbers 1, 2
    // and 4 are taken here; 3 is used only by another report and another group, so it is still the
    // lowest free one.
    group(3, 5, 4, QStringLiteral("Celler"));
    group(3, 5, 1, QStringLiteral("Avkastning"));
    group(3, 5, 2, QStringLiteral("Bete"));
    group(3, 6, 3, QStringLiteral("Annan rapport"));
    group(2, 5, 3, QStringLiteral("Annan grupp"));
    auto dialog = picker();
    EXPECT_EQ(names(*dialog), (QStringList{"Avkastning", "Bete", "Celler"}));
    // The first name is selected on opening, which is why both buttons are on without a choice by
    // the user.
    EXPECT_EQ(dialog->SelectedName(), QStringLiteral("Avkastning"));
    EXPECT_TRUE(dialog->OKBtn->isEnabled());
    EXPECT_TRUE(dialog->DeleteBtn->isEnabled());
    EXPECT_EQ(dialog->GetSaveNumber(QStringLiteral("Ny grupp")), 3);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(NyckGrpPickTest, NoFreeNumberGivesMinusOneWithoutMessage)
{
    // Numbers run from 1 to 99, so this fills the report.
    for (int number = 1; number <= 99; ++number)
        group(3, 5, number, QStringLiteral("G%1").arg(number, 2, 10, QLatin1Char('0')));
    auto dialog = picker();
    // The same -1 comes back when a name is refused or the user says No; here no box accompanies
    // it.
    EXPECT_EQ(dialog->GetSaveNumber(QStringLiteral("Ny")), -1);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(NyckGrpPickTest, AnExistingNameInAnotherCaseIsReplacedOnlyOnYes)
{
    group(3, 5, 2, QStringLiteral("Mina tal"));
    group(3, 5, 7, QStringLiteral("Kor's tal"));
    auto dialog = picker();

    boxes.answer(mrNo);
    EXPECT_EQ(dialog->GetSaveNumber(QStringLiteral("MINA TAL")), -1);
    // The question quotes the name as typed, not as stored.
    EXPECT_EQ(boxes.texts(), QStringList{"'MINA TAL' finns redan.\nVill du ersätta den?"});
    EXPECT_EQ(stored(2), 3);

    boxes.answer(mrYes);
    // Yes returns the old number 2, although 1 is free, and the old rows are already deleted when
    // the call returns. The caller can then save under the same number.
    EXPECT_EQ(dialog->GetSaveNumber(QStringLiteral("MINA TAL")), 2);
    EXPECT_EQ(stored(2), 0);

    // A name with an apostrophe is a value like any other.
    boxes.answer(mrYes);
    // Matched with "Kor's tal" regardless of case, so its number 7 comes back.
    EXPECT_EQ(dialog->GetSaveNumber(QStringLiteral("kor's TAL")), 7);
    EXPECT_EQ(stored(7), 0);
}

TEST_F(NyckGrpPickTest, TheBaseNameIsNeitherSavedNorDeletedButItsLowerCaseIs)
{
    // The capital G sorts before the small one, which puts this longer name at index 0 and the
    // lower-case name at index 1.
    group(3, 5, 1, QStringLiteral("Grundinställning extra"));
    group(3, 5, 2, QStringLiteral("grundinställning"));
    auto dialog = picker();

    // The word is found anywhere in the name, and the refusal comes without a replace question.
    EXPECT_EQ(dialog->GetSaveNumber(QStringLiteral("Min Grundinställning 2")), -1);
    EXPECT_EQ(boxes.texts(), QStringList{"Namnet får inte innehålla ordet 'Grundinställning'"});
    boxes.clear();
    // The check is case-sensitive, so this name passes and gets 3, as 1 and 2 are taken.
    EXPECT_EQ(dialog->GetSaveNumber(QStringLiteral("ny grundinställning")), 3);

    // "&Radera" on the protected name asks, then refuses.
    dialog->NameCombo->setCurrentIndex(0);
    ASSERT_EQ(dialog->SelectedName(), QStringLiteral("Grundinställning extra"));
    boxes.answer(mrOk);
    QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), (QStringList{"Radera Nyckeltalsgrupp 'Grundinställning extra' ?",
                                          "Grundinställning får inte raderas!"}));
    EXPECT_EQ(stored(1), 3);

    // The word in lower case is an ordinary name.
    boxes.clear();
    dialog->NameCombo->setCurrentIndex(1);
    boxes.answer(mrOk);
    QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(stored(2), 0);
    // The combo is refreshed after a deletion, without reopening the dialog.
    EXPECT_EQ(names(*dialog), QStringList{"Grundinställning extra"});
}

TEST_F(NyckGrpPickTest, DeletingAsksAndCancelKeepsTheGroup)
{
    group(3, 5, 1, QStringLiteral("Bete"));
    group(3, 5, 2, QStringLiteral("Celler"));
    auto dialog = picker();
    // "Bete" is selected from the start, so both clicks concern number 1.
    boxes.answer(mrCancel);
    QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(stored(1), 3);
    boxes.answer(mrOk);
    QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(stored(1), 0);
    EXPECT_EQ(stored(2), 3);
    EXPECT_EQ(names(*dialog), QStringList{"Celler"});
    // The number just released is offered again, first in the list.
    EXPECT_EQ(dialog->FreeNumbers().first(), 1);
    // An unknown name gives -1.
    EXPECT_EQ(dialog->DeleteGroup(QStringLiteral("Finns inte")), -1);
}

} // namespace

// The other-data window driven as a user does: an animal looked up by barn number, a new
// barn number and name registered after the question, a diverse code added and removed.
#include "FlintaHerdProgramFixture.h"
#include "FlintaTestSupport.h"

#include "FlintaStartup.h"
#include "HerdDatabases.h"
#include "Main.h"
#include "Regovr.h"
#include "SqliteDb.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>

using namespace Flinta;

namespace {

// Drives the other-data window through real key presses, clicks and message box answers on a herd
// holding one animal. Each test calls open(), which starts the program, inserts cow 301 with barn
// number 31 and then opens the window from its menu item. A test types the barn number first,
// because that lookup fills the other fields and enables registering. Results are read both from
// the widgets and from the herd database.
class RegovrDialogTest : public FlintaHerdProgramFixture {
protected:
    TRegOvrDlg *open()
    {
        TMainForm &form = startWithHerd();
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED, KVKALV,"
                            " KDMJOLKPR, KDKOTTPR, BEDJUR) VALUES ('SE', 123456, 301, 2, 20, 31, 'A', '2020-01-01', 1, 1,"
                            " 0, 'Rosa')"));
        return openFromMenu<TRegOvrDlg>(form, "RegRegOvrUppgItem");
    }
    QStringList rows(const QString &sql) { return firstColumn(sql); }
};

TEST_F(RegovrDialogTest, NewBarnNumberNameAndDiverseCode)
{
    TRegOvrDlg *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->bbnRegister->isEnabled());
    EXPECT_FALSE(dialog->gbxAmko->isVisible());
    dialog->cboIdBOnr->setFocus();
    QTest::keyClicks(dialog->cboIdBOnr->lineEdit(), QStringLiteral("31"));
    EXPECT_EQ(dialog->cboIdOnr->currentText(), QStringLiteral("301"));
    EXPECT_EQ(dialog->edtBeDjur->text(), QStringLiteral("Rosa"));
    EXPECT_TRUE(dialog->rbnMjolk->isChecked());
    EXPECT_TRUE(dialog->bbnRegister->isEnabled());

    dialog->edtNyttIdBOnr->clear();
    QTest::keyClicks(dialog->edtNyttIdBOnr, QStringLiteral("77"));
    QTest::keyClicks(dialog->edtBeDjurL, QStringLiteral("Rosa av Ängen"));
    ChooseInOpenList(dialog->cboKdDiv, dialog->cboKdDiv->findText(QStringLiteral("9 Best kokort")));
    // The answer is set before the click, because the question about the new barn number comes up
    // while the click is still being handled.
    boxes.answer(mrYes);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().join(u'|').contains(QStringLiteral("Du kommer nu att ändra djurets löpnummer")));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR || ':' || BEDJURL FROM yr_harst")),
              QStringList{QStringLiteral("77:Rosa av Ängen")});
    // The new barn number and the long name share one "NA" row, and the diverse code adds "BR"
    // after it. Ordering by ID gives the order of insertion.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP FROM yr_sandcdb ORDER BY ID")),
              (QStringList{QStringLiteral("NA"), QStringLiteral("BR")}));
    EXPECT_EQ(dialog->cboIdBOnr->currentText(), QStringLiteral("77"));
    EXPECT_EQ(dialog->cboKdDiv->currentIndex(), -1);
    ASSERT_EQ(dialog->dbgBFB->rowCount(), 1);
    EXPECT_EQ(dialog->dbgBFB->item(0, 0)->text(), QStringLiteral("77"));

    // The unsent "BR" row goes with the code.
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(dialog->dbgBFB->rowCount(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP FROM yr_sandcdb ORDER BY ID")), QStringList{QStringLiteral("NA")});

    // A failed check is told and nothing is written.
    dialog->edtNyttIdBOnr->clear();
    // With the new barn number empty the check stops the registration, so the animal keeps 77 from
    // the earlier step.
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR FROM yr_harst")), QStringList{QStringLiteral("77")});
}

TEST_F(RegovrDialogTest, TheNamesTakeOnlyTheCharactersOfAName)
{
    TRegOvrDlg *dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->cboIdBOnr->setFocus();
    QTest::keyClicks(dialog->cboIdBOnr, QStringLiteral("31"));
    // Each case pairs the keys typed with the text that must remain. "a_b@c" loses the underscore
    // and the at sign and leaves "abc", while letters such as Å and Ö, digits, spaces, hyphens and
    // full stops stay in a name. The last field keeps the digits and the hyphen of "12-34x".
    const struct {
        QLineEdit *field;
        const char *typed, *kept;
    } cases[] = {{dialog->edtBeDjur, "Rosa!", "Rosa"},
                 {dialog->edtBeDjurL, "Åsa-Lill 2. <Öst>", "Åsa-Lill 2. Öst"},
                 {dialog->edtBeDjurL, "a_b@c", "abc"},
                 {dialog->edtTjcKodNrF, "12-34x", "12-34"}};
    for (const auto &c : cases) {
        c.field->setFocus();
        // Emptied first, since the lookup has already put "Rosa" in one field and the long name
        // field is used by two cases.
        c.field->clear();
        QTest::keyClicks(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.kept)) << c.typed;
    }
}

} // namespace

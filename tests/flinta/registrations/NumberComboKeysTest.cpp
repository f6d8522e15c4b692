// The typed number lists of the registration windows (barn number, ear number, code
// number, group, association) take their keys the way a window delivers them: to the
// combo box that has the focus, which hands them on to its line edit.
#include "FlintaHerdProgramFixture.h"

#include "Main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

using namespace Flinta;

namespace {

class NumberComboKeys : public FlintaHerdProgramFixture {};

TEST_F(NumberComboKeys, LettersTypedIntoTheNumberListsAreDropped)
{
    TMainForm &form = startWithHerd();
    exec(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP) VALUES (1, 'Kvigor')")); // the group list takes keys
    const struct {
        const char *open; // menu item, or the window's own opening
        const char *combo;
        const char *typed, *kept;
    } cases[] = {
        {"RegRegSinItem", "cboLopNr", "1a2b", "12"},
        {"RegRegSjukItem", "cboLopNr", "x7", "7"},
        {"RegRegVmhItem", "cboIdOnr", "4q5", "45"},
        {"RegRegVmhItem", "cboIdBOnr", "9-8", "98"},
        {"RegRegOvrUppgItem", "cboIdBOnr", "a1", "1"},
        {"RegRegInsBetAvelstjurItem", "ComboBoxKodnr", "12ab3", "123"},
        {"RegRegInsBetAvelstjurItem", "ComboBoxIdbonr", "z3", "3"},
        {"OpenRegBetGr", "ComboBoxIdonr", "5k", "5"},
        {"OpenRegBetGr", "DBComboBoxKod", "x2", "2"},
        {"OpenRegBetGr", "ComboBoxGrupp", "1 a2", "1 2"},
        {"OpenRegBetGr", "ComboBoxFor", "xSE", ""}, // an own animal's association comes from the bull
        {"OpenRegAvTjGr", "cboFor", "sxSE", "SE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.open) + " " + c.combo);
        const QString open = QString::fromLatin1(c.open);
        if (open == QLatin1String("OpenRegBetGr"))
            form.OpenRegBetGr();
        else if (open == QLatin1String("OpenRegAvTjGr"))
            form.OpenRegAvTjGr();
        else
            form.Item(open)->trigger();
        QApplication::processEvents();
        QWidget *window = form.ActiveChild();
        ASSERT_NE(window, nullptr);
        auto *combo = window->findChild<QComboBox *>(QString::fromLatin1(c.combo));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEditable());
        combo->setFocus();
        combo->setEditText(QString());
        QTest::keyClicks(combo, QString::fromLatin1(c.typed));
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.kept));
        combo->setEditText(QString());
    }
}

TEST_F(NumberComboKeys, PastedLettersStayOutOfANumberList)
{
    TMainForm &form = startWithHerd();
    form.Item(QStringLiteral("RegRegSinItem"))->trigger();
    QApplication::processEvents();
    auto *combo = form.ActiveChild()->findChild<QComboBox *>(QStringLiteral("cboLopNr"));
    ASSERT_NE(combo, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("12ab"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo->currentText(), QString());
}

} // namespace

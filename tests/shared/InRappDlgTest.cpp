// The reporter dialog driven by the keyboard: which characters make a name, its length,
// and that OK wants a name while Cancel always closes.
#include "inrapp.h"

#include "TestSupport.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sends real key and mouse events to a shown reporter dialog and reads back the name, the result
// code and the recorded message boxes. The fixture builds a new dialog and recorder for each test,
// and SetUp waits for the window before input is sent. Text goes through type(), so the field's
// own filtering of keys is what gets tested.
class InRappDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // QTest types only ASCII by itself: the Swedish letters go as key events of their own.
    void type(const QString &text)
    {
        for (const QChar ch : text) {
            // Qt's key codes for Latin-1 letters equal the upper-case character, so ö is sent as
            // key 0xD6, while the event text keeps the typed case.
            if (ch.unicode() < 128)
                QTest::keyClick(dialog.edtBeInrapp, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, dialog.edtBeInrapp, Qt::Key(ch.toUpper().unicode()), QString(ch),
                                    Qt::NoModifier);
        }
    }

    TInRappDlg dialog;
    TestSupport::MessageBoxRecorder messages;
};

TEST_F(InRappDlgTest, NameTakesLettersAndDigitsWithoutBlanksUpToTenCharacters)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Uppgiftslämnare"));
    EXPECT_EQ(dialog.gbxBeInrapp->title(), QStringLiteral("Inrapporterat av"));
    // Rejected characters do not use up the ten places: the second case types eleven characters,
    // and the last one, ö, is still kept. In the fourth case fifteen letters are cut to ten.
    const struct {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"Anna Berg", "AnnaBerg"},
        {"Åsa-Öl.äå!ö", "ÅsaÖläåö"},
        {"Per_07+x", "Per07x"},
        {"Lisbetholmqvist", "Lisbetholm"},
    };
    for (const auto &c : cases) {
        // type() adds to what the field holds, so the previous name must go first.
        dialog.edtBeInrapp->clear();
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.GetReporter(), QString::fromUtf8(c.kept)) << c.typed;
    }
    // Continues with the ten letters left by the last case; a full field must still accept
    // Backspace.
    QTest::keyClick(dialog.edtBeInrapp, Qt::Key_Backspace);
    EXPECT_EQ(dialog.GetReporter(), QStringLiteral("Lisbethol"));
    QTest::keyClick(dialog.edtBeInrapp, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(InRappDlgTest, OkWithoutNameIsRefusedAndKeepsTheDialogOpen)
{
    QTest::mouseClick(dialog.bbnOk, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).text, QStringLiteral("Uppgiftslämnare måste anges!"));
    EXPECT_EQ(messages.shown().at(0).flags, Host::MbOk | Host::MbIconQuestion);
    EXPECT_TRUE(dialog.isVisible());
    // Focus is back in the name field after the refusal, so typing can go on at once.
    EXPECT_EQ(dialog.focusWidget(), dialog.edtBeInrapp);

    // Blanks put in without the keyboard make no name either.
    dialog.edtBeInrapp->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog.bbnOk, Qt::LeftButton);
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(dialog.isVisible());

    dialog.edtBeInrapp->clear();
    type(QStringLiteral("Olle"));
    QTest::mouseClick(dialog.bbnOk, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.GetReporter(), QStringLiteral("Olle"));
    // The recorder keeps counting through the test, so an unchanged 2 shows that the accepted name
    // raised no further box.
    EXPECT_EQ(messages.shown().size(), 2);
}

TEST_F(InRappDlgTest, CancelClosesWithoutName)
{
    QTest::mouseClick(dialog.bbnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace

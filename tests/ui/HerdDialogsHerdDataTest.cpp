// The herd-data dialog: loading the herd's rows into the form, the scheme boxes and the
// association group, the close check, saving the three tables in one transaction, and
// the refusal to open for a herd missing from a register.
#include "Besupp.h"
#include "HerdDialogsTestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

using namespace HerdDialogTest;

namespace {

// milk production, milk recording, H-recording, insemination, meat production, meat scheme
constexpr std::array<bool, 6> MilkAndDravellMeatWithoutLom{true, true, false, false, true, false};

void addMember(Suite &suite, int herd)
{
    SqliteDb::exec(suite.common(),
                   QStringLiteral("UPDATE yr_medreg SET namn = ?, adress = ?, postnr = ?, telefon1 = ? WHERE idbesnr = ?"),
                   {QStringLiteral("Anna Berg"), QStringLiteral("Byvägen 3"), QStringLiteral("12345"),
                    QStringLiteral("0701-23"), herd});
    SqliteDb::exec(suite.common(), QStringLiteral("UPDATE yr_besreg SET bebesnamn = ? WHERE idbesnr = ?"),
                   {QStringLiteral("Norrgården"), herd});
}

// The saved values of the herd as one line:
// "besreg idfornr name | medreg idfornr kontroll semin kottkon namn postnr telefon1 | besjourn kdmjolkpr kdkottpr hkontr 'idpnr'".
QString savedRows(Suite &suite, int herd)
{
    const QVariantList h{herd};
    const QString besreg = suite.commonValue(QStringLiteral("SELECT idfornr || ' ' || ifnull(bebesnamn, '-') FROM yr_besreg"
                                                            " WHERE idbesnr = ?"), h).toString();
    const QString medreg = suite.commonValue(QStringLiteral("SELECT idfornr || ' ' || kontroll || ' ' || semin || ' ' || kottkon"
                                                            " || ' ' || ifnull(namn, '-') || ' ' || ifnull(postnr, '-') || ' '"
                                                            " || ifnull(telefon1, '-') FROM yr_medreg WHERE idbesnr = ?"), h).toString();
    const QString besjourn = suite.herdValue(QStringLiteral("SELECT kdmjolkpr || ' ' || kdkottpr || ' ' || hkontr || ' '''"
                                                            " || ifnull(idpnr, '-') || '''' FROM yr_besjourn")).toString();
    return besreg + QStringLiteral(" | ") + medreg + QStringLiteral(" | ") + besjourn;
}

} // namespace

TEST(HerdDialogsHerdData, LoadsTheHerdAndSavesTheForm)
{
    Suite suite;
    suite.addHerd(7, 1234, MilkAndDravellMeatWithoutLom);
    addMember(suite, 1234);
    TBesUppDlg d(suite.db());
    ASSERT_TRUE(d.HerdFound()) << suite.boxes.texts().join('\n').toStdString();
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Besättningsuppgifter"));
    EXPECT_TRUE(d.chkKdMjolkPr->isChecked());
    EXPECT_TRUE(d.chkKontroll->isChecked());
    EXPECT_TRUE(d.chkKdKottPr->isChecked());
    EXPECT_FALSE(d.chkKottKon->isChecked() || d.chkHKontr->isChecked() || d.chkSemin->isChecked());
    EXPECT_TRUE(d.gbxIdFor->isVisible());
    EXPECT_EQ(d.EditIdFor->text(), QStringLiteral("7"));
    EXPECT_EQ(d.edtBeBesNamn->text(), QStringLiteral("Norrgården"));
    EXPECT_EQ(d.edtBesNr->text(), QStringLiteral("SE-001234"));
    EXPECT_FALSE(d.edtBesNr->isEnabled());
    EXPECT_EQ(d.edtNamn->text(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(d.edtAdress->text(), QStringLiteral("Byvägen 3"));

    // Checking "H-kontroll" while "Dravell" is checked unchecks "Dravell".
    QTest::mouseClick(d.chkHKontr, Qt::LeftButton);
    EXPECT_FALSE(d.chkKontroll->isChecked());
    QTest::mouseClick(d.chkKottKon, Qt::LeftButton);
    // The number fields drop the keys they do not take.
    retype(d.edtNamn, QStringLiteral("Per Ek"));
    retype(d.edtPostNr, QStringLiteral("1a23 45"));
    EXPECT_EQ(d.edtPostNr->text(), QStringLiteral("123 45"));
    retype(d.edtTelefon1, QStringLiteral("+46-70 x1"));
    EXPECT_EQ(d.edtTelefon1->text(), QStringLiteral("+46-70 1"));
    retype(d.EditIdFor, QStringLiteral("1b2"));
    EXPECT_EQ(d.GetIdFor(), 12);
    d.MaskEditIdPnr->setFocus();
    QTest::keyClick(d.MaskEditIdPnr, Qt::Key_Home);
    QTest::keyClicks(d.MaskEditIdPnr, QStringLiteral("550101123"));

    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(suite.boxes.shown().isEmpty()) << suite.boxes.texts().join('\n').toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(savedRows(suite, 1234),
              QStringLiteral("12 Norrgården | 12 0 0 1 Per Ek 123 45 +46-70 1 | 1 1 1 '550101-123 '"));
    // The caller reads the saved numbers from the herd register's row.
    EXPECT_EQ(d.uteBesReg.fieldByName(QStringLiteral("IDFORNR")).asInteger(), 12);
    EXPECT_EQ(d.uteBesReg.fieldByName(QStringLiteral("IDBESNR")).asInteger(), 1234);
}

TEST(HerdDialogsHerdData, SchemesFollowTheRulesAndTheHiddenAssociationIsSaved)
{
    Suite suite;
    suite.addHerd(7, 1234, {true, false, true, false, false, false});
    // Of several milk schemes stored true, "Dravell" is loaded after "H-kontroll" and wins.
    SqliteDb::exec(suite.common(), QStringLiteral("UPDATE yr_medreg SET kontroll = 1 WHERE idbesnr = 1234"));
    TBesUppDlg d(suite.db());
    ASSERT_TRUE(d.HerdFound());
    d.show();
    EXPECT_TRUE(d.chkKontroll->isChecked());
    EXPECT_FALSE(d.chkHKontr->isChecked());
    EXPECT_TRUE(d.gbxIdFor->isVisible());
    EXPECT_FALSE(d.chkKottKon->isEnabled());

    // With the association cleared, a checked scheme needs one.
    retype(d.EditIdFor, QString());
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_EQ(suite.boxes.texts(), QStringList{QStringLiteral("Föreningsnummer måste anges!")});
    EXPECT_EQ(suite.boxes.shown()[0].flags, Host::MbOk | Host::MbIconError);
    EXPECT_TRUE(d.isVisible());
    retype(d.EditIdFor, QStringLiteral("00"));
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_EQ(suite.boxes.shown().size(), 2);
    EXPECT_TRUE(d.isVisible());

    // Unchecking "Mjölkproduktion" unchecks the milk schemes and hides the group unless
    // "Lom" needs it.
    retype(d.EditIdFor, QStringLiteral("9"));
    QTest::mouseClick(d.chkKdKottPr, Qt::LeftButton);
    QTest::mouseClick(d.chkKottKon, Qt::LeftButton);
    QTest::mouseClick(d.chkKdMjolkPr, Qt::LeftButton);
    EXPECT_FALSE(d.chkKontroll->isChecked() || d.chkHKontr->isChecked() || d.chkSemin->isChecked());
    EXPECT_FALSE(d.chkKontroll->isEnabled());
    EXPECT_TRUE(d.gbxIdFor->isVisible());
    QTest::mouseClick(d.chkKottKon, Qt::LeftButton);
    EXPECT_FALSE(d.gbxIdFor->isVisible());

    // Saving with no scheme stores the number still in the hidden edit.
    suite.boxes.clear();
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(suite.boxes.shown().isEmpty()) << suite.boxes.texts().join('\n').toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(savedRows(suite, 1234), QStringLiteral("9 - | 9 0 0 0 - - - | 0 1 0 '      -    '"));
}

TEST(HerdDialogsHerdData, SaveWritesTheThreeTablesInOneTransaction)
{
    Suite suite;
    suite.addHerd(7, 1234, MilkAndDravellMeatWithoutLom);
    addMember(suite, 1234);
    const QString before = savedRows(suite, 1234);
    // The herd journal refuses the update: the two register rows must not change either.
    SqliteDb::exec(suite.installation.db->HerdConnection(),
                   QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON yr_besjourn BEGIN SELECT RAISE(ABORT, 'nej'); END"));
    TBesUppDlg d(suite.db());
    ASSERT_TRUE(d.HerdFound());
    d.show();
    retype(d.EditIdFor, QStringLiteral("8"));
    retype(d.edtBeBesNamn, QStringLiteral("Södergården"));
    retype(d.edtNamn, QStringLiteral("Per Ek"));
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    ASSERT_EQ(suite.boxes.shown().size(), 1);
    EXPECT_TRUE(suite.boxes.shown()[0].text.startsWith(QStringLiteral("Besättningsuppgifterna kunde inte sparas!")));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(savedRows(suite, 1234), before);
    EXPECT_FALSE(SqliteDb::inTransaction(suite.installation.db->HerdConnection()));

    // The entries stay on the form: once the journal takes updates again, OK saves them
    // (the member row is found although its association number was posted and rolled back).
    SqliteDb::exec(suite.installation.db->HerdConnection(), QStringLiteral("DROP TRIGGER refuse"));
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_EQ(suite.boxes.shown().size(), 1) << suite.boxes.texts().join('\n').toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(savedRows(suite, 1234),
              QStringLiteral("8 Södergården | 8 1 0 0 Per Ek 12345 0701-23 | 1 1 0 '      -    '"));
}

TEST(HerdDialogsHerdData, CancelSavesNothing)
{
    Suite suite;
    suite.addHerd(7, 1234, MilkAndDravellMeatWithoutLom);
    const QString before = savedRows(suite, 1234);
    TBesUppDlg d(suite.db());
    d.show();
    retype(d.edtNamn, QStringLiteral("Per Ek"));
    QTest::mouseClick(d.chkKdMjolkPr, Qt::LeftButton);
    QTest::mouseClick(d.Buttons.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(savedRows(suite, 1234), before);
}

TEST(HerdDialogsHerdData, RefusesToOpenForAHerdMissingFromARegister)
{
    struct Case {
        const char *name;
        const char *remove; // statement on the common database
        QStringList messages;
    };
    const QList<Case> cases = {
        {"herd register", "DELETE FROM yr_besreg WHERE idbesnr = 1234",
         {QStringLiteral("Besättningen saknas i beättningsregistret!")}},
        {"member register", "DELETE FROM yr_medreg WHERE idbesnr = 1234",
         {QStringLiteral("Besättningen saknas i medlemsregistret!")}},
        {"both", "DELETE FROM yr_besreg WHERE idbesnr = 1234; DELETE FROM yr_medreg WHERE idbesnr = 1234",
         {QStringLiteral("Besättningen saknas i beättningsregistret!"),
          QStringLiteral("Besättningen saknas i medlemsregistret!")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Suite suite;
        // Another herd whose rows a save must never touch.
        suite.addHerd(5, 555, MilkAndDravellMeatWithoutLom);
        addMember(suite, 555);
        suite.addHerd(7, 1234, MilkAndDravellMeatWithoutLom);
        for (const QString &statement : QString::fromLatin1(c.remove).split(QLatin1Char(';')))
            SqliteDb::exec(suite.common(), statement);
        const QString other = savedRows(suite, 555);
        TBesUppDlg d(suite.db());
        EXPECT_EQ(suite.boxes.texts(), c.messages);
        for (const auto &box : suite.boxes.shown()) EXPECT_EQ(box.flags, Host::MbOk | Host::MbIconError);
        EXPECT_FALSE(d.HerdFound());
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(savedRows(suite, 555), other);
    }
}

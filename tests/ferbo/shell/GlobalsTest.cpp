// Ferbo's settings object on a fixture installation: ferbo.ini, the current herd, the
// herd's web-service login and the store of sent files.
#include "FerboTestSupport.h"

#include "IniFile.h"
#include "Scrambler.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace FerboTest;
using HerdTest::value;

namespace {

// Each test gets an installation of its own. The reference g is bound from inst, so inst has to
// stay declared before it: members are initialised in declaration order.
class FerboGlobals : public ::testing::Test {
protected:
    FerboInstallation inst;
    Ferbo::TGlobals &g = *inst.globals;
};

TEST_F(FerboGlobals, SettingsOfAnEmptyIniAndTheirCleanUp)
{
    // The fixture has already built g when these lines are written, so the test has to call
    // ReadSettings itself for them to be seen.
    IniFile ini(g.IniFileName());
    ini.WriteString(QStringLiteral("Sökvägar"), QStringLiteral("KommURL"), QStringLiteral("gammal"));
    ini.WriteString(QStringLiteral("Import"), QStringLiteral("X"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("WebService"), QStringLiteral("URL"), QStringLiteral("HTTP://tavo.tornlid.se/vorkservice.asmx"));
    ASSERT_TRUE(g.ReadSettings());
    EXPECT_FALSE(g.ScalerActive);
    EXPECT_EQ(g.ScalerPercent, 100);
    EXPECT_EQ(g.KommProg, 0);
    EXPECT_EQ(g.WebVorkURL, inst.tavo->GetWebVorkURL());
    // The former address of the service moves to the current one, in the file too.
    EXPECT_EQ(g.WebServiceURL, inst.tavo->GetWebServiceURL());
    EXPECT_EQ(ini.ReadString(QStringLiteral("WebService"), QStringLiteral("URL"), QString()), inst.tavo->GetWebServiceURL());
    EXPECT_EQ(g.WebServiceFunction, 730);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Sökvägar"), QStringLiteral("KommURL")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Import")));
    EXPECT_EQ(g.ReportFile, g.DataPath() + QStringLiteral("/RPFIL.RPT"));

    // No ReadSettings is called on the second object: it reads the settings while it is
    // constructed, so 731 can only have reached it through the file.
    g.WebServiceFunction = 731;
    ASSERT_TRUE(g.WriteSettings());
    Ferbo::TGlobals again(*inst.db, *inst.tavo);
    EXPECT_EQ(again.WebServiceFunction, 731);

    // The last argument is the default and comes back only while the key is missing. After false
    // is written, the same call with default true must give false.
    EXPECT_TRUE(g.ReadIniBool(QStringLiteral("Registrera"), QStringLiteral("VisaFaderSaknasDlg"), true));
    g.WriteIniBool(QStringLiteral("Registrera"), QStringLiteral("VisaFaderSaknasDlg"), false);
    EXPECT_FALSE(g.ReadIniBool(QStringLiteral("Registrera"), QStringLiteral("VisaFaderSaknasDlg"), true));
}

TEST_F(FerboGlobals, HerdTextsAndSelection)
{
    EXPECT_EQ(g.HerdText(), QString());
    EXPECT_FALSE(g.SelectHerd(QStringLiteral("12345"), false)); // not registered yet
    EXPECT_EQ(g.Herd, QString());
    // The herd number is kept as typed, 12345, while the texts made from it are padded to six
    // digits: SE-012345 for display and SE012345 for the database and folder.
    inst.openHerd();
    EXPECT_EQ(g.Association, QStringLiteral("7"));
    EXPECT_EQ(g.Herd, QStringLiteral("12345"));
    EXPECT_EQ(g.HerdText(), QStringLiteral("SE-012345"));
    EXPECT_EQ(g.HerdDbName(), QStringLiteral("SE012345"));
    EXPECT_EQ(g.HerdPath(), g.DataPath() + QStringLiteral("/SE012345"));
    EXPECT_TRUE(inst.db->HerdDbConnected());

    // Unknown herds and texts that are no herd number leave the current herd alone.
    for (const char *other : {"54321", "12345 OR 1=1", "x", ""}) {
        // "12345 OR 1=1" begins with the number of the current herd, so a check of the leading
        // digits alone would let it through. The whole text has to be a number.
        EXPECT_FALSE(g.SelectHerd(QString::fromLatin1(other), false)) << other;
        EXPECT_EQ(g.Herd, QStringLiteral("12345"));
    }

    // The row is changed behind the object's back, after the herd was selected. HerdName therefore
    // has to fetch the name from the common database and not from a copy taken at selection.
    inst.exec(inst.common(), QStringLiteral("UPDATE yr_besreg SET bebesnamn = ? WHERE idbesnr = ?"),
              {QStringLiteral("Norrgården"), kHerd});
    EXPECT_EQ(g.HerdName(), QStringLiteral("Norrgården"));
    EXPECT_FALSE(g.GetMottReg());
    g.SetMottReg(true);
    EXPECT_TRUE(g.GetMottReg());
    // Herd is still 12345 here. The lookups go by association and herd together, so 8/12345 finds
    // nothing and gives an empty name and false, although the flag was just set for 7/12345.
    g.Association = QStringLiteral("8"); // another association's herd has no row
    EXPECT_EQ(g.HerdName(), QString());
    EXPECT_FALSE(g.GetMottReg());
}

TEST_F(FerboGlobals, WebServiceLoginRoundTrip)
{
    inst.openHerd();
    const QString key = inst.tavo->GetScramblerKey();
    g.WebServiceUser = QStringLiteral("0712345");
    g.WebServicePassword = QStringLiteral("hemligt-lösen");
    g.WriteWebServiceLogin();
    // The column is read past the object to see what really lies in the table: a scrambled text
    // that gives the user back only when it is unscrambled with the same key.
    const QString stored = value(inst.common(), QStringLiteral("SELECT idanv FROM yr_besreg WHERE idbesnr = ?"), {kHerd}).toString();
    EXPECT_NE(stored, QStringLiteral("0712345"));
    EXPECT_EQ(ScrambleText(QStringLiteral("D"), stored, key), QStringLiteral("0712345"));
    // Both fields are emptied first, so that what they hold after the read can only come from the
    // database.
    g.WebServiceUser.clear();
    g.WebServicePassword.clear();
    g.ReadWebServiceLogin();
    EXPECT_EQ(g.WebServiceUser, QStringLiteral("0712345"));
    EXPECT_EQ(g.WebServicePassword, QStringLiteral("hemligt-lösen"));

    // A user stored with a blank inside comes back without it and is stored so.
    inst.exec(inst.common(), QStringLiteral("UPDATE yr_besreg SET idanv = ? WHERE idbesnr = ?"),
              {ScrambleText(QStringLiteral("E"), QStringLiteral("07 12345"), key), kHerd});
    g.ReadWebServiceLogin();
    EXPECT_EQ(g.WebServiceUser, QStringLiteral("0712345"));
    const QString rewritten = value(inst.common(), QStringLiteral("SELECT idanv FROM yr_besreg WHERE idbesnr = ?"), {kHerd}).toString();
    EXPECT_EQ(ScrambleText(QStringLiteral("D"), rewritten, key), QStringLiteral("0712345"));
    // Nothing of the login reaches ferbo.ini.
    ASSERT_TRUE(g.WriteSettings());
    // Only the part of the password before the ö is searched for, so the match does not depend on
    // how that letter would be encoded in the file.
    EXPECT_FALSE(QString::fromLatin1(TestSupport::readFile(g.IniFileName())).contains(QStringLiteral("hemligt")));
}

TEST_F(FerboGlobals, StoreSendingFileKeepsTheNewest99)
{
    inst.openHerd();
    ASSERT_TRUE(g.StoreSendingFile(5, QStringLiteral("första")));
    g.StoreSendingReply(5, QStringLiteral("Mottaget"));
    // Number 5 is stored a second time. Its text is replaced but the reply in textret stays, so
    // storing again must update the row and not delete and insert it. The quotes have to survive
    // as part of the text.
    ASSERT_TRUE(g.StoreSendingFile(5, QStringLiteral("andra 'text'")));
    EXPECT_EQ(g.SendingFileText(5), QStringLiteral("andra 'text'"));
    EXPECT_EQ(value(inst.herd(), QStringLiteral("SELECT textret FROM yr_sandfil WHERE idsandnr = 5")).toString(),
              QStringLiteral("Mottaget"));
    EXPECT_EQ(g.SendingFileText(6), QString());

    // Number 5 exists already and is overwritten, so the 99 calls end with 99 rows and not 100.
    for (int n = 1; n <= 99; ++n) ASSERT_TRUE(g.StoreSendingFile(n, QStringLiteral("text %1").arg(n)));
    EXPECT_EQ(value(inst.herd(), QStringLiteral("SELECT COUNT(*) FROM yr_sandfil")).toInt(), 99);
    // One more than the limit: 1 goes, and 2 to 100 remain, which is 99 rows again.
    ASSERT_TRUE(g.StoreSendingFile(100, QStringLiteral("text 100")));
    EXPECT_EQ(value(inst.herd(), QStringLiteral("SELECT COUNT(*) FROM yr_sandfil")).toInt(), 99);
    EXPECT_EQ(g.SendingFileText(1), QString());
    EXPECT_EQ(g.SendingFileText(2), QStringLiteral("text 2"));
    EXPECT_EQ(g.SendingFileText(100), QStringLiteral("text 100"));

    // A sending older than the kept ones, stored again, stays until a newer one is stored.
    ASSERT_TRUE(g.StoreSendingFile(1, QStringLiteral("text 1 igen")));
    EXPECT_EQ(g.SendingFileText(1), QStringLiteral("text 1 igen"));
    // Age goes by the sending number, not by the time of storing: 1 was written just before 101,
    // yet it is dropped as the oldest.
    ASSERT_TRUE(g.StoreSendingFile(101, QStringLiteral("text 101")));
    EXPECT_EQ(g.SendingFileText(1), QString());
    EXPECT_EQ(value(inst.herd(), QStringLiteral("SELECT COUNT(*) FROM yr_sandfil")).toInt(), 99);
}

class MoveSendingFiles : public FerboGlobals {
protected:
    // The herd has to be open before any path is asked for, since HerdPath and OldSendingFileName
    // are built from the current herd.
    void SetUp() override
    {
        inst.openHerd();
        ASSERT_TRUE(QDir().mkpath(g.HerdPath()));
        // The literal is split after \xF6 because a hex escape takes all hex digits that follow,
        // and the d and e of "delse" would be swallowed.
        m_three = TestSupport::writeFile(g.OldSendingFileName(3), "0123 F\xF6" "delse\r\nrad 2\r\n");
        // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
        // file shows which of the two the move decodes with.
        m_seven = TestSupport::writeFile(g.OldSendingFileName(7), "sista \x80");
    }
    QString m_three, m_seven;
};

TEST_F(MoveSendingFiles, StoredAndDeleted)
{
    // The old name is the herd number followed by the sending number in four digits: 12345 and
    // 0003.
    EXPECT_EQ(m_three, g.HerdPath() + QStringLiteral("/123450003.cdb"));
    ASSERT_TRUE(g.MoveSendingFilesToDb());
    EXPECT_EQ(g.SendingFileText(3), QStringLiteral("0123 Födelse\r\nrad 2\r\n"));
    EXPECT_EQ(g.SendingFileText(7), QStringLiteral("sista €"));
    EXPECT_FALSE(QFile::exists(m_three));
    EXPECT_FALSE(QFile::exists(m_seven));

    // Once the store has rows, files that turn up again are only deleted.
    TestSupport::writeFile(g.OldSendingFileName(9), "sent tidigare");
    // The call still reports success, and number 9 is not taken into the store: rows already there
    // mean that the move has been done.
    ASSERT_TRUE(g.MoveSendingFilesToDb());
    EXPECT_FALSE(QFile::exists(g.OldSendingFileName(9)));
    EXPECT_EQ(g.SendingFileText(9), QString());
}

TEST_F(MoveSendingFiles, AFailedMoveStoresNothingAndKeepsTheFiles)
{
    // The store gives up the whole transaction at file 7.
    inst.exec(inst.herd(), QStringLiteral("CREATE TRIGGER stop_seven BEFORE INSERT ON yr_sandfil WHEN NEW.idsandnr = 7 "
                                          "BEGIN SELECT RAISE(ROLLBACK, 'stopp'); END"));
    // RAISE(ROLLBACK) makes SQLite end the transaction by itself, so a row stored before number 7
    // is lost too. The files may therefore be deleted only when all of them are stored.
    EXPECT_FALSE(g.MoveSendingFilesToDb());
    EXPECT_EQ(value(inst.herd(), QStringLiteral("SELECT COUNT(*) FROM yr_sandfil")).toInt(), 0);
    EXPECT_TRUE(QFile::exists(m_three));
    EXPECT_TRUE(QFile::exists(m_seven));
    // The failed move must not leave the connection inside a transaction.
    EXPECT_FALSE(SqliteDb::inTransaction(inst.herd()));
}

} // namespace

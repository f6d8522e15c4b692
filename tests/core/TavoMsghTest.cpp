/*
 * Checks how a message handler takes its settings from two ini files: tavoinst.ini in the program
 * folder, which leads to the data folder, and tavo.ini in that data folder. The tests write the
 * files first and then construct a handler, since construction reads the settings, makes the
 * folders and leaves any failure in ErrorText. Home, program and data folders are temporary, so no
 * test sees the files of another. The last test sets apart what is fixed at construction from what
 * is read again at each call.
 */
#include "IniFile.h"
#include "TavoMsgh.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::writeFile;

namespace {

// A program folder and a home folder of the test's own, so that the default data folder
// (under the home's test-mode data location) is fresh for every test.
class TavoMsghTest : public ::testing::Test {
protected:
    // The environment variable and the program folder override belong to the whole process, so
    // both must be in place before a test constructs its first handler.
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
    }
    // Undoes both settings, since later tests in the same process would otherwise point at folders
    // that are deleted with this fixture.
    void TearDown() override
    {
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
    }

    QString instIni() const { return m_program.filePath(QStringLiteral("tavoinst.ini")); }
    QString dataFolder() const { return m_data.path(); }
    // tavoinst.ini with the data folder of the test and the given further lines.
    void writeInstIni(const QByteArray &extra = QByteArray())
    {
        // The section name is written in the single-byte Latin-1 form, where F6 is ö and E4 is ä,
        // not in UTF-8. The escapes end where they should because the k and g after them are no
        // hex digits.
        writeFile(instIni(), "[S\xF6kv\xE4gar]\r\nData=" + dataFolder().toLocal8Bit() + "\r\n" + extra);
    }
    // The handler finds this file only when tavoinst.ini names the same data folder, so
    // writeInstIni or a like file has to go with it.
    void writeCommonIni(const QByteArray &bytes) { writeFile(dataFolder() + QStringLiteral("/tavo.ini"), bytes); }

    QTemporaryDir m_home;
    QTemporaryDir m_program;
    QTemporaryDir m_data;
    QByteArray m_oldHome;
};

TEST_F(TavoMsghTest, DefaultsWithNeitherFile)
{
    TZelTaVoMsgHandler handler;
    EXPECT_EQ(handler.ErrorText, QString());

    const QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Stops the test if the changed HOME did not take hold, as all paths below would then lie in
    // the real user's data folder.
    ASSERT_TRUE(appData.startsWith(m_home.path()));
    const QString data = appData + QStringLiteral("/tornlid/tavo");
    // The program folder is given with a closing slash, while the data folder and those derived
    // from it have none.
    EXPECT_EQ(handler.GetProgramFolder(), m_program.path() + u'/');
    EXPECT_EQ(handler.InstIniFileName, m_program.path() + QStringLiteral("/tavoinst.ini"));
    EXPECT_EQ(handler.GetDataFolder(), data);
    EXPECT_EQ(handler.CommonIniFileName, data + QStringLiteral("/tavo.ini"));
    EXPECT_EQ(handler.GetCommDataFolder(), data);
    EXPECT_EQ(handler.GetBackupFolder(), data + QStringLiteral("/backup"));
    EXPECT_EQ(handler.GetBackupServiceFolder(), appData + QStringLiteral("/tornlid/backupservice"));
    EXPECT_EQ(handler.GetBackupServiceLocalFolder(), data + QStringLiteral("/backupservice"));
    EXPECT_EQ(handler.GetHarpaFolder(), QStringLiteral("/opt/tornlid/harpa"));
    // Construction itself makes the data and backup folders; nothing in the test has created them.
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/backup")).isDir());

    EXPECT_FALSE(handler.SkipAutoBackup);
    EXPECT_FALSE(handler.SkipLabelCheck);
    EXPECT_FALSE(handler.MessagesDisabled);
    EXPECT_FALSE(handler.LogActive);
    EXPECT_EQ(handler.LogFilePath, QString());
    EXPECT_EQ(handler.AutoBackupMaxGenerations, 30);
    EXPECT_EQ(handler.MessageTimeout, 10);
    EXPECT_EQ(handler.CloseAppTimeout, 200);
    EXPECT_EQ(handler.CloseAllAppTimeout, 1000);
    EXPECT_EQ(handler.CloseAllMDITimeout, 1000);
    // The default host is a server instance and not a path, so the database folder falls back to
    // databases under the data folder.
    EXPECT_EQ(handler.DBHostName, QStringLiteral("(local)\\TAVO"));
    EXPECT_EQ(handler.GetDatabaseFolder(), data + QStringLiteral("/databases"));
    EXPECT_EQ(handler.AppId, apAll);

    EXPECT_TRUE(handler.GetBackupServiceEnabled());
    EXPECT_EQ(handler.GetDbUserName(), QStringLiteral("sa"));
    EXPECT_EQ(handler.GetDbPassword(), QString());
    EXPECT_EQ(handler.ReadCommonIni(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), QStringLiteral("-")),
              QStringLiteral("-"));
    EXPECT_FALSE(QFile::exists(handler.CommonIniFileName)); // reading creates nothing
}

TEST_F(TavoMsghTest, ConfiguredValuesFollowTheSwitchAndNumberRules)
{
    // Switches are on only for the value 1: Param1=1 gives SkipAutoBackup, while Param2=yes leaves
    // SkipLabelCheck off. DisableMessages=yes in the other file is likewise off.
    writeFile(instIni(),
              "[Special]\r\nParam1=1\r\nParam2=yes\r\n"
              "[S\xF6kv\xE4gar]\r\n"
              "Data=" + dataFolder().toLocal8Bit() + "/\r\n"
              "KommData=" + dataFolder().toLocal8Bit() + "/komm\r\n"
              "Backup=" + dataFolder().toLocal8Bit() + "/s\xE4kerhet\r\n"
              "Harpa=/usr/lib/harpa\r\n"
              "[Databas]\r\nDbUserName=tavo\r\nDbPassword=hemligt\r\n");
    // An empty number and one that is no number both give the default, here 30 generations and a
    // timeout of 10, without an error; 250 is taken as it stands.
    writeFile(dataFolder() + QStringLiteral("/tavo.ini"),
              "[Debug]\r\nDisableMessages=yes\r\nLogFilePath=/var/log/tavo\r\nActive=1\r\n"
              "[Settings]\r\nAutoBackupMaxGenerations=\r\nMessageTimeout=abc\r\nCloseAppTimeout=250\r\n"
              "DBHostName=/srv/tavo-db\r\nBackupService=0\r\n");
    TZelTaVoMsgHandler handler;
    ASSERT_EQ(handler.ErrorText, QString());

    EXPECT_TRUE(handler.SkipAutoBackup);
    EXPECT_FALSE(handler.SkipLabelCheck);
    EXPECT_FALSE(handler.MessagesDisabled);
    EXPECT_TRUE(handler.LogActive);
    EXPECT_EQ(handler.LogFilePath, QStringLiteral("/var/log/tavo"));
    EXPECT_EQ(handler.AutoBackupMaxGenerations, 30);
    EXPECT_EQ(handler.MessageTimeout, 10);
    EXPECT_EQ(handler.CloseAppTimeout, 250);
    EXPECT_EQ(handler.DBHostName, QStringLiteral("/srv/tavo-db"));
    // A host name that is an absolute path is itself the database folder.
    EXPECT_EQ(handler.GetDatabaseFolder(), QStringLiteral("/srv/tavo-db"));
    EXPECT_FALSE(handler.GetBackupServiceEnabled());

    // The closing slash of the Data setting is kept, and file names are added with a slash of
    // their own, which gives the double slash in the next path.
    EXPECT_EQ(handler.GetDataFolder(), dataFolder() + u'/');
    EXPECT_EQ(handler.CommonIniFileName, dataFolder() + QStringLiteral("//tavo.ini"));
    EXPECT_EQ(handler.GetHarpaFolder(), QStringLiteral("/usr/lib/harpa"));
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/komm")).isDir());
    // The folder name was written with the byte E4 and must come out on disk as a proper ä, so the
    // Latin-1 reading covers values as well as section names.
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/säkerhet")).isDir());
    EXPECT_EQ(handler.GetDbUserName(), QStringLiteral("tavo"));
    EXPECT_EQ(handler.GetDbPassword(), QStringLiteral("hemligt"));

    // SERVER\TAVO names a server and no folder, so the databases lie under the data folder again.
    // The double slash comes from the unchanged tavoinst.ini.
    writeCommonIni("[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nDBHostName=SERVER\\TAVO\r\n");
    TZelTaVoMsgHandler second;
    EXPECT_TRUE(second.MessagesDisabled);
    EXPECT_EQ(second.GetDatabaseFolder(), dataFolder() + QStringLiteral("//databases"));
}

// Each failure names the file that could not be read, and construction stops there.
TEST_F(TavoMsghTest, ErrorTextNamesTheFileThatFailed)
{
    // A folder setting that is present but empty is a failure, unlike a missing one, which takes
    // its default.
    writeInstIni("KommData=\r\n");
    writeCommonIni("[Settings]\r\nMessageTimeout=50\r\n");
    {
        TZelTaVoMsgHandler handler;
        EXPECT_EQ(handler.ErrorText, QStringLiteral("Fel vid läsning av ") + m_program.path()
                                         + QStringLiteral("/tavoinst.ini"));
        // tavo.ini is never reached: its name is still empty, and the timeout is the default 10,
        // not the 50 written above.
        EXPECT_EQ(handler.CommonIniFileName, QString());
        EXPECT_EQ(handler.MessageTimeout, 10);
    }

    writeInstIni("Backup=\r\n");
    EXPECT_EQ(TZelTaVoMsgHandler().ErrorText, QStringLiteral("Fel vid läsning av ") + instIni());

    QFile::remove(instIni());
    // A folder in place of the file exists but cannot be read as one. Unlike removed permissions,
    // this also fails for the root user.
    QDir(m_program.path()).mkdir(QStringLiteral("tavoinst.ini")); // present, but unreadable
    EXPECT_EQ(TZelTaVoMsgHandler().ErrorText, QStringLiteral("Fel vid läsning av ") + instIni());
    QDir(m_program.path()).rmdir(QStringLiteral("tavoinst.ini"));

    writeInstIni();
    const QString commonIni = dataFolder() + QStringLiteral("/tavo.ini");
    QFile::remove(commonIni);
    QDir(dataFolder()).mkdir(QStringLiteral("tavo.ini"));
    // With tavoinst.ini in order again, construction gets as far as the second file, so the error
    // names tavo.ini and the first name is already filled in.
    TZelTaVoMsgHandler handler;
    EXPECT_EQ(handler.ErrorText, QStringLiteral("Fel vid läsning av ") + commonIni);
    EXPECT_EQ(handler.InstIniFileName, instIni());
}

// A folder setting with a control character or a relative name is refused before
// anything is made from it, with a text that names the setting; nothing lands in the
// folder the program was started from.
TEST_F(TavoMsghTest, FolderSettingsWithControlCharactersOrRelativeNamesAreRefused)
{
    // An empty folder becomes the current one, so that a folder wrongly made from a relative
    // setting such as tavo/data would show up in it.
    QTemporaryDir startFolder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startFolder.path()));
    struct Case { QByteArray lines; const char *setting; const char *reason; };
    const QByteArray data = dataFolder().toLocal8Bit();
    // The length 2 is needed for the first case: without it the array would end at the zero byte
    // and the control character would be lost. In each case the settings before the refused one
    // are valid, so the text must name the right one.
    const Case cases[] = {
        {"Data=" + data + QByteArray("\0x", 2) + "\r\n", "[S\u00f6kv\u00e4gar] Data", "styrtecken"},
        {"Data=" + data + "\r\nKommData=" + data + "/komm\tdata\r\n", "[S\u00f6kv\u00e4gar] KommData", "styrtecken"},
        {"Data=tavo/data\r\n", "[S\u00f6kv\u00e4gar] Data", "ingen fullst\u00e4ndig s\u00f6kv\u00e4g"},
        {"Data=" + data + "\r\nBackup=backup\r\n", "[S\u00f6kv\u00e4gar] Backup", "ingen fullst\u00e4ndig"},
        {"Data=" + data + "\r\nBackupService=" + data + "/bs\x01\r\n", "[S\u00f6kv\u00e4gar] BackupService", "styrtecken"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        writeFile(instIni(), "[S\xF6kv\xE4gar]\r\n" + c.lines);
        // The second start meets whatever the first left on disk, and must be refused just the
        // same.
        for (int start = 0; start < 2; ++start) {
            TZelTaVoMsgHandler handler;
            EXPECT_TRUE(handler.ErrorText.contains(QString::fromUtf8(c.setting))) << handler.ErrorText.toStdString();
            EXPECT_TRUE(handler.ErrorText.contains(QString::fromUtf8(c.reason))) << handler.ErrorText.toStdString();
            EXPECT_TRUE(handler.ErrorText.contains(QStringLiteral("tavoinst.ini")));
        }
        EXPECT_TRUE(QDir(startFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
    // The database folder of tavo.ini is held to the same rule.
    writeInstIni();
    // Here tavoinst.ini is valid, so the refusal can only come from tavo.ini, and the text names
    // the section and key of that file.
    writeCommonIni("[Settings]\r\nDBHostName=" + dataFolder().toLocal8Bit() + "/db\x07\r\n");
    EXPECT_TRUE(TZelTaVoMsgHandler().ErrorText.contains(QStringLiteral("[Settings] DBHostName")));
    EXPECT_TRUE(QDir(startFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // Goes back before startFolder is destroyed, since the process would otherwise stand in a
    // deleted folder.
    QDir::setCurrent(previous);
}

// The settings fields keep what tavo.ini said at creation; the getters and the ini access
// see every change at once, also one made by another program.
TEST_F(TavoMsghTest, FieldsReadOnceGettersReadAnew)
{
    writeInstIni();
    writeCommonIni("[Settings]\r\nMessageTimeout=20\r\n[Aktuell]\r\nBes\xE4ttning=111111\r\n");
    TZelTaVoMsgHandler handler;
    ASSERT_EQ(handler.ErrorText, QString());
    EXPECT_EQ(handler.MessageTimeout, 20);

    // A separate IniFile on the same path plays the other program; the handler is not told of its
    // writes.
    IniFile other(handler.CommonIniFileName);
    other.WriteString(QStringLiteral("Settings"), QStringLiteral("MessageTimeout"), QStringLiteral("40"));
    other.WriteString(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), QStringLiteral("222222"));
    EXPECT_EQ(handler.MessageTimeout, 20);
    // Section and key are found whatever their case, also for the letter ä, which lies outside
    // ASCII.
    EXPECT_EQ(handler.ReadCommonIni(QStringLiteral("AKTUELL"), QStringLiteral("besättning"), QString()),
              QStringLiteral("222222"));
    // Only a newly constructed handler picks up the 40.
    EXPECT_EQ(TZelTaVoMsgHandler().MessageTimeout, 40);

    handler.SetBackupServiceEnabled(false);
    EXPECT_EQ(other.ReadString(QStringLiteral("Settings"), QStringLiteral("BackupService"), QString()),
              QStringLiteral("0"));
    EXPECT_FALSE(handler.GetBackupServiceEnabled());
    handler.SetBackupServiceEnabled(true);
    EXPECT_TRUE(handler.GetBackupServiceEnabled());

    handler.WriteCommonIni(QStringLiteral("Ny"), QStringLiteral("Besättning"), QString());
    // Writing an empty value keeps the key in the file; it does not remove it.
    EXPECT_TRUE(other.ValueExists(QStringLiteral("Ny"), QStringLiteral("Besättning")));

    const QString moved = m_data.filePath(QStringLiteral("flyttad"));
    // The data folder is looked up in tavoinst.ini at each call, so the existing handler follows
    // the move without being constructed again.
    writeFile(instIni(), "[S\xF6kv\xE4gar]\r\nData=" + moved.toLocal8Bit() + "\r\n");
    EXPECT_EQ(handler.GetDataFolder(), moved);
    EXPECT_EQ(handler.ReadInstIni(QStringLiteral("sökvägar"), QStringLiteral("DATA"), QString()), moved);
}

} // namespace

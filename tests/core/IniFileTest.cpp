/*
 * Fixes the behaviour of IniFile down to the bytes on disk. The tests write a raw file, go through
 * IniFile and compare both the values returned and the file left behind, since lines that were not
 * addressed must survive unchanged. The last test runs two helper processes against one file while
 * this process reads it.
 */
#include "Errors.h"
#include "IniFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// GoogleTest makes a new fixture object for each test, so each one starts in an empty folder.
// path() only forms a name and creates nothing.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString &name = QStringLiteral("tavo.ini")) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// A file as another Windows program left it: Windows-1252, CRLF, a comment, a blank line
// between sections, and a last line without line end.
const QByteArray kSwedishFile =
    "; installation\r\n"
    "[S\xF6kv\xE4gar]\r\n"
    "Data=C:\\Tavo\\Data\r\n"
    "Rekonstruera databas = C:\\Program\\vereva.exe \r\n"
    "\r\n"
    "[Aktuell]\r\n"
    "Bes\xE4ttning=123456";

// Lookup ignores case, for Å, Ä and Ö too, and drops the blanks around key and value. The blanks
// are still there in the file after the writes.
TEST_F(IniFileTest, SwedishNamesReadAndWrittenByteExact)
{
    writeFile(path(), kSwedishFile);
    IniFile ini(path());

    EXPECT_EQ(ini.ReadString(QStringLiteral("SÖKVÄGAR"), QStringLiteral("data"), QString()),
              QStringLiteral("C:\\Tavo\\Data"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Sökvägar"), QStringLiteral("rekonstruera databas"), QString()),
              QStringLiteral("C:\\Program\\vereva.exe"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("aktuell"), QStringLiteral("BESÄTTNING"), 0), 123456);

    // A new key goes after the last entry of its section, before the blank line that separates it
    // from [Aktuell].
    ini.WriteString(QStringLiteral("sökvägar"), QStringLiteral("KommData"), QStringLiteral("D:\\Kö"));
    // Replaces the value but keeps the key as the file spells it, Besättning, and the last line
    // gets the line end it lacked.
    ini.WriteString(QStringLiteral("Aktuell"), QStringLiteral("besättning"), QStringLiteral("654321"));
    ini.WriteString(QStringLiteral("Ny"), QStringLiteral("Besättning"), QString());

    const QByteArray expected =
        "; installation\r\n"
        "[S\xF6kv\xE4gar]\r\n"
        "Data=C:\\Tavo\\Data\r\n"
        "Rekonstruera databas = C:\\Program\\vereva.exe \r\n"
        "KommData=D:\\K\xF6\r\n"
        "\r\n"
        "[Aktuell]\r\n"
        "Bes\xE4ttning=654321\r\n"
        "[Ny]\r\n"
        "Bes\xE4ttning=\r\n";
    EXPECT_EQ(readFile(path()), expected);
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("NY"), QStringLiteral("besättning")));
    // A key that is present but empty gives the empty string; the default x is for a missing key.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ny"), QStringLiteral("Besättning"), QStringLiteral("x")), QString());
}

// The same file as a Linux editor saves it, with and without the byte-order mark: read as
// UTF-8, and written back as UTF-8, never half one and half the other.
TEST_F(IniFileTest, AUtf8FileIsReadAndWrittenAsUtf8)
{
    for (const QByteArray &bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(bom.isEmpty() ? "no mark" : "byte-order mark");
        writeFile(path(), bom + QStringLiteral("[Sökvägar]\nData=/hem/Åsa/tavo\n[Aktuell]\nBesättning=123456\n").toUtf8());
        IniFile ini(path());
        EXPECT_EQ(ini.ReadString(QStringLiteral("Sökvägar"), QStringLiteral("Data"), QString()), QStringLiteral("/hem/Åsa/tavo"));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), 0), 123456);

        // Added lines end in CRLF even in this LF file, while the existing lines keep their LF.
        ini.WriteString(QStringLiteral("Sökvägar"), QStringLiteral("KommData"), QStringLiteral("/hem/Åsa/komm"));
        ini.WriteString(QStringLiteral("Övrigt"), QStringLiteral("Färg"), QStringLiteral("röd"));
        EXPECT_EQ(readFile(path()),
                  bom + QStringLiteral("[Sökvägar]\nData=/hem/Åsa/tavo\nKommData=/hem/Åsa/komm\r\n[Aktuell]\nBesättning=123456\n"
                                       "[Övrigt]\r\nFärg=röd\r\n").toUtf8());
    }
    // Windows-1252 bytes that are no UTF-8 stay Windows-1252.
    writeFile(path(), "[S\xF6kv\xE4gar]\r\nData=C:\\K\xF6\r\n");
    // The byte F6 cannot occur in valid UTF-8, so the file is taken as Windows-1252.
    EXPECT_EQ(IniFile(path()).ReadString(QStringLiteral("Sökvägar"), QStringLiteral("Data"), QString()), QStringLiteral("C:\\Kö"));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated)
{
    // The folder is missing too. Reading therefore falls back to the defaults, while the write
    // further down has nowhere to put the file and must raise.
    IniFile ini(m_dir.filePath(QStringLiteral("saknas/tavo.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("DBHostName"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("MessageTimeout"), 10), 10);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("BackupService"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Debug"), QStringLiteral("Active"), false));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Settings")).isEmpty());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Settings")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Settings"), QStringLiteral("DBHostName")));
    EXPECT_THROW(ini.WriteString(QStringLiteral("Settings"), QStringLiteral("A"), QStringLiteral("1")), TavoError);

    // Here the folder exists and a file could be made, but deleting from a missing file must not
    // create one.
    IniFile here(path());
    here.DeleteKey(QStringLiteral("Settings"), QStringLiteral("A"));
    here.EraseSection(QStringLiteral("Settings"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, SwitchesAndNumbers)
{
    // One stored text and what the three readers make of it. The defaults, true and 77, are chosen
    // so that a fallback shows.
    struct Case {
        QByteArray value;
        bool exactlyOne;   // ReadBool with default true
        bool nonZero;      // ReadBoolNonZero with default true
        int number;        // ReadInteger with default 77
    };
    // ReadBool takes only the exact text 1 as true, and an empty value is false despite the
    // default. ReadBoolNonZero is false only for 0 here. Quotes keep an inner blank: " 1" is not
    // exactly 1 for ReadBool, yet ReadInteger gives 1. 99999999999 does not fit an int, so it
    // gives 77, as do 1.5 and 0x10.
    const Case cases[] = {
        {"1", true, true, 1},
        {"0", false, false, 0},
        {"yes", false, true, 77},
        {"true", false, true, 77},
        {"2", false, true, 2},
        {"-1", false, true, -1},
        {"01", false, true, 1},
        {"\" 1\"", false, true, 1},
        {"\"1\"", true, true, 1},
        {"", false, true, 77},
        {"abc", false, true, 77},
        {"1.5", false, true, 77},
        {"0x10", false, true, 77},
        {"99999999999", false, true, 77},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        writeFile(path(), "[Debug]\r\nActive=" + c.value + "\r\n");
        IniFile ini(path());
        EXPECT_EQ(ini.ReadBool(QStringLiteral("Debug"), QStringLiteral("Active"), true), c.exactlyOne);
        EXPECT_EQ(ini.ReadBoolNonZero(QStringLiteral("Debug"), QStringLiteral("Active"), true), c.nonZero);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Debug"), QStringLiteral("Active"), 77), c.number);
    }
    // Works on the file that the last round of the loop left, so WriteBool below replaces
    // 99999999999.
    IniFile ini(path());
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Debug"), QStringLiteral("Saknas"), false));
    EXPECT_TRUE(ini.ReadBoolNonZero(QStringLiteral("Debug"), QStringLiteral("Saknas"), true));

    // True is stored as 1, the one text that ReadBool accepts as true.
    ini.WriteBool(QStringLiteral("Debug"), QStringLiteral("Active"), true);
    ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("MessageTimeout"), -25);
    EXPECT_EQ(readFile(path()), QByteArray("[Debug]\r\nActive=1\r\n[Settings]\r\nMessageTimeout=-25\r\n"));
}

TEST_F(IniFileTest, SectionsKeysCommentsAndOrder)
{
    writeFile(path(),
              "top=ignored\n"
              "[A]\n"
              "; k1=not a key\n"
              "k1 = 'quoted' \n"
              "k2=\n"
              "noequals\n"
              "K1=second\n"
              "[Tom]\n"
              "[B]\n"
              "x=1\n"
              "[a]\n"
              "k3=duplicate section\n");
    IniFile ini(path());
    // Both spellings of k1 are listed, but not the comment, the line without an equals sign or k3:
    // only the first of two sections with the same name is read.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("a")), (QStringList{"k1", "k2", "K1"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("A")), (QStringList{"k1=quoted", "k2=", "K1=second"}));
    // With a repeated key the first one wins, and the quotes around its value are dropped.
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("K1"), QString()), QStringLiteral("quoted"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("k3")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("noequals")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("k2")));
    // A heading without any keys does not count as an existing section.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Tom")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("b")));

    // Removes only the first match in any case, here the line k1, so K1=second stays.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("K1"));
    ini.EraseSection(QStringLiteral("b"));
    // Uses the empty [Tom] heading that is already there instead of adding a second one.
    ini.WriteString(QStringLiteral("Tom"), QStringLiteral("ny"), QStringLiteral("v"));
    EXPECT_EQ(readFile(path()),
              QByteArray("top=ignored\n"
                         "[A]\n"
                         "; k1=not a key\n"
                         "k2=\n"
                         "noequals\n"
                         "K1=second\n"
                         "[Tom]\n"
                         "ny=v\r\n"
                         "[a]\n"
                         "k3=duplicate section\n"));
}

// A missing file gives defaults, but one that exists and cannot be read must raise, or its
// settings would silently be taken for defaults.
TEST_F(IniFileTest, UnreadableFileAndBrokenNamesRaise)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("tavo.ini")); // exists, but no file can be read there
    IniFile dir(path());
    EXPECT_THROW(dir.ReadString(QStringLiteral("A"), QStringLiteral("b"), QString()), TavoError);
    EXPECT_THROW(dir.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")), TavoError);

    // This file does not exist yet, and a refused write must not leave one behind, which the last
    // check confirms.
    IniFile ini(path(QStringLiteral("x.ini")));
    const QString ok = QStringLiteral("ok");
    // Each of these texts would read back as something else: a line break starts a new section, an
    // equals sign splits the key, a semicolon makes a comment and a bracket ends the heading
    // early.
    EXPECT_THROW(ini.WriteString(ok, ok, QStringLiteral("a\r\n[Ny]")), TavoError);
    EXPECT_THROW(ini.WriteString(ok, QStringLiteral("a=b"), ok), TavoError);
    EXPECT_THROW(ini.WriteString(ok, QStringLiteral(";a"), ok), TavoError);
    EXPECT_THROW(ini.WriteString(QStringLiteral("a]b"), ok, ok), TavoError);
    EXPECT_THROW(ini.WriteString(ok, QString(), ok), TavoError);
    // Ł and ź do not exist in Windows-1252, so the value must be refused rather than stored with
    // other letters.
    EXPECT_THROW(ini.WriteString(ok, ok, QStringLiteral("Łódź")), TavoError);
    EXPECT_FALSE(QFile::exists(ini.FileName()));
}

// Two programs writing the same file at once, each its own keys, many times over: the
// lock and the re-read inside it keep every key of both.
TEST_F(IniFileTest, TwoWritingProcessesLoseNothing)
{
    writeFile(path(), "; delad\r\n[Settings]\r\nMessageTimeout=10\r\n");
    const int count = 150;
    QProcess first;
    QProcess second;
    const QString helper = TestSupport::helperProgram(QStringLiteral("ini_writer_helper"));
    // The arguments are file, section, key prefix and number of keys; the checks below expect a0=0
    // to a149=149.
    first.start(helper, {path(), QStringLiteral("Settings"), QStringLiteral("a"), QString::number(count)});
    // This section is not in the file at the start, so a new heading is added while the other
    // process is writing.
    second.start(helper, {path(), QStringLiteral("Bes\u00e4ttning"), QStringLiteral("b"), QString::number(count)});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(second.waitForStarted());
    IniFile reader(path());
    // A reader meanwhile always sees a whole file.
    QElapsedTimer timer;
    timer.start();
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        // Ends the test after a minute if a helper hangs, for instance on the lock.
        ASSERT_LT(timer.elapsed(), 60000);
        // The default -1 would show up if the file were missing or half written at the moment of
        // reading.
        EXPECT_EQ(reader.ReadInteger(QStringLiteral("settings"), QStringLiteral("MessageTimeout"), -1), 10);
        // Besides pausing, this lets QProcess notice that the helper has ended; without an event
        // loop, state() would not change.
        first.waitForFinished(5);
        second.waitForFinished(5);
    }
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    // One more than the helper wrote, for the MessageTimeout that was there from the start.
    EXPECT_EQ(reader.ReadSection(QStringLiteral("Settings")).size(), count + 1);
    EXPECT_EQ(reader.ReadSection(QStringLiteral("Besättning")).size(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(reader.ReadInteger(QStringLiteral("Settings"), QStringLiteral("a%1").arg(i), -1), i);
        EXPECT_EQ(reader.ReadInteger(QStringLiteral("Besättning"), QStringLiteral("b%1").arg(i), -1), i);
    }
    EXPECT_TRUE(readFile(path()).startsWith("; delad\r\n[Settings]\r\nMessageTimeout=10\r\n"));
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".lock")));
}

} // namespace

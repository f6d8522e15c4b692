/*
 * Checks that settings go through to the named ini file: keys are found in any case, a missing key
 * gives the caller's default, and a new key joins its section without changing the existing lines.
 */
#include "IniProgramSettings.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IniProgramSettings, ReadsAndWritesThePrograms_iniFile)
{
    QTemporaryDir dir;
    const QString file = TestSupport::writeFile(dir.filePath(QStringLiteral("dravell.ini")), "[Utskrift]\r\nZoom=75\r\n");
    IniProgramSettings settings(file);
    EXPECT_EQ(settings.readInteger(QStringLiteral("Utskrift"), QStringLiteral("zoom"), 100), 75);
    EXPECT_EQ(settings.readString(QStringLiteral("Utskrift"), QStringLiteral("Saknas"), QStringLiteral("x")), QStringLiteral("x"));
    settings.writeInteger(QStringLiteral("Utskrift"), QStringLiteral("Kopior"), 3);
    EXPECT_EQ(TestSupport::readFile(file), QByteArray("[Utskrift]\r\nZoom=75\r\nKopior=3\r\n"));
}

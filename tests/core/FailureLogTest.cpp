// The failure log of the data folder: one line per caught failure, with its time, program,
// herd and place, and nothing at all where no program services are installed.
#include "Errors.h"
#include "FailureLog.h"
#include "TestHost.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(FailureLog, OneLinePerFailureWithTimeProgramAndHerd)
{
    TestHost host;
    host.description = QStringLiteral("Dravell");
    // No herd is set yet, so the herd column must show "-". The line breaks in the message must
    // become " | ", or one failure would spread over several lines of the log.
    LogFailure(QStringLiteral("Inläsning"), TavoError(QStringLiteral("Disken är full\rförsök igen\nsenare")));
    host.herd = 1234;
    LogFailure(QStringLiteral("Uppdatering"), DbError(QStringLiteral("database is locked")));
    try {
        // An int carries no message, so the log has to fall back on "okänt fel". LogCurrentFailure
        // is given only the place and has to find the failure itself, which works only inside the
        // catch block.
        throw 42;
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Radera"));
    }

    ASSERT_EQ(FailureLogFileName(), QDir(host.dataPath()).filePath(QStringLiteral("fel.log")));
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as a fourth line.
    const QStringList lines = QString::fromUtf8(TestSupport::readFile(FailureLogFileName())).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\tDravell\\t"));
    for (const QString &line : lines) EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t-\tInläsning: Disken är full | försök igen | senare"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tSE-001234\tUppdatering: database is locked"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\tSE-001234\tRadera: okänt fel"))) << lines[2].toStdString();
}

TEST(FailureLog, WithoutServicesNothingIsWrittenAndNothingThrows)
{
    // The services are shared by the whole program, so the earlier ones are kept and put back. The
    // checks between are EXPECTs, which do not leave the test before that happens.
    Host::Services *previous = Host::SetServices(nullptr);
    EXPECT_TRUE(FailureLogFileName().isEmpty());
    EXPECT_NO_THROW(LogFailure(QStringLiteral("Inläsning"), QStringLiteral("x")));
    Host::SetServices(previous);
}

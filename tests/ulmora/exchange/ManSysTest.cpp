// The management-system driver: its settings, the answer-file scan, the error lists of
// rejected lines, and the converter played by a real script.
#include "ManSys.h"
#include "UlmRoutines.h"
#include "UlmoraEventFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Ulmora;

namespace {

// Starts each test with system 3 and exchange method 0 chosen in um_besvar, and with um_mansysin
// empty. A test first stores what settings it wants through system(), then builds a TManSys, and
// checks what construction, scanning, import or the converter run made of them.
class ManSys : public UlmoraEventFixture {
protected:
    void SetUp() override
    {
        UlmoraEventFixture::SetUp();
        // The delete comes before the insert so that um_besvar ends up with exactly one row,
        // whatever the base setup put there.
        exec(QStringLiteral("DELETE FROM um_besvar"));
        exec(QStringLiteral("INSERT INTO um_besvar (KDMANSYS, KDIEMETOD) VALUES (3, 0)"));
        exec(QStringLiteral("DELETE FROM Common.um_mansysin"));
    }
    // Call this before building the driver. The row gets ID 3 to match KDMANSYS in um_besvar. The
    // fixed '2.1' is what the settings test reads back as PartnerVersionLimit.
    void system(const QString &program, const QString &parameters, const QString &exportFile = QString(),
                const QString &importFile = QString())
    {
        exec(QStringLiteral("INSERT INTO Common.um_mansysin (ID, BENAMN, PGMSOKV, PARAMS, KDVISAPGM, BEEXPFIL, BEIMPFIL, "
                            "SENDVEREX1, KDFLTBESNR) VALUES (3, 'Konv', ?, ?, 1, ?, ?, '2.1', 1)"),
             {program, parameters, exportFile, importFile});
    }
    // A script in a folder whose name has a blank, playing the converter.
    QString script(const QString &body)
    {
        // Both the folder and the file name have a blank, so a launch that splits the program path
        // at blanks would not find the script.
        const QString folder = dir.filePath(QStringLiteral("my conv"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/run conv.sh");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
        file.close();
        // The owner's execute bit is needed to start the file through its #! line. A second call
        // truncates the same file, which lets one test play several converters in turn.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // The table name becomes part of the SQL text, since a table cannot be bound as a parameter.
    int count(const QString &table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    QTemporaryDir dir;
};

// An answer of one drying off: header, definition and value line in export numbering.
QStringList answerLines(TManSys &driver, const QStringList &identities, int running)
{
    // The result has fixed places that the tests index: 0 header definition, 1 header values, 2
    // drying-off definition, from 3 one value line per identity, and ZN last. One identity thus
    // gives five lines.
    TDDHeader header;
    header.FillHeaderValues(QDateTime::currentDateTime(), QStringLiteral("Konv"), QStringLiteral("1.0"));
    header.SetItemText(7, QStringLiteral("ULMORA22"));
    QStringList lines{header.BuildHeaderDefinitionLine(driver.ManagementSystem), QString()};
    // Only the first two characters are exchanged for VH, so the values behind them keep the
    // columns the header definition gave them.
    lines[1] = header.BuildValueLine().replace(0, 2, QStringLiteral("VH"));
    TDDSinlaggning dry;
    lines << dry.BuildExportDefinitionLine(driver.ManagementSystem);
    for (const QString &identity : identities) {
        // One record object serves all identities, so it is emptied before the next one is filled
        // in.
        dry.ClearValues();
        dry.SetAnimalId(identity);
        dry.SetRunningNumber(running);
        dry.SetEventDate(daysAgo(2));
        lines << dry.BuildValueLine();
    }
    lines << QStringLiteral("ZN");
    return lines;
}

TEST_F(ManSys, SettingsExpandPathsAndFillTheFilesIntoTheArguments)
{
    system(QStringLiteral("/opt/Konv/Run"), QStringLiteral("-i %infile% -o %OUTFILE% -l %LogFile% -x Keep"),
           QStringLiteral("%PROGRAM_FILES%/Konv/Ut.dat"));
    TManSys driver(herd());
    QString error, programFiles;
    // The test asks the same expander for the folder, so the expected paths below hold on whatever
    // machine it runs.
    ExpandPathPlaceholders(QStringLiteral("%PROGRAM_FILES%"), error, programFiles);
    EXPECT_EQ(driver.ManagementSystem, 3);
    EXPECT_EQ(driver.ConverterName, QStringLiteral("Konv"));
    EXPECT_EQ(driver.ConverterProgram, QStringLiteral("/opt/Konv/Run"));
    EXPECT_EQ(driver.ImportFile, QStringLiteral("isoin.dat"));
    EXPECT_EQ(driver.ExportFile, programFiles + QStringLiteral("/Konv/Ut.dat"));
    // The log file has no setting of its own here: it lands beside the export file, and becomes a
    // bare iso.log when there is no system row.
    EXPECT_EQ(driver.LogFile, programFiles + QStringLiteral("/Konv/iso.log"));
    // The placeholders match in any mix of cases, while an ordinary argument such as Keep retains
    // its own. %infile% is the converter's input and so our export file; %OUTFILE% is our import
    // file.
    EXPECT_EQ(driver.ConverterArguments,
              (QStringList{QStringLiteral("-i"), driver.ExportFile, QStringLiteral("-o"), QStringLiteral("isoin.dat"),
                           QStringLiteral("-l"), driver.LogFile, QStringLiteral("-x"), QStringLiteral("Keep")}));
    EXPECT_EQ(driver.ConverterParameters, QStringLiteral("-i %1 -o isoin.dat -l %2 -x Keep").arg(driver.ExportFile, driver.LogFile));
    EXPECT_TRUE(driver.ShowConverter);
    EXPECT_TRUE(driver.FilterOnHerd);
    EXPECT_EQ(driver.PartnerVersionLimit, QStringLiteral("2.1"));

    // Another exchange method keeps no converter; a missing system row leaves the defaults.
    exec(QStringLiteral("UPDATE um_besvar SET KDIEMETOD = 1"));
    // A new driver is built after each table change, because the checks concern what construction
    // loads.
    TManSys otherMethod(herd());
    EXPECT_EQ(otherMethod.ConverterProgram, QString());
    EXPECT_EQ(otherMethod.ExportFile, driver.ExportFile);
    exec(QStringLiteral("DELETE FROM Common.um_mansysin"));
    TManSys none(herd());
    EXPECT_EQ(none.ExportFile, QStringLiteral("isoout.dat"));
    EXPECT_EQ(none.LogFile, QStringLiteral("iso.log"));
}

TEST_F(ManSys, ScanFollowsTheOrderRules)
{
    TManSys driver(herd());
    const QStringList good = answerLines(driver, {QStringLiteral("SE-123456-0010")}, 10);
    driver.ScanLines(good);
    EXPECT_TRUE(driver.FileAccepted);
    // The positions count from 0. The header's value line is found apart from the events, so
    // ValueLineCount is 1 and not 2.
    EXPECT_EQ(driver.FirstHeaderValueLine, 1);
    EXPECT_EQ(driver.FirstValueLine, 3);
    EXPECT_EQ(driver.ValueLineCount, 1);

    QStringList headerValueFirst = good;
    headerValueFirst.swapItemsAt(0, 1);
    // The driver is used again for another file, so its records are reset before the next scan.
    driver.ResetRecords(false);
    driver.ScanLines(headerValueFirst);
    EXPECT_FALSE(driver.FileAccepted);

    QStringList request = good;
    // Index 4 is where ZN stands in a five-line answer, so the request line comes after the value
    // line and ZN stays last.
    request.insert(4, QStringLiteral("RN055034"));
    driver.ResetRecords(false);
    driver.ScanLines(request);
    EXPECT_TRUE(driver.AnswerRequestsData);
}

TEST_F(ManSys, RejectedLinesFillBothErrorLists)
{
    TManSys driver(herd());
    QStringList lines = answerLines(driver, {QStringLiteral("SE-12"), QStringLiteral("XX-1")}, 12);
    // The third bad line has running number -1. It is taken from index 3 of another answer and put
    // before ZN, so the value lines stand at 3, 4 and 5.
    lines.insert(lines.size() - 1, answerLines(driver, {QStringLiteral("SE-99")}, -1).at(3));
    driver.ScanLines(lines);
    ASSERT_TRUE(driver.FileAccepted);
    // The header's value line goes in first and gives 0. A drying-off line gives 9 whether it is
    // rejected, as here, or stored, as in the converter test, so the result does not tell the two
    // apart.
    ASSERT_EQ(driver.ImportValueLine(lines[1]), 0);
    for (int i = driver.FirstValueLine; i < lines.size() - 1; ++i)
        EXPECT_EQ(driver.ImportValueLine(lines[i]), 9);
    // Three rejected lines give six entries: the first pair is the definition marked DF, then the
    // line itself with VF in place of its first two characters.
    ASSERT_EQ(driver.ErrorList.size(), 6);
    EXPECT_TRUE(driver.ErrorList[0].startsWith(QLatin1String("DF055034")));
    EXPECT_EQ(driver.ErrorList[1], QStringLiteral("VF") + lines[3].mid(2));
    // Of the three lines only SE-12 is expected among the identity errors; the others show in
    // ErrorList alone.
    ASSERT_EQ(driver.IdentityErrors.size(), 1);
    EXPECT_EQ(driver.IdentityErrors[0].text, QStringLiteral("Felaktigt identitet: SE-12 för löpnummer: 12"));
    EXPECT_EQ(count(QStringLiteral("um_impsinsj")), 0);
}

TEST_F(ManSys, TheConverterWritesTheAnswerTheImportReads)
{
    animal(10, "A");
    // The script notes its arguments one per line, then reads its second argument, the export
    // file. The text after ON in that file, less a carriage return, is the path it copies the
    // answer to.
    const QString program =
        script(QStringLiteral("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
                              "on=$(grep '^ON' \"$2\" | cut -c3- | tr -d '\\r')\n"
                              "cp \"$(dirname \"$0\")/answer.txt\" \"$on\""));
    // The double quotes keep "it's here" as one argument, apostrophe included, and the blank in
    // the import file name must not split %OUTFILE% either.
    system(program, QStringLiteral("-i %INFILE% -o %OUTFILE% -q \"it's here\""), dir.filePath(QStringLiteral("isoout.dat")),
           dir.filePath(QStringLiteral("svar fil.dat")));
    TManSys driver(herd());
    ASSERT_TRUE(Adis::WriteFileLines(dir.filePath(QStringLiteral("my conv/answer.txt")),
                                     answerLines(driver, {QStringLiteral("SE-123456-0010")}, 10)));
    // The request carries the import path, which is how the script learns where to put the answer.
    // It must be written before the converter runs.
    ASSERT_TRUE(Adis::WriteFileLines(driver.ExportFilePath(),
                                     Adis::RequestFileLines(QStringLiteral("DH"), QStringLiteral("VH"),
                                                            driver.ImportFilePath(), {})));
    ASSERT_TRUE(driver.RunConverter()) << boxes.texts().join(u'|').toStdString();
    QStringList args;
    ASSERT_TRUE(Adis::ReadFileLines(dir.filePath(QStringLiteral("my conv/args.txt")), args));
    EXPECT_EQ(args, (QStringList{QStringLiteral("-i"), driver.ExportFilePath(), QStringLiteral("-o"), driver.ImportFilePath(),
                                 QStringLiteral("-q"), QStringLiteral("it's here")}));

    QStringList answer;
    ASSERT_TRUE(Adis::ReadFileLines(driver.ImportFilePath(), answer));
    driver.ScanLines(answer);
    ASSERT_TRUE(driver.FileAccepted);
    EXPECT_EQ(driver.ImportValueLine(answer[driver.FirstHeaderValueLine]), 0);
    EXPECT_EQ(driver.ImportValueLine(answer[driver.FirstValueLine]), 9);
    EXPECT_EQ(count(QStringLiteral("um_impsinsj")), 1);
    QStringList summary;
    driver.AddImportSummary(summary);
    // The blank at the end belongs to the expected text.
    EXPECT_EQ(summary, QStringList{QStringLiteral("1 sinläggning inläst ")});
}

TEST_F(ManSys, AConverterThatFailsEndsTheExchangeAndAStaleAnswerIsNeverRead)
{
    struct Case {
        const char *body;
        const char *message;
    };
    const Case cases[] = {
        {"kill -SEGV $$", "Programmet avbröts oväntat"},
        {"exit 3", "Programmet avslutades med felkod 3:"},
        {"exit 0", "Programmet lämnade ingen svarsfil"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        TManSys driver(herd());
        driver.ConverterProgram = script(QString::fromLatin1(c.body));
        driver.ImportFile = dir.filePath(QStringLiteral("isoin.dat"));
        // An answer from an earlier run lies in the way. Were it left there, the exit 0 case would
        // find a file and take it for the new answer.
        ASSERT_TRUE(Adis::WriteFileLines(driver.ImportFile, {QStringLiteral("DH old answer")}));
        boxes.clear();
        EXPECT_FALSE(driver.RunConverter());
        EXPECT_FALSE(QFile::exists(driver.ImportFile));
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].contains(QString::fromUtf8(c.message))) << boxes.texts()[0].toStdString();
        EXPECT_TRUE(boxes.texts()[0].endsWith(QStringLiteral("Överföringen avbruten!")));
    }
    TManSys missing(herd());
    // A path with no file behind it gets its own message, which names the program.
    missing.ConverterProgram = dir.filePath(QStringLiteral("none"));
    boxes.clear();
    EXPECT_FALSE(missing.RunConverter());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Hittar ej programmet:\n") + missing.ConverterProgram
                                         + QStringLiteral("\nÖverföringen avbruten!")});
}

} // namespace

// The import and export dialog: request files, the period rule, exports of the barn journal
// and a whole import played through a converter script.
#include "UlmoraEventFixture.h"

#include "ExportHandDlg.h"
#include "IniFile.h"
#include "ManSys.h"
#include "Unicode.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "DataSetQuery.h"

using namespace Ulmora;

namespace {

// Plays the import and export dialog from the period settings in um_besvar to the files and rows
// it leaves behind. A test picks one profile with its event flags, registers a shell script as
// converter number 3 where one is needed, and builds the dialog for direction 0 (import) or 1
// (export) on a fixed day, so expected dates can be written out. For imports, a partner answer is
// built with the program's own record classes, and the script copies it to the place the dialog
// names. The checks then cover the stored events, the next period, the message boxes and the
// result area.
const QDate March15(2024, 3, 15);

// Shared ground for both directions. The helpers have an order: profile() and converter() write to
// the database and setIni() to the settings file, and the tests call them before dialog() so that
// the dialog finds the values in place.
class ExportHand : public UlmoraEventFixture {
protected:
    void SetUp() override
    {
        UlmoraEventFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        exec(QStringLiteral("UPDATE um_besvar SET KDMANSYS = 3, KDIEMETOD = 0"));
        // Rows already present go away, so the converter a test inserts with ID 3 is the one that
        // KDMANSYS = 3 selects.
        exec(QStringLiteral("DELETE FROM Common.um_mansysin"));
    }
    // A profile of the direction with the flags switched on (and no other kind).
    void profile(int direction, const QStringList &flags)
    {
        // With the old rows gone, the flag updates below need no WHERE clause: they can only hit
        // the one new row. The flag is a column name, which SQL cannot bind as a parameter, so it
        // is put into the text and must come from the test itself.
        exec(QStringLiteral("DELETE FROM um_profdef"));
        exec(QStringLiteral("INSERT INTO um_profdef (BENAMN, KDDEFAULT, KDEXPORT) VALUES ('Prov', 0, ?)"), {direction});
        for (const QString &flag : flags)
            exec(QStringLiteral("UPDATE um_profdef SET %1 = 1").arg(flag));
    }
    // The converter: a script that copies the answer file where it is told to.
    void converter(const QString &answer, bool herdFilter = false, const QString &minVersion = QString())
    {
        // The dialog replaces %OUTFILE% in PARAMS with a path, which the script gets as $1 and
        // fills with the answer. The answer file is read when the script runs, not when it is
        // written here.
        const QString script = TestSupport::writeFile(dir.filePath(QStringLiteral("konv.sh")),
                                                      "#!/bin/sh\ncp \"" + answer.toUtf8() + "\" \"$1\"\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        // This only inserts, always with ID 3. A test that registers a converter once per round
        // therefore deletes the old row first.
        exec(QStringLiteral("INSERT INTO Common.um_mansysin (ID, PGMSOKV, PARAMS, BEEXPFIL, BEIMPFIL, SENDVEREX1, "
                            "KDFLTBESNR) VALUES (3, ?, '%OUTFILE%', 'isoout.dat', 'isoin.dat', ?, ?)"),
             {script, minVersion, herdFilter});
    }
    std::unique_ptr<TExportHandDlg> dialog(int direction)
    {
        auto dlg = std::make_unique<TExportHandDlg>(*globals, *dmu);
        // Direction and the fixed clock are set before show(), so whatever the dialog does on
        // opening already works with March 15 and not with the real date.
        dlg->Direction = direction;
        dlg->Today = March15;
        dlg->Now = QDateTime(March15, QTime(10, 0));
        dlg->show();
        return dlg;
    }
    QStringList fileLines(const QString &path)
    {
        QStringList lines;
        // GoogleTest's ASSERT macros need a function that returns void, so a failed read is only
        // recorded here and the caller goes on with the lines it got.
        EXPECT_TRUE(ReadTextFileLines(path, lines)) << path.toStdString();
        return lines;
    }
    // The selection and request lines of a request file (after DH, VH and ON, before ZN).
    QStringList requestBody(TExportHandDlg &dlg)
    {
        // Writing the request also leaves a copy beside it with the ending .bak, which must match
        // byte for byte. From the lines, three are cut at the front and one at the end: a file of
        // 6 lines gives mid(3, 2), and a bare frame of 4 lines gives an empty list.
        EXPECT_TRUE(dlg.WriteRequestFile(Herd));
        const QString path = dlg.Driver()->ExportFilePath();
        const QStringList lines = fileLines(path);
        EXPECT_EQ(TestSupport::readFile(path.left(path.lastIndexOf(u'.')) + QStringLiteral(".bak")),
                  TestSupport::readFile(path));
        EXPECT_GE(lines.size(), 4);
        EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("ON")));
        EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("ZN"));
        return lines.mid(3, lines.size() - 4);
    }
    void setIni(const char *key, const QString &value)
    {
        IniFile(globals->IniFileName()).WriteString(QStringLiteral("Settings"), QString::fromLatin1(key), value);
    }
    QTemporaryDir dir;
};

TEST_F(ExportHand, NextPeriodFollowsTheSchedule)
{
    // from, to and latest are what is stored before the run. The end date has no wanted value of
    // its own, because it must come out empty in each case.
    struct Case {
        const char *name;
        QDate from, to, latest;
        bool dataSeen;
        QDate wantFrom, wantLatest;
    };
    // Each wanted start lies one day before a base date, matching the 1 passed below. With data
    // seen and no end, the base is today: March 15 gives March 14. With an end set, the later of
    // end and latest counts: January 31 against March 10 gives March 9, but against January 20 it
    // gives January 30. Without data the base is latest, or today if nothing is stored, and latest
    // itself stays as it was.
    const Case cases[] = {
        {"data, no end set by hand", QDate(2024, 3, 1), QDate(), QDate(2024, 3, 1), true, QDate(2024, 3, 14),
         QDate(2024, 3, 14)},
        {"end set back by hand: the schedule resumes", QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 3, 10), true,
         QDate(2024, 3, 9), QDate(2024, 3, 10)},
        {"end set by hand after the schedule", QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 1, 20), true,
         QDate(2024, 1, 30), QDate(2024, 1, 30)},
        {"no data seen, nothing stored", QDate(), QDate(), QDate(), false, QDate(2024, 3, 14), QDate()},
        {"no data seen, start behind the schedule", QDate(2024, 1, 1), QDate(), QDate(2024, 2, 1), false,
         QDate(2024, 1, 31), QDate(2024, 2, 1)},
    };
    for (const Case &c : cases) {
        // NextPeriod changes its first three arguments in place, so it works on copies and the
        // table stays constant.
        QDate from = c.from, to = c.to, latest = c.latest;
        TExportHandDlg::NextPeriod(from, to, latest, 1, c.dataSeen, March15);
        EXPECT_EQ(from, c.wantFrom) << c.name;
        EXPECT_EQ(latest, c.wantLatest) << c.name;
        EXPECT_FALSE(to.isValid()) << c.name;
    }
    // The number is padded to six digits behind SE. Zero gives eight question marks, so the text
    // keeps its width of eight characters.
    EXPECT_EQ(TExportHandDlg::HerdNumberToSeText(1234), QStringLiteral("SE001234"));
    EXPECT_EQ(TExportHandDlg::HerdNumberToSeText(0), QStringLiteral("????????"));
}

TEST_F(ExportHand, RequestFilesForMarch15)
{
    struct Case {
        const char *name;
        QStringList flags;
        std::function<void()> setup;
        // Per selection line: its entity and how it ends or what it holds.
        QList<QPair<const char *, const char *>> selections;
        // When set, each selection line of the case must end right after its dates.
        bool exactEnd = false;
    };
    // The dates are start and end written together. March 15 minus 31 days is February 13, as
    // February 2024 has 29 days. Body condition ends the day before today and counts both ends, so
    // 14 days run from March 1 to March 14 and one day is March 14 alone; the values 0 and 20 both
    // give the 14-day period. The order of the pairs matters too, since the milk lines change
    // places when KDMJKA is on.
    const Case cases[] = {
        {"no kind: only the frame", {}, [] {}, {}},
        {"empty insemination period: 31 days back to today",
         {"KDSEM"}, [] {}, {{"055031", "2024021320240315"}}},
        {"an end before the start counts as today",
         {"KDSEM"},
         [this] { exec(QStringLiteral("UPDATE um_besvar SET DAIMPSEMF = '2024-03-01', DAIMPSEMT = '2024-02-01'")); },
         {{"055031", "2024030120240315"}}},
        {"body condition, 14 days", {"KDHULL"}, [this] { setIni("BCSDays", QStringLiteral("14")); },
         {{"055051", "2024030120240314"}}},
        {"body condition, 0 counts as 14", {"KDHULL"}, [this] { setIni("BCSDays", QStringLiteral("0")); },
         {{"055051", "2024030120240314"}}},
        {"body condition, 20 counts as 14", {"KDHULL"}, [this] { setIni("BCSDays", QStringLiteral("20")); },
         {{"055051", "2024030120240314"}}},
        {"body condition, 1 day", {"KDHULL"}, [this] { setIni("BCSDays", QStringLiteral("1")); },
         {{"055051", "2024031420240314"}}},
        {"7-day milk brings the single milkings of two days",
         {"KDMJK7"}, [] {}, {{"055043", "2024031420240315"}, {"055042", "2024031520240315"}}},
        {"with single milkings on they come once, after the 7-day milk",
         {"KDMJK7", "KDMJKA"}, [] {}, {{"055042", "2024031520240315"}, {"055043", "2024031420240315"}}},
        {"no yield filter: the line ends after the dates",
         {"KDMJK7", "KDMJKA"}, [this] { setIni("Event055042SkipFilterOnYield", QStringLiteral("1")); },
         {{"055042", "2024031520240315"}, {"055043", "2024031420240315"}}, true},
    };
    for (const Case &c : cases) {
        // The settings file and um_besvar outlive a round, so both are put back before the case
        // applies its own changes. Otherwise the one-day case, for example, would also shorten
        // later periods.
        setIni("BCSDays", QStringLiteral("14"));
        setIni("Event055042SkipFilterOnYield", QStringLiteral("0"));
        exec(QStringLiteral("UPDATE um_besvar SET DAIMPSEMF = NULL, DAIMPSEMT = NULL"));
        profile(0, c.flags);
        c.setup();
        auto dlg = dialog(0);
        const QStringList body = requestBody(*dlg);
        // Each selection is an SN line followed by its RN line, hence twice the count. The check
        // is fatal because the loop below indexes body directly.
        ASSERT_EQ(body.size(), c.selections.size() * 2) << c.name << ": " << body.join(u'|').toStdString();
        for (int i = 0; i < c.selections.size(); ++i) {
            const QString sn = body[i * 2], rn = body[i * 2 + 1];
            const QString entity = QString::fromLatin1(c.selections[i].first);
            const QString dates = QString::fromLatin1(c.selections[i].second);
            EXPECT_TRUE(sn.startsWith(QStringLiteral("SN") + entity)) << c.name << ": " << sn.toStdString();
            EXPECT_TRUE(rn.startsWith(QStringLiteral("RN") + entity)) << c.name << ": " << rn.toStdString();
            EXPECT_TRUE(sn.contains(dates)) << c.name << ": " << sn.toStdString();
            // For 055042 this works both ways: normally something must follow the dates, and with
            // the yield filter skipped nothing may. Other entities are only held to the exact end
            // in cases that ask for it.
            if (entity == u"055042" || c.exactEnd) {
                EXPECT_EQ(sn.endsWith(dates), c.exactEnd) << c.name << ": " << sn.toStdString();
            }
        }
    }
}

TEST_F(ExportHand, TheHerdFilterGoesOnEverySelectionLine)
{
    // Only the request is written in this test, so the script never runs and its answer file need
    // not exist. The true switches on KDFLTBESNR, the column that asks for the filter.
    converter(dir.filePath(QStringLiteral("none")), true);
    profile(0, {"KDSEM", "KDMJK7"});
    auto dlg = dialog(0);
    const QStringList body = requestBody(*dlg);
    // KDSEM gives one selection and KDMJK7 two, and each has two lines. The loop steps by two to
    // look at the SN lines, which must end with the herd number written twice.
    ASSERT_EQ(body.size(), 6);
    for (int i = 0; i < body.size(); i += 2)
        EXPECT_TRUE(body[i].endsWith(QStringLiteral("SE123456SE123456"))) << body[i].toStdString();
}

TEST_F(ExportHand, ExportOfInseminationsTakesTheNewestPerAnimalAndMovesThePeriod)
{
    profile(1, {"KDSEM"});
    exec(QStringLiteral("UPDATE um_besvar SET DAEXPSEMF = '2024-03-01', DAEXPSEMT = '2024-03-10', DAEXPSEMM = '2024-03-05'"));
    // The same ear number goes into IDONR and IDBONR, so the two numbers cannot disagree about
    // which animal is meant.
    const auto service = [this](int ear, const char *date) {
        exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET, IDTJM) "
                            "VALUES ('SE', 123456, ?, 2020, ?, ?, 1, 123)"),
             {ear, ear, QString::fromLatin1(date)});
    };
    // The dates sit on the edges of the period March 1 to March 10. For animal 11, February 29 is
    // a day too early and March 1 loses to the newer March 8. For animal 12, March 10 still counts
    // because the end day is included, and March 11 is too late.
    service(11, "2024-02-29");
    service(11, "2024-03-01");
    service(11, "2024-03-08");
    service(12, "2024-03-10");
    service(12, "2024-03-11");
    auto dlg = dialog(1);
    const QString path = dir.filePath(QStringLiteral("export.dat"));
    ASSERT_TRUE(dlg->ExportEvents(path));
    const QStringList lines = fileLines(path);
    QStringList values;
    for (const QString &line : lines)
        if (line.startsWith(QStringLiteral("VN055031")))
            values << line;
    ASSERT_EQ(values.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(values[0].contains(QStringLiteral("20240310"))) << values[0].toStdString();
    EXPECT_TRUE(values[1].contains(QStringLiteral("20240308"))) << values[1].toStdString();
    // Moving the period is a step of its own after the export. The end of March 10 is later than
    // the stored March 5, so the next start is March 9, the latest date becomes the same day and
    // the end is emptied.
    dlg->SetExportDates();
    EXPECT_EQ(rows(QStringLiteral("SELECT DAEXPSEMF, DAEXPSEMT, DAEXPSEMM FROM um_besvar")),
              QStringList{"2024-03-09|NULL|2024-03-09"});
}

TEST_F(ExportHand, APurchaseExportWithoutPeriodStartsThirtyDaysBackWithoutEnd)
{
    profile(1, {"KDINKOP"});
    auto dlg = dialog(1);
    dlg->ExportEvents(dir.filePath(QStringLiteral("x.dat")));
    // DAEXPINK names the group of period columns, which this test leaves unset. The start then
    // falls 30 days before March 15, on February 14, and the query gets no upper limit at all,
    // which is why the SQL text is searched for maxgrans.
    ASSERT_TRUE(dlg->PrepareMovementExport(QStringLiteral("KDINKOP"), QStringLiteral("DAEXPINK"), 2));
    const QueryDataSet &q = *dmu->uqyJournHarst;
    EXPECT_EQ(q.param(QStringLiteral("mingrans")).toDate(), QDate(2024, 2, 14));
    EXPECT_FALSE(q.sql().contains(QStringLiteral("maxgrans")));
    EXPECT_EQ(q.param(QStringLiteral("kdkatj")).toString(), QStringLiteral("INK"));
}

TEST_F(ExportHand, AnExportWithNothingToSendSaysSoAndAMissingConverterKeepsThePeriods)
{
    profile(1, {"KDSEM"});
    exec(QStringLiteral("UPDATE um_besvar SET DAEXPSEMF = '2024-03-01'"));
    auto empty = dialog(1);
    // The period starts on March 1, but no insemination has been added yet. The export reports
    // false and must not leave an empty file behind.
    EXPECT_FALSE(empty->ExportEvents(dir.filePath(QStringLiteral("tom.dat"))));
    EXPECT_EQ(boxes.texts(), QStringList{" Inget data att exportera = kommunikation startas ej"});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("tom.dat"))));

    // Something to send, but the converter is missing: the period stays for the next try.
    exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET) "
                        "VALUES ('SE', 123456, 11, 2020, 11, '2024-03-05', 1)"));
    // The folder saknas has not been created, so no program can be found at this path. The same
    // missing folder makes the save fail further down.
    exec(QStringLiteral("INSERT INTO Common.um_mansysin (ID, PGMSOKV, PARAMS) VALUES (3, ?, '%INFILE%')"),
         {dir.filePath(QStringLiteral("saknas/konv"))});
    auto dlg = dialog(1);
    boxes.clear();
    QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().value(0).startsWith(QStringLiteral("Hittar ej programmet")));
    EXPECT_EQ(value(QStringLiteral("SELECT DAEXPSEMF FROM um_besvar")).toString(), QStringLiteral("2024-03-01"));

    // A file that cannot be saved keeps the period too.
    const Host::FileDialogHandler previous = Host::SetFileDialogHandler([this](const Host::FileDialogRequest &) {
        // The handler names a file in the missing folder, as if the user had picked it. It
        // captures this and is therefore put back right after the click.
        return Host::FileDialogAnswer{dir.filePath(QStringLiteral("saknas/ut.dat")), 0};
    });
    auto chosen = dialog(1);
    // The farmer chooses to name the file: the method list's second entry.
    chosen->cboMetod->setFocus();
    // The key press goes through the list as a user's would, and the index is checked before the
    // start so that a key without effect cannot lead to the converter instead.
    QTest::keyClick(chosen->cboMetod, Qt::Key_Down);
    ASSERT_EQ(chosen->cboMetod->currentIndex(), 1);
    boxes.clear();
    QTest::mouseClick(chosen->bbnStart, Qt::LeftButton);
    Host::SetFileDialogHandler(previous);
    EXPECT_TRUE(chosen->ExportFailed());
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT DAEXPSEMF FROM um_besvar")).toString(), QStringLiteral("2024-03-01"));
    // Saved where the user chose: the period moves on.
    QDir().mkpath(dir.filePath(QStringLiteral("saknas")));
    const Host::FileDialogHandler again = Host::SetFileDialogHandler([this](const Host::FileDialogRequest &) {
        return Host::FileDialogAnswer{dir.filePath(QStringLiteral("saknas/ut.dat")), 0};
    });
    // The same dialog is started again after its failed try. ExportFailed() must therefore fall
    // back to false, and only now does the start move from March 1 to March 14, the day before
    // today.
    QTest::mouseClick(chosen->bbnStart, Qt::LeftButton);
    Host::SetFileDialogHandler(again);
    EXPECT_FALSE(chosen->ExportFailed());
    EXPECT_EQ(value(QStringLiteral("SELECT DAEXPSEMF FROM um_besvar")).toString(), QStringLiteral("2024-03-14"));
    // The result area says what was written, and where.
    EXPECT_TRUE(chosen->gbxSeReResult->isVisibleTo(chosen.get()));
    // The text is compared whole, so it also fixes the singular for one event and the path in the
    // platform's own notation.
    EXPECT_EQ(chosen->Memo1->toPlainText(),
              QStringLiteral("Exporterade händelser:\n1 insemination\nExportfilen: ")
                  + QDir::toNativeSeparators(dir.filePath(QStringLiteral("saknas/ut.dat"))));
}

TEST_F(ExportHand, AConverterThatEndsWithAFailureKeepsThePeriodsAndShowsItsLog)
{
    profile(1, {"KDSEM"});
    exec(QStringLiteral("UPDATE um_besvar SET DAEXPSEMF = '2024-03-01'"));
    exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET) "
                        "VALUES ('SE', 123456, 11, 2020, 11, '2024-03-05', 6)"));
    // The script writes iso.log to its working folder and ends with code 3. The log has Windows
    // line ends, and the box must show both the code and the line from the log.
    const QString script = TestSupport::writeFile(dir.filePath(QStringLiteral("konv.sh")),
                                                  "#!/bin/sh\nprintf 'Start\\r\\nServern svarar inte\\r\\n' > iso.log\n"
                                                  "exit 3\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    exec(QStringLiteral("INSERT INTO Common.um_mansysin (ID, PGMSOKV, PARAMS, BEEXPFIL, BEIMPFIL) "
                        "VALUES (3, ?, '%OUTFILE%', 'isoout.dat', 'isoin.dat')"),
         {script});
    auto dlg = dialog(1);
    dlg->show();
    QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Programmet avslutades med felkod 3:"))) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("Servern svarar inte"))) << boxes.texts()[0].toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT DAEXPSEMF FROM um_besvar")).toString(), QStringLiteral("2024-03-01"));
    EXPECT_FALSE(dlg->gbxSeReResult->isVisible());

    // The same converter ending well: the result area says what it was given.
    TestSupport::writeFile(script, "#!/bin/sh\nexit 0\n");
    boxes.clear();
    // The script was rewritten under the same path, so the stored converter row still points to
    // it. The first failure kept the period, so the insemination of March 5 is still there to be
    // sent.
    QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(dlg->gbxSeReResult->isVisible());
    EXPECT_TRUE(dlg->Memo1->toPlainText().startsWith(QStringLiteral("Exporterade händelser:\n1 insemination\n")))
        << dlg->Memo1->toPlainText().toStdString();
    EXPECT_TRUE(dlg->Memo1->toPlainText().endsWith(QStringLiteral("Filen har lämnats till managementsystemets program.")));
}

// ---- Import ------------------------------------------------------------------------------------------

class ExportHandImport : public ExportHand {
protected:
    void SetUp() override
    {
        ExportHand::SetUp();
        // The calving kind is on for all import tests, so they only differ in the answer they get.
        profile(0, {"KDKALV"});
        // Two cows of the own herd with barn numbers.
        animal(20, "A", 2, "INK", 20);
        animal(21, "A", 2, "INK", 21);
    }
    // An answer of the partner: header, calving lines, born calves, extra lines.
    QString answer(const QString &programId, const QString &version,
                   const QList<std::tuple<int, int, int>> &calvings, // cow, cow running, calf running (-1 none)
                   const QList<std::tuple<int, int, int, int>> &calves, // calf ear, calf running, dam, sex
                   const QStringList &extra = {})
    {
        TManSys driver(herd());
        // The program name is set after FillHeaderValues, so it is the one that ends up in item 7.
        // The value line then has its first two characters replaced by VH, the mark of a header's
        // values.
        TDDHeader header;
        header.FillHeaderValues(QDateTime(March15, QTime(9, 0)), QStringLiteral("Konv"), version);
        header.SetItemText(7, programId);
        QStringList lines{header.BuildHeaderDefinitionLine(driver.ManagementSystem),
                          header.BuildValueLine().replace(0, 2, QStringLiteral("VH"))};
        TDDKalvningar calving;
        lines << calving.BuildExportDefinitionLine(driver.ManagementSystem);
        for (const auto &[cow, cowRunning, calfRunning] : calvings) {
            // One record object serves all lines, so it is emptied each time. Without this, a
            // calving given with -1 would keep the calf number of the line before it.
            calving.ClearValues();
            // The number is padded to four digits, so cow 20 becomes SE-123456-0020, the form the
            // expected rows use.
            calving.SetAnimalId(QStringLiteral("SE-123456-%1").arg(cow, 4, 10, QLatin1Char('0')));
            calving.SetRunningNumber(cowRunning);
            calving.SetEventDate(day(2024, 3, 10));
            calving.SetCalvingEase(1);
            calving.SetDamSideBreed(1);
            if (calfRunning > 0)
                calving.SetCalfRunningNumber(calfRunning);
            lines << calving.BuildValueLine();
        }
        TDDFKalvar calf;
        lines << calf.BuildExportDefinitionLine(driver.ManagementSystem);
        // The calf lines come after their own definition line. The dam is named by her full
        // identity, which is what ties a calf to a cow when the calving line names no calf.
        for (const auto &[ear, running, dam, sex] : calves) {
            calf.ClearValues();
            calf.SetAnimalId(QStringLiteral("SE-123456-%1").arg(ear, 4, 10, QLatin1Char('0')));
            calf.SetRunningNumber(running);
            calf.SetEventDate(day(2024, 3, 10));
            calf.SetSex(sex);
            calf.SetCalfUse(1);
            calf.SetBreed(1);
            calf.SetDamId(QStringLiteral("SE-123456-%1").arg(dam, 4, 10, QLatin1Char('0')));
            lines << calf.BuildValueLine();
        }
        // Extra lines follow directly after the calves and so are read under the calf definition;
        // they have to be built with the same record class. ZN must stay last.
        lines << extra << QStringLiteral("ZN");
        TWideStringList file;
        for (const QString &line : lines)
            file.Add(line);
        const QString path = dir.filePath(QStringLiteral("svar.dat"));
        EXPECT_TRUE(file.SaveToFile(path));
        return path;
    }
    QStringList calvingRows()
    {
        // The sort order makes the result independent of the order in which rows were written.
        // SQLite sorts NULL first, so a calving without a calf ear number comes before its twin.
        return rows(QStringLiteral("SELECT IDFODID, IDONRKALV, IDLOPNRKLV, KDKOENKALV FROM um_impkalvn ORDER BY IDFODID, IDONRKALV"));
    }
};

TEST_F(ExportHandImport, TwoCalvesOfOneCowGiveTwoCalvingsAndALoneCalfGetsItsOwn)
{
    // One calving line meets three calves. Cow 20 has two of them, so one more calving must be
    // made for her, and cow 21 has no calving line at all and gets one for calf 33.
    converter(answer(QStringLiteral("ULMORA22"), QStringLiteral("1.0"), {{20, 20, -1}},
                     {{31, 31, 20, 2}, {32, 32, 20, 1}, {33, 33, 21, 2}}));
    auto dlg = dialog(0);
    QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(calvingRows(), (QStringList{"SE-123456-0020|31|31|2", "SE-123456-0020|32|32|1", "SE-123456-0021|33|33|2"}));
    // Calves that have been paired may not stay behind in um_impfkalv as well.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impfkalv")).toInt(), 0);
    EXPECT_TRUE(QFile::exists(dlg->Driver()->ExportFilePath()));
    EXPECT_TRUE(dlg->DataImported);
    // The import period moved on: data seen, no end set by hand.
    EXPECT_EQ(value(QStringLiteral("SELECT DAIMPKALVF FROM um_besvar")).toString(), QStringLiteral("2024-03-14"));
    // The dialog is closed only after the checks, so the stored period seen above was written by
    // the run itself and not on closing.
    dlg->accept();
}

TEST_F(ExportHandImport, EachCalvingLineOfTwinsTakesOneCalf)
{
    // Twins as a partner sends them: a calving line and a born-calf line per calf, the
    // calving lines with or without the calf's running number; no minimum version is set.
    const struct {
        // A calving is cow, cow's running number and calf's running number. The second case names
        // the calves in reverse, and the sex in the last column (2 for calf 31, 1 for calf 32)
        // shows whether each line got the right one.
        QList<std::tuple<int, int, int>> calvings;
        QStringList rows;
    } cases[] = {
        {{{20, 20, -1}, {20, 20, -1}}, {"SE-123456-0020|31|31|2", "SE-123456-0020|32|32|1"}},
        {{{20, 20, 32}, {20, 20, 31}}, {"SE-123456-0020|31|31|2", "SE-123456-0020|32|32|1"}},
        // A still-born twin has a calving line and no born calf: the living calf goes to
        // the line that names it, and the other line stays as the partner sent it.
        {{{20, 20, 33}, {20, 20, 31}}, {"SE-123456-0020|NULL|33|255", "SE-123456-0020|31|31|2"}},
    };
    for (const auto &c : cases) {
        // Each round starts without the calvings and the converter row of the round before.
        exec(QStringLiteral("DELETE FROM um_impkalvn"));
        exec(QStringLiteral("DELETE FROM Common.um_mansysin"));
        // Number 33 on the first line marks the still-born case. Only calf 31 is then sent, so the
        // line naming 33 keeps that running number but has no ear number, and its sex column
        // stands at 255.
        const bool stillBorn = std::get<2>(c.calvings[0]) == 33;
        converter(answer(QStringLiteral("ULMORA22"), QStringLiteral("1.0"), c.calvings,
                         stillBorn ? QList<std::tuple<int, int, int, int>>{{31, 31, 20, 2}}
                                   : QList<std::tuple<int, int, int, int>>{{31, 31, 20, 2}, {32, 32, 20, 1}}));
        auto dlg = dialog(0);
        QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
        EXPECT_EQ(calvingRows(), c.rows);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impfkalv")).toInt(), 0);
        // The state is only checked where both calves were sent. On a failure the error texts of
        // the rows are printed.
        if (!stillBorn) {
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impkalvn WHERE KDFELSTAT <> 3")).toInt(), 0)
                << rows(QStringLiteral("SELECT FELTEXT FROM um_impkalvn")).join(u'|').toStdString();
        }
    }
}

TEST_F(ExportHandImport, AFailureRollsTheWholeImportBack)
{
    // The second pairing cannot be written: nothing of the run stays.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse_calf BEFORE INSERT ON um_impkalvn WHEN NEW.IDONRKALV = 32 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Cow 20 has one calving line for two calves, so the import gets past calf 31 before the
    // trigger refuses calf 32. In SQLite, RAISE(ABORT) undoes only the statement that failed, so
    // the import itself has to roll back the rows written earlier.
    converter(answer(QStringLiteral("ULMORA22"), QStringLiteral("1.0"), {{20, 20, -1}}, {{31, 31, 20, 2}, {32, 32, 20, 1}}));
    auto dlg = dialog(0);
    QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().value(0).startsWith(QStringLiteral("Importen misslyckades"))) << boxes.texts().value(0).toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impkalvn")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impfkalv")).toInt(), 0);
    // The period must not move either, or the next request would skip the days whose events were
    // just lost.
    EXPECT_TRUE(value(QStringLiteral("SELECT DAIMPKALVF FROM um_besvar")).isNull());
    EXPECT_FALSE(dlg->DataImported);
    exec(QStringLiteral("DROP TRIGGER refuse_calf"));
}

TEST_F(ExportHandImport, TwinHandlingPairsCalvesByRunningNumber)
{
    // The partner's version reaches the minimum: each calving line names its calf.
    converter(answer(QStringLiteral("ULMORA22"), QStringLiteral("2.1"), {{20, 20, 32}, {20, 20, 31}},
                     {{31, 31, 20, 2}, {32, 32, 20, 1}}),
              false, QStringLiteral("2.0"));
    // Version 2.1 is above the minimum of 2.0 stored with the converter. The calving lines name
    // calf 32 first and 31 second, while the calves arrive the other way round, so pairing by
    // position would swap the sexes.
    auto dlg = dialog(0);
    QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
    EXPECT_EQ(calvingRows(), (QStringList{"SE-123456-0020|31|31|2", "SE-123456-0020|32|32|1"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impfkalv")).toInt(), 0);
}

TEST_F(ExportHandImport, AnOldPartnerProgramImportsNothing)
{
    // Apart from ULMORA21 in the header, this is an answer of the kind the other tests import, so
    // the program name alone must stop it.
    converter(answer(QStringLiteral("ULMORA21"), QStringLiteral("1.0"), {{20, 20, -1}}, {{31, 31, 20, 2}}));
    auto dlg = dialog(0);
    QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.texts().value(0).isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impkalvn")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impfkalv")).toInt(), 0);
    EXPECT_TRUE(value(QStringLiteral("SELECT DAIMPKALVF FROM um_besvar")).isNull());
    // The error list is written and the result area says why nothing was read.
    EXPECT_TRUE(QFile::exists(dlg->Driver()->ExportFilePath()));
    // The reason in the result area is the same text as in the box, so the two cannot drift apart.
    EXPECT_EQ(dlg->Memo1->toPlainText(), QStringLiteral("Inga poster inlästa\n") + boxes.texts().value(0));
}

TEST_F(ExportHandImport, AFileThatHoldsNoEventsSaysWhy)
{
    const struct {
        QByteArray content;
        const char *reason;
    } cases[] = {
        {"", "Svarsfilen är tom."},
        {"0123456789;Dravell;b86ca2\r\n9999;1;2;3\r\n", "Filen är ingen svarsfil med händelser i ADIS-format."},
    };
    for (const auto &c : cases) {
        // The trace adds the expected reason to a failure message, which tells the rounds apart.
        SCOPED_TRACE(c.reason);
        const QString path = TestSupport::writeFile(dir.filePath(QStringLiteral("svar.dat")), c.content);
        // converter() inserts with ID 3 again, so the row from the round before has to go first.
        exec(QStringLiteral("DELETE FROM Common.um_mansysin"));
        converter(path);
        auto dlg = dialog(0);
        dlg->show();
        QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
        // The first line of the result area is the same for both contents; only the reason
        // differs, between an empty file and text that is not in the expected format.
        EXPECT_EQ(dlg->Memo1->toPlainText(), QStringLiteral("Inga poster inlästa\n") + QString::fromUtf8(c.reason));
    }
}

TEST_F(ExportHandImport, TheSummaryCountsRejectedLinesAndIdentities)
{
    struct Case {
        QList<int> rejectedRunningNumbers;
        QStringList tail;
    };
    // Lines and identities are counted separately: running numbers 50, 50 and 51 make three
    // rejected lines but two identities. The single 50 checks the singular wording.
    const Case cases[] = {
        {{50, 50, 51}, {"3 felaktiga rader", "2 felaktiga identiteter"}},
        {{50}, {"1 felaktig rad", "1 felaktig identitet"}},
    };
    for (const Case &c : cases) {
        // Value lines whose identity cannot be used are rejected; each running number is
        // one faulty identity.
        TDDFKalvar bad;
        TManSys driver(herd());
        // The returned text is dropped, because answer() already writes the calf definition line
        // that these value lines follow.
        bad.BuildExportDefinitionLine(driver.ManagementSystem);
        QStringList extra;
        for (int running : c.rejectedRunningNumbers) {
            bad.ClearValues();
            bad.SetAnimalId(QStringLiteral("ZZ"));
            bad.SetRunningNumber(running);
            bad.SetEventDate(day(2024, 3, 10));
            extra << bad.BuildValueLine();
        }
        exec(QStringLiteral("DELETE FROM Common.um_mansysin"));
        // One good calf goes along, so the file also holds something to import and the rejected
        // lines are not all there is.
        converter(answer(QStringLiteral("ULMORA22"), QStringLiteral("1.0"), {}, {{31, 31, 20, 2}}, extra));
        auto dlg = dialog(0);
        QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
        const QStringList summary = dlg->Memo1->toPlainText().split(u'\n');
        ASSERT_GE(summary.size(), 2) << summary.join(u'|').toStdString();
        EXPECT_EQ(summary.mid(summary.size() - 2), c.tail) << summary.join(u'|').toStdString();
        // The error list: header lines, two lines per rejected line, ZN.
        EXPECT_EQ(fileLines(dlg->Driver()->ExportFilePath()).size(), 2 + 2 * c.rejectedRunningNumbers.size() + 1);
        // Three rejected lines make an error list of 2 + 6 + 1 = 9 lines, and one makes 5.
        // isVisibleTo asks whether the button would be seen inside the dialog, whatever the state
        // of the dialog's own window.
        EXPECT_TRUE(dlg->bbnShowAdisOutFile->isVisibleTo(dlg.get()));
        EXPECT_TRUE(dlg->bbnShowErrorList->isVisibleTo(dlg.get()));
    }
}

TEST_F(ExportHandImport, TheAdisFileIsShownOrWhereItLiesIsSaid)
{
    TDDFKalvar bad;
    TManSys driver(herd());
    bad.BuildExportDefinitionLine(driver.ManagementSystem);
    bad.SetAnimalId(QStringLiteral("ZZ"));
    bad.SetRunningNumber(50);
    bad.SetEventDate(day(2024, 3, 10));
    converter(answer(QStringLiteral("ULMORA22"), QStringLiteral("1.0"), {}, {{31, 31, 20, 2}}, {bad.BuildValueLine()}));
    auto dlg = dialog(0);
    dlg->show();
    QTest::mouseClick(dlg->bbnStart, Qt::LeftButton);
    // The button is only of use once a file is there, and the click below needs it on screen, so
    // this check is fatal.
    ASSERT_TRUE(dlg->bbnShowAdisOutFile->isVisible());
    QStringList opened;
    bool handler = true;
    // Replacing the opener keeps the test from starting a real program. It records the path and
    // returns handler, captured by reference, so changing that variable later turns the second
    // click into a failed opening.
    dlg->OpenAdisFile = [&](const QString &path) {
        opened << path;
        return handler;
    };
    QTest::mouseClick(dlg->bbnShowAdisOutFile, Qt::LeftButton);
    // The file offered is the one at the driver's export path, where the import leaves its error
    // list, and not the answer that came from the partner.
    EXPECT_EQ(opened, QStringList{dlg->Driver()->ExportFilePath()});
    EXPECT_TRUE(boxes.texts().isEmpty());
    // A desktop without a program for the file: the farmer is told where it lies.
    handler = false;
    QTest::mouseClick(dlg->bbnShowAdisOutFile, Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Det finns inget program på datorn som kan visa ADIS-filen.")));
    // The box must end with the path in the platform's own notation, so that it can be copied into
    // a file manager.
    EXPECT_TRUE(boxes.texts()[0].endsWith(QDir::toNativeSeparators(dlg->Driver()->ExportFilePath())));
}

} // namespace

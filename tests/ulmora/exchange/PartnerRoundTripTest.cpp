// A partner's answer on a new herd, the whole road: read through the exchange dialog and
// its converter, looked through in the correction window and saved there without typing,
// posted, and sent back to the partner. Every event must come back as what it was.
#include "CorrectionTestSupport.h"

#include "ExportHandDlg.h"
#include "HandKorrKinds.h"
#include "HostServices.h"
#include "ManSys.h"
#include "PostToYrDlg.h"
#include "Unicode.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <map>

using namespace Ulmora;

namespace {

// Pads the ear number with zeros to four digits: 20 gives SE-123456-0020.
QString cowId(int ear) { return QStringLiteral("SE-123456-%1").arg(ear, 4, 10, QLatin1Char('0')); }

// Holds the herd, the partner's answer and the helpers that move it along. The stages build on
// each other: converter() and profile() must have stored their rows before an exchange dialog is
// started, and eventsOf() reads both the file sent and the file returned, so that they can be
// compared as text.
class PartnerRoundTrip : public CorrectionFixture {
protected:
    void SetUp() override
    {
        CorrectionFixture::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so nothing runs
        // without a folder.
        ASSERT_TRUE(dir.isValid());
        QApplication::setActiveWindow(main.get());
        // The herd's cows: 20 and 24 are inseminated, 21 checked, 22 has twins, 23 is sold.
        for (int ear : {20, 21, 22, 23, 24})
            animal(ear, "A", 2, "INK", ear);
        // This is the technician number that the insemination and check lines carry.
        exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('00456')"));
        // The row is added only to an empty table, so one that the base setup may have made is
        // kept.
        if (value(QStringLiteral("SELECT COUNT(*) FROM yr_besjourn")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO yr_besjourn (UPPDLOP, IDSANDNR, IDNRDODF) VALUES (0, 4, 0)"));
        // An update and not an insert: it counts on the base setup having left a row in um_besvar.
        exec(QStringLiteral("UPDATE um_besvar SET KDMANSYS = 3, KDIEMETOD = 0"));
        exec(QStringLiteral("DELETE FROM Common.um_mansysin"));
    }

    // What the partner sends: its header, then each kind's definition line and values.
    QStringList partnerAnswer()
    {
        // The driver is here for its system number, 3 from SetUp, which the definition lines are
        // built with.
        TManSys driver(herd());
        TDDHeader header;
        header.FillHeaderValues(QDateTime::currentDateTime(), QStringLiteral("Robot"), QStringLiteral("1.0"));
        header.SetItemText(7, QStringLiteral("ULMORA22"));
        QStringList lines{header.BuildHeaderDefinitionLine(driver.ManagementSystem),
                          header.BuildValueLine().replace(0, 2, QStringLiteral("VH"))};
        // Inseminations with a semen identity of the usual form and of another.
        TDDSeminering insemination;
        // A kind's definition line goes before its value lines, as the definition says how the
        // values that follow are laid out.
        lines << insemination.BuildExportDefinitionLine(driver.ManagementSystem);
        for (const auto &[ear, semen, bull] : {std::tuple{20, "42-0160", 1234}, std::tuple{24, "59531-3", 77}}) {
            insemination.ClearValues();
            insemination.SetAnimalId(cowId(ear));
            insemination.SetRunningNumber(ear);
            insemination.SetEventDate(daysAgo(6));
            insemination.SetBullSemenId(QString::fromLatin1(semen));
            insemination.SetBullNumber(bull);
            insemination.SetHeatStrength(3);
            insemination.SetTechnicianNumber(QStringLiteral("00456"));
            lines << insemination.BuildValueLine();
        }
        TDDDrUndSokn check;
        lines << check.BuildExportDefinitionLine(driver.ManagementSystem);
        check.SetAnimalId(cowId(21));
        check.SetRunningNumber(21);
        check.SetEventDate(daysAgo(5));
        check.SetPregnancyStatus(2);
        check.SetTechnicianNumber(QStringLiteral("00456"));
        lines << check.BuildValueLine();
        // Twins: a calving line and a born calf per calf.
        TDDKalvningar calving;
        lines << calving.BuildExportDefinitionLine(driver.ManagementSystem);
        // The loop variable is not used: twins are told by two equal calving lines for cow 22, not
        // by a number in the line.
        for (int calf = 0; calf < 2; ++calf) {
            calving.ClearValues();
            calving.SetAnimalId(cowId(22));
            calving.SetRunningNumber(22);
            calving.SetEventDate(daysAgo(4));
            calving.SetCalvingEase(1);
            calving.SetDamSideBreed(1);
            lines << calving.BuildValueLine();
        }
        TDDFKalvar born;
        lines << born.BuildExportDefinitionLine(driver.ManagementSystem);
        // Calves 31 and 32 have the same date as the calving, and cow 22 as dam, which ties them
        // to it. They have no row of their own among the six counted after the import.
        for (const auto &[ear, sex] : {std::pair{31, 2}, std::pair{32, 1}}) {
            born.ClearValues();
            born.SetAnimalId(cowId(ear));
            born.SetRunningNumber(ear);
            born.SetEventDate(daysAgo(4));
            born.SetSex(sex);
            born.SetCalfUse(1);
            born.SetBreed(1);
            born.SetDamId(cowId(22));
            lines << born.BuildValueLine();
        }
        TDDUtgang departure;
        lines << departure.BuildExportDefinitionLine(driver.ManagementSystem);
        departure.SetAnimalId(cowId(23));
        departure.SetRunningNumber(23);
        departure.SetEventDate(daysAgo(3));
        // The cause and the buyer's herd come back in the compared text as |2|654321.
        departure.SetDepartureCause(2);
        departure.SetBuyerHerdNumber(654321);
        lines << departure.BuildValueLine();
        lines << QStringLiteral("ZN");
        return lines;
    }

    // The converter of the management system: a script that hands over the answer.
    void converter(const QStringList &answer)
    {
        // The answer is saved once as svar.dat, and the script copies that file to its first
        // argument. PARAMS holds only %OUTFILE%, so that argument is the driver's import file.
        TWideStringList file;
        for (const QString &line : answer)
            file.Add(line);
        const QString path = dir.filePath(QStringLiteral("svar.dat"));
        ASSERT_TRUE(file.SaveToFile(path));
        const QString script = TestSupport::writeFile(dir.filePath(QStringLiteral("konv.sh")),
                                                      "#!/bin/sh\ncp \"" + path.toUtf8() + "\" \"$1\"\n");
        // The execute bit is added to the permissions the file already has; without it the script
        // cannot be started.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        exec(QStringLiteral("INSERT INTO Common.um_mansysin (ID, PGMSOKV, PARAMS, BEEXPFIL, BEIMPFIL) "
                            "VALUES (3, ?, '%OUTFILE%', 'isoout.dat', 'isoin.dat')"),
             {script});
    }
    void profile(int direction, const QStringList &flags)
    {
        // Direction 0 is import and 1 is export. Old profiles of that direction go first, so the
        // new default one is the sole choice in the dialog.
        exec(QStringLiteral("DELETE FROM um_profdef WHERE KDEXPORT = ?"), {direction});
        exec(QStringLiteral("INSERT INTO um_profdef (BENAMN, KDDEFAULT, KDEXPORT) VALUES ('Robot', 1, ?)"), {direction});
        // The flags are column names of um_profdef and are set into the SQL text. Kinds that are
        // not listed keep the table's defaults.
        for (const QString &flag : flags)
            exec(QStringLiteral("UPDATE um_profdef SET %1 = 1 WHERE KDEXPORT = ?").arg(flag), {direction});
    }

    // The events of a file the program wrote, per event type, as the partner reads them.
    std::map<int, QStringList> eventsOf(const QString &path)
    {
        QStringList lines;
        EXPECT_TRUE(ReadTextFileLines(path, lines)) << path.toStdString();
        TManSys partner(herd());
        // The whole file is scanned before a record is asked for, so its definition lines have
        // been taken in when the value lines are parsed below.
        partner.ScanLines(lines);
        std::map<int, QStringList> events;
        for (const QString &line : std::as_const(lines)) {
            // Only event values are wanted; definitions, the header's VH line and ZN are passed
            // over.
            if (!line.startsWith(QLatin1String("VN")))
                continue;
            // The six characters after VN are the entity number: VN055034 gives 55034. An entity
            // without a record is skipped.
            TDDHandelsItems *record = partner.RecordOfEntity(line.mid(2, 6).toInt());
            if (!record)
                continue;
            record->ParseValueLine(line);
            const QString date = Adis::NumberToDate(record->GetEventDateOf(record->EventType())).toString(Qt::ISODate);
            QString text = record->GetAnimalId() + u'|' + date;
            // The casts below are unchecked, so each case must name the class that belongs to its
            // event type.
            switch (record->EventType()) {
            case ekInsemination: {
                const auto &r = static_cast<const TDDSeminering &>(*record);
                // Cow 20 becomes SE-123456-0020, its date and then |42-0160|1234|3|00456. The
                // technician number is trimmed so that padding does not count as a difference.
                text += QStringLiteral("|%1|%2|%3|%4").arg(r.GetBullSemenId()).arg(r.GetBullNumber())
                            .arg(r.GetHeatStrength()).arg(r.GetTechnicianNumber().trimmed());
                break;
            }
            case ekPregnancyTest: {
                const auto &r = static_cast<const TDDDrUndSokn &>(*record);
                text += QStringLiteral("|%1").arg(r.GetPregnancyStatus());
                break;
            }
            case ekBirth: {
                const auto &r = static_cast<const TDDFKalvar &>(*record);
                text += QStringLiteral("|%1|%2").arg(r.GetSex()).arg(r.GetDamId());
                break;
            }
            case ekDeparture: {
                const auto &r = static_cast<const TDDUtgang &>(*record);
                text += QStringLiteral("|%1|%2").arg(r.GetDepartureCause()).arg(r.GetBuyerHerdNumber());
                break;
            }
            // Other types, calvings among them, are told by animal and date alone, so the twins'
            // two lines give two equal texts.
            default: break;
            }
            events[record->EventType()] << text;
        }
        // Sorting makes the order of lines in the file irrelevant, while duplicates still count.
        for (auto &[type, texts] : events)
            texts.sort();
        return events;
    }

    int rowsOfStatus(int status)
    {
        // Adds up the rows of the given KDFELSTAT over the three import tables, so one number
        // covers all the kinds in the answer.
        int n = 0;
        for (const char *table : {"um_impkalvn", "um_imputg", "um_impinsbet"})
            n += value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KDFELSTAT = ?").arg(QString::fromLatin1(table)),
                       {status})
                     .toInt();
        return n;
    }

    QTemporaryDir dir;
};

TEST_F(PartnerRoundTrip, EveryEventComesBackAsWhatItWas)
{
    const QStringList answer = partnerAnswer();
    converter(answer);
    // What was sent is read back from the file with the same helper as the returned file, so both
    // sides are put into text alike. Five types are expected: insemination, check, calving, birth
    // and departure.
    const std::map<int, QStringList> sent = eventsOf(dir.filePath(QStringLiteral("svar.dat")));
    ASSERT_EQ(sent.size(), 5u);

    // Read: the farmer starts the import of the robot's profile.
    profile(0, {"KDKALV", "KDUTG", "KDSEM", "KDDRUND"});
    {
        // The block ends the dialog's life before the next stage begins. Direction is set before
        // show(), as it is for the export further down.
        TExportHandDlg exchange(*globals, *dmu, main.get());
        exchange.Direction = 0;
        exchange.show();
        QTest::mouseClick(exchange.bbnStart, Qt::LeftButton);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        exchange.accept();
    }
    EXPECT_EQ(rowsOfStatus(isErroneous), 0)
        << rows(QStringLiteral("SELECT FELTEXT FROM um_impkalvn UNION ALL SELECT FELTEXT FROM um_imputg "
                               "UNION ALL SELECT FELTEXT FROM um_impinsbet"))
               .join(u'|')
               .toStdString();
    // The answer has eight value lines. The two born calves go in with the two calvings, which
    // leaves six rows.
    EXPECT_EQ(rowsOfStatus(isComplete), 6) << "two calvings, a departure, two inseminations and a check";

    // Looked through: each complete row opened and saved without a key typed in it.
    THandKorrForm &w = openCorrection();
    answers.clear();
    trigger("tbnOkNotTransfered");
    // Births have no turn of their own here, since the calves belong to the calving rows.
    for (int type : {ekCalving, ekDeparture, ekInsemination, ekPregnancyTest}) {
        SCOPED_TRACE(type);
        const int tab = w.TabOfEventType(type);
        // A negative tab would give an empty rectangle, and the click would not reach the tab, so
        // the test stops here.
        ASSERT_GE(tab, 0);
        QTest::mouseClick(w.tctHand, Qt::LeftButton, {}, w.tctHand->tabRect(tab).center());
        QTableView *grid = w.KindGrid(w.CurrentKind());
        // The row count is read anew on each pass, and the walk counts on a saved row keeping its
        // place; a row that left the list would make the next one be skipped.
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
            // The rectangle is in the viewport's coordinates, and the viewport is what receives
            // mouse events in an item view.
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            ASSERT_TRUE(w.RecordShown);
            QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
            QApplication::processEvents();
        }
    }
    trigger("mimFileClose");
    // Still six: saving unchanged records must not alter their status.
    EXPECT_EQ(rowsOfStatus(isComplete), 6);

    // Posted.
    {
        TPostToYrDlg posting(*dmu, *globals);
        posting.show();
        // Posting may still be running when show() returns, so the macro keeps the event loop
        // going until the flag is set or its time is up.
        QTRY_VERIFY(posting.PostingDone);
        EXPECT_EQ(posting.LabelInfo->text(), QStringLiteral("Uppdatering är klar!")) << answers.texts().join(u'|').toStdString();
        posting.accept();
    }
    EXPECT_EQ(rowsOfStatus(isTransferred), 6);

    // Sent back: the same kinds, exported to a file the farmer names.
    profile(1, {"KDKALV", "KDUTG", "KDSEM", "KDDRUND"});
    const QString back = dir.filePath(QStringLiteral("tillbaka.dat"));
    {
        TExportHandDlg exchange(*globals, *dmu, main.get());
        exchange.Direction = 1;
        exchange.show();
        // The farmer chooses to name the file, starts, and names it in the save dialog.
        exchange.cboMetod->setFocus();
        QTest::keyClick(exchange.cboMetod, Qt::Key_Down);
        // One step down from the first entry must give index 1; otherwise no save dialog would be
        // tested.
        ASSERT_EQ(exchange.cboMetod->currentIndex(), 1);
        // The handler answers the save dialog with the path in back, held by reference, so back
        // must outlive it. The former handler is put back right after the click, so later dialogs
        // are not answered with this file.
        const Host::FileDialogHandler previous =
            Host::SetFileDialogHandler([&back](const Host::FileDialogRequest &) { return Host::FileDialogAnswer{back, 0}; });
        QTest::mouseClick(exchange.bbnStart, Qt::LeftButton);
        Host::SetFileDialogHandler(previous);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        exchange.accept();
    }
    const std::map<int, QStringList> returned = eventsOf(back);
    for (const auto &[type, events] : sent) {
        if (type == ekCalving)
            continue; // the calving lines of the answer stand for its born calves
        // A type missing from the returned file is compared as an empty list, so it shows up as a
        // difference instead of an exception from at().
        EXPECT_EQ(returned.count(type) ? returned.at(type) : QStringList(), events) << "event type " << type;
    }
}

} // namespace

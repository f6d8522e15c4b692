/*
 * Gives the analysis tests a herd to fill and a main window to drive. The helpers write register,
 * journal and calving rows straight into the herd's tables, and a test combines them before it
 * calculates. Opening an analysis creates the main window on first use and then goes through its
 * menu, as a user would. Window and helpers work on the same data, which the base fixture holds.
 */
#pragma once
// A herd with the animal register, barn journal and calvings the analyses read, and
// Flinta's main window over it for the analysis windows.
#include "FlintaTestSupport.h"

#include "Main.h"
#include "ReportDocument.h"
#include "ReportDumpTestSupport.h"

#include <QApplication>
#include <QTest>

class FlintaAnalysisFixture : public FlintaHerdFixture {
protected:
    // The window uses the data and globals of the base fixture, so it has to go before they do.
    void TearDown() override
    {
        main.reset();
        FlintaHerdFixture::TearDown();
    }
    // An animal with the fields the snapshot reads.
    void animal(int ear, int sex, const char *birth, int calvingNumber = 0, const char *active = "A",
                const char *departure = nullptr, const char *purchase = nullptr, int type = 0)
    {
        // The ear number doubles as barn number. A departure or purchase left out is stored as SQL
        // NULL.
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                            " KVKALV, DAUTGANG, DAINGANG, KDDJURTYP) VALUES ('SE', ?, ?, ?, 20, ?, ?, ?, ?, ?, ?, ?)"),
             {Herd, ear, sex, ear, QString::fromLatin1(active), QString::fromLatin1(birth), calvingNumber,
              departure ? QVariant(QString::fromLatin1(departure)) : QVariant(),
              purchase ? QVariant(QString::fromLatin1(purchase)) : QVariant(), type});
    }
    // The counter gives every event a handling number of its own. The check digit is fixed at 3,
    // which the snapshot tests expect to read back.
    void journal(int ear, int sex, const char *side, const char *kind, const char *date)
    {
        exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRVISA, DAHAND, DABOKF, IDFOR, IDBES, KDKATJ,"
                            " IDONR, IDBONR, KDKOEN, IDFAAR, IDKONTSIFF) VALUES (?, ?, 1, ?, ?, 'SE', ?, ?, ?, ?, ?, 20, 3)"),
             {++m_handling, QString::fromLatin1(side), QString::fromLatin1(date), QString::fromLatin1(date), Herd,
              QString::fromUtf8(kind), ear, ear, sex});
    }
    void calving(int ear, const char *date)
    {
        exec(QStringLiteral("INSERT INTO yr_kalvning (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN) VALUES ('SE', ?, ?, 20, ?)"),
             {QString::number(Herd), QString::number(ear), QString::fromLatin1(date)});
    }
    // A home-bred animal present since its birth.
    void born(int ear, int sex, const char *birth, int calvingNumber = 0, int type = 0)
    {
        animal(ear, sex, birth, calvingNumber, "A", nullptr, nullptr, type);
        journal(ear, sex, "+", "FÖD", birth);
    }

    // The main window with one analysis window opened from the menu.
    template <typename Form>
    Form *openFromMenu(const char *item)
    {
        if (!main) {
            // The data module must be set before the main window is constructed.
            Flinta::DataModule1 = data.get();
            main = std::make_unique<Flinta::TMainForm>(*globals);
            main->FirstActivation = false;
            main->show();
            QApplication::setActiveWindow(main.get());
        }
        QAction *action = main->Item(QString::fromLatin1(item));
        EXPECT_TRUE(action && action->isEnabled()) << item;
        if (action)
            action->trigger();
        QApplication::processEvents();
        // The cast gives null when another kind of window is active, so callers assert the result.
        return qobject_cast<Form *>(main->ActiveChild());
    }

    std::unique_ptr<Flinta::TMainForm> main;
    int m_handling = 0;
};

// Compares a report dump with tests/fixtures/flinta/<name>.
inline void ExpectDumpGolden(const QString &name, const QString &dump)
{
    ExpectReportDumpGolden(QStringLiteral("flinta"), name, dump);
}

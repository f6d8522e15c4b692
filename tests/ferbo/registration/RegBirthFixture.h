/*
 * Runs a real Ferbo program for a test, with herd 12345 selected and small code lists swapped in,
 * so the registration window can be worked and its database rows read back. SetUp must have
 * finished before open(), which triggers the menu item and keeps the window in dlg. Message boxes
 * go through one handler that adds the text to boxes and looks it up in answers, so a test sets an
 * answer before the step that asks. The SQL helpers use the program's own herd connection.
 */
#pragma once
// Ferbo running offscreen on a fixture herd 12345 with its registration window open,
// message boxes answered by their text.
#include "CodeLists.h"
#include "CodeListRoutines.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "FerboProgram.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "ProgramStartup.h"
#include "RegDlg.h"
#include "SourceTree.h"
#include "SqliteDb.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "OwnProgramFolders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace FerboTest {

class RegBirthFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders exist before the program is created and are dropped after it in TearDown, so
        // they outlast it.
        m_folders.emplace();
        m_previous = Host::SetMessageBoxHandler([this](const Host::MessageBoxRequest &r) {
            boxes << r.text;
            if (answers.contains(r.text)) return answers.value(r.text);
            // The low four bits of the flags hold the button set. A Yes/No question without a
            // prepared answer gets No, and other boxes get Ok.
            return (r.flags & 0xF) == Host::MbYesNo ? int(Host::IdNo) : int(Host::IdOk);
        });
        program = std::make_unique<Ferbo::TFerboProgram>(QStringList());
        ASSERT_TRUE(program->Start()) << boxes.join(u'|').toStdString();
        form = program->MainForm();
        form->ShowSplash = false;
        program->Startup().Tavo()->ShowTextList = nullptr;
        ASSERT_TRUE(AddBesSQLDatabase(*program->Startup().Db(), 7, 12345, true, true, false, false, false, false,
                                      QString(), true));
        ASSERT_TRUE(form->SelectHerd(QStringLiteral("12345"), false));
        form->Reporter = QStringLiteral("Anna");
        form->resize(1400, 1000);
        form->show();
        QApplication::setActiveWindow(form);
        // The tests' own code lists in place of the ones the installation brings.
        for (const char *table : {"yr_ras", "yr_floss", "yr_kalvanv"})
            SqliteDb::exec(common(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The tests read these ids back: choosing SRB stores 5 and SLB stores 6.
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_ras (idras, betextl, betextk, kdaktiv) VALUES "
                                                "(5, 'Svensk röd', 'SRB', 1), (6, 'Holstein', 'SLB', 1)"));
        // The last two columns steer the checks: course 2 counts as an abortion and course 3 as an
        // early calving.
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_floss (idkod, betextl, betextk, kdaktiv, kdkastning, "
                                                "kdtidigklv) VALUES (1, 'Normal', 'N', 1, 0, 0), "
                                                "(2, 'Kastning', 'K', 1, 1, 0), (3, 'Tidig kalvning', 'T', 1, 0, 1)"));
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_kalvanv (idkod, betextl, betextk, kdaktiv, kdlevande) "
                                                "VALUES (1, 'Livdjur', 'L', 1, 1), (2, 'Dödfödd', 'D', 1, 0)"));
        Ferbo::TDataModule1 &dm = *form->DataModule();
        // Built after the inserts, so what a list reads while it is constructed comes from the
        // test rows.
        dm.Ras = std::make_unique<TRas>(common());
        // Assigning dm.Ras destroys an earlier list, so the bare pointer has to be handed out
        // again.
        SetDataModuleRas(dm.Ras.get());
        dm.Floss = std::make_unique<TFloss>(common());
        dm.KalvAnv = std::make_unique<TKalvAnv>(common());
        exec(QStringLiteral("UPDATE yr_besjourn SET idsonrt = 100, idsonrk = 200, kdsonr = 0"));
        // Drops the boxes from start-up, so that a test sees its own.
        boxes.clear();
    }
    void TearDown() override
    {
        dlg = nullptr;
        // The program ends while the handler and the folders still stand, so a box shown during
        // shutdown is still answered.
        program.reset();
        Host::SetMessageBoxHandler(std::move(m_previous));
        m_folders.reset();
    }
    void open()
    {
        form->Item(QStringLiteral("RegRegJournalItem"))->trigger();
        QApplication::processEvents();
        dlg = qobject_cast<Ferbo::TRegistreringDlg *>(form->ActiveChild());
        // A window of another type gives null here. The assertion leaves open() but not the
        // calling test.
        ASSERT_NE(dlg, nullptr);
    }
    QSqlDatabase herd() { return program->Startup().Db()->HerdConnection(); }
    QSqlDatabase common() { return program->Startup().Db()->CommonConnection(); }
    void exec(const QString &sql, const QVariantList &values = {}) { SqliteDb::exec(herd(), sql, values); }
    QVariant value(const QString &sql, const QVariantList &values = {}) { return SqliteDb::selectValue(herd(), sql, values); }
    int count(const QString &table, const QString &where = QStringLiteral("1"), const QVariantList &values = {})
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where, values).toInt();
    }
    // Chooses the n-th item with the text as the user does, firing the combo's activation.
    static void choose(QComboBox *combo, const QString &text, int occurrence = 1)
    {
        // Stays -1 when the text occurs fewer times than asked. With "123" at rows 3 and 5,
        // occurrence 2 gives row 5.
        int index = -1;
        for (int i = 0, seen = 0; i < combo->count(); ++i)
            if (combo->itemText(i) == text && ++seen == occurrence) {
                index = i;
                break;
            }
        ASSERT_GE(index, 0) << text.toStdString() << " in " << combo->objectName().toStdString();
        combo->setCurrentIndex(index);
        // Qt does not emit activated for a change made in code, so it is sent by hand.
        emit combo->activated(index);
    }
    // The first item that starts with the text (code-list items carry a code in front).
    static void chooseContaining(QComboBox *combo, const QString &text)
    {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).contains(text)) {
                combo->setCurrentIndex(i);
                emit combo->activated(i);
                return;
            }
        FAIL() << text.toStdString() << " not in " << combo->objectName().toStdString();
    }
    void setIni(const QString &section, const QString &key, bool on) { form->Globals().WriteIniBool(section, key, on); }

    QStringList boxes;
    // Keyed by the whole text of the box. An entry stays in force until the test overwrites it.
    QHash<QString, int> answers;
    std::unique_ptr<Ferbo::TFerboProgram> program;
    Ferbo::TMainForm *form = nullptr;
    Ferbo::TRegistreringDlg *dlg = nullptr;
    std::optional<FerboTest::OwnProgramFolders> m_folders;
    Host::MessageBoxHandler m_previous;
};

} // namespace FerboTest

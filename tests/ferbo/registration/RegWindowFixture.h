#pragma once
// Ferbo's running program, offscreen, with herd SE-012345 of association 7 open and the
// registration window ready to open: for the category checks, writers and identity fields,
// driven by keys and the message-box seam. Helpers put rows into the herd database.
#include "CodeLists.h"
#include "Dateedit.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "FerboOtherSettings.h"
#include "FerboProgram.h"
#include "HerdDatabases.h"
#include "ProgramStartup.h"
#include "RegDlg.h"
#include "SourceTree.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "OwnProgramFolders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace FerboTest {

class RegWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folders.emplace();
        program = std::make_unique<Ferbo::TFerboProgram>(QStringList());
        ASSERT_TRUE(program->Start()) << boxes.texts().join(u'|').toStdString();
        form = program->MainForm();
        form->ShowSplash = false;
        program->Startup().Tavo()->ShowTextList = nullptr;
        ASSERT_TRUE(AddBesSQLDatabase(*program->Startup().Db(), 7, 12345, true, true, false, false, false, false,
                                      QString(), true));
        ASSERT_TRUE(form->SelectHerd(QStringLiteral("12345"), false));
        form->Reporter = QStringLiteral("Anna");
        form->Settings.Konfirmera = false;
        form->Settings.Visafel = true;
        form->resize(1400, 1000);
        form->show();
        QApplication::setActiveWindow(form);
        if (shippedCodeLists) {
            boxes.clear();
            return;
        }
        // The tests' own code lists in place of the ones the installation brings.
        for (const char *table : {"yr_ras", "yr_utgorsak", "yr_utgbiorsak"})
            SqliteDb::exec(common(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_ras (idras, betextl, betextk, kdaktiv) VALUES "
                                                "(5, 'Svensk röd', 'SRB', 1), (6, 'Svensk låglands', 'SLB', 1), "
                                                "(99, 'Korsning', 'KRS', 1)"));
        // Departure causes: a sale that needs a recipient, a slaughter and a death that need
        // sub-causes.
        SqliteDb::exec(common(), QString::fromUtf8("INSERT INTO yr_utgorsak (idkod, betextl, betextk, kdaktiv, kdregbiors, "
                                                   "kdregmott) VALUES (1, 'Såld till livdjur', 'LIV', 1, 0, 1), "
                                                   "(2, 'Slakt', 'SLA', 1, 1, 0), (3, 'Död', 'DÖD', 1, 1, 0)"));
        SqliteDb::exec(common(), QString::fromUtf8("INSERT INTO yr_utgbiorsak (idkod, betextl, betextk, kdaktiv) VALUES "
                                                   "(11, 'Juver', 'JUV', 1), (12, 'Fruktsamhet', 'FRU', 1)"));
        // The code lists are read when the data module is made: again, with these rows.
        Ferbo::TDataModule1 &dm = *form->DataModule();
        dm.Ras = std::make_unique<TRas>(common());
        SetDataModuleRas(dm.Ras.get());
        dm.UtgOrsak = std::make_unique<TUtgOrsak>(common());
        boxes.clear();
    }
    void TearDown() override
    {
        dlg = nullptr;
        program.reset();
        m_folders.reset();
    }
    // Opens the window on a category (clicked as the user does).
    void open(int category = Ferbo::jcFoed)
    {
        form->DataModule()->RefreshTables();
        form->Item(QStringLiteral("RegRegJournalItem"))->trigger();
        QApplication::processEvents();
        dlg = qobject_cast<Ferbo::TRegistreringDlg *>(form->ActiveChild());
        ASSERT_NE(dlg, nullptr);
        if (category != dlg->KatJIndex()) click(category);
        boxes.clear();
    }
    QSqlDatabase herd() { return program->Startup().Db()->HerdConnection(); }
    QSqlDatabase common() { return program->Startup().Db()->CommonConnection(); }
    void exec(const QString &sql, const QVariantList &values = {}) { SqliteDb::exec(herd(), sql, values); }
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(herd());
        query.prepare(sql);
        for (const QVariant &v : values) query.addBindValue(v);
        if (!query.exec() || !query.next()) return QVariant();
        return query.value(0);
    }
    // The rows of a query, each as its values joined by "|" (null as empty).
    QStringList rows(const QString &sql) { return TestSupport::queryRows(herd(), sql, {}, QString()); }
    void click(int category)
    {
        QAbstractButton *button = dlg->katJButtons->button(category);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QApplication::processEvents();
    }
    QWidget *focused() const { return dlg->window()->focusWidget(); }
    void type(QWidget *w, const QString &text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    void setText(QLineEdit *edit, const QString &text) { edit->setText(text); }
    void setText(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        if (index >= 0 && !text.isEmpty()) combo->setCurrentIndex(index);
        else {
            combo->setCurrentIndex(-1);
            if (combo->isEditable()) combo->setEditText(text);
        }
    }
    void press() { QTest::mouseClick(dlg->bbnRegister, Qt::LeftButton); }
    bool isRed(QWidget *w) const { return w->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }

    // An animal-register row and a journal row; dates yyyy-mm-dd.
    void animal(const QString &idFor, int idBes, int idOnr, int sex, int faar, int barnNo, const QString &active,
                const QString &extraColumns = QString(), const QVariantList &extra = {})
    {
        QVariantList values{idFor, idBes, idOnr, sex, faar, barnNo, active};
        values << extra;
        QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?");
        for (int i = 0; i < extra.size(); ++i) marks += QStringLiteral(", ?");
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV")
                 + extraColumns + QStringLiteral(") VALUES (") + marks + u')',
             values);
    }
    int journal(const QString &category, const QString &idFor, int idBes, int idOnr, int sex, int faar,
                const QString &date, int barnNo = 0, const QVariant &supplier = QVariant(), const QString &note = QString())
    {
        static const QStringList plus{QStringLiteral("INK"), QStringLiteral("IB"), QString::fromUtf8("FÖD"),
                                      QStringLiteral("RET"), QStringLiteral("T-I")};
        const int hand = value(QStringLiteral("SELECT COALESCE(MAX(idnrhand), 0) + 1 FROM yr_journal")).toInt();
        exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, DABOKF, KDKATJ, IDFOR, "
                            "IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, IDBESML, BEMOTTLEV) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {hand, plus.contains(category) ? QStringLiteral("+") : QStringLiteral("-"), hand, hand, date, date, category,
              idFor, idBes, idOnr, sex, faar, barnNo, supplier, note.isEmpty() ? QVariant() : QVariant(note)});
        return hand;
    }

    // Tests of a new installation work on the code lists it brings.
    bool shippedCodeLists = false;
    TestSupport::MessageBoxRecorder boxes;
    std::unique_ptr<Ferbo::TFerboProgram> program;
    Ferbo::TMainForm *form = nullptr;
    Ferbo::TRegistreringDlg *dlg = nullptr;
    std::optional<FerboTest::OwnProgramFolders> m_folders;
};

// The registration window of a new installation, with the code lists it brings, the herd's
// number series set, the father note off, and cow 7 (Jersey, last calved 2023-03-01) in
// the herd since her purchase.
class NewInstallationWindow : public RegWindow {
protected:
    NewInstallationWindow() { shippedCodeLists = true; }
    void SetUp() override
    {
        RegWindow::SetUp();
        exec(QStringLiteral("UPDATE yr_besjourn SET idsonrt = 100, idsonrk = 200, kdsonr = 0"));
        form->Globals().WriteIniBool(QStringLiteral("Registrera"), QStringLiteral("VisaFaderSaknasDlg"), false);
        animal(QStringLiteral("SE"), 12345, 7, 2, 2019, 7, QStringLiteral("A"),
               QStringLiteral(", DAFOED, DASENKALVN, KVKALV, KDRASD2, BEDJUR"),
               {QStringLiteral("2019-03-01"), QStringLiteral("2023-03-01"), 2, 2, QStringLiteral("Rosa")});
        journal(QStringLiteral("INK"), QStringLiteral("SE"), 12345, 7, 2, 2019, QStringLiteral("2020-01-01"), 7);
    }
};

} // namespace FerboTest

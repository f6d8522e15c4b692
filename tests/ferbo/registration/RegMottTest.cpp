// Movements to another herd kept on the same computer: with two herd databases on the
// fixture PC, a departure, a temporary move out and a return from temporarily in
// registered in the current herd through the window, and what the receiving herd's
// database then holds (or, after a refusal or failure, does not hold).
#include "FerboTestSupport.h"
#include "RegWindowFixture.h"

#include "Data2.h"
#include "DbDef.h"
#include "RegMott.h"
#include "SeIdentity.h"
#include "StrlistShdlg.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QUuid>

using namespace FerboTest;

namespace {

constexpr int kReceiving = 23456;

class RegMott : public RegWindow {
protected:
    void SetUp() override
    {
        RegWindow::SetUp();
        if (HasFatalFailure()) return;
        TDbGlobals &db = *program->Startup().Db();
        ASSERT_TRUE(AddBesSQLDatabase(db, 7, kReceiving, true, true, false, false, false, false, QString(), true));
        ASSERT_TRUE(form->SelectHerd(QStringLiteral("12345"), false));
        form->Globals().SetMottReg(true);
        SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET kdappl3 = 0"));
        boxes.clear();
    }
    void TearDown() override
    {
        closeReceiving();
        RegWindow::TearDown();
    }
    void closeReceiving()
    {
        if (!m_receiving.isValid()) return;
        const QString name = m_receiving.connectionName();
        m_receiving.close();
        m_receiving = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase receiving()
    {
        if (!m_receiving.isValid())
            m_receiving = SqliteDb::open(QUuid::createUuid().toString(),
                                         SqliteDb::filePath(program->Startup().Db()->DatabaseFolder(), HerdDbName(kReceiving)),
                                         false);
        return m_receiving;
    }
    QStringList receivingRows(const QString &sql) { return FerboTest::QueryRows(receiving(), sql); }
    bool markedForBackup()
    {
        return SqliteDb::selectValue(common(), QStringLiteral("SELECT kdappl3 FROM yr_besreg WHERE idbesnr = ?"), {kReceiving})
            .toBool();
    }
    // A female of the herd, bought in 2023, with a birth date and breeds.
    void cow(int ear, int barnNo, const QString &extraColumns = QString(), const QVariantList &extra = {})
    {
        QVariantList values{QStringLiteral("2020-03-04"), 5, 6, 1, 0};
        values << extra;
        animal(QStringLiteral("SE"), 12345, ear, 2, 2020, barnNo, QStringLiteral("A"),
               QStringLiteral(", DAFOED, KDRASD1, KDRASD2, KDMJOLKPR, KDKOTTPR") + extraColumns, values);
        journal(QStringLiteral("INK"), QStringLiteral("SE"), 12345, ear, 2, 2020, QStringLiteral("2023-01-01"), barnNo);
    }
    // Picks the animal with the ear number from the list of the identity box.
    void pick(QComboBox *sex, QComboBox *ear, int earNo)
    {
        setText(sex, QStringLiteral("Hondjur"));
        dlg->bbnRegister->setFocus();
        QApplication::processEvents();
        ear->setFocus();
        QApplication::processEvents();
        const int index = ear->findText(QString::number(earNo));
        ASSERT_GE(index, 0) << earNo;
        ear->setCurrentIndex(index);
        dlg->bbnRegister->setFocus();
        QApplication::processEvents();
    }
    void depart(int ear, const QString &recipient, const QString &weight = QString())
    {
        if (!dlg || dlg->KatJIndex() != Ferbo::jcUtg) open(Ferbo::jcUtg);
        dlg->utg_handdate->setText(QStringLiteral("2024-05-02"));
        pick(dlg->cboUtgKoen, dlg->utg_idonr, ear);
        dlg->utg_vikt->setText(weight);
        dlg->utg_kdutg->setFocus();
        dlg->utg_kdutg->setCurrentIndex(0); // sold for breeding: a recipient is asked for
        dlg->idbesml->setEditText(recipient);
        dlg->motll->setPlainText(QStringLiteral("Såld"));
        press();
    }
    QString reminder() const
    {
        return QStringLiteral("Uppgifter har registrerats för besättning: SE-023456. Kom ihåg att sända dessa uppgifter!");
    }

    QSqlDatabase m_receiving;
};

// A departure becomes a purchase there: the register row with the sending herd's values,
// "IN" and "NA" queued under the journal row's number, the weighings copied (a transfer
// weight of the departure too), the herd marked for backup, and one reminder for two
// departures to the herd.
TEST_F(RegMott, DepartureBecomesAPurchaseInTheReceivingHerd)
{
    cow(101, 7, QStringLiteral(", BEDJUR, IDONRF, IDSTAMF, IDTJC, IDKODNR, IDONRM"), {QStringLiteral("Stjärna"), 55, 4711, 12, 345, 300});
    exec(QStringLiteral("INSERT INTO yr_vagning (idfor, idbes, idonr, kdkoen, idfaar, idbonr, dahand, kdhand, kdtillf, vivagn) "
                        "VALUES ('SE', 12345, 101, 2, 2020, 7, '2023-06-01', 3, '1', 420)"));
    cow(102, 8);
    depart(101, QStringLiteral("23456"), QStringLiteral("610"));
    EXPECT_EQ(boxes.texts(), (QStringList{reminder(), QStringLiteral("Fler djur?")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv FROM yr_harst WHERE idonr = 101")), QStringList{QStringLiteral("U")});

    EXPECT_EQ(receivingRows(QStringLiteral("SELECT idfor, CAST(idbes AS INTEGER), idonr, kdkoen, idfaar, idbonr, kdaktiv, "
                                           "daingang, dafoed, kdrasd1, kdrasd2, kdmjolkpr, kdkottpr, bedjur, idonrf, "
                                           "CAST(idstamf AS INTEGER), idtjc, idkodnr, idonrm FROM yr_harst")),
              QStringList{QStringLiteral("SE|12345|101|2|2020|7|A|2024-05-02|2020-03-04|5|6|1|0|Stjärna|55|4711|12|345|300")});
    const QStringList journal = receivingRows(
        QStringLiteral("SELECT CAST(idnrhand AS INTEGER), idsida, CAST(idnrsida AS INTEGER), CAST(idnrvisa AS INTEGER), "
                       "idkontsiff, kdkatj, CAST(idbesml AS INTEGER), bemottlev, idinrapp, dabokf, kdid FROM yr_journal"));
    EXPECT_EQ(journal, QStringList{QStringLiteral("1|+|1|1|%1|INK|12345|Såld|Anna|%2|0")
                                       .arg(Ferbo::SeIdCheckDigitOf(12345, 101))
                                       .arg(QDate::currentDate().toString(Qt::ISODate))});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT kdtyp, CAST(idjournal AS INTEGER), CAST(idlopnr AS INTEGER), dahand "
                                           "FROM yr_sandcdb ORDER BY id")),
              (QStringList{QStringLiteral("IN|1|1|2024-05-02"), QStringLiteral("NA|1|2|2024-05-02")}));
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT dahand, kdhand, kdtillf, vivagn, dauppdat FROM yr_vagning ORDER BY dahand")),
              (QStringList{QStringLiteral("2023-06-01|3|1|420|") + QDate::currentDate().toString(Qt::ISODate),
                           QStringLiteral("2024-05-02|15|8|610|") + QDate::currentDate().toString(Qt::ISODate)}));
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT CAST(ppn AS INTEGER) FROM yr_levppn")), QStringList{QStringLiteral("12345")});
    EXPECT_TRUE(markedForBackup());

    // A second departure to the same herd: registered there, no second reminder. Without a
    // name there is no "NA" row.
    boxes.clear();
    depart(102, QStringLiteral("023456"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fler djur?")});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT kdtyp, CAST(idjournal AS INTEGER) FROM yr_sandcdb WHERE idonr = 102")),
              QStringList{QStringLiteral("IN|2")});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT CAST(idnrsida AS INTEGER) FROM yr_journal WHERE idonr = 102")),
              QStringList{QStringLiteral("2")});
}

// An animal sold back to a herd it left takes up its old register row there; a barn
// number in use there refuses the purchase while the departure stays.
TEST_F(RegMott, SoldBackAndBarnNumberTaken)
{
    cow(101, 7);
    cow(102, 9);
    SqliteDb::exec(receiving(),
                   QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, idbonr, kdaktiv, kdutgh, dautgang) "
                                  "VALUES ('SE', 12345, 101, 2, 2020, 3, 'U', 1, '2022-12-01'), "
                                  "('SE', 23456, 5, 2, 2019, 9, 'A', NULL, NULL)"));
    SqliteDb::exec(receiving(),
                   QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, dahand, kdkatj, idfor, idbes, "
                                  "idonr, kdkoen, idfaar) VALUES (1, '-', 1, 1, '2022-12-01', 'UTG', 'SE', 12345, 101, 2, 2020)"));
    depart(101, QStringLiteral("23456"));
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT idbonr, kdaktiv, kdutgh, dautgang, daingang FROM yr_harst WHERE idonr = 101")),
              QStringList{QStringLiteral("7|A|||2024-05-02")});
    EXPECT_TRUE(boxes.texts().contains(reminder()));

    boxes.clear();
    depart(102, QStringLiteral("23456"));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Löpnummer 9 är upptaget hos mottagare"), QStringLiteral("Fler djur?")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv FROM yr_harst WHERE idonr = 102")), QStringList{QStringLiteral("U")});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT COUNT(*) FROM yr_journal WHERE idonr = 102")), QStringList{QStringLiteral("0")});
}

// A temporary move out becomes a temporarily-in under birth year 0, without a register row.
TEST_F(RegMott, TemporaryMoveOutBecomesTemporarilyIn)
{
    cow(101, 7);
    open(Ferbo::jcTu);
    dlg->tu_handdate->setText(QStringLiteral("2024-03-01"));
    pick(dlg->cboTuKoen, dlg->tu_idonr, 101);
    dlg->idbesml->setEditText(QStringLiteral("23456"));
    press();
    EXPECT_EQ(boxes.texts(), (QStringList{reminder(), QStringLiteral("Fler djur?")}));
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT kdkatj, idfaar, kdkoen, idbonr FROM yr_journal")),
              QStringList{QStringLiteral("T-I|0|2|")});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT kdtyp, idfaar FROM yr_sandcdb")), QStringList{QStringLiteral("IN|0")});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT COUNT(*) FROM yr_harst")), QStringList{QStringLiteral("0")});
}

TEST_F(RegMott, ReturnFromTemporarilyIn)
{
    // Animal 201 of the receiving herd stays here a while; there it is temporarily out.
    SqliteDb::exec(receiving(),
                   QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, idbonr, kdaktiv) "
                                  "VALUES ('SE', 23456, 201, 2, 2021, 4, 'T')"));
    SqliteDb::exec(receiving(),
                   QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, dahand, kdkatj, idfor, idbes, "
                                  "idonr, kdkoen, idfaar, idbonr) VALUES (1, '-', 1, 1, '2024-03-01', 'T-U', 'SE', 23456, 201, 2, "
                                  "2021, 4)"));
    journal(QStringLiteral("T-I"), QStringLiteral("SE"), 23456, 201, 2, 0, QStringLiteral("2024-03-01"), 0, 23456);
    journal(QStringLiteral("T-I"), QStringLiteral("SE"), 23456, 202, 2, 0, QStringLiteral("2024-03-01"), 0, 23456);
    const auto goBack = [this](const QString &ear) {
        if (!dlg) open(Ferbo::jcRti);
        dlg->tu_handdate->setText(QStringLiteral("2024-04-20"));
        setText(dlg->cboTuKoen, QStringLiteral("Hondjur"));
        dlg->cboRtiSeId->setFocus();
        QApplication::processEvents();
        const int index = dlg->cboRtiSeId->findText(ear, Qt::MatchContains);
        ASSERT_GE(index, 0);
        dlg->cboRtiSeId->setCurrentIndex(index);
        dlg->idbesml->setEditText(QStringLiteral("23456"));
        dlg->bbnRegister->setFocus();
        press();
    };
    goBack(QStringLiteral("201"));
    EXPECT_EQ(boxes.texts(), (QStringList{reminder(), QStringLiteral("Fler djur?")}));
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT kdaktiv, dautgang FROM yr_harst")), QStringList{QStringLiteral("A|")});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT kdkatj, idfaar, idbonr FROM yr_journal ORDER BY idnrhand")),
              (QStringList{QStringLiteral("T-U|2021|4"), QStringLiteral("RET|2021|4")}));

    // Already back there ("A"): the return is refused by its barn number.
    SqliteDb::exec(receiving(),
                   QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, idbonr, kdaktiv) "
                                  "VALUES ('SE', 23456, 202, 2, 2021, 6, 'A')"));
    SqliteDb::exec(receiving(),
                   QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, dahand, kdkatj, idfor, idbes, "
                                  "idonr, kdkoen, idfaar, idbonr) VALUES (3, '-', 2, 2, '2024-03-01', 'T-U', 'SE', 23456, 202, 2, "
                                  "2021, 6)"));
    boxes.clear();
    goBack(QStringLiteral("202"));
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Löpnummer  är ej tillfälligt ute hos mottagare"));
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT COUNT(*) FROM yr_journal WHERE idonr = 202")), QStringList{QStringLiteral("1")});
}

// A receiving-herd write that fails is rolled back there; the departure stays and the
// user is told that the movement was not registered in that herd.
TEST_F(RegMott, FailureInTheReceivingHerdIsRolledBackAndTold)
{
    cow(101, 7);
    SqliteDb::exec(receiving(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON yr_journal BEGIN "
                                               "SELECT RAISE(ABORT, 'refused'); END"));
    depart(101, QStringLiteral("23456"));
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv FROM yr_harst WHERE idonr = 101")), QStringList{QStringLiteral("U")});
    EXPECT_EQ(rows(QStringLiteral("SELECT kdkatj FROM yr_journal WHERE idonr = 101 ORDER BY idnrhand")),
              (QStringList{QStringLiteral("INK"), QStringLiteral("UTG")}));
    for (const char *table : {"yr_harst", "yr_sandcdb", "yr_vagning", "yr_levppn"})
        EXPECT_EQ(receivingRows(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), QStringList{QStringLiteral("0")})
            << table;
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Händelsen för SE-12345-101-")));
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("kunde inte registreras i besättning SE-023456")));
    EXPECT_FALSE(markedForBackup());
}

// Nothing reaches another herd with the setting off, with the own herd's number (leading
// zeros dropped) or when the receiving herd's database is missing; no reminder either.
TEST_F(RegMott, NothingIsRegisteredElsewhere)
{
    cow(101, 7);
    cow(102, 8);
    cow(103, 9);
    form->Globals().SetMottReg(false);
    depart(101, QStringLiteral("23456"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fler djur?")});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT COUNT(*) FROM yr_journal")), QStringList{QStringLiteral("0")});
    closeReceiving();
    // The panel shows the setting and switches it.
    dlg->utg_kdutg->setFocus();
    dlg->utg_kdutg->setCurrentIndex(0);
    dlg->idbesml->setEditText(QStringLiteral("23456"));
    QApplication::processEvents();
    ASSERT_TRUE(dlg->pnlMottRegBtn->isVisibleTo(dlg));
    EXPECT_EQ(dlg->pnlMottRegBtn->text(), QStringLiteral("Av"));
    QTest::mouseClick(dlg->pnlMottRegBtn, Qt::LeftButton);
    EXPECT_TRUE(form->Globals().GetMottReg());
    EXPECT_EQ(dlg->pnlMottRegBtn->text(), QString::fromUtf8("På"));
    QTest::mouseClick(dlg->pnlMottRegBtn, Qt::LeftButton);
    EXPECT_FALSE(form->Globals().GetMottReg());
    form->Globals().SetMottReg(true);

    // The own herd as recipient is refused by the departure check itself; the registration
    // in the receiving herd would not take it either.
    Ferbo::TDataModule2 &data2 = *form->DataModule2();
    Ferbo::TMottContext context;
    context.AllOK = true;
    context.OwnHerd = QStringLiteral("12345");
    context.RecipientText = QStringLiteral("0012345");
    Ferbo::TMottMovement movement;
    movement.Journal = {QStringLiteral("SE"), 12345, 102, 2, 2020};
    EXPECT_FALSE(Ferbo::InsertMottInk(data2, *program->Startup().Db(), context, movement));

    QFile::remove(SqliteDb::filePath(program->Startup().Db()->DatabaseFolder(), HerdDbName(kReceiving)));
    boxes.clear();
    depart(103, QStringLiteral("23456"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fler djur?")});
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv FROM yr_harst WHERE idonr = 103")), QStringList{QStringLiteral("U")});
    EXPECT_FALSE(markedForBackup());
    EXPECT_FALSE(QFileInfo::exists(SqliteDb::filePath(program->Startup().Db()->DatabaseFolder(), HerdDbName(kReceiving))));
}

// A departure group to the receiving herd: each member is registered there after its own
// commit, a refusal becomes a line of the "Gruppregistrering" list shown after the last
// member, and the reminder comes once.
TEST_F(RegMott, DepartureGroupToTheReceivingHerd)
{
    cow(101, 7);
    cow(102, 9);
    exec(QStringLiteral("INSERT INTO yr_grp (idgrpnr, begrp) VALUES (1, 'Sålda')"));
    exec(QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar, idbonr) VALUES "
                        "(1, 'SE', 12345, 101, 2, 2020, 7), (1, 'SE', 12345, 102, 2, 2020, 9)"));
    SqliteDb::exec(receiving(), QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, idbonr, kdaktiv) "
                                               "VALUES ('SE', 23456, 5, 2, 2019, 9, 'A')"));
    open(Ferbo::jcUtg);
    QTest::mouseClick(dlg->rbnGrupp, Qt::LeftButton, {}, QPoint(6, dlg->rbnGrupp->height() / 2));
    dlg->utg_grupp->setCurrentIndex(dlg->utg_grupp->findData(1));
    dlg->utg_handdate->setText(QStringLiteral("2024-05-02"));
    dlg->utg_kdutg->setFocus();
    dlg->utg_kdutg->setCurrentIndex(0);
    dlg->idbesml->setEditText(QStringLiteral("23456"));
    boxes.clear();
    QStringList lists;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&lists] {
        if (auto *window = qobject_cast<TDlgShowStrlist *>(QApplication::activeModalWidget())) {
            lists << window->windowTitle() + QStringLiteral(": ") + window->Memo1->toPlainText();
            window->reject();
        }
    });
    closer.start(20);
    press();
    closer.stop();
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdaktiv FROM yr_harst ORDER BY idonr")),
              (QStringList{QStringLiteral("101|U"), QStringLiteral("102|U")}));
    EXPECT_EQ(boxes.texts(), (QStringList{reminder(), QStringLiteral("Fler djur?")}));
    EXPECT_EQ(lists, QStringList{QStringLiteral("Gruppregistrering: Löpnummer 9 är upptaget hos mottagare")});
    EXPECT_EQ(receivingRows(QStringLiteral("SELECT idonr, kdkatj FROM yr_journal")), QStringList{QStringLiteral("101|INK")});
}

} // namespace

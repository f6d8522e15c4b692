// Registering one animal in each movement category through the registration window,
// offscreen and by keys, on a fixture herd, and the rows the writers leave: the animal
// register, the journal row, the send queue with its counter, the transfer weighing, the
// supplier register and the groups a departure ends.
#include "RegWindowFixture.h"

#include "CodeListRoutines.h"
#include "FlintaObject.h"
#include "RegIdentity.h"
#include "RegFailure.h"
#include "RegWriters.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace FerboTest;

namespace {

// Drives the window the way the keys would and reads the result back from the database. The
// readers give each database row as one text with its columns joined by "|", where NULL leaves an
// empty part, so a test can compare whole rows at once.
class RegWrite : public RegWindow {
protected:
    // The send queue's running number as last handed out. Tests read it before a press and compare
    // the difference, so the herd's starting value does not matter.
    double counter() { return value(QStringLiteral("SELECT uppdlop FROM yr_besjourn")).toDouble(); }
    // The queue rows of an animal: kind, counter number, journal number, date.
    QStringList queue(int ear)
    {
        // The casts make both numbers print as whole numbers, so they match the expected text.
        // Sorting on id keeps the order of queueing: value(0) is an animal's first message, and a
        // later registration's messages follow it.
        return rows(QStringLiteral("SELECT kdtyp, CAST(idlopnr AS INTEGER), CAST(idjournal AS INTEGER), dahand FROM yr_sandcdb "
                                   "WHERE idonr = ") + QString::number(ear) + QStringLiteral(" ORDER BY id"));
    }
    // The highest number is the newest entry, so this must be read right after a press and before
    // the next registration.
    int lastJournalNo() { return value(QStringLiteral("SELECT MAX(idnrhand) FROM yr_journal")).toInt(); }
    // Picks the animal of a departure or temporary move from its ear-number list, by keys.
    void pick(QComboBox *sex, const char *sexText, QComboBox *ear, int item)
    {
        // The sex comes first because it decides which animals the ear-number list offers.
        setText(sex, QString::fromLatin1(sexText));
        // The focus goes elsewhere first: setting it on a field that already has it does nothing,
        // and the list would then not be made up for the sex just chosen.
        dlg->bbnRegister->setFocus();
        QApplication::processEvents();
        ear->setFocus();
        QApplication::processEvents();
        // The item counts from 0. A failed ASSERT leaves only this helper, not the calling test,
        // so the checks after the call still run and fail in their turn.
        ASSERT_GT(ear->count(), item);
        ear->setCurrentIndex(item);
        // Leaving the list lets the window act on the finished choice before the test goes on.
        dlg->bbnRegister->setFocus();
        QApplication::processEvents();
    }
    // Fills in a purchase without registering it. The barn number is the ear number, so each
    // animal gets its own. Name, weight and calvings are not touched: a test that needs them sets
    // them after this call.
    void typePurchase(int ear, const QString &type)
    {
        type_(dlg->ink_handdate, QStringLiteral("2024-05-02"));
        setText(dlg->cboInkKoen, type);
        setText(dlg->ink_for, QStringLiteral("SE"));
        type_(dlg->ink_bes, QStringLiteral("23456"));
        type_(dlg->ink_idonr, QString::number(ear));
        // The check digit is worked out from the same herd and ear number as typed above, so any
        // ear number passed in gives a consistent identity.
        dlg->ink_idkontsiff->setText(SeIdentityCheckDigit(QStringLiteral("23456"), QString::number(ear)));
        setText(dlg->ink_rasd2, QStringLiteral("5 SRB"));
        dlg->ink_idbonr->setText(QString::number(ear));
        type_(dlg->ink_foddate, QStringLiteral("2023-01-10"));
        // No mother is entered, so a mother found in the register afterwards was there before.
        setText(dlg->moder_for, QString());
        dlg->idbesml->setEditText(QStringLiteral("4444"));
    }
    // Empties the field before typing, so nothing left from an earlier registration in the same
    // window mixes with the new text.
    void type_(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        type(edit, text);
    }
};

TEST_F(RegWrite, PurchaseWithNameAndWeightAndAnOpeningBalance)
{
    open(Ferbo::jcInk);
    // Taken before the press, as the queue numbers below are counted from it.
    const double before = counter();
    typePurchase(77, QStringLiteral("Kviga"));
    dlg->ink_namn->setText(QString::fromUtf8("Stjärna"));
    type_(dlg->ink_vikt, QStringLiteral("250"));
    press();
    // Nothing below holds without the journal row, so the test stops here, and the message boxes'
    // texts tell which check refused the purchase.
    ASSERT_EQ(rows(QStringLiteral("SELECT kdkatj FROM yr_journal")), QStringList{QStringLiteral("INK")})
        << boxes.texts().join(u'|').toStdString();
    const int journalNo = lastJournalNo();
    // One number for each queued message: the arrival, the name and the weight. Without a name or
    // a weight the counter would move less.
    EXPECT_EQ(counter(), before + 3);
    const int first = int(before) + 1;
    // With a counter of 10 before the press the rows get 11, 12 and 13. Only the arrival carries
    // the journal number; for the name and the weight that column is NULL and prints as nothing
    // between two bars.
    EXPECT_EQ(queue(77), (QStringList{QStringLiteral("IN|%1|%2|2024-05-02").arg(first).arg(journalNo),
                                      QStringLiteral("NA|%1||2024-05-02").arg(first + 1),
                                      QStringLiteral("V|%1||2024-05-02").arg(first + 2)}));
    // The heifer gets 0 calvings and no animal type, and the birth year 2023 comes from the typed
    // birth date.
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, daingang, idbonr, kvkalv, kddjurtyp, kdrasd2, bedjur, idfaar, dafoed "
                                  "FROM yr_harst WHERE idonr = 77")),
              QStringList{QString::fromUtf8("A|2024-05-02|77|0||5|Stjärna|2023|2023-01-10")});
    EXPECT_EQ(rows(QStringLiteral("SELECT kdhand, kdtillf, vivagn, dahand FROM yr_vagning WHERE idonr = 77")),
              QStringList{QStringLiteral("15|8|250|2024-05-02")});
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(ppn AS INTEGER) FROM yr_levppn")), QStringList{QStringLiteral("4444")});

    // An opening balance queues "IB"; a known supplier is not added again.
    click(Ferbo::jcIb);
    // The same supplier number is entered as for the first animal, which is what puts the check on
    // the supplier register to the test.
    typePurchase(78, QStringLiteral("Ko"));
    type_(dlg->ink_kalvningar, QStringLiteral("3"));
    press();
    EXPECT_EQ(rows(QStringLiteral("SELECT kdkatj FROM yr_journal ORDER BY idnrhand")),
              (QStringList{QStringLiteral("INK"), QStringLiteral("IB")}))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(queue(78).value(0).section(u'|', 0, 0), QStringLiteral("IB"));
    EXPECT_EQ(value(QStringLiteral("SELECT kvkalv FROM yr_harst WHERE idonr = 78")).toInt(), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(ppn AS INTEGER) FROM yr_levppn")), QStringList{QStringLiteral("4444")});
}

TEST_F(RegWrite, RePurchaseKeepsTheAnimalsHistory)
{
    // The same identity as typePurchase enters for a heifer: herd 23456, ear 77, sex 2, born 2023.
    // The barn number 5 differs from the typed 77, so the result shows which of them was stored.
    animal(QStringLiteral("SE"), 23456, 77, 2, 2023, 5, QStringLiteral("U"),
           QStringLiteral(", KDRASD1, KDRASD2, IDONRM, BEDJUR, KDUTGH, KDUTGB1, DAUTGANG, DAFOED"),
           {6, 5, 300, QStringLiteral("Gamla"), 2, 11, QStringLiteral("2024-02-01"), QStringLiteral("2023-01-10")});
    journal(QStringLiteral("UTG"), QStringLiteral("SE"), 23456, 77, 2, 2023, QStringLiteral("2024-02-01"), 5);
    open(Ferbo::jcInk);
    typePurchase(77, QStringLiteral("Kviga"));
    // The answer is laid ready before the press, as the question comes up and is answered while
    // press() runs.
    boxes.answer(Host::IdYes); // "Är detta ett återköp?"
    press();
    ASSERT_TRUE(boxes.texts().contains(QString::fromUtf8("Identitet finns redan registrerad på utgånget djur.\r\rÄr detta ett återköp?")));
    // The one row is reused. Status, barn number and arrival date are new, and the three departure
    // columns are emptied. First breed 6, mother 300 and the name were not entered this time, so
    // they can only come from the old row.
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, idbonr, daingang, kvkalv, kdrasd1, kdrasd2, idonrm, bedjur, kdutgh, "
                                  "kdutgb1, dautgang FROM yr_harst")),
              QStringList{QStringLiteral("A|77|2024-05-02|0|6|5|300|Gamla|||")})
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(queue(77).value(0).section(u'|', 0, 0), QStringLiteral("IN"));
}

TEST_F(RegWrite, DepartureEndsTheMembershipsMarkedSo)
{
    animal(QStringLiteral("SE"), 12345, 101, 2, 2020, 1, QStringLiteral("A"));
    journal(QStringLiteral("INK"), QStringLiteral("SE"), 12345, 101, 2, 2020, QStringLiteral("2023-01-01"), 1);
    // The male already has sub-cause 12, so that the last part can show whether his departure
    // touches it.
    animal(QStringLiteral("SE"), 12345, 102, 1, 2021, 1, QStringLiteral("A"), QStringLiteral(", KDUTGB1"), {12});
    journal(QString::fromUtf8("FÖD"), QStringLiteral("SE"), 12345, 102, 1, 2021, QStringLiteral("2021-03-01"), 1);
    // The last column marks a group whose members are taken out at departure: set for group 1, not
    // for group 2.
    exec(QStringLiteral("INSERT INTO yr_grp (idgrpnr, begrp, kdremfrgrputg) VALUES (1, 'Mjölkkor', 1), (2, 'Bete', 0)"));
    exec(QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar) VALUES "
                        "(1, 'SE', 12345, 101, 2, 2020), (2, 'SE', 12345, 101, 2, 2020)"));
    open(Ferbo::jcUtg);
    // Both animals with barn number 1 are in the departure list.
    EXPECT_EQ(dlg->utg_idbonr->count(), 2);

    type(dlg->utg_handdate, QStringLiteral("2024-05-02"));
    pick(dlg->cboUtgKoen, "Hondjur", dlg->utg_idonr, 0);
    // Picking the ear number fills in the herd number too.
    EXPECT_EQ(dlg->utg_bes->text(), QStringLiteral("12345"));
    dlg->utg_kdutg->setFocus();
    dlg->utg_kdutg->setCurrentIndex(1); // slaughter: sub-causes, no recipient
    dlg->utg_biorsak1->setFocus();
    dlg->utg_biorsak1->setCurrentIndex(0);
    dlg->utg_vikt->setText(QStringLiteral("610"));
    press();
    // The animal's first journal row is the purchase laid in above, so the departure is value(1).
    // If it was not written, value(1) gives an empty text and the comparison fails without reading
    // past the end.
    ASSERT_EQ(rows(QStringLiteral("SELECT kdkatj, kdutgh, kdutgb1 FROM yr_journal WHERE idonr = 101 ORDER BY idnrhand")).value(1),
              QStringLiteral("UTG|2|11"))
        << boxes.texts().join(u'|').toStdString();
    const int journalNo = lastJournalNo();
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, dautgang, kdutgh, kdutgb1, kdutgb2 FROM yr_harst WHERE idonr = 101")),
              QStringList{QStringLiteral("U|2024-05-02|2|11|")});
    const QStringList queued = queue(101);
    // Must stop the test on another size, since at(0) and at(1) below need both rows.
    ASSERT_EQ(queued.size(), 2);
    EXPECT_TRUE(queued.at(0).startsWith(QStringLiteral("UT|"))) << queued.at(0).toStdString();
    EXPECT_EQ(queued.at(0).section(u'|', 2, 2), QString::number(journalNo));
    EXPECT_TRUE(queued.at(1).startsWith(QStringLiteral("V|"))) << queued.at(1).toStdString();
    EXPECT_EQ(queued.at(1).section(u'|', 2, 2), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT idgrpnr FROM yr_grpdjur")), QStringList{QStringLiteral("2")});
    // The trace names the animal and the writer's steps.
    const QString trace = QString::fromLatin1(TestSupport::readFile(form->Globals().HerdPath() + QStringLiteral("/RegDlg.txt")));
    // The identity reads country, herd, ear number, birth year, sex. The lines are only looked
    // for, so their order in the trace is not tested.
    for (const char *line : {"FodId = SE-12345-101-2020-2", "Start: RegistreringDlg.UpdateUtg", "DataModule1.uteHarst.Post",
                             "DataModule1.uteVagning.Post", "TavoGlobals.RemoveFromGroups", "End: RegistreringDlg.UpdateUtg"})
        EXPECT_TRUE(trace.contains(QLatin1String(line))) << line;

    // A male's departure leaves the sub-causes of his row as they were.
    type(dlg->utg_handdate, QStringLiteral("2024-05-03"));
    pick(dlg->cboUtgKoen, "Handjur", dlg->utg_idonr, 0);
    dlg->utg_kdutg->setFocus();
    // Index 2 is stored as cause 3, as index 1 above was stored as 2. This cause switches the
    // sub-cause field off.
    dlg->utg_kdutg->setCurrentIndex(2);
    EXPECT_FALSE(dlg->utg_biorsak1->isEnabled());
    press();
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, kdutgh, kdutgb1 FROM yr_harst WHERE idonr = 102")),
              QStringList{QStringLiteral("U|3|12")})
        << boxes.texts().join(u'|').toStdString();
}

TEST_F(RegWrite, TemporaryMovesAndReturns)
{
    animal(QStringLiteral("SE"), 12345, 101, 2, 2020, 1, QStringLiteral("A"));
    journal(QStringLiteral("INK"), QStringLiteral("SE"), 12345, 101, 2, 2020, QStringLiteral("2023-01-01"), 1);
    // This group is marked to lose its members at a temporary move out, by another column than the
    // one for departures.
    exec(QStringLiteral("INSERT INTO yr_grp (idgrpnr, begrp, kdremfrgrptfu) VALUES (1, 'Mjölkkor', 1)"));
    exec(QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar) VALUES (1, 'SE', 12345, 101, 2, 2020)"));
    open(Ferbo::jcTu);
    type(dlg->tu_handdate, QStringLiteral("2024-03-01"));
    pick(dlg->cboTuKoen, "Hondjur", dlg->tu_idonr, 0);
    dlg->idbesml->setEditText(QStringLiteral("5555"));
    dlg->motll->setPlainText(QStringLiteral("Bete"));
    press();
    // A move out keeps the register row: status T, with the move's date in the departure date. The
    // return below sets A and empties the date again.
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, dautgang FROM yr_harst")), QStringList{QStringLiteral("T|2024-03-01")})
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(queue(101).value(0).section(u'|', 0, 0), QStringLiteral("UT"));
    EXPECT_EQ(rows(QStringLiteral("SELECT idgrpnr FROM yr_grpdjur")), QStringList());

    // Back: the supplier and note of the move out are proposed.
    click(Ferbo::jcRet);
    type(dlg->tu_handdate, QStringLiteral("2024-04-01"));
    pick(dlg->cboTuKoen, "Hondjur", dlg->tu_idonr, 0);
    // Checked before the press, since the proposal comes from picking the animal and not from
    // registering it.
    EXPECT_EQ(dlg->idbesml->currentText(), QStringLiteral("5555"));
    EXPECT_EQ(dlg->motll->toPlainText(), QStringLiteral("Bete"));
    press();
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, dautgang FROM yr_harst")), QStringList{QStringLiteral("A|")})
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(queue(101).value(1).section(u'|', 0, 0), QStringLiteral("IN"));

    // Another herd's animal stays a while and goes back: no register row, "IN" and "UT".
    click(Ferbo::jcTi);
    // A move in is entered in the purchase's fields, while the move out, the return and the going
    // back all use the tu fields.
    type(dlg->ink_handdate, QStringLiteral("2024-04-02"));
    setText(dlg->cboInkKoen, QStringLiteral("Hondjur"));
    setText(dlg->ink_for, QStringLiteral("SE"));
    dlg->ink_bes->setText(QStringLiteral("54321"));
    dlg->ink_idonr->setText(QStringLiteral("201"));
    dlg->ink_idkontsiff->setText(SeIdentityCheckDigit(QStringLiteral("54321"), QStringLiteral("201")));
    dlg->idbesml->setEditText(QStringLiteral("54321"));
    press();
    EXPECT_EQ(queue(201).value(0).section(u'|', 0, 0), QStringLiteral("IN")) << boxes.texts().join(u'|').toStdString();
    click(Ferbo::jcRti);
    type(dlg->tu_handdate, QStringLiteral("2024-04-20"));
    setText(dlg->cboTuKoen, QStringLiteral("Hondjur"));
    dlg->cboRtiSeId->setFocus();
    QApplication::processEvents();
    // Only the animal that is here on a temporary stay is offered; 101, out and back again, is
    // not.
    ASSERT_EQ(dlg->cboRtiSeId->count(), 1);
    dlg->cboRtiSeId->setCurrentIndex(0);
    EXPECT_EQ(dlg->edtRtiIdOnr->text(), QStringLiteral("201"));
    EXPECT_EQ(dlg->idbesml->currentText(), QStringLiteral("54321"));
    press();
    EXPECT_EQ(queue(201).value(1).section(u'|', 0, 0), QStringLiteral("UT")) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT kdkatj FROM yr_journal WHERE idonr = 201 ORDER BY idnrhand")),
              (QStringList{QStringLiteral("T-I"), QStringLiteral("RTI")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_harst WHERE idonr = 201")).toInt(), 0);
    // Gone back: no longer in the list.
    dlg->bbnRegister->setFocus();
    // The list is made up when the focus comes to it, so the focus had to leave first for the
    // registration just made to show.
    dlg->cboRtiSeId->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dlg->cboRtiSeId->count(), 0);
}

// The writer of a purchase called on its own, as after a passed check.
TEST_F(RegWrite, PurchaseWriterCases)
{
    open(Ferbo::jcInk);
    // Each case types 4 calvings, but only the cow keeps them; the others store 0. The last two
    // are the expected animal type and calvings: "Tjur" must give "0|0", and "Ko" gives "|4"
    // because females have no animal type.
    struct Case {
        const char *type;
        const char *calvings;
        int ear;
        const char *animalType, *storedCalvings;
    } cases[] = {
        {"Ko", "4", 1, "", "4"}, {"Kviga", "4", 2, "", "0"},   {"Tjur", "4", 3, "0", "0"},
        {"Stut", "4", 4, "4", "0"}, {"Avelstjur", "4", 5, "5", "0"},
    };
    // The writer takes the animal's identity from this shared record and other values from the
    // window's fields. With the check passed over, the test must fill both and keep them in step.
    Ferbo::TFlintaObject &r = form->DataModule()->Animal2;
    for (const Case &c : cases) {
        typePurchase(c.ear, QString::fromLatin1(c.type));
        dlg->ink_kalvningar->setText(QString::fromLatin1(c.calvings));
        r.Clear();
        r.IdFor = QStringLiteral("SE");
        r.IdBes = QStringLiteral("23456");
        r.IdOnr = QString::number(c.ear);
        r.Sex = QString::fromLatin1(c.type) == QLatin1String("Ko") || QString::fromLatin1(c.type) == QLatin1String("Kviga") ? 2 : 1;
        r.IdFaar = QStringLiteral("2023");
        r.IdBonr = QString::number(c.ear);
        // The writer does nothing unless this is set, so it is set anew before each call that
        // should write.
        dlg->State().AllOK = true;
        Ferbo::UpdateInk(*dlg, false);
        EXPECT_EQ(rows(QStringLiteral("SELECT kddjurtyp, kvkalv FROM yr_harst WHERE idonr = ") + QString::number(c.ear))
                      .value(0)
                      .toStdString(),
                  std::string(c.animalType) + "|" + c.storedCalvings)
            << c.type;
    }
    // A weight without ear number, and one already stored for the day, write no weighing.
    const auto weighings = [this] { return value(QStringLiteral("SELECT COUNT(*) FROM yr_vagning")).toInt(); };
    // The ear number is in the record but not in the field: the arrival can still be written,
    // while the weighing depends on the field. No case above entered a weight, so the table is
    // still empty.
    typePurchase(6, QStringLiteral("Kviga"));
    dlg->ink_idonr->clear();
    dlg->ink_vikt->setText(QStringLiteral("200"));
    r.IdOnr = QStringLiteral("6");
    r.Sex = 2;
    dlg->State().AllOK = true;
    Ferbo::UpdateInk(*dlg, false);
    EXPECT_EQ(weighings(), 0);
    EXPECT_FALSE(queue(6).join(u' ').contains(QStringLiteral("V|")));

    // Same animal, day and kind of weighing as the purchase below would write. The count staying
    // at 1 shows that no second row came, and the single queue row that no weight message was
    // sent.
    exec(QStringLiteral("INSERT INTO yr_vagning (idfor, idbes, idonr, kdkoen, idfaar, dahand, kdhand, kdtillf, vivagn) "
                        "VALUES ('SE', 23456, 7, 2, 2023, '2024-05-02', 15, '8', 180)"));
    typePurchase(7, QStringLiteral("Kviga"));
    dlg->ink_vikt->setText(QStringLiteral("200"));
    r.IdOnr = QStringLiteral("7");
    dlg->State().AllOK = true;
    Ferbo::UpdateInk(*dlg, false);
    EXPECT_EQ(weighings(), 1);
    EXPECT_EQ(queue(7).size(), 1);

    // Nothing while the check has failed; a departed animal that is not there ends the press.
    const int queued = value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt();
    dlg->State().AllOK = false;
    Ferbo::UpdateInk(*dlg, false);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), queued);
    dlg->State().AllOK = true;
    r.IdOnr = QStringLiteral("999");
    // Drops earlier messages, so the one counted below belongs to this call.
    boxes.clear();
    // With true the writer looks for the departed animal's existing row, and there is none for ear
    // 999. It shows one message, clears AllOK and throws, so the steps after it in a press are not
    // reached.
    EXPECT_THROW(Ferbo::UpdateInk(*dlg, true), Ferbo::TRegistrationAbort);
    EXPECT_FALSE(dlg->State().AllOK);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("\"Regdlg-010\"")));
}

} // namespace

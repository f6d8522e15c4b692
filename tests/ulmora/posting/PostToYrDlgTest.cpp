// The posting road as the user drives it: the menu command, the milk choice, the reporter,
// and the progress dialog with its result.
#include "EventRecords.h"
#include "HandKorrForm.h"
#include "PostToYrDlg.h"
#include "PostingFixture.h"
#include "UlmMainForm.h"
#include "YrUppdDlg.h"
#include "inrapp.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

using namespace Ulmora;

namespace {

// Drives modal dialogs from inside their own event loops. The call that opens a dialog does not
// return until it closes, so the test queues its steps beforehand and a timer, which keeps firing
// in the nested loop, carries them out.
class PostingRoad : public PostingFixture {
protected:
    // Each modal dialog that opens is handed to the next step, in order, until the step
    // answers that it has dealt with it.
    void whenModal(std::function<bool(QWidget *)> step) { m_steps.push_back(std::move(step)); }
    // Call this after the steps are queued and before the action that opens the first dialog; once
    // that action blocks, the test body can no longer start the timer.
    void startWatching()
    {
        m_watch = std::make_unique<QTimer>();
        m_watch->setInterval(20);
        QObject::connect(m_watch.get(), &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // A dialog that was just dealt with may still be the active modal widget at the next
            // tick. Comparing it with m_handled keeps it from being given to the following step as
            // well.
            if (!modal || modal == m_handled || m_steps.empty())
                return;
            auto step = m_steps.front();
            // A step that answers false stays at the front and is asked again 20 ms later, which
            // lets it wait for a dialog to reach a certain state.
            if (!step(modal))
                return;
            m_handled = modal;
            m_steps.pop_front();
        });
        m_watch->start();
    }
    void storeDryOff(int ear)
    {
        animal(ear, "A");
        TDDSinlaggning dryOff;
        base(dryOff, ear);
        dryOff.SetEventDate(daysAgo(3));
        store(dryOff);
    }

    std::deque<std::function<bool(QWidget *)>> m_steps;
    std::unique_ptr<QTimer> m_watch;
    // Used only for comparison and never dereferenced, so it may outlive the dialog it points to.
    QWidget *m_handled = nullptr;
};

// Posts one valid and one failing row through the main form, and follows the failing one into the
// correction window.
TEST_F(PostingRoad, MenuCommandAsksTheReporterAndPosts)
{
    storeDryOff(50);
    TDDSinlaggning invalid;
    base(invalid, 51); // no animal 51 in the herd: the row fails when validated again
    invalid.SetEventDate(daysAgo(3));
    invalid.SetDatabase(herd());
    // Written straight to the import table, since a row without an animal in the register has to
    // get there despite being invalid.
    ASSERT_TRUE(invalid.WriteImportRow(*dmu->uteImpSinSj, 2, true));
    // Puts both dry-offs in the waiting state 3 without error text, so the run itself must find
    // out that animal 51 is missing.
    exec(QStringLiteral("UPDATE um_impsinsj SET KDFELSTAT = 3, FELTEXT = NULL"));
    dmu->SetImportTablesActive(false);

    TMainForm form(*globals);
    form.SetDataModule(dmu.get());
    MainForm = &form;
    form.UpdateMenuState();
    ASSERT_TRUE(form.Item(QStringLiteral("mimFuncUpdate"))->isEnabled());
    ASSERT_TRUE(form.Item(QStringLiteral("tbnUpdate"))->isEnabled());

    QString info;
    bool okShown = false;
    // Returning false for an unexpected dialog leaves the step unfinished, so the later steps are
    // not applied to the wrong window.
    whenModal([](QWidget *w) {
        auto *reporter = qobject_cast<TInRappDlg *>(w);
        EXPECT_NE(reporter, nullptr);
        if (!reporter)
            return false;
        EXPECT_EQ(reporter->windowTitle(), QStringLiteral("Uppgiftslämnare"));
        QTest::keyClicks(reporter->edtBeInrapp, QStringLiteral("Anna"));
        QTest::mouseClick(reporter->bbnOk, Qt::LeftButton);
        return true;
    });
    // Captures by reference are valid here because the step runs while trigger() below is still on
    // the stack.
    whenModal([&](QWidget *w) {
        auto *posting = qobject_cast<TPostToYrDlg *>(w);
        // The OK button appears only when the posting has ended, so the step is polled until then
        // and reads the final text rather than a progress text.
        if (!posting || !posting->OKBtn->isVisible())
            return false; // still posting
        EXPECT_EQ(posting->windowTitle(), QStringLiteral("Uppdatera Ferbo/Flinta"));
        info = posting->LabelInfo->text();
        okShown = posting->PostingDone && !posting->ProgressBar->isVisible();
        QTest::mouseClick(posting->OKBtn, Qt::LeftButton);
        return true;
    });
    startWatching();
    // The whole road runs inside this call: the reporter dialog, the posting and its result. The
    // values checked below are set by the time it returns.
    form.Item(QStringLiteral("mimFuncUpdate"))->trigger();

    EXPECT_EQ(info, QStringLiteral("Uppdatering är klar!"));
    EXPECT_TRUE(okShown);
    // One queue row for two waiting dry-offs: the failing one is kept out of the queue without
    // stopping the other, and the dialog still reports success.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP FROM yr_sandcdb")), QStringList{QStringLiteral("SI")});
    EXPECT_EQ(globals->Reporter, QStringLiteral("Anna"));
    // The row that failed waits, erroneous, in the correction window the road opens last.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impsinsj WHERE KDFELSTAT = 2")).toInt(), 1);
    EXPECT_FALSE(form.CorrectionRefreshPending);
    // The correction window must have opened by itself, on the kind of event that failed and with
    // just the one erroneous row loaded.
    ASSERT_NE(form.CorrectionForm(), nullptr);
    EXPECT_EQ(form.CorrectionForm()->CurrentKind(), hkDryingOff);
    EXPECT_EQ(dmu->uteImpSinSj->recordCount(), 1);
    EXPECT_TRUE(form.Item(QStringLiteral("tbnError"))->isChecked());
    // The global points at a local object and has to be cleared before that object is destroyed.
    MainForm = nullptr;
}

TEST_F(PostingRoad, TheDialogSaysWhenNothingWaitsAndWhenTheRunFails)
{
    {
        TPostToYrDlg dlg(*dmu, *globals);
        dlg.show();
        // Nothing here starts the posting explicitly; showing the dialog does. QTRY_VERIFY keeps
        // the event loop turning until the run has finished.
        QTRY_VERIFY(dlg.PostingDone);
        EXPECT_EQ(dlg.LabelInfo->text(), QStringLiteral("Det finns inga poster att uppdatera!"));
        // An empty run is reported in the dialog's label alone, without a message box.
        EXPECT_TRUE(boxes.shown().isEmpty());
        dlg.accept();
    }
    storeDryOff(52);
    // A negative counter gives no usable next queue number, which makes the run fail after it has
    // found a row to post.
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = -3"));
    TPostToYrDlg dlg(*dmu, *globals);
    dlg.show();
    QTRY_VERIFY(dlg.PostingDone);
    EXPECT_EQ(dlg.LabelInfo->text(), QStringLiteral("Uppdatering misslyckades!"));
    // The box carries two lines: the kind of event being posted, then the cause.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fel vid uppdatering av sinläggning\nNästa löpnummer för "
                                                        "sändning kunde inte tas fram ur besättningens journal.")});
    // A second activation does not post again.
    dlg.hide();
    dlg.show();
    // Gives a wrongly started second run time to fail and show its box; the count would then be 2.
    QTest::qWait(50);
    EXPECT_EQ(boxes.texts().size(), 1);
    dlg.accept();
}

// Fourteen events of different kinds, each with an animal in the state its rule demands, go
// through one run. The checks cover the order between the kinds, the queue and the final register
// state.
TEST_F(PostingRoad, EveryKindOfEventIsPostedThroughTheDialog)
{
    const auto ago = [](int days) { return QDate::currentDate().addDays(-days).toString(Qt::ISODate); };
    // Each event mostly has its own animal, so that one movement does not invalidate another.
    // Number 63 is left out because it has to be temporarily out already, with the journal row to
    // match, before it can return.
    for (int ear = 60; ear <= 69; ++ear)
        if (ear != 63)
            animal(ear, "A", 2, "INK", ear);
    animal(63, "T", 2, nullptr, 63);
    journal(263, 63, "-", "T-U", qPrintable(ago(20)));
    // Animal 13 belongs to another herd and is temporarily in since 10 days, which is what its
    // return needs. Its number 300 is also the highest in the journal, so the run's rows are those
    // above 300.
    exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, IDFOR, IDBES, IDONR, KDKOEN, "
                        "IDFAAR, KDKATJ, IDKONTSIFF) VALUES (300, '+', 300, 300, ?, 'SE', 555555, 13, 2, 2020, 'T-I', 3)"),
         {ago(10)});
    // The 7-day average needs a test-milking list; without one the run would stop.
    exec(QStringLiteral("INSERT INTO yr_prhuvud (IDBFOR, IDBBES, DAPROVN) VALUES ('07', 123456, ?)"), {ago(0)});

    TDDKalvningar calving;
    fillCalving(calving, 60, 60, 1, 70, 170);
    store(calving);
    TDDInkop purchase;
    fillPurchase(purchase, 80, 180);
    store(purchase);
    TDDTillfInne tempIn;
    tempIn.SetAnimalId(QStringLiteral("SE-555555-0012"));
    tempIn.SetRunningNumber(12);
    tempIn.SetSexCode(2);
    tempIn.SetEventDate(daysAgo(3));
    tempIn.SetFromHerdNumber(555555);
    store(tempIn);
    TDDUtgang departure;
    fillDeparture(departure, 61, 61, daysAgo(5));
    store(departure);
    TDDTillfUte tempOut;
    base(tempOut, 62, 62);
    tempOut.SetEventDate(daysAgo(4));
    tempOut.SetToHerdNumber(444444);
    store(tempOut);
    TDDReturTUte back;
    fillReturnFromTempOut(back, 63, 63, daysAgo(3));
    store(back);
    TDDReturTInne backIn;
    backIn.SetAnimalId(QStringLiteral("SE-555555-0013"));
    backIn.SetRunningNumber(13);
    backIn.SetEventDate(daysAgo(2));
    backIn.SetToHerdNumber(555555);
    store(backIn);
    TDDSeminering insemination;
    fillInsemination(insemination, 64, 64, daysAgo(6));
    store(insemination);
    TDDBeteckning covering;
    base(covering, 65, 65);
    covering.SetEventDate(daysAgo(6));
    covering.SetCoveringEndDate(daysAgo(6));
    covering.SetSireBreed(1);
    store(covering);
    TDDDrUndSokn check;
    base(check, 66, 66);
    check.SetEventDate(daysAgo(6));
    check.SetPregnancyStatus(1);
    check.SetTechnicianNumber(QStringLiteral("123"));
    store(check);
    TDDSinlaggning dryOff;
    base(dryOff, 67, 67);
    dryOff.SetEventDate(daysAgo(6));
    store(dryOff);
    TDDSjukdom disease;
    base(disease, 68, 68);
    disease.SetEventDate(daysAgo(6));
    disease.SetDiagnosisCode(73);
    store(disease);
    TDDHull hull;
    base(hull, 69, 69);
    hull.SetItemValue(124, daysAgo(6));
    hull.SetItemValue(125, 3.0);
    store(hull);
    TDDMjk7Dygn average;
    base(average, 64, 64);
    average.SetEventDate(daysAgo(1));
    average.SetMilkingTime(QStringLiteral("060000"));
    average.SetMilkYield7Day(31.5);
    store(average);

    TPostToYrDlg dlg(*dmu, *globals);
    // The first choice selects the 7-day averages, the only milk rows stored here.
    dlg.SetMilkChoice(true, false, false);
    dlg.show();
    QTRY_VERIFY(dlg.PostingDone);
    EXPECT_EQ(dlg.LabelInfo->text(), QStringLiteral("Uppdatering är klar!")) << boxes.texts().join(u'|').toStdString();
    dlg.accept();

    // Every stored row must end with status 0 and an empty error text, the two parts that
    // statuses() joins with a bar.
    for (const char *table : {"um_impkalvn", "um_impink", "um_imputg", "um_impinsbet", "um_impsinsj", "um_imphull",
                              "um_impmlk"})
        for (const QString &row : statuses(table))
            EXPECT_EQ(row, QStringLiteral("0|")) << table;
    // Births first, then purchases and temporarily in, then the movements out and back.
    QStringList order = rows(QStringLiteral("SELECT KDKATJ FROM yr_journal WHERE IDNRHAND > 300 ORDER BY IDNRHAND"));
    // Seven of the fourteen events write a journal row: the calving, the purchase and the five
    // temporary moves, returns and departure. They take 301 to 307, so 301 is the birth, 302 and
    // 303 the incoming animals and 304 to 307 the movements.
    ASSERT_EQ(order.size(), 7);
    EXPECT_EQ(order[0], QStringLiteral("FÖD"));
    // Sorted because only the order between the groups is checked, not the order within one.
    QStringList incoming = order.mid(1, 2);
    incoming.sort();
    EXPECT_EQ(incoming, (QStringList{QStringLiteral("INK"), QStringLiteral("T-I")}));
    QStringList movements = rows(QStringLiteral("SELECT KDKATJ FROM yr_journal WHERE IDNRHAND > 303"));
    movements.sort();
    EXPECT_EQ(movements, (QStringList{QStringLiteral("RET"), QStringLiteral("RTI"), QStringLiteral("T-U"),
                                      QStringLiteral("UTG")}));
    QStringList kinds = rows(QStringLiteral("SELECT KDTYP FROM yr_sandcdb"));
    // Thirteen queue rows for fourteen events, as the 7-day average is not sent.
    kinds.sort();
    // The pregnancy check is queued as what it is, not as a second insemination.
    EXPECT_EQ(kinds.join(u' '), QStringLiteral("DR EB HU IN IN IN KA SE SI SJ UT UT UT"));
    // The departed animal is U, the one moved out T, and the returned, the newborn and the
    // purchased ones are A. Animals 12 and 13 are absent from this check because they belong to
    // another herd.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, KDAKTIV FROM yr_harst WHERE IDONR IN (61, 62, 63, 70, 80) ORDER BY IDONR")),
              (QStringList{QStringLiteral("61|U"), QStringLiteral("62|T"), QStringLiteral("63|A"), QStringLiteral("70|A"),
                           QStringLiteral("80|A")}));
    EXPECT_EQ(value(QStringLiteral("SELECT KGMJKV FROM yr_mjolk WHERE IDBONR = 64")).toDouble(), 31.5);
}

TEST_F(PostingRoad, MilkChoiceOffersOnlyTheKindsThatWait)
{
    // The arguments tell whether 7-day averages and individual milkings are waiting, in that
    // order. With only the second, it is preselected and the import time can be chosen at once.
    TYrUppdDlg onlyIndividual(false, true);
    EXPECT_FALSE(onlyIndividual.rbnMjk7Dygn->isEnabled());
    EXPECT_TRUE(onlyIndividual.rbnMjkInd->isChecked());
    EXPECT_TRUE(onlyIndividual.rdgImportTime->isEnabled());
    EXPECT_EQ(onlyIndividual.ImportTimeIndex(), 0);

    TYrUppdDlg both(true, true);
    both.show();
    // With both kinds waiting the 7-day averages are preselected, and the import time is locked
    // because it applies only to individual milkings. It must follow each change of choice in both
    // directions.
    EXPECT_TRUE(both.rbnMjk7Dygn->isChecked());
    EXPECT_FALSE(both.rdgImportTime->isEnabled());
    QTest::mouseClick(both.rbnMjkInd, Qt::LeftButton);
    EXPECT_TRUE(both.rdgImportTime->isEnabled());
    both.rbnMorning->click();
    EXPECT_EQ(both.ImportTimeIndex(), 1);
    QTest::mouseClick(both.rbnMjk7Dygn, Qt::LeftButton);
    EXPECT_FALSE(both.rdgImportTime->isEnabled());
}

} // namespace

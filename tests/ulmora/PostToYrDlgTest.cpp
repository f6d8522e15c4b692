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

// Drives dialogs that block the test. The steps are queued with whenModal before the command is
// given, and a timer that keeps running inside the dialogs' own event loops hands each dialog to
// the step in front.
class PostingRoad : public PostingFixture {
protected:
    // Each modal dialog that opens is handed to the next step, in order, until the step
    // answers that it has dealt with it.
    void whenModal(std::function<bool(QWidget *)> step) { m_steps.push_back(std::move(step)); }
    void startWatching()
    {
        m_watch = std::make_unique<QTimer>();
        m_watch->setInterval(20);
        QObject::connect(m_watch.get(), &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // A dialog that was dealt with can still be the active one for a moment while it
            // closes. Without the comparison with m_handled the next step would be given the wrong
            // window.
            if (!modal || modal == m_handled || m_steps.empty())
                return;
            auto step = m_steps.front();
            // A step that answers false stays at the front and gets the same dialog again 20
            // milliseconds later. That is how a step waits for a dialog to reach the state it
            // needs.
            if (!step(modal))
                return;
            m_handled = modal;
            m_steps.pop_front();
        });
        m_watch->start();
    }
    // The animal is put into the herd first, because store validates the record and fails the test
    // when it is not valid.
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
    QWidget *m_handled = nullptr;
};

TEST_F(PostingRoad, MenuCommandAsksTheReporterAndPosts)
{
    storeDryOff(50);
    TDDSinlaggning invalid;
    base(invalid, 51); // no animal 51 in the herd: the row fails when validated again
    invalid.SetEventDate(daysAgo(3));
    invalid.SetDatabase(herd());
    // Written directly, since the fixture's store would stop at the failed validation. The row
    // goes in with status 2, and the UPDATE below makes it look complete, so the posting run picks
    // it up and finds the fault itself.
    ASSERT_TRUE(invalid.WriteImportRow(*dmu->uteImpSinSj, 2, true));
    exec(QStringLiteral("UPDATE um_impsinsj SET KDFELSTAT = 3, FELTEXT = NULL"));
    dmu->SetImportTablesActive(false);

    TMainForm form(*globals);
    form.SetDataModule(dmu.get());
    // The global points at a form on the stack, so it is set back to nullptr at the end of the
    // test, before the form is destroyed.
    MainForm = &form;
    form.UpdateMenuState();
    ASSERT_TRUE(form.Item(QStringLiteral("mimFuncUpdate"))->isEnabled());
    ASSERT_TRUE(form.Item(QStringLiteral("tbnUpdate"))->isEnabled());

    QString info;
    bool okShown = false;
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
    // The texts and states are copied while the dialog is open, and the click on OK comes last
    // because it closes the dialog.
    whenModal([&](QWidget *w) {
        auto *posting = qobject_cast<TPostToYrDlg *>(w);
        if (!posting || !posting->OKBtn->isVisible())
            return false; // still posting
        EXPECT_EQ(posting->windowTitle(), QStringLiteral("Uppdatera Ferbo/Flinta"));
        info = posting->LabelInfo->text();
        okShown = posting->PostingDone && !posting->ProgressBar->isVisible();
        QTest::mouseClick(posting->OKBtn, Qt::LeftButton);
        return true;
    });
    // Watching has to begin before the command, as trigger returns only after the dialogs have
    // been closed.
    startWatching();
    form.Item(QStringLiteral("mimFuncUpdate"))->trigger();

    EXPECT_EQ(info, QStringLiteral("Uppdatering är klar!"));
    EXPECT_TRUE(okShown);
    // Two rows waited but only the one for animal 50 is posted, so a single "SI" is expected.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP FROM yr_sandcdb")), QStringList{QStringLiteral("SI")});
    EXPECT_EQ(globals->Reporter, QStringLiteral("Anna"));
    // The row that failed waits, erroneous, in the correction window the road opens last.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impsinsj WHERE KDFELSTAT = 2")).toInt(), 1);
    EXPECT_FALSE(form.CorrectionRefreshPending);
    ASSERT_NE(form.CorrectionForm(), nullptr);
    EXPECT_EQ(form.CorrectionForm()->CurrentKind(), hkDryingOff);
    EXPECT_EQ(dmu->uteImpSinSj->recordCount(), 1);
    EXPECT_TRUE(form.Item(QStringLiteral("tbnError"))->isChecked());
    MainForm = nullptr;
}

TEST_F(PostingRoad, TheDialogSaysWhenNothingWaitsAndWhenTheRunFails)
{
    {
        TPostToYrDlg dlg(*dmu, *globals);
        dlg.show();
        // Showing the dialog is what starts the run. The macro keeps the event loop going until
        // PostingDone is set or its time runs out.
        QTRY_VERIFY(dlg.PostingDone);
        EXPECT_EQ(dlg.LabelInfo->text(), QStringLiteral("Det finns inga poster att uppdatera!"));
        EXPECT_TRUE(boxes.shown().isEmpty());
        dlg.accept();
    }
    storeDryOff(52);
    // The value is planted to make the run fail after a valid row has been stored. The dialog then
    // shows its general text, and the detail comes in a message box of its own.
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = -3"));
    TPostToYrDlg dlg(*dmu, *globals);
    dlg.show();
    QTRY_VERIFY(dlg.PostingDone);
    EXPECT_EQ(dlg.LabelInfo->text(), QStringLiteral("Uppdatering misslyckades!"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fel vid uppdatering av sinläggning")});
    // A second activation does not post again.
    dlg.hide();
    dlg.show();
    // Gives a second run time to begin, if showing the dialog again were to start one; the number
    // of message boxes would then grow.
    QTest::qWait(50);
    EXPECT_EQ(boxes.texts().size(), 1);
    dlg.accept();
}

TEST_F(PostingRoad, MilkChoiceOffersOnlyTheKindsThatWait)
{
    // The first argument says whether seven-day milk waits, the second whether individual milk
    // does. A kind that does not wait has its button disabled, and the choice falls on the other
    // one.
    TYrUppdDlg onlyIndividual(false, true);
    EXPECT_FALSE(onlyIndividual.rbnMjk7Dygn->isEnabled());
    EXPECT_TRUE(onlyIndividual.rbnMjkInd->isChecked());
    EXPECT_TRUE(onlyIndividual.rdgImportTime->isEnabled());
    EXPECT_EQ(onlyIndividual.ImportTimeIndex(), 0);

    TYrUppdDlg both(true, true);
    both.show();
    EXPECT_TRUE(both.rbnMjk7Dygn->isChecked());
    // The import time belongs to individual milk only, so the group follows the radio buttons in
    // both directions.
    EXPECT_FALSE(both.rdgImportTime->isEnabled());
    QTest::mouseClick(both.rbnMjkInd, Qt::LeftButton);
    EXPECT_TRUE(both.rdgImportTime->isEnabled());
    both.rbnMorning->click();
    EXPECT_EQ(both.ImportTimeIndex(), 1);
    QTest::mouseClick(both.rbnMjk7Dygn, Qt::LeftButton);
    EXPECT_FALSE(both.rdgImportTime->isEnabled());
}

} // namespace

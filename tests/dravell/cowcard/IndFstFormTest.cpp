// The cow card under the offscreen platform on a fixture herd: opened with Ctrl+F, what
// it shows for heifers, culled cows and drying off, the score and group buttons, the date
// rules with the card's questions, the edit transaction with the event history, the
// animals it browses, its dialogs and its binding to the main window.
#include "CalendarTestSupport.h"

#include "Checkdlg.h"
#include "DataSetTable.h"
#include "DrStatus.h"
#include "IndFst.h"
#include "IndFstCharts.h"
#include "IndFstData.h"
#include "ExtUtils.h"
#include "FailureLog.h"
#include "NewCtrls.h"
#include "ProgramMessageBox.h"
#include "SpinNew.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

constexpr const char *CowA = "071234560001232";
constexpr const char *CowB = "071234560002231";
constexpr const char *CowC = "071234560003230";

class IndFstFormTest : public CalendarFixture {
protected:
    void open()
    {
        openMain();
        QTest::keyClick(main.get(), Qt::Key_F, Qt::ControlModifier);
        QApplication::processEvents();
        form = TIndFstForm::Find(*main);
        ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
    }
    void goTo(int number)
    {
        ASSERT_TRUE(form->Data().Table().locate(QStringLiteral("IDBONR"), number));
        QApplication::processEvents();
    }
    // Types the text into the box (replacing what it shows) and leaves it with Tab.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(edit, text);
        edit->clearFocus();
        QApplication::processEvents();
    }
    QStringList history(const char *id)
    {
        return rows(QStringLiteral("SELECT KDHAEND, DAHAEND, UPPDAV FROM dv_indhaend WHERE IDFODID = ? ORDER BY DAHAEND"),
                    {QString::fromLatin1(id)});
    }
    TIndFstForm *form = nullptr;
};

TEST_F(IndFstFormTest, OpensBoundToTheNavigatorAndShowsHeifersAndCulledCows)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, DAKALV, DAINSBET, KDUTSLAG, VIKGECM, PTSNR",
              "3, '2026-01-10', '2026-03-01', 1, 31, 12");
    addAnimal(QString::fromLatin1(CowB), 2, "ANLAKT", "0");
    globals->ShowFlags = {};
    globals->ShowFlags[0] = true; // heifers on the card
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kobild"));
    EXPECT_TRUE(main->CowCardOpen);
    EXPECT_EQ(main->BoundDataSet(), &form->Data().Table());
    EXPECT_EQ(main->NavMode(), 1);
    EXPECT_EQ(main->ToolButtonMask() & 64, 64);
    EXPECT_TRUE(main->Item(QStringLiteral("KstSjBtn"))->isVisible());

    // A culled cow without test rows: her fields as usual, the reproduction boxes grey
    // and no red warning although the conceiving service is unknown.
    goTo(1);
    EXPECT_EQ(form->DBEditPtsNr->text(), QStringLiteral("12"));
    EXPECT_EQ(form->DBEditSenAvk->text(), QStringLiteral("31"));
    EXPECT_EQ(form->DBEditLaktNr->text(), QStringLiteral("3"));
    EXPECT_EQ(form->DBEditKalv->text(), QStringLiteral("26-01-10"));
    EXPECT_TRUE(form->DBCheckBoxUtslag->isChecked());
    for (QWidget *box : std::initializer_list<QWidget *>{form->DBTextDrStat, form->DBEditBrunst, form->DBEditInsBet,
                                                         form->DBEditInsBetNr, form->DBEditSin, form->DBEditBerKalv})
        EXPECT_EQ(TIndFstForm::TextColour(box), QColor(128, 128, 128)) << box->objectName().toStdString();
    EXPECT_TRUE(form->Charts()->Data().Rows().empty());
    EXPECT_EQ(form->Charts()->Data().Cow().AnimalId, QString::fromLatin1(CowA));

    // A click on "Utslagsko" recolours the card at once.
    QTest::mouseClick(form->DBCheckBoxUtslag, Qt::LeftButton, {}, QPoint(6, form->DBCheckBoxUtslag->height() / 2));
    EXPECT_FALSE(form->Data().Cow().KDUTSLAG);
    EXPECT_EQ(TIndFstForm::TextColour(form->DBEditBrunst), QColor(0, 0, 0));

    // The heifer: "kv", no lactation day, and the lactation number takes no typing
    // while she has no calving date.
    form->Data().CancelEdits();
    goTo(2);
    EXPECT_EQ(form->DBEditLaktNr->text(), QStringLiteral("kv"));
    EXPECT_EQ(form->DBEditLaktDag->text(), QString());
    EXPECT_EQ(form->DBEditSin->text(), QString());
    form->DBEditLaktNr->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(form->DBEditLaktNr->isReadOnly());
    QTest::keyClicks(form->DBEditLaktNr, QStringLiteral("4"));
    EXPECT_EQ(form->DBEditLaktNr->text(), QStringLiteral("kv"));
    form->DBEditLaktNr->clearFocus();
    EXPECT_FALSE(form->DBEditLaktNr->isReadOnly());

    // A double click on the yield opens the individual animal data window on the cow.
    QTest::mouseDClick(form->DBEditSenAvk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(main->DataSheetOpen);
    ASSERT_NE(main->DataSheetForm, nullptr);
    main->DataSheetForm->close();
    QApplication::processEvents();
    QApplication::setActiveWindow(main.get());

    // Ctrl+F again brings the same card forward.
    QTest::keyClick(main.get(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
}

TEST_F(IndFstFormTest, AnotherConceivingServiceMarksTheServiceDateRed)
{
    // The pregnancy came from an earlier service than the latest one recorded.
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, DAKALV, DAINSBET, ANINSBET, KDDRSTAT, KDRAS1",
              "2, '2025-11-01', '2026-02-20', 2, 2, 1");
    exec(QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES (?, 1, '2026-01-20', 'DV')"),
         {QString::fromLatin1(CowA)});
    // Code 55: the service that gave the pregnancy.
    exec(QStringLiteral("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP, KDSEMUPP) VALUES (?, '2026-01-20', 1, 55)"),
         {QString::fromLatin1(CowA)});
    open();
    const QDate conceiving = form->Data().Calculated().DADRGIVINS;
    ASSERT_EQ(conceiving, D("2026-01-20"));
    EXPECT_EQ(TIndFstForm::TextColour(form->DBEditInsBet), QColor(255, 0, 0));
    EXPECT_EQ(form->DBEditInsBet->toolTip(),
              QStringLiteral("Dräktighetsgivande seminering: ") + DateToShortText(conceiving));
}

TEST_F(IndFstFormTest, AMenuCommandTakesTheTypedValueAndPostsTheCow)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, PTSNR", "2, 4");
    open();
    form->DBEditPtsNr->setFocus(Qt::OtherFocusReason);
    form->DBEditPtsNr->selectAll();
    QTest::keyClicks(form->DBEditPtsNr, QStringLiteral("17"));
    // The cow calendar's command: the card's place is written before the calendar opens.
    QTest::keyClick(main.get(), Qt::Key_K, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(rows(QStringLiteral("SELECT PTSNR FROM dv_indakt WHERE IDBONR = 1")), QStringList{QStringLiteral("17")});
}

TEST_F(IndFstFormTest, BrowsesAnimalsByTheShowFlags)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT", "2");
    addAnimal(QString::fromLatin1(CowB), 2, "ANLAKT, KDPAUTG, KDSHOVERI", "2, 1, 1"); // passive: never
    addAnimal(QString::fromLatin1(CowC), 3, "ANLAKT, KDAMKO", "2, 1");                // suckler cow
    addAnimal(QStringLiteral("071234560004239"), 4, "ANLAKT, KDAMKO, KDSHOVERI", "2, 1, 1");
    addAnimal(QStringLiteral("071234560005237"), 5, "ANLAKT", "0");                   // heifer
    addAnimal(QStringLiteral("071234560006235"), 6, "ANLAKT, KDUD", "0, 1");          // young stock
    struct Case {
        bool heifers, sucklers;
        QList<int> shown;
    } cases[] = {
        {false, false, {1, 4}},
        {false, true, {1, 3, 4}},
        {true, false, {1, 4, 5}},
    };
    for (const Case &c : cases) {
        globals->ShowFlags = {};
        globals->ShowFlags[0] = c.heifers;
        globals->ShowFlags[3] = c.sucklers;
        globals->SortIndexes[0] = QStringLiteral("KO");
        TIndFstData data(*globals, *DbGlobals, &indData);
        data.Initialised = true;
        data.Open();
        QList<int> numbers;
        for (int r = 0; r < data.Table().recordCount(); ++r)
            numbers << data.Table().valueAt(r, data.Table().fieldIndex(QStringLiteral("IDBONR"))).toInt();
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, c.shown) << c.heifers << c.sucklers;
    }
}

TEST_F(IndFstFormTest, DryingOffShowsTheExpectedDateOrTheOldOneInGrey)
{
    // Cow 1 dried off in her previous lactation and is pregnant again; cow 2 has no
    // service since her calving.
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, DAKALV, DASIN, DAINSBET, ANINSBET, KDDRSTAT, KDRAS1",
              "2, '2025-11-01', '2025-09-01', '2026-01-20', 1, 2, 1");
    addAnimal(QString::fromLatin1(CowB), 2, "ANLAKT, DAKALV, DASIN", "2, '2025-11-01', '2025-09-01'");
    open();
    goTo(1);
    const QDate expected = form->Data().Calculated().DABERSIN;
    ASSERT_TRUE(expected.isValid());
    EXPECT_EQ(form->LabelSin->text(), QStringLiteral("Ber sinläggn"));
    EXPECT_EQ(form->DBEditSin->text(), expected.toString(QStringLiteral("yy-MM-dd")));
    EXPECT_EQ(TIndFstForm::TextColour(form->DBEditSin), QColor(0, 0, 0));
    EXPECT_FALSE(form->DBEditBerKalv->text().isEmpty());
    goTo(2);
    EXPECT_EQ(form->LabelSin->text(), QStringLiteral("Sinlagd"));
    EXPECT_EQ(form->DBEditSin->text(), QStringLiteral("25-09-01"));
    EXPECT_EQ(TIndFstForm::TextColour(form->DBEditSin), QColor(128, 128, 128));
}

TEST_F(IndFstFormTest, ScoreAndGroupButtonsStepWithinTheirBounds)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, IDDJGRP", "2, 1");
    addAnimal(QString::fromLatin1(CowB), 2, "ANLAKT, KDHULL, IDDJGRP", "2, 4.98, 99");
    addAnimal(QString::fromLatin1(CowC), 3, "ANLAKT, KDHULL, DAHULL, KDHULLMAN, DAKALV",
              "2, 3.0, '2026-01-05', 1, '2026-02-01'");
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202601, '2026-01-10')"));
    exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDHULL, DAHULL) VALUES (?, 202601, 2.75, '2026-01-10')"),
         {QString::fromLatin1(CowC)});
    globals->LatestTestNo = 202601;
    open();
    const QString today = DateToShortText(QDate::currentDate());

    goTo(1);
    EXPECT_EQ(form->DBEditHull->text(), QString());
    QTest::mouseClick(form->SpinButtonHull->UpButton(), Qt::LeftButton);
    EXPECT_EQ(form->DBEditHull->text(), QStringLiteral("3,50"));
    EXPECT_EQ(form->dbtHullDatum->text(), today);
    EXPECT_EQ(TIndFstForm::TextColour(form->DBEditHull), QColor(Qt::blue));
    EXPECT_EQ(TIndFstForm::TextColour(form->dbtHullDatum), QColor(Qt::blue));
    QTest::mouseClick(form->SpinButtonFstGrp->DownButton(), Qt::LeftButton);
    EXPECT_EQ(form->DBEditFstGrp->text(), QStringLiteral("1"));

    goTo(2);
    EXPECT_EQ(form->DBEditHull->text(), QStringLiteral("4,98"));
    QTest::mouseClick(form->SpinButtonHull->UpButton(), Qt::LeftButton);
    EXPECT_EQ(form->DBEditHull->text(), QStringLiteral("5,00"));
    QTest::mouseClick(form->SpinButtonFstGrp->UpButton(), Qt::LeftButton);
    EXPECT_EQ(form->DBEditFstGrp->text(), QStringLiteral("99"));
    ASSERT_TRUE(form->Data().PostEdits());
    EXPECT_EQ(rows(QStringLiteral("SELECT KDHULL, IDDJGRP, KDHULLMAN FROM dv_indakt WHERE IDBONR = 2")),
              QStringList{QStringLiteral("5|99|1")});

    // An emptied score brings back the latest test's score, red as it predates the calving.
    goTo(3);
    EXPECT_EQ(TIndFstForm::TextColour(form->DBEditHull), QColor(Qt::red));
    type(form->DBEditHull, QString());
    EXPECT_EQ(form->DBEditHull->text(), QStringLiteral("2,75"));
    EXPECT_EQ(form->dbtHullDatum->text(), DateToShortText(D("2026-01-10")));
    EXPECT_FALSE(form->Data().Cow().KDHULLMAN);
    EXPECT_EQ(TIndFstForm::TextColour(form->DBEditHull), QColor(Qt::red));

    // Typed by hand: dated today, blue; out of range: refused with the range message.
    type(form->DBEditHull, QStringLiteral("4,25")); // a decimal comma or a point
    EXPECT_EQ(form->dbtHullDatum->text(), today);
    EXPECT_EQ(TIndFstForm::TextColour(form->DBEditHull), QColor(Qt::blue));
    boxes.clear();
    type(form->DBEditHull, QStringLiteral("6"));
    EXPECT_EQ(form->DBEditHull->text(), QStringLiteral("4,25"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("Hull"))) << boxes.texts().first().toStdString();
}

// A weight out of range, left with Tab while the real message box takes the focus: the
// box says so, the farmer is back in "Vikt kg", the score is neither dated nor marked as
// scored by hand, nothing of it is saved with the next cow, and fel.log stays empty (a
// refused value is no failure of the program).
TEST_F(IndFstFormTest, ARefusedWeightChangesNoOtherFieldAndTheFocusReturnsToIt)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, VILEVVIKT, KDHULL, DAHULL, KDHULLMAN", "2, 600, 3.0, '2026-01-05', 0");
    addAnimal(QString::fromLatin1(CowB), 2, "ANLAKT", "2");
    Host::Services *services = Host::SetServices(globals.get());
    open();
    goTo(1);
    QStringList shown;
    const Host::MessageBoxHandler recorder = Host::SetMessageBoxHandler([&](const Host::MessageBoxRequest &request) {
        shown << request.text;
        QTimer::singleShot(100, [] {
            if (QWidget *box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
        });
        return ShowHostMessageAsProgram(request);
    });
    form->DBEditLevVikt->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // Ctrl+A is the main window's "Sorter&a...": the text is marked with Shift+Home.
    QTest::keyClick(form->DBEditLevVikt, Qt::Key_End);
    QTest::keyClick(form->DBEditLevVikt, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(form->DBEditLevVikt, QStringLiteral("2000"));
    QTest::keyClick(form->DBEditLevVikt, Qt::Key_Tab);
    QTest::qWait(300);
    Host::SetMessageBoxHandler(recorder);

    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("2000 är inte ett giltigt värde"))) << shown.first().toStdString();
    QApplication::setActiveWindow(main.get()); // the window system gives the focus back
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->DBEditLevVikt);
    EXPECT_EQ(form->DBEditLevVikt->text(), QStringLiteral("600"));
    EXPECT_EQ(form->dbtHullDatum->text(), DateToShortText(D("2026-01-05")));
    EXPECT_FALSE(form->Data().Cow().KDHULLMAN);

    // The next cow posts the first: as it was.
    QTest::keyClick(main.get(), Qt::Key_F8);
    QApplication::processEvents();
    EXPECT_EQ(rows(QStringLiteral("SELECT VILEVVIKT, KDHULL, DAHULL, KDHULLMAN FROM dv_indakt WHERE IDBONR = 1")),
              QStringList{QStringLiteral("600|3|2026-01-05|0")});
    EXPECT_FALSE(QFileInfo::exists(FailureLogFileName())) << TestSupport::readFile(FailureLogFileName()).toStdString();
    Host::SetServices(services);
}

TEST_F(IndFstFormTest, ACalvingFromTheServiceMayBeCorrectedAfterTheQuestion)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, DAKALV", "2, '2025-11-01'");
    exec(QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES (?, 2, '2025-11-01', 'DV')"),
         {QString::fromLatin1(CowA)});
    open();
    const QStringList before = history(CowA);

    // No to a new calving, No to the correction: the old date stays.
    boxes.answer(mrNo);
    boxes.answer(mrNo);
    type(form->DBEditKalv, QStringLiteral("2025-11-03"));
    EXPECT_EQ(boxes.texts().last(),
              QStringLiteral("Ändra senaste kalvning hämtad från dravell för djur 1 till 2025-11-03 ?"));
    EXPECT_EQ(form->DBEditKalv->text(), QStringLiteral("25-11-01"));
    ASSERT_TRUE(form->Data().PostEdits());
    EXPECT_EQ(history(CowA), before);

    // Yes to the correction: the date is replaced in the history with the cow's post.
    boxes.answer(mrNo);
    boxes.answer(mrYes);
    type(form->DBEditKalv, QStringLiteral("2025-11-03"));
    EXPECT_EQ(form->DBEditKalv->text(), QStringLiteral("25-11-03"));
    EXPECT_EQ(history(CowA), before);
    ASSERT_TRUE(form->Data().PostEdits());
    EXPECT_EQ(history(CowA), QStringList{QStringLiteral("2|2025-11-03|User")});

    // The card's own refusal text for a date past today + 30 days.
    boxes.clear();
    type(form->DBEditKalv, QDate::currentDate().addDays(40).toString(Qt::ISODate));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Senaste kalvning är senare än dagens datum + 30 dagar!")});
}

TEST_F(IndFstFormTest, ANewCalvingIsRecordedOnlyWithThePost)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, DAKALV, DAINSBET, ANINSBET, DABRUNST, KDDRSTAT",
              "2, '2025-03-01', '2025-06-01', 1, '2025-05-20', 2");
    open();
    main->DataSheetOpen = true;
    main->DataSheetNeedsSync = false;
    const QDate calving = QDate::currentDate().addDays(-3);
    // The calving is far from the expected one: the deviation question comes first.
    auto answerAll = [&] {
        for (int i = 0; i < 4; ++i) boxes.answer(mrYes);
    };
    answerAll();
    type(form->DBEditKalv, calving.toString(Qt::ISODate));
    EXPECT_EQ(form->DBEditLaktNr->text(), QStringLiteral("3"));
    EXPECT_EQ(form->DBEditInsBet->text(), QString());
    EXPECT_EQ(form->DBEditBrunst->text(), QString());
    EXPECT_FALSE(main->DataSheetNeedsSync); // no data sheet window exists
    // Cancelled with the cow: nothing written.
    main->Navigator()->BtnClick(nbCancel);
    QApplication::processEvents();
    EXPECT_TRUE(history(CowA).isEmpty());
    EXPECT_EQ(form->DBEditKalv->text(), QStringLiteral("25-03-01"));
    EXPECT_EQ(form->DBEditLaktNr->text(), QStringLiteral("2"));

    // Posted: the calving is recorded as a new one, and the cow's row is written.
    answerAll();
    type(form->DBEditKalv, calving.toString(Qt::ISODate));
    ASSERT_TRUE(form->SaveEdits());
    EXPECT_EQ(history(CowA), QStringList{QStringLiteral("2|") + calving.toString(Qt::ISODate) + QStringLiteral("|User")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ANLAKT, DAINSBET, KDDRSTAT FROM dv_indakt WHERE IDBONR = 1")),
              QStringList{QStringLiteral("3|NULL|NULL")});
}

TEST_F(IndFstFormTest, DialogsChangeTheSucklerMarkAndThePregnancyStatus)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT, DAKALV, DAINSBET, ANINSBET", "2, '2025-11-01', '2026-01-20', 1");
    globals->ShowFlags = {};
    globals->ShowFlags[3] = true;
    open();
    whenShown<TCheckBoxDlg>([](TCheckBoxDlg &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ändra djurslag?"));
        EXPECT_EQ(dialog.CheckBox1->text(), QStringLiteral("Amko"));
        EXPECT_FALSE(dialog.CheckBox1->isChecked());
        dialog.CheckBox1->setChecked(true);
        dialog.accept();
    });
    QTest::mouseDClick(form->DBEditLopNr, Qt::LeftButton);
    EXPECT_EQ(form->DBTextAmko->text(), QStringLiteral("A"));

    whenShown<TDrStatusDlg>([](TDrStatusDlg &dialog) {
        dialog.Buttons.at(2)->setChecked(true);
        dialog.accept();
    });
    QTest::mouseDClick(form->DBTextDrStat, Qt::LeftButton);
    EXPECT_EQ(form->Data().Cow().KDDRSTAT, 2);
    EXPECT_FALSE(form->DBTextDrStat->text().isEmpty());
    // The status was written at once; the suckler mark with it, since the cow was in edit.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDDRSTAT, KDAMKO FROM dv_indakt WHERE IDBONR = 1")),
              QStringList{QStringLiteral("2|1")});
}

TEST_F(IndFstFormTest, LeavingTheCardHidesItsChartWindowsAndReleasesTheFrame)
{
    addAnimal(QString::fromLatin1(CowA), 1, "ANLAKT", "2");
    open();
    form->Charts()->OpenWindow(1);
    QApplication::processEvents();
    main->SetKeepBinding(false);
    ASSERT_TRUE(form->Charts()->Window1->isVisible());
    QTest::keyClick(main.get(), Qt::Key_K, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_NE(main->BoundDataSet(), &form->Data().Table());
    EXPECT_TRUE(main->ChartWindow1Shown);
    EXPECT_FALSE(main->ChartWindow2Shown);
    EXPECT_FALSE(form->Charts()->Window1->isVisible());
    // Closing the card clears the main window's flag.
    main->ChildClosing(static_cast<QWidget *>(form->SubWindow()));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->CowCardOpen);
}

} // namespace

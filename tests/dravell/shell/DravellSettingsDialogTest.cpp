// Dravell's "Övriga inställningar": what the dialog reads, what OK writes to dravell.ini,
// tavo.ini and BESVAR, and when it tells that an open window is scaled anew later.
#include "DravellTestSupport.h"

#include "IniFile.h"
#include "OvrInstDv.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace Dravell;


namespace {

// The click lands 6 pixels from the left edge, at half the height: a QCheckBox stretched wider
// than its text ignores clicks beyond that text, so the widget's centre could miss. The box is
// toggled, not set, so the result depends on its state before.
void clickBox(QCheckBox *check)
{
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// Builds dialogs on the settings object of the base fixture and reads the ini file back from disk,
// so a test can compare widgets, file and memory after a button is clicked.
class OvrInstDvTest : public DravellHerdFixture {
protected:
    void TearDown() override
    {
        // The hints switch belongs to the whole application and the OK test turns it off; it is
        // put back on here so that later tests don't inherit it.
        SetApplicationHints(true);
        DravellHerdFixture::TearDown();
    }

    // The two open-window flags are set before the dialog is shown. It is shown without a modal
    // loop, so the test goes on at once and drives the widgets itself.
    std::unique_ptr<TOvrInstDlg> makeDialog(bool cowCardOpen = false, bool medLaktOpen = false)
    {
        auto d = std::make_unique<TOvrInstDlg>(*globals);
        d->CowCardOpen = cowCardOpen;
        d->MedLaktOpen = medLaktOpen;
        d->show();
        return d;
    }
    IniFile ini() const { return IniFile(globals->GetIniFileName()); }
    QString value(const char *section, const char *key) const
    {
        // The fallback text tells a key that was never written from one written as empty or "0".
        return ini().ReadString(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("<none>"));
    }
};

TEST_F(OvrInstDvTest, ShowsDefaultsAndHerdFlagsAndWritesEverythingOnOk)
{
    // The row is changed behind the settings object's back, so LoadHerdFlags must run before the
    // dialog is built.
    exec(QStringLiteral("UPDATE dv_besvar SET KDSKVIFST = 1, KDSKVIPML = 0, KDSKVISJK = 0, "
                        "KDSAMIFST = 0, KDSAMIPML = 0, KDSAMISJK = 1"));
    globals->LoadHerdFlags();
    auto d = makeDialog();

    // No dravell.ini keys yet: the defaults.
    EXPECT_TRUE(d->CheckBoxHints->isChecked());
    EXPECT_FALSE(d->CheckBoxFstScale->isChecked());
    EXPECT_FALSE(d->CheckBoxKurvScale->isChecked());
    EXPECT_EQ(d->TrackBarScale->value(), 20);
    EXPECT_TRUE(d->CheckBoxAntSOT->isChecked());
    EXPECT_TRUE(d->CheckBoxIndDjUppSOT->isChecked());
    EXPECT_FALSE(d->CheckBoxBesValShowMemo->isChecked());
    EXPECT_FALSE(d->chbBackupService->isChecked());
    EXPECT_TRUE(d->CheckBoxKvigFst->isChecked());
    EXPECT_FALSE(d->CheckBoxKvigPml->isChecked());
    EXPECT_TRUE(d->CheckBoxAmkSjk->isChecked());

    // Each click inverts one box. CheckBoxKurvScale, CheckBoxIndDjUppSOT and CheckBoxAmkSjk stay
    // untouched, to show that OK keeps their values. The herd flags go from 1,0,0,0,0,1 to
    // 0,1,0,1,0,1.
    for (QCheckBox *box : {d->CheckBoxHints, d->CheckBoxFstScale, d->CheckBoxAntSOT, d->CheckBoxBesValShowMemo,
                           d->chbBackupService, d->CheckBoxKvigFst, d->CheckBoxKvigPml, d->CheckBoxAmkoFst})
        clickBox(box);
    d->TrackBarScale->setFocus();
    // Two page steps take the slider from 20 to 40, the percentage expected below.
    QTest::keyClick(d->TrackBarScale, Qt::Key_PageUp);
    QTest::keyClick(d->TrackBarScale, Qt::Key_PageUp);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);

    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(value("Övrigt", "Hints"), QStringLiteral("0"));
    EXPECT_EQ(value("Scaler", "Foderstatsberäkning"), QStringLiteral("1"));
    EXPECT_EQ(value("Scaler", "Medellaktationskurva"), QStringLiteral("0"));
    EXPECT_EQ(value("Scaler", "Percent"), QStringLiteral("40"));
    EXPECT_EQ(value("StayOnTop", "Anteckningar"), QStringLiteral("0"));
    EXPECT_EQ(value("StayOnTop", "Djuruppgifter"), QStringLiteral("1"));
    EXPECT_EQ(value("Anteckningar", "Show"), QStringLiteral("1"));
    EXPECT_TRUE(tavo->GetBackupServiceEnabled());
    EXPECT_EQ(rows(QStringLiteral("SELECT KDSKVIFST, KDSKVIPML, KDSKVISJK, KDSAMIFST, KDSAMIPML, KDSAMISJK "
                                  "FROM dv_besvar")),
              QStringList{QStringLiteral("0|1|0|1|0|1")});

    // The settings object holds the new values at once, and hints are off.
    EXPECT_FALSE(ApplicationHintsOn());
    EXPECT_TRUE(globals->ScaleFlags.FeedRation);
    EXPECT_EQ(globals->ScaleFlags.Percent, 40);
    EXPECT_FALSE(globals->OnTopFlags.NotesOnTop);
    EXPECT_TRUE(globals->OnTopFlags.ShowNotes);
    // Same order as the columns in the SELECT above.
    EXPECT_EQ(globals->ShowFlags, (std::array<bool, 6>{false, true, false, true, false, true}));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Read back by the next dialog.
    auto again = makeDialog();
    EXPECT_FALSE(again->CheckBoxHints->isChecked());
    EXPECT_TRUE(again->CheckBoxFstScale->isChecked());
    EXPECT_EQ(again->TrackBarScale->value(), 40);
    EXPECT_TRUE(again->chbBackupService->isChecked());
    EXPECT_TRUE(again->CheckBoxKvigPml->isChecked());
}

TEST_F(OvrInstDvTest, CancelChangesNothing)
{
    auto d = makeDialog();
    clickBox(d->CheckBoxHints);
    clickBox(d->CheckBoxKvigFst);
    clickBox(d->chbBackupService);
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(value("Övrigt", "Hints"), QStringLiteral("<none>"));
    EXPECT_FALSE(tavo->GetBackupServiceEnabled());
    // COALESCE lets a column that is still NULL count as 0, since the herd flags were never set in
    // this test.
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(KDSKVIFST, 0) FROM dv_besvar")), QStringList{QStringLiteral("0")});
}

TEST_F(OvrInstDvTest, ScalingNoticesOnlyForOpenWindowsWhoseScalingChanged)
{
    const QString cowCard = QStringLiteral("OBS! Anpassning av fönster sker nästa\ngång foderstatberäkning öppnas!");
    const QString curves = QStringLiteral("OBS! Anpassning av fönster sker nästa\ngång medellaktationskurvor öppnas!");
    enum Change { Nothing, Percent, CowCardBox, CurveBox };
    struct Case {
        bool cowCardOpen, medLaktOpen;
        Change change;
        QStringList expected;
    };
    // The cases build on each other, because every OK saves what the next dialog starts from.
    // CowCardBox first switches the box on with no window open, then off with one open, so a
    // change in either direction must give the notice. In the last case both scaling boxes are off
    // again, yet the new percentage is announced for both windows.
    const Case cases[] = {
        {true, false, Percent, {cowCard}},
        {true, true, Nothing, {}},
        {false, false, Percent, {}},
        {false, false, CowCardBox, {}},
        {true, false, CowCardBox, {cowCard}},
        {true, false, CurveBox, {}},
        {false, true, CurveBox, {curves}},
        {true, true, Percent, {cowCard, curves}},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Drops the notices of the previous case, which would otherwise be counted again.
        boxes.clear();
        auto d = makeDialog(c.cowCardOpen, c.medLaktOpen);
        if (c.change == Percent) {
            d->TrackBarScale->setFocus();
            QTest::keyClick(d->TrackBarScale, Qt::Key_Right);
        } else if (c.change == CowCardBox) {
            clickBox(d->CheckBoxFstScale);
        } else if (c.change == CurveBox) {
            clickBox(d->CheckBoxKurvScale);
        }
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        // The whole list is compared, so the order counts too: the feed ration notice comes before
        // the one for the curves.
        EXPECT_EQ(boxes.texts(), c.expected) << "case " << n;
        // The mask keeps only the icon bits, so the button flags don't affect the comparison.
        for (const auto &shown : boxes.shown())
            EXPECT_EQ(shown.flags & 0xF0, Host::MbIconInformation) << "case " << n;
        ++n;
    }
}

} // namespace

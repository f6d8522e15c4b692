// The exchange profiles: the profile list with its keys, and the settings of one profile.
#include "UlmoraTestSupport.h"

#include "InstImpExpDlg.h"
#include "ProfilesManagerDlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Ulmora;

namespace {

// Drives the profile manager through its list and its name prompts. listed() tells what the user
// sees, answerNames() scripts the prompts, and the tests compare both with the rows in um_profdef.
class Profiles : public UlmoraHerdFixture {
protected:
    QStringList listed(TProfilesManagerDlg &dlg)
    {
        QStringList names;
        // The names are read from the list widget and not from the table, so a list that was not
        // refreshed after a change is noticed.
        for (int i = 0; i < dlg.lbxProfiles->count(); ++i)
            names << dlg.lbxProfiles->item(i)->text();
        return names;
    }
    // Answers the name prompts in turn (an empty text cancels).
    void answerNames(TProfilesManagerDlg &dlg, QStringList names)
    {
        // The lambda owns its copy of the names and uses one up per prompt; when they run out it
        // returns an empty text, which cancels. Another answerNames() call replaces the lambda,
        // but captions goes on growing until a test clears it.
        dlg.AskName = [this, names](const QString &caption) mutable {
            captions << caption;
            return names.isEmpty() ? QString() : names.takeFirst();
        };
    }
    QStringList captions;
};

TEST_F(Profiles, TheCreateScriptGivesDefaultProfilesOfBothDirections)
{
    // The values are joined with bars: 'Mjölk' is of direction 0 with KDSEM off, KDMJK7 and KDHULL
    // on, and KDPERHULL 1. Import has two default profiles and export has one.
    EXPECT_EQ(rows(QStringLiteral("SELECT BENAMN, KDEXPORT, KDSEM, KDMJK7, KDHULL, KDPERHULL FROM um_profdef "
                                  "WHERE KDDEFAULT ORDER BY KDEXPORT, BENAMN")),
              (QStringList{"Mjölk|0|0|1|1|1", "Standard|0|1|0|0|1", "Standard|1|1|0|0|1"}));
}

TEST_F(Profiles, KeysAddCopyAndDeleteProfiles)
{
    TProfilesManagerDlg dlg(*dmu);
    dlg.show();
    EXPECT_TRUE(dlg.sbnExport->isChecked());
    EXPECT_EQ(listed(dlg), QStringList{"Standard"});
    // The default profile cannot be deleted, by button or by key.
    EXPECT_FALSE(dlg.bbnDelete->isEnabled());
    // The key must respect the same limit as the disabled button: not even the confirmation may
    // appear.
    QTest::keyClick(dlg.lbxProfiles, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Insert: a new export profile; a name the list has already is asked again.
    answerNames(dlg, {"O'Neil"});
    QTest::keyClick(dlg.lbxProfiles, Qt::Key_Insert);
    // 'standard' differs from the existing 'Standard' only in case and is still refused, so the
    // comparison ignores case.
    answerNames(dlg, {"standard", ""});
    QTest::keyClick(dlg.lbxProfiles, Qt::Key_Insert);
    EXPECT_EQ(boxes.texts(), QStringList{"Profilen finns redan!"});
    // Asked again after the refusal, until the empty answer.
    EXPECT_EQ(captions, (QStringList{"Lägg till profil", "Lägg till profil", "Lägg till profil"}));
    EXPECT_EQ(listed(dlg), (QStringList{"O'Neil", "Standard"}));
    // One digit per column: export 1, default 0, KDSEM 0, KDPERSEM 1 and KDPERHULL 1. A new
    // profile is thus not a default one and has inseminations off.
    EXPECT_EQ(value(QStringLiteral("SELECT KDEXPORT || KDDEFAULT || KDSEM || KDPERSEM || KDPERHULL FROM um_profdef "
                                   "WHERE BENAMN = ?"),
                    {QStringLiteral("O'Neil")})
                  .toString(),
              QStringLiteral("10011"));

    // Shift+Insert copies the selected profile with its kinds.
    exec(QStringLiteral("UPDATE um_profdef SET KDSEM = 1, KDPERSEM = 4 WHERE BENAMN = ?"), {QStringLiteral("O'Neil")});
    dlg.lbxProfiles->setCurrentRow(0);
    captions.clear();
    answerNames(dlg, {"Kopia"});
    QTest::keyClick(dlg.lbxProfiles, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(captions, QStringList{"Kopiera profil"});
    EXPECT_EQ(value(QStringLiteral("SELECT KDEXPORT || KDDEFAULT || KDSEM || KDPERSEM FROM um_profdef WHERE BENAMN = 'Kopia'"))
                  .toString(),
              QStringLiteral("1014"));

    // Ctrl+Delete after confirmation; Cancel keeps the profile.
    dlg.lbxProfiles->setCurrentRow(listed(dlg).indexOf(QStringLiteral("O'Neil")));
    ASSERT_TRUE(dlg.bbnDelete->isEnabled());
    boxes.clear();
    // The Cancel is meant for the next box. The second delete has no prepared answer and goes
    // through on the default one.
    boxes.answer(Host::IdCancel);
    QTest::keyClick(dlg.lbxProfiles, Qt::Key_Delete, Qt::ControlModifier);
    // The question shows the name in its quoted form, with the apostrophe doubled.
    EXPECT_EQ(boxes.texts(), QStringList{"Radera 'O''Neil'?"});
    EXPECT_TRUE(listed(dlg).contains(QStringLiteral("O'Neil")));
    dlg.lbxProfiles->setCurrentRow(listed(dlg).indexOf(QStringLiteral("O'Neil")));
    QTest::keyClick(dlg.lbxProfiles, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(listed(dlg), (QStringList{"Kopia", "Standard"}));

    // The import list is another list: the same name is free there.
    QTest::mouseClick(dlg.sbnImport, Qt::LeftButton);
    EXPECT_EQ(listed(dlg), (QStringList{"Mjölk", "Standard"}));
    boxes.clear();
    answerNames(dlg, {"Kopia"});
    dlg.bbnAddClick(false);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // One row per direction: names need to be unique only within their own list.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_profdef WHERE BENAMN = 'Kopia'")).toInt(), 2);
}

// Adds a management system with limited import to the profile tests, so that the settings of one
// profile can be opened against it.
class ProfileSettings : public Profiles {
protected:
    void SetUp() override
    {
        Profiles::SetUp();
        // A system that imports everything but inseminations.
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM um_mansys"));
        // The insert names no column for inseminations, so that kind keeps the table's default
        // while the listed ones are set to 1. The ID 4 must match KDMANSYS below.
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO um_mansys (ID, BENAMN, KDIMPKALV, KDIMPINK, KDIMPUTG, "
                                                "KDIMPTFUT, KDIMPTFAT, KDIMPTFIN, KDIMPTFIA, KDIMPBET, KDIMPDRUN, "
                                                "KDIMPSIN, KDIMPSJUK, KDIMPMJKA, KDIMPHULL) "
                                                "VALUES (4, 'Mjölkrobot', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)"));
        exec(QStringLiteral("UPDATE um_besvar SET KDMANSYS = 4"));
    }
    std::unique_ptr<TInstImpExpDlg> open(const char *name)
    {
        // Direction, name and date are set before show(), so they are in place when the dialog
        // appears. The fixed day makes the date checks independent of the real calendar.
        auto dlg = std::make_unique<TInstImpExpDlg>(*dmu);
        dlg->Direction = 0;
        dlg->ProfileName = QString::fromUtf8(name);
        dlg->Today = QDate(2024, 3, 15);
        dlg->show();
        return dlg;
    }
};

TEST_F(ProfileSettings, AKindTheSystemCannotImportLosesItsFlagOnOkOnly)
{
    {
        auto dlg = open("Standard");
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Inställningar för Importprofil [ Standard ]"));
        EXPECT_TRUE(dlg->gbxDravell->isHidden());
        // Rows are fetched by tag. Row 8 is the insemination kind the system lacks, and row 9 is
        // one it can import, for contrast.
        const auto &sem = dlg->Row(8);
        EXPECT_TRUE(sem.box->isHidden());
        EXPECT_EQ(sem.state->text(), QStringLiteral("Kan inte importeras"));
        EXPECT_EQ(dlg->Row(9).box->text(), QStringLiteral("Importera"));
        EXPECT_EQ(dlg->Row(9).state->text(), QStringLiteral("Importeras fr.o.m - t.o.m:"));
        dlg->reject();
    }
    // Cancelling must leave the stored flag at 1, although the dialog showed the kind as
    // impossible.
    EXPECT_EQ(value(QStringLiteral("SELECT KDSEM FROM um_profdef WHERE BENAMN = 'Standard' AND KDEXPORT = 0")).toInt(), 1);
    {
        auto dlg = open("Standard");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Accepted) << boxes.texts().join(u'|').toStdString();
    }
    // After OK, KDSEM has become 0 while KDBET, which the system can import, is 1.
    EXPECT_EQ(value(QStringLiteral("SELECT KDSEM || KDBET FROM um_profdef WHERE BENAMN = 'Standard' AND KDEXPORT = 0"))
                  .toString(),
              QStringLiteral("01"));
}

TEST_F(ProfileSettings, BodyConditionTravelsOnlyWithAMilkKind)
{
    // The created 'Mjölk' profile has KDMJK7 and KDHULL on; with KDMJKA as well, both milk kinds
    // start out checked.
    exec(QStringLiteral("UPDATE um_profdef SET KDMJKA = 1 WHERE BENAMN = 'Mjölk'"));
    auto dlg = open("Mjölk");
    QCheckBox *milk7 = dlg->Row(13).box, *milkings = dlg->Row(14).box, *body = dlg->Row(15).box;
    ASSERT_TRUE(body->isChecked());
    // The click goes near the left edge, onto the check mark itself, because the middle of a wide
    // box may lie beyond its text and have no effect.
    QTest::mouseClick(milk7, Qt::LeftButton, {}, QPoint(4, milk7->height() / 2));
    EXPECT_TRUE(body->isChecked());
    QTest::mouseClick(milkings, Qt::LeftButton, {}, QPoint(4, milkings->height() / 2));
    // One milk kind was enough to keep body condition; with both off it is unchecked and locked.
    // Turning either milk kind on again, here the first, brings the check mark back without a
    // click on it.
    EXPECT_FALSE(body->isChecked());
    EXPECT_FALSE(body->isEnabled());
    QTest::mouseClick(milk7, Qt::LeftButton, {}, QPoint(4, milk7->height() / 2));
    EXPECT_TRUE(body->isChecked());
    EXPECT_TRUE(body->isEnabled());
    EXPECT_EQ(dlg->Row(15).state->text(), QStringLiteral("Importera"));
}

TEST_F(ProfileSettings, EndDatesOfTodayOrBeforeTheStartAreStoredEmpty)
{
    exec(QStringLiteral("UPDATE um_besvar SET DAIMPKALVF = '2024-01-01', DAIMPKALVT = '2024-02-01'"));
    auto dlg = open("Standard");
    // Unset starts read today - 31; set ends come back.
    EXPECT_EQ(dlg->Row(2).from->date(), QDate(2024, 2, 13));
    EXPECT_EQ(dlg->Row(1).to->date(), QDate(2024, 2, 1));
    struct Case {
        int tag;
        QDate from, to;
        const char *field;
        const char *storedEnd;
    };
    // The first end lies after its start and before today, so it is kept. The second is today, 15
    // March, and the third, 5 March, precedes its start of 10 March; both are stored as null.
    const Case cases[] = {
        {1, QDate(2024, 1, 1), QDate(2024, 2, 1), "KALV", "2024-02-01"},
        {2, QDate(2024, 3, 1), QDate(2024, 3, 15), "INK", nullptr},
        {5, QDate(2024, 3, 10), QDate(2024, 3, 5), "UTG", nullptr},
    };
    for (const Case &c : cases) {
        dlg->Row(c.tag).from->setDate(c.from);
        dlg->Row(c.tag).to->setDate(c.to);
    }
    dlg->accept();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    for (const Case &c : cases) {
        // The field name is the middle of the column: KALV gives DAIMPKALVF for the start and
        // DAIMPKALVT for the end.
        const QString f = QStringLiteral("DAIMP%1F").arg(QString::fromLatin1(c.field));
        const QString t = QStringLiteral("DAIMP%1T").arg(QString::fromLatin1(c.field));
        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM um_besvar").arg(f)).toString(), c.from.toString(Qt::ISODate)) << c.field;
        const QVariant end = value(QStringLiteral("SELECT %1 FROM um_besvar").arg(t));
        if (c.storedEnd)
            EXPECT_EQ(end.toString(), QString::fromLatin1(c.storedEnd)) << c.field;
        else
            EXPECT_TRUE(end.isNull()) << c.field;
    }

    // Without date editing nothing of the dates is stored.
    auto again = open("Standard");
    // This click turns date editing off, which the button's text and the disabled field confirm.
    again->bbnChangeDateClick();
    EXPECT_EQ(again->bbnChangeDate->text(), QStringLiteral("Ä&ndra datum"));
    EXPECT_FALSE(again->Row(1).from->isEnabled());
    // setDate() works on a disabled field too, so the field now differs from the table and only
    // the saving step can hold the date back.
    again->Row(1).from->setDate(QDate(2023, 1, 1));
    again->accept();
    EXPECT_EQ(value(QStringLiteral("SELECT DAIMPKALVF FROM um_besvar")).toString(), QStringLiteral("2024-01-01"));
}

TEST_F(ProfileSettings, TheDialogFitsASmallScreenInBothDirections)
{
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        // The dialog is built here because open() is fixed to direction 0.
        auto dlg = std::make_unique<TInstImpExpDlg>(*dmu);
        dlg->Direction = direction;
        dlg->ProfileName = QStringLiteral("Standard");
        dlg->show();
        // Pending layout events are handled first, so the sizes measured are the final ones.
        // frameGeometry() includes the window frame, which takes up room on the screen as well.
        QApplication::processEvents();
        // 768 pixels less a task bar.
        EXPECT_LE(dlg->frameGeometry().height(), 728);
        EXPECT_LE(dlg->frameGeometry().width(), 1366);
        EXPECT_TRUE(dlg->OKBtn->isVisible());
    }
}

} // namespace

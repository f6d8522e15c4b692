// The correction window as the farmer meets it: rows opened with the mouse, saved with the
// keyboard, and what a row that was only looked at keeps.
#include "CorrectionTestSupport.h"

#include "Dateedit.h"
#include "FailureLog.h"
#include "GridUtils.h"
#include "HandKorrKinds.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

using namespace Ulmora;

namespace {

// Acts through real mouse and key events instead of calling the form's methods, so focus, tabs and
// shortcuts take part. The usual course is to store a faulty row, open it with openRowOf, type,
// press save and read the row back from the table.
class CorrectionAsFarmer : public CorrectionFixture {
protected:
    void SetUp() override
    {
        CorrectionFixture::SetUp();
        // Focus and shortcuts depend on the active window, and an offscreen window is not made
        // active by a user.
        QApplication::setActiveWindow(main.get());
    }
    // Clicks the tab of the event type, then double-clicks the first row of its grid.
    THandKorrForm &openRowOf(int eventType)
    {
        THandKorrForm &w = openCorrection();
        // The window must be laid out before the position of a tab is asked for.
        QApplication::processEvents();
        const int tab = w.TabOfEventType(eventType);
        EXPECT_GE(tab, 0);
        QTest::mouseClick(w.tctHand, Qt::LeftButton, {}, w.tctHand->tabRect(tab).center());
        QTableView *grid = w.KindGrid(w.CurrentKind());
        EXPECT_NE(grid, nullptr);
        // With no row in the grid nothing is clicked and the window is returned as it is. The
        // callers therefore check RecordShown before they go on.
        if (grid && grid->model()->rowCount() > 0) {
            const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
            // The events go to the viewport because visualRect gives positions within it, not
            // within the whole grid with its headers.
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        }
        return w;
    }
    // The shortcut is sent to the form itself, so the field that was typed in gets no separate
    // event to leave it.
    void pressSave() { QTest::keyClick(form(), Qt::Key_S, Qt::ControlModifier); }
    // The first row of the table, its columns joined by "|". An empty table gives an empty string,
    // which fails the comparison instead of stopping the test.
    QString row(const char *table, const char *columns)
    {
        return rows(QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(columns), QString::fromLatin1(table)))
            .value(0);
    }
};

TEST_F(CorrectionAsFarmer, AnInseminationOnlyLookedAtKeepsItsTechnicianAndBullAsStored)
{
    animal(7, "A", 2, "INK", 70);
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('00456')"));
    globals->LoadTechnicianNumbers();
    // The stored fault no longer holds: technician 00456 was added and loaded just above. Saving
    // the row unchanged must therefore clear the text and raise the status to 3, while the leading
    // zeros and both bull columns stay as they were.
    importRow("um_impinsbet", {{"KDHANDTYP", ekInsemination}, {"KDFELSTAT", isErroneous},
                               {"FELTEXT", "Tjänstemannanummer okänt i besättningen"}, {"DAHAND", isoDaysAgo(2)},
                               {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 70}, {"FADSEMID", "42160-6"},
                               {"FADDFOPNR", 1234}, {"BETJM", "00456"}, {"KDBRUNST", 1}});
    THandKorrForm &w = openRowOf(ekInsemination);
    ASSERT_TRUE(w.RecordShown);
    EXPECT_EQ(w.cboTjmInsDrund->currentText(), "00456") << "the box holds the item's five characters";
    pressSave();
    // Saved as stored, and checked again against today's technician list.
    EXPECT_EQ(row("um_impinsbet", "BETJM, FADSEMID, FADDFOPNR, KDFELSTAT, FELTEXT"), "00456|42160-6|1234|3|NULL");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

TEST_F(CorrectionAsFarmer, ABullCodeTypedIsSavedAsTyped)
{
    animal(7, "A", 2, "INK", 70);
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('123')"));
    // The row has no FADSEMID, which is what its error text complains of. The code typed below
    // must reach that column with its hyphen.
    importRow("um_impinsbet", {{"KDHANDTYP", ekInsemination}, {"KDFELSTAT", isErroneous}, {"FELTEXT", "Tjurid saknas"},
                               {"DAHAND", isoDaysAgo(2)}, {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 70},
                               {"FADDFOPNR", 1234}, {"BETJM", "123"}, {"KDBRUNST", 1}});
    THandKorrForm &w = openRowOf(ekInsemination);
    ASSERT_TRUE(w.RecordShown);
    typeInto(w.cboKodNrIns, "59531-3");
    pressSave();
    EXPECT_EQ(row("um_impinsbet", "FADSEMID, KDFELSTAT, FELTEXT"), "59531-3|3|NULL");
}

TEST_F(CorrectionAsFarmer, APurchaseRefusedForAFutureDateHasItsDateCorrected)
{
    journal(1, 7, "+", "T-I", "2024-01-01");
    const QString future = QDate::currentDate().addDays(20).toString(Qt::ISODate);
    // The date lies 20 days ahead and matches the stored error text. The remaining columns are
    // filled in, so the date is the one thing to correct.
    importRow("um_impink", {{"KDHANDTYP", ekPurchase}, {"KDFELSTAT", isErroneous},
                            {"FELTEXT", "Ogiltigt inköpsdatum, större än dagens datum"}, {"DAHAND", future},
                            {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 57}, {"KDKOEN", 2}, {"KDMODRAS", 1},
                            {"SELJSENR", "SE654321"}, {"ANKALVNR", 2}, {"DAFOD", "2020-02-01"}});
    THandKorrForm &w = openRowOf(ekPurchase);
    ASSERT_TRUE(w.RecordShown);
    // The check matters because typing into a disabled field would have no effect, and the failure
    // would only show up later as a wrong date in the table.
    ASSERT_TRUE(w.wdtHaendDatum->isEnabled()) << "a refused date can be put right";
    typeInto(w.wdtHaendDatum, isoDaysAgo(3));
    pressSave();
    EXPECT_EQ(row("um_impink", "DAHAND, KDFELSTAT"), isoDaysAgo(3) + QStringLiteral("|3"));
}

// ---- A window that can be read -------------------------------------------------------------

// Where the text of an edit field or of an editable box is seen, in the field's pixels.
int visibleTextWidth(const QWidget *field)
{
    // An editable box is measured by the line edit inside it, which leaves out the arrow button. A
    // box without one counts with its full width.
    if (const auto *box = qobject_cast<const QComboBox *>(field))
        return box->lineEdit() ? visibleTextWidth(box->lineEdit()) : box->width();
    const auto *edit = qobject_cast<const QLineEdit *>(field);
    if (!edit)
        return field->width();
    const QMargins margins = edit->textMargins();
    // A line edit keeps its frame and 2 pixels of margin on each side of the text.
    const int frame = edit->hasFrame() ? 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    // With a width of 100, no text margins and a frame of 1 pixel, 100 - 2 - 4 leaves 94 pixels
    // for the text.
    return edit->width() - margins.left() - margins.right() - frame - 4;
}

// What a farmer cannot read in the shown panels: texts cut off, captions running into
// each other, tab sets too narrow for their tabs, code lists narrower than their texts.
QStringList unreadable(THandKorrForm &w)
{
    // The faults are gathered as sentences and not checked one by one, so a single comparison with
    // an empty list shows all of them at once.
    QStringList faults;
    const QList<QWidget *> shown = w.pnlEdit->findChildren<QWidget *>();
    QMap<QWidget *, QList<QLabel *>> captionsOfRow;
    for (QWidget *field : shown) {
        // Panels that belong to other kinds of rows are hidden and are not judged.
        if (!field->isVisibleTo(&w))
            continue;
        QString text;
        if (const auto *box = qobject_cast<const QComboBox *>(field))
            text = box->currentText();
        else if (const auto *edit = qobject_cast<const QLineEdit *>(field);
                 edit && !field->parent()->inherits("QComboBox") && !field->parent()->inherits("QAbstractSpinBox"))
            text = edit->text();
        // Line edits that are part of a combo box or spin box were left without a text above. The
        // combo box is measured through its own text, so it is not reported twice.
        if (!text.isEmpty() && field->fontMetrics().horizontalAdvance(text) > visibleTextWidth(field))
            faults << field->objectName() + QStringLiteral(" cuts \"") + text + u'"';
        if (const auto *box = qobject_cast<const TCodeBox *>(field)) {
            // The opened list can be wider than the box, so its items are held against the minimum
            // width of the list and not against the field.
            for (const QString &item : box->Items())
                if (box->view()->fontMetrics().horizontalAdvance(item) > box->view()->minimumWidth())
                    faults << field->objectName() + QStringLiteral(" elides its item \"") + item + u'"';
        }
        if (const auto *tabs = qobject_cast<const QTabBar *>(field); tabs && tabs->count() > 0
            && tabs->width() < tabs->sizeHint().width())
            faults << field->objectName() + QStringLiteral(" squeezes its tabs");
        // Captions are grouped by the parent of their field, because positions can only be
        // compared between widgets with the same parent.
        if (QLabel *caption = w.LabelOf(field); caption && caption->isVisibleTo(&w))
            captionsOfRow[field->parentWidget()] << caption;
    }
    for (QList<QLabel *> &captions : captionsOfRow) {
        // Once the captions are sorted from left to right, comparing each with the one before it
        // is enough to find those that collide.
        std::sort(captions.begin(), captions.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
        // Only captions at the same height can collide. One at x 10 that needs 60 pixels reaches
        // 70 and overlaps a neighbour that begins at 65.
        for (qsizetype i = 1; i < captions.size(); ++i)
            if (captions[i - 1]->y() == captions[i]->y()
                && captions[i - 1]->x() + captions[i - 1]->sizeHint().width() > captions[i]->x())
                faults << captions[i - 1]->text() + u'/' + captions[i]->text() + QStringLiteral(" overlap");
    }
    QTableView *grid = w.KindGrid(w.CurrentKind());
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
        // A title that is the table's own field name (the grid was given no title).
        if (title == grid->model()->headerData(column, Qt::Horizontal, GridFieldNameRole).toString()
            || (title.size() > 3 && title == title.toUpper()))
            faults << QStringLiteral("the grid heads a column \"") + title + u'"';
        // Every cell is measured with the grid's own font, so a long text in any row is reported,
        // not just one in the first.
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QString text = grid->model()->index(row, column).data().toString();
            if (grid->fontMetrics().horizontalAdvance(text) > grid->columnWidth(column))
                faults << QStringLiteral("the grid cuts \"") + text + u'"';
        }
    }
    return faults;
}

TEST_F(CorrectionAsFarmer, EveryKindOfRowCanBeReadInAWindowOfTheSmallScreen)
{
    animal(779, "A", 2, "INK", 779);
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('00456')"));
    globals->LoadTechnicianNumbers();
    // Each of the four rows has a realistic error text and long values such as a six-digit
    // FADDFOPNR, since short contents would fit in almost any layout.
    importRow("um_impink", {{"KDHANDTYP", ekPurchase}, {"KDFELSTAT", isErroneous}, {"FELTEXT", "Kön saknas"},
                            {"DAHAND", isoDaysAgo(4)}, {"IDFODID", "SE-123456-0779"}, {"IDLOPNR", 779},
                            {"KDMODRAS", 1}, {"SELJSENR", "SE654321"}, {"ANKALVNR", 2}, {"DAFOD", "2020-02-01"}});
    importRow("um_impkalvn", {{"KDFELSTAT", isErroneous}, {"FELTEXT", "Kalvens öronnummer saknas"},
                              {"DAHAND", isoDaysAgo(2)}, {"IDFODID", "SE-123456-0779"}, {"IDLOPNR", 779},
                              {"IDONRKALV", 8120}, {"IDLOPNRKLV", 8120}, {"KDKOENKALV", 2}, {"KDANVKALV", 1},
                              {"KDFLOSS", 1}});
    importRow("um_imputg", {{"KDHANDTYP", ekDeparture}, {"KDFELSTAT", isErroneous},
                            {"FELTEXT", "Utgångsorsak saknas"}, {"DAHAND", isoDaysAgo(3)},
                            {"IDFODID", "SE-123456-0779"}, {"IDLOPNR", 779}, {"KDUTGH", 5}});
    importRow("um_impinsbet", {{"KDHANDTYP", ekInsemination}, {"KDFELSTAT", isErroneous},
                               {"FELTEXT", "Tjänstemannanummer okänt i besättningen"}, {"DAHAND", isoDaysAgo(2)},
                               {"IDFODID", "SE-123456-0779"}, {"IDLOPNR", 779}, {"FADSEMID", "42160-6"},
                               {"FADDFOPNR", 123456}, {"BETJM", "00456"}, {"KDBRUNST", 1}});
    // The main window as large as a screen of 1366 by 768 lets it be.
    main->resize(1358, 700);
    // The trace names the event type in a failure. The kinds are opened one after another in the
    // same main window, so each is measured at the same size.
    for (int type : {ekPurchase, ekCalving, ekDeparture, ekInsemination}) {
        SCOPED_TRACE(type);
        THandKorrForm &w = openRowOf(type);
        ASSERT_TRUE(w.RecordShown);
        EXPECT_EQ(unreadable(w), QStringList());
    }
    // A layout that needs more room than it was given can force the window to grow, so the outer
    // size is checked again after all four kinds have been shown.
    EXPECT_LE(main->frameGeometry().width(), 1366);
    EXPECT_LE(main->frameGeometry().height(), 768);
}

TEST_F(CorrectionAsFarmer, ADateStillToComeIsPutRightInEveryKindThatSavesIt)
{
    animal(7, "A", 2, "INK", 70);
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('123')"));
    const QString future = QDate::currentDate().addDays(20).toString(Qt::ISODate);
    // Holds only what differs between the kinds; the columns they have in common are added in the
    // loop. An insemination and a pregnancy test share a table and are told apart by KDHANDTYP.
    const struct {
        int type;
        const char *table;
        QVariantMap columns;
    } kinds[] = {
        {ekInsemination, "um_impinsbet", {{"FADSEMID", "42-0006"}, {"FADDFOPNR", 1234}, {"BETJM", "123"}, {"KDBRUNST", 1}}},
        {ekPregnancyTest, "um_impinsbet", {{"KDDRSTAT", 1}, {"BETJM", "123"}}},
        {ekDryingOff, "um_impsinsj", {}},
    };
    for (const auto &r : kinds) {
        SCOPED_TRACE(r.type);
        // The table of kinds is constant, so the common columns go into a copy.
        QVariantMap columns = r.columns;
        columns.insert(QStringLiteral("KDHANDTYP"), r.type);
        columns.insert(QStringLiteral("KDFELSTAT"), isErroneous);
        columns.insert(QStringLiteral("FELTEXT"), QStringLiteral("Ogiltigt datum, större än dagens datum"));
        columns.insert(QStringLiteral("DAHAND"), future);
        columns.insert(QStringLiteral("IDFODID"), QStringLiteral("SE-123456-0007"));
        columns.insert(QStringLiteral("IDLOPNR"), 70);
        const qlonglong number = importRow(r.table, columns);
        THandKorrForm &w = openRowOf(r.type);
        ASSERT_TRUE(w.RecordShown);
        // Drying off has a date field of its own, while the other two kinds use the same one.
        QWidget *date = r.type == ekDryingOff ? static_cast<QWidget *>(w.wdtHaendDatumSinSjMlk)
                                              : static_cast<QWidget *>(w.wdtHaendDatumInsDrund);
        ASSERT_TRUE(date->isEnabled()) << "a refused date can be put right";
        typeInto(date, isoDaysAgo(3));
        pressSave();
        // The row is looked up by its number, because um_impinsbet already holds the insemination
        // when the pregnancy test is checked.
        EXPECT_EQ(rows(QStringLiteral("SELECT DAHAND, KDFELSTAT FROM %1 WHERE IDNUMMER = ?").arg(QString::fromLatin1(r.table)),
                       {number})
                      .value(0),
                  isoDaysAgo(3) + QStringLiteral("|3"))
            << rows(QStringLiteral("SELECT FELTEXT FROM %1").arg(QString::fromLatin1(r.table))).join(u'|').toStdString();
        // Closing the window makes the next round open it anew, with the row that round has
        // stored.
        trigger("mimFileClose");
    }
}

TEST_F(CorrectionAsFarmer, ADateRefusedAsNoDateIsReplacedByWhatIsTypedNext)
{
    journal(1, 7, "+", "T-I", "2024-01-01");
    // DAFOD is left out, so the field for the date of birth starts empty.
    importRow("um_impink", {{"KDHANDTYP", ekPurchase}, {"KDFELSTAT", isErroneous}, {"FELTEXT", "Födelsedatum saknas"},
                            {"DAHAND", isoDaysAgo(3)}, {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 57},
                            {"KDKOEN", 2}, {"KDMODRAS", 1}, {"SELJSENR", "SE654321"}, {"ANKALVNR", 2}});
    THandKorrForm &w = openRowOf(ekPurchase);
    ASSERT_TRUE(w.RecordShown);
    TDateEdit *birth = w.wdtFodDatum;
    QTest::mouseClick(birth, Qt::LeftButton, {}, QPoint(10, birth->height() / 2));
    // Month 13 and day 45 do not exist. The text is checked when Tab leaves the field, and exactly
    // one message must follow.
    QTest::keyClicks(birth, QStringLiteral("20191345"));
    QTest::keyClick(birth, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("20191345 är inte ett giltigt datum!")});
    EXPECT_EQ(birth->text(), QStringLiteral("20191345")) << "the refused text stays to be looked at";
    // The farmer clicks into the field and types the right date.
    QTest::mouseClick(birth, Qt::LeftButton, {}, QPoint(30, birth->height() / 2));
    // Nothing is cleared or selected first. If the click left the refused text in place, the new
    // digits would be added to it and the field could not hold 2019-02-01.
    QTest::keyClicks(birth, QStringLiteral("2019-02-01"));
    QTest::keyClick(birth, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(birth->text(), QStringLiteral("2019-02-01"));
    pressSave();
    EXPECT_EQ(row("um_impink", "DAFOD, KDFELSTAT"), QStringLiteral("2019-02-01|3"));
}

TEST_F(CorrectionAsFarmer, ACorrectionTypedIsSavedWhenAnotherCommandClosesTheWindow)
{
    animal(7, "A", 2, "INK", 70);
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('123')"));
    importRow("um_impinsbet", {{"KDHANDTYP", ekInsemination}, {"KDFELSTAT", isErroneous},
                               {"FELTEXT", "Tjänstemannanummer okänt i besättningen"}, {"DAHAND", isoDaysAgo(2)},
                               {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 70}, {"FADSEMID", "42-0006"},
                               {"FADDFOPNR", 1234}, {"BETJM", "999"}, {"KDBRUNST", 1}});
    // The farmer types the right technician and, without leaving the field, clicks
    // "Uppdatera Ferbo/Flinta"; the reporter's question that follows is cancelled.
    const auto typeTechnicianAndPost = [this] {
        THandKorrForm &w = openRowOf(ekInsemination);
        EXPECT_TRUE(w.RecordShown);
        // Selecting the text makes the typing replace "999". Unlike typeInto, no event for leaving
        // the field follows, so the command itself has to see that the unfinished entry is saved.
        w.cboTjmInsDrund->setFocus();
        w.cboTjmInsDrund->lineEdit()->selectAll();
        QTest::keyClicks(w.cboTjmInsDrund, QStringLiteral("123"));
        triggerCancellingDialogs("tbnUpdate");
    };

    // A row that cannot be written keeps the window open with what was typed, and the
    // posting does not start.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse_row BEFORE UPDATE ON um_impinsbet "
                        "BEGIN SELECT RAISE(ABORT, 'låst'); END"));
    // The temporary trigger refuses every UPDATE of the table while reading still works, so the
    // row opens normally and only the saving fails.
    typeTechnicianAndPost();
    ASSERT_NE(form(), nullptr);
    // What was typed is still in the field while the table keeps "999", so the farmer can try
    // again without typing it once more.
    EXPECT_EQ(form()->cboTjmInsDrund->currentText(), QStringLiteral("123"));
    // A single message is expected, the one about the failed saving.
    EXPECT_EQ(answers.texts().size(), 1) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(row("um_impinsbet", "BETJM"), QStringLiteral("999"));
    exec(QStringLiteral("DROP TRIGGER refuse_row"));
    trigger("mimFileClose");

    // The message from the refused attempt is dropped, so the last comparison covers the second
    // attempt alone.
    answers.clear();
    typeTechnicianAndPost();
    // This time the typed technician is stored and validated before the reporter's question is
    // cancelled, so the correction survives even though no posting takes place.
    EXPECT_EQ(row("um_impinsbet", "BETJM, KDFELSTAT, FELTEXT"), QStringLiteral("123|3|NULL"));
    // After the cancelled posting only the word that no erroneous row is left.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Det finns inga felaktiga poster!")});
    // Nothing failed behind the farmer's back either.
    EXPECT_FALSE(QFile::exists(FailureLogFileName())) << TestSupport::readFile(FailureLogFileName()).toStdString();
}

} // namespace

// The registration window as a farmer uses it with the mouse and the keys: no list opens
// unless he opens it, typing goes where the focus is, a pick in a list sticks, a list opens
// also after a check's message, Enter in an open list only chooses, and the window fits a
// small screen with its buttons and the status line in sight.
#include "RegWindowFixture.h"

#include "FarmerInput.h"
#include "HostServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QMdiArea>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QStatusBar>

using namespace FerboTest;

namespace {

// The field shows the text whole: a line edit has not scrolled its start out of sight, a
// combo box's text field is as wide as the text.
bool ShowsWhole(QWidget *field, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (combo->lineEdit()) return ShowsWhole(combo->lineEdit(), text);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        return room.width() >= combo->fontMetrics().horizontalAdvance(text);
    }
    auto *edit = qobject_cast<QLineEdit *>(field);
    if (!edit) return false;
    const QString before = edit->text();
    edit->setText(text);
    edit->setCursorPosition(int(text.size()));
    const int cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    const bool whole = cursor >= edit->fontMetrics().horizontalAdvance(text)
        && cursor <= edit->width() - edit->textMargins().right();
    edit->setText(before);
    return whole;
}

class RegWindowUse : public NewInstallationWindow {
protected:
    // The field with the focus, when it is one of the window's own.
    QWidget *focusedField() const
    {
        QWidget *w = QApplication::focusWidget();
        return w && dlg->isAncestorOf(w) ? w : nullptr;
    }
};

TEST_F(RegWindowUse, NoListOpensUnlessTheFarmerOpensIt)
{
    open();
    EXPECT_EQ(OpenLists(), 0);
    // Typing right after the window opens goes into the birth date.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2024-05-02"));
    EXPECT_EQ(dlg->fod_foddate->text(), QStringLiteral("2024-05-02"));
    for (int category : {Ferbo::jcUtg, Ferbo::jcInk, Ferbo::jcTi, Ferbo::jcFoed}) {
        click(category);
        EXPECT_EQ(OpenLists(), 0) << category;
    }

    // A birth registered and "Fler djur?" answered Yes: no list open, the focus in the
    // first empty field.
    Type(dlg->fod_foddate, QStringLiteral("2024-05-02"));
    Pick(dlg->fod_kdkoen, QStringLiteral("Kviga"));
    Type(dlg->fod_idonr, QStringLiteral("201"));
    Key(Qt::Key_Tab);
    Pick(dlg->fod_kforloppmor, QStringLiteral("Normal"));
    Pick(dlg->fod_anvandning, QStringLiteral("Rekrytering"));
    Pick(dlg->fod_rasd2, QStringLiteral("SJB"));
    Pick(dlg->moder_idonr_v, QStringLiteral("7"));
    boxes.answer(Host::IdYes);
    Click(dlg->bbnRegister);
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_harst WHERE idonr = 201")).toInt(), 1)
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(OpenLists(), 0);
    QWidget *field = focusedField();
    ASSERT_NE(field, nullptr);
    const auto *edit = qobject_cast<QLineEdit *>(field);
    const auto *combo = qobject_cast<QComboBox *>(field);
    EXPECT_TRUE((edit && edit->text().isEmpty()) || (combo && combo->currentText().isEmpty()))
        << field->objectName().toStdString();
}

TEST_F(RegWindowUse, AMousePickSticksAndAnOpenedListTakesNothingAway)
{
    open();
    struct Case { QComboBox *combo; const char *item, *shown; };
    const Case cases[] = {
        {dlg->fod_kforloppmor, "Normal", "1 Normal"},
        {dlg->fod_anvandning, "Dödfödd", "4 Dödfödd"},
        {dlg->fod_rasd2, "SRB", "1 SRB"},
        {dlg->fod_rasd1, "KRS", "99 KRS"},
    };
    for (const Case &c : cases) {
        Pick(c.combo, QString::fromUtf8(c.item));
        EXPECT_EQ(c.combo->currentText(), QString::fromUtf8(c.shown)) << c.combo->objectName().toStdString();
        // Opened again and closed: the list is not made anew as the focus comes back from it
        // (a refill then takes away the item just clicked), and the choice stays.
        OpenList(c.combo);
        QSignalSpy refills(c.combo->model(), &QAbstractItemModel::rowsRemoved);
        CloseList(c.combo, Qt::Key_Escape);
        EXPECT_EQ(refills.count(), 0) << c.combo->objectName().toStdString();
        EXPECT_EQ(c.combo->currentText(), QString::fromUtf8(c.shown)) << c.combo->objectName().toStdString();
    }
    EXPECT_EQ(dlg->Birth.FlossCode, 1);
    EXPECT_EQ(dlg->Birth.KalvAnvCode, 4);
}

TEST_F(RegWindowUse, TheCauseListOpensAfterTheCheckNamedIt)
{
    open(Ferbo::jcUtg);
    Type(dlg->utg_handdate, QStringLiteral("2024-05-02"));
    Pick(dlg->cboUtgKoen, QStringLiteral("Hondjur"));
    Pick(dlg->utg_idbonr, QStringLiteral("7"));
    // The message box takes the window's activation while it shows: the focus comes back
    // to the cause box only when the window is active again.
    QApplication::setActiveWindow(nullptr);
    Click(dlg->bbnRegister);
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    ASSERT_EQ(boxes.texts().value(0), QStringLiteral("Utgångsorsak måste anges"));
    EXPECT_EQ(QApplication::focusWidget(), dlg->utg_kdutg);
    Pick(dlg->utg_kdutg, QStringLiteral("Självdöd"));
    EXPECT_EQ(dlg->utg_kdutg->currentText(), QStringLiteral("66 Självdöd"));
}

TEST_F(RegWindowUse, EnterInAnOpenListOnlyChooses)
{
    open(Ferbo::jcUtg);
    Pick(dlg->cboUtgKoen, QStringLiteral("Hondjur"));
    OpenList(dlg->utg_idbonr);
    ASSERT_TRUE(ListOpen(dlg->utg_idbonr));
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(ListOpen(dlg->utg_idbonr));
    EXPECT_EQ(dlg->utg_idbonr->currentText(), QStringLiteral("7"));
    EXPECT_EQ(dlg->utg_idonr->currentText(), QStringLiteral("7"));
    EXPECT_EQ(boxes.texts(), QStringList()); // no press: no check's message, no "Fler djur?"
}

TEST_F(RegWindowUse, FitsASmallScreenWithButtonsAndStatusLineInSight)
{
    open();
    for (int category : {Ferbo::jcFoed, Ferbo::jcInk, Ferbo::jcUtg, Ferbo::jcFoed}) {
        click(category);
        dlg->fod_et_kalvnbox->setChecked(true); // the tallest birth box
        QApplication::processEvents();
        EXPECT_LE(form->minimumSizeHint().height(), 700) << category;
        EXPECT_LE(form->minimumSizeHint().width(), 1366) << category;
    }
    form->resize(1366, 700);
    QApplication::processEvents();
    EXPECT_EQ(form->height(), 700);
    const QRect shown = form->rect();
    for (QWidget *w : {static_cast<QWidget *>(dlg->bbnRegister), static_cast<QWidget *>(dlg->bbnClose),
                       static_cast<QWidget *>(dlg->bbnHelp), static_cast<QWidget *>(form->statusBar())}) {
        const QRect at(w->mapTo(form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(shown.contains(at)) << w->objectName().toStdString();
    }
    // A field the check sends the farmer to is scrolled into sight.
    Click(dlg->bbnRegister);
    QWidget *field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    auto *area = dlg->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    const QRect fieldAt(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
    EXPECT_TRUE(area->viewport()->rect().contains(fieldAt)) << field->objectName().toStdString();
}

// The ET box hides the mother's breeds and birth year; in another category they are back.
TEST_F(RegWindowUse, AfterAnEmbryoTransferTheMotherBoxIsWholeAgain)
{
    open();
    Click(dlg->fod_et_kalvnbox);
    ASSERT_FALSE(dlg->moder_faar->isVisibleTo(dlg));
    click(Ferbo::jcInk);
    for (QWidget *w : {static_cast<QWidget *>(dlg->moder_rasd1), static_cast<QWidget *>(dlg->moder_rasd2),
                       static_cast<QWidget *>(dlg->moder_faar)}) {
        EXPECT_TRUE(w->isVisibleTo(dlg)) << w->objectName().toStdString();
        EXPECT_TRUE(dlg->CaptionOf(w)->isVisibleTo(dlg)) << w->objectName().toStdString();
    }
    EXPECT_EQ(dlg->inkregGB3->title(), QStringLiteral("Djurets moder"));
    Type(dlg->moder_faar, QStringLiteral("2015"));
    EXPECT_EQ(dlg->moder_faar->text(), QStringLiteral("2015"));
}

// Clicking another father picker while in the father's ear-number list: the list is the
// new picker's, and the farmer stays in it.
TEST_F(RegWindowUse, AFatherPickerClickedRefillsTheFocusedList)
{
    animal(QStringLiteral("SE"), 12345, 31, 1, 2020, 31, QStringLiteral("A"));
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDONR, IDTJC, IDKODNR, IDSTAM, KDRASD2, BEDJUR) "
                        "VALUES (1, 55, 5, 100, 3000, 1, 'Adam')"));
    open();
    Click(dlg->fp1);
    Type(dlg->fader_idonr_v, QString());
    ASSERT_EQ(QApplication::focusWidget(), dlg->fader_idonr_v);
    ASSERT_EQ(dlg->fader_idonr_v->findText(QStringLiteral("31")), 0);
    Click(dlg->fp3);
    EXPECT_EQ(QApplication::focusWidget(), dlg->fader_idonr_v);
    EXPECT_EQ(dlg->fader_idonr_v->findText(QStringLiteral("31")), -1);
    EXPECT_GE(dlg->fader_idonr_v->findText(QStringLiteral("55")), 0);
}

// On the smallest screen, every field shows its longest value whole: dates, numbers,
// the previous registration, and the longest item of each code list.
TEST_F(RegWindowUse, EveryFieldShowsItsLongestValueWhole)
{
    form->resize(1366, 700);
    open();
    const QString date = QStringLiteral("2024-12-31");
    const auto longestItem = [](QComboBox *combo) {
        QString longest;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > combo->fontMetrics().horizontalAdvance(longest))
                longest = combo->itemText(i);
        return longest;
    };
    struct Case { int category; QWidget *field; QString text; };
    const QList<Case> cases{
        {Ferbo::jcFoed, dlg->fod_foddate, date},
        {Ferbo::jcFoed, dlg->fod_viktdate, date},
        {Ferbo::jcFoed, dlg->visbes, QStringLiteral("123456")},
        {Ferbo::jcFoed, dlg->visbes, QStringLiteral("Dödfödd")},
        {Ferbo::jcFoed, dlg->forNr, QStringLiteral("123456")},
        {Ferbo::jcFoed, dlg->forDatum, date},
        {Ferbo::jcFoed, dlg->ppnrlev, QStringLiteral("SE-123456")},
        {Ferbo::jcFoed, dlg->fod_kforloppmor, QString()},
        {Ferbo::jcFoed, dlg->fod_anvandning, QString()},
        {Ferbo::jcFoed, dlg->fod_rasd1, QString()},
        {Ferbo::jcFoed, dlg->moder_idonr_v, QStringLiteral("9999")},
        {Ferbo::jcUtg, dlg->utg_handdate, date},
        {Ferbo::jcUtg, dlg->utg_kdutg, QString()},
        {Ferbo::jcUtg, dlg->utg_biorsak1, QStringLiteral("55 Annan sjukdom eller skada")},
        {Ferbo::jcUtg, dlg->utg_idbonr, QStringLiteral("9999")},
        {Ferbo::jcUtg, dlg->idbesml, QStringLiteral("123456")},
        {Ferbo::jcInk, dlg->ink_handdate, date},
        {Ferbo::jcInk, dlg->ink_foddate, date},
        {Ferbo::jcInk, dlg->ink_bes, QStringLiteral("123456")},
        {Ferbo::jcInk, dlg->cboInkKoen, QStringLiteral("Avelstjur")},
        {Ferbo::jcRti, dlg->cboRtiSeId, QStringLiteral("SE-123456-1234-5")},
    };
    for (const Case &c : cases) {
        click(c.category);
        QApplication::processEvents();
        auto *combo = qobject_cast<QComboBox *>(c.field);
        QString text = c.text;
        if (text.isEmpty()) {
            OpenList(combo); // the list as the farmer gets it
            CloseList(combo, Qt::Key_Escape);
            text = longestItem(combo);
            ASSERT_FALSE(text.isEmpty()) << c.field->objectName().toStdString();
        }
        EXPECT_TRUE(ShowsWhole(c.field, text)) << c.field->objectName().toStdString() << ": " << text.toStdString();
    }
}

} // namespace

// The print centrals' shared builders: the report box's setting boxes and font-size choice
// write their fields and show the row, the controls are visited by Tab in the order the
// programs rely on, and F1 opens the window's help.
#include "ChoiceList.h"
#include "LumoHtmlHelp.h"
#include "PrintCentralControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A small print central built from the shared parts. `row` plays the data row: the settings write
// a field into it when a control changes, and Show() reads the fields back through value(). `row`
// is declared before `settings`, so it exists before the callback that writes to it.
struct TCentral : QDialog {
    QMap<QString, QVariant> row;
    PrintCentralParts::TSettingControls settings{[this](const QString &field, const QVariant &value) {
        row[field] = value;
    }};
    PrintCentralParts::TReportBox report;
    QComboBox *fontSize = nullptr;
    PrintCentralParts::TSelectionGrid grid;

    TCentral()
    {
        auto *body = new QHBoxLayout(this);
        report = settings.AddReportBox(this, {QStringLiteral("&Rapport"), QStringLiteral("GroupBoxReport"),
                                              QStringLiteral("lbxReport"), 170,
                                              [](QWidget *box) { return new TChoiceList(box); },
                                              PrintCentralParts::StandardSettingBoxes(QStringLiteral("DBCheckPrev"))});
        report.List->addItems({QStringLiteral("A"), QStringLiteral("B")});
        // The font-size row goes into the report box, so the box has to be built first. The second
        // part of the result is the combo box.
        fontSize = settings.AddFontSizeRow(report, QStringLiteral("DBComboBoxTypsn"), false).second;
        body->addWidget(report.Box);
        auto *selection = new QGroupBox(QStringLiteral("&Urval"), this);
        grid = PrintCentralParts::BuildSelectionGrid(new QGridLayout(selection), selection, 2, 0, 80, {});
        body->addWidget(selection);
    }
    // QMap::value() gives an invalid QVariant for a missing field and adds nothing, whereas
    // operator[] would insert the field and spoil the contains() checks.
    QVariant value(const QString &field) const { return row.value(field); }
};

} // namespace

TEST(PrintCentralControls, BoxesAndFontSizeWriteAndShowTheirFields)
{
    TCentral central;
    central.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&central));

    QCheckBox *landscape = central.findChild<QCheckBox *>(QStringLiteral("DBCheckLigg"));
    ASSERT_TRUE(landscape);
    // Clicks near the left edge, where the indicator is: the check box may be wider than its
    // indicator and text, and its centre might then not react.
    QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(6, landscape->height() / 2));
    EXPECT_EQ(central.row.value(QStringLiteral("LLIGGANDE")), QVariant(true));
    // Only the box that was clicked writes its field; the untouched one does not appear in the
    // row.
    EXPECT_FALSE(central.row.contains(QStringLiteral("LSKUGGA")));

    // Starting from entry 0, the Down key selects entry 1, size 12. Using the key makes the change
    // come from the user, as in the program.
    central.fontSize->setCurrentIndex(0);
    central.fontSize->setFocus();
    QTest::keyClick(central.fontSize, Qt::Key_Down);
    EXPECT_EQ(central.row.value(QStringLiteral("KDTYPSN")).toInt(), 12);

    // What the row holds comes back into the controls; a null or unlisted size chooses none.
    const struct {
        // The size may be held as a number or as text, so 14 and "10" both find their entry; a
        // null value and 13 leave the combo empty.
        QVariant size;
        QString shown;
    } sizes[] = {{QVariant(14), QStringLiteral("14")}, {QVariant(QStringLiteral("10")), QStringLiteral("10")},
                 {QVariant(), QString()}, {QVariant(13), QString()}};
    for (const auto &c : sizes) {
        // The row is replaced as a whole and has no LLIGGANDE. The landscape box, ticked by the
        // click above, therefore has to be cleared by Show().
        central.row = {{QStringLiteral("LGRANSKA"), true}, {QStringLiteral("LPDF"), false},
                       {QStringLiteral("KDTYPSN"), c.size}};
        central.settings.Show([&central](const QString &field) { return central.value(field); });
        EXPECT_TRUE(central.report.Boxes[0]->isChecked());
        EXPECT_FALSE(central.report.Boxes[1]->isChecked());
        EXPECT_FALSE(landscape->isChecked()); // a field the row lacks is no flag
        EXPECT_EQ(central.fontSize->currentText(), c.shown) << c.size.toString().toStdString();
    }
}

TEST(PrintCentralControls, TabVisitsTheControlsInTheOrderTheyAreBuilt)
{
    TCentral central;
    central.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&central));
    central.report.List->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Nine Tab presses after the starting list give the ten names compared below.
    for (int step = 0; step < 9; ++step) {
        // The key goes to whatever has the focus at that moment, so each step starts where the
        // previous one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, QStringList({"lbxReport", "DBCheckPrev", "DBCheckPDF", "DBCheckLigg", "DBCheckSkugg",
                                    "DBComboBoxTypsn", "EditLow1", "EditHigh1", "EditLow2", "EditHigh2"}));
    // The tags count from 1 while the array counts from 0: the second high edit has tag 2.
    EXPECT_EQ(central.grid.High[1]->property("Tag").toInt(), 2);
}

TEST(PrintCentralControls, F1AnywhereInTheWindowOpensItsHelpContext)
{
    // The help file is a setting for the whole process, so the old one is kept here and put back
    // at the end.
    const QString helpFile = Help::HelpFile();
    Help::SetHelpFile(QStringLiteral("ferbo.chm"));
    TCentral central;
    PrintCentralParts::SetUpWindow(&central, 95);
    central.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&central));
    EXPECT_EQ(central.windowTitle(), QStringLiteral("Utskriftscentral"));
    // Cleared so that a call recorded earlier cannot pass for the one F1 makes below.
    Help::Viewer().lastCall = {};
    // Puts the focus in an edit inside the selection box. F1 is then sent to that edit, not to the
    // window, and must still open the window's context 95.
    QTest::mouseClick(central.grid.Low[0], Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(Help::Viewer().lastCall.command, int(HH_HELP_CONTEXT));
    EXPECT_EQ(Help::Viewer().lastCall.data, QStringLiteral("95"));
    Help::SetHelpFile(helpFile);
    Help::Viewer().SoftShutDown();
}

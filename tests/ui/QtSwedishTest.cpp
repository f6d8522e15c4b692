// Qt's own dialogs in Swedish once the program has installed Qt's Swedish catalogue.
#include "QtSwedish.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

// Installs the translator, checks texts of Qt's own widgets against the Swedish ones, then removes
// it and checks that English is back.
TEST(QtSwedish, StandardButtonsAndDialogsSpeakSwedish)
{
    QTranslator *translator = InstallQtSwedish();
    ASSERT_NE(translator, nullptr) << "Qt's Swedish catalogue is missing: is qt6-translations-l10n installed?";
    struct Row { QDialogButtonBox::StandardButton button; const char *text; };
    // "&" marks the shortcut letter and is part of the translated text, so the comparison includes
    // it.
    const Row rows[] = {
        {QDialogButtonBox::Ok, "OK"},       {QDialogButtonBox::Cancel, "Avbryt"}, {QDialogButtonBox::Yes, "&Ja"},
        {QDialogButtonBox::No, "&Nej"},     {QDialogButtonBox::Save, "Spara"},    {QDialogButtonBox::Open, "Öppna"},
        {QDialogButtonBox::Close, "Stäng"}, {QDialogButtonBox::Help, "Hjälp"},
    };
    {
        // The block destroys the dialogs before the translator is removed. They are built after it
        // was installed because they fetch their texts as they are created.
        QDialogButtonBox box;
        for (const Row &row : rows)
            box.addButton(row.button);
        for (const Row &row : rows)
            EXPECT_EQ(box.button(row.button)->text(), QString::fromUtf8(row.text)) << row.text;

        QFileDialog files;
        // A native dialog would bring the platform's own labels instead of the ones Qt translates.
        files.setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(files.labelText(QFileDialog::Accept), QStringLiteral("&Öppna"));
        EXPECT_EQ(files.labelText(QFileDialog::FileName), QStringLiteral("Fil&namn:"));
        // What Debian's catalogue lacks comes from the suite's own.
        EXPECT_EQ(files.labelText(QFileDialog::LookIn), QStringLiteral("Leta i:"));
        // These texts are looked up directly by context, without a widget; the third argument in
        // the next line picks between equal source texts.
        EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Computer"), QStringLiteral("Dator"));
        EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), QStringLiteral("Mapp"));
        QPrinter printer;
        QPrintDialog print(&printer);
        EXPECT_EQ(print.windowTitle(), QStringLiteral("Skriv ut"));
    }
    // The translator applies to the whole application, so it is taken out again for the sake of
    // the tests that follow.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

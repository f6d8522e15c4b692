#pragma once
// A suite installation with herds in its registers, the program's current herd and a
// message-box recorder, for driving the herd dialogs.
#include "HerdDatabases.h"
#include "core/HerdDatabasesTestSupport.h"
#include "TestHost.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace HerdDialogTest {

struct Suite {
    HerdTest::Installation installation;
    TestHost host;
    TestSupport::MessageBoxRecorder boxes;

    TDbGlobals &db() { return *installation.db; }
    QSqlDatabase common() { return installation.db->CommonConnection(); }

    // A row of the herd register only (no database).
    void registerHerd(int association, int herd, bool appl1, bool appl4, const QString &name = QString())
    {
        SqliteDb::exec(common(),
                       QStringLiteral("INSERT INTO yr_besreg (idfornr, idbesnr, bebesnamn, kdappl1, kdappl4)"
                                      " VALUES (?, ?, ?, ?, ?)"),
                       {association, herd, name.isEmpty() ? QVariant() : QVariant(name), appl1, appl4});
    }
    // A herd as the new-herd dialog's caller adds it: database, register rows and flags.
    // The herd connection is left on it and it becomes the current herd.
    void addHerd(int association, int herd, std::array<bool, 6> states)
    {
        ASSERT_TRUE(AddBesSQLDatabase(db(), association, herd, states[0], states[1], states[2], states[3],
                                      states[4], states[5], QString(), true))
            << boxes.texts().join('\n').toStdString();
        host.association = association;
        host.herd = herd;
    }
    QVariant commonValue(const QString &sql, const QVariantList &values = {})
    {
        return SqliteDb::selectValue(common(), sql, values);
    }
    QVariant herdValue(const QString &sql)
    {
        return SqliteDb::selectValue(installation.db->HerdConnection(), sql);
    }
};

// Key presses of the characters of a text, Swedish letters too (QTest::keyClicks takes
// ASCII only).
inline void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
}

// Types into an edit as the user does: focus, then the keys.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    typeKeys(edit, text);
}

// Replaces the text of an edit by key input: select all, then type.
inline void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeKeys(edit, text);
}

inline void doubleClickRow(QAbstractItemView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace HerdDialogTest

#pragma once
// Flinta started on its temporary folders with herd SE-123456 (association 7) made and
// chosen and the main window shown: where the tests of a herd's windows begin.
#include "FlintaProgramTestSupport.h"

#include "FlintaStartup.h"
#include "HerdDatabases.h"
#include "Main.h"
#include "SqliteDb.h"

#include <QAction>
#include <QApplication>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <memory>

class FlintaHerdProgramFixture : public FlintaProgramFixture {
protected:
    // beforeWindow runs once the herd is made, before the main window and the data module
    // read the databases.
    Flinta::TMainForm &startWithHerd(const std::function<void()> &beforeWindow = {})
    {
        startup = std::make_unique<Flinta::TFlintaStartup>(QStringList());
        EXPECT_TRUE(startup->Run()) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(AddBesSQLDatabase(*startup->Db(), 7, 123456, true, false, false, false, false, false, QString(), true));
        if (beforeWindow)
            beforeWindow();
        Flinta::TMainForm &form = startup->CreateMainWindow();
        startup->CreateDataModule();
        EXPECT_TRUE(form.SelectHerd(QStringLiteral("123456"), false));
        form.FirstActivation = false;
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }
    // The window of the menu item, opened as the user does: the item must be enabled and
    // the window it opens become the active child.
    template <typename Window>
    Window *openFromMenu(Flinta::TMainForm &form, const char *item)
    {
        QAction *action = form.Item(QString::fromLatin1(item));
        EXPECT_TRUE(action->isEnabled()) << item;
        action->trigger();
        QApplication::processEvents();
        auto *window = qobject_cast<Window *>(form.ActiveChild());
        EXPECT_NE(window, nullptr);
        return window;
    }
    // A statement with bound values on the herd's database.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        SqliteDb::exec(startup->Db()->HerdConnection(), sql, values);
    }
    // The first column of every row of a select on the herd's database.
    QStringList firstColumn(const QString &sql)
    {
        QSqlQuery q(startup->Db()->HerdConnection());
        EXPECT_TRUE(q.exec(sql));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    std::unique_ptr<Flinta::TFlintaStartup> startup;
};

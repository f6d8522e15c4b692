#pragma once
// A herd with Ulmora's main window shown offscreen, ready to open the correction window
// on imported rows the test puts into the import tables.
#include "UlmoraEventFixture.h"

#include "HandKorrForm.h"
#include "UlmMainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QTimer>

class CorrectionFixture : public UlmoraEventFixture {
protected:
    void SetUp() override
    {
        UlmoraEventFixture::SetUp();
        main = std::make_unique<Ulmora::TMainForm>(*globals);
        main->SetDataModule(dmu.get());
        dmu->NavigatorSource = [this]() -> DataSet * { return main ? main->NavigatorSource() : nullptr; };
        main->resize(1200, 800);
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        UlmoraEventFixture::TearDown();
    }

    // Puts a row into an import table: today's import date, the columns given.
    qlonglong importRow(const char *table, const QVariantMap &columns)
    {
        QVariantMap all = columns;
        if (!all.contains(QStringLiteral("DAIMPORT")))
            all.insert(QStringLiteral("DAIMPORT"), QDate::currentDate().toString(Qt::ISODate));
        QStringList marks;
        for (int i = 0; i < all.size(); ++i)
            marks << QStringLiteral("?");
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(QString::fromLatin1(table), all.keys().join(u','), marks.join(u',')),
             all.values());
        return value(QStringLiteral("SELECT MAX(IDNUMMER) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
    }
    static QString isoDaysAgo(int n) { return QDate::currentDate().addDays(-n).toString(Qt::ISODate); }

    Ulmora::THandKorrForm *form() const { return main->CorrectionForm(); }
    // Opens the correction window with the main window's tool.
    Ulmora::THandKorrForm &openCorrection()
    {
        trigger("tbnKorrHand");
        EXPECT_NE(form(), nullptr);
        return *form();
    }
    // Moves on to the next row and lets what the move queued (a refresh after a save) run.
    void nextRow()
    {
        trigger("mimEditNext");
        QApplication::processEvents();
    }
    QString caption(int kind) const
    {
        for (int i = 0; i < form()->tctHand->count(); ++i)
            if (form()->KindOfTab(i) == kind)
                return form()->tctHand->tabText(i);
        return QString();
    }
    QStringList captions() const
    {
        QStringList texts;
        for (int i = 0; i < form()->tctHand->count(); ++i)
            texts << form()->tctHand->tabText(i);
        return texts;
    }

    // What the user does in a field: enters it, types and leaves it.
    static void typeInto(QWidget *field, const QString &text, bool replace = true)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field, &in);
        if (replace) {
            if (auto *edit = qobject_cast<QLineEdit *>(field))
                edit->clear();
            else if (auto *box = qobject_cast<QComboBox *>(field))
                box->setEditText(QString());
        }
        QTest::keyClicks(field, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }

    // Gives a command of the main window: a click on its tool button where it has one,
    // else the command of its menu item.
    void trigger(const char *name)
    {
        QAction *action = main->Item(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        // The tool bars lay out the tools just shown, without running timers a test has
        // set to answer the window the command opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QToolBar *bar : main->findChildren<QToolBar *>()) {
            QWidget *button = bar->widgetForAction(action);
            if (button && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        action->trigger();
    }
    // Runs the command, cancelling every dialog it opens (as Escape would).
    void triggerCancellingDialogs(const char *name)
    {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(20);
        trigger(name);
        QApplication::processEvents();
    }

    TestSupport::MessageBoxRecorder answers;
    std::unique_ptr<Ulmora::TMainForm> main;
};

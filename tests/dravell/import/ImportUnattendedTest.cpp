// The unattended "/INL:" import in one process: the herd is opened for it, the data
// folder's b86ca2.dat is read without the header check and the update runs after an OK
// read; a refused file runs no update.
#include "DravellTestSupport.h"
#include "UpdateRunFile.h"

#include "DbDef.h"
#include "DravUppd.h"
#include "ImportUnattended.h"
#include "SqliteDb.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

class ImportUnattendedTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // As the start-up leaves it: the herd's identity only, no herd database open.
        ASSERT_TRUE(suite.db->CloseHerdDb());
        ASSERT_TRUE(globals->SetHerd(Association, Herd, QString(), QString(), QDate(), QDate(), false));
        // The update dialog is closed with its OK button once the run has ended.
        QObject::connect(&m_answer, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<TDravUppdDlg *>(QApplication::activeModalWidget())) {
                if (!m_seen.contains(d))
                    m_seen << d;
                if (d->Finished() && d->OKBtn->isVisible())
                    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
            }
        });
        m_answer.start(20);
    }
    int animals()
    {
        return SqliteDb::selectValue(suite.db->HerdConnection(), QStringLiteral("SELECT COUNT(*) FROM dv_indakt")).toInt();
    }
    int updateDialogs() const { return int(m_seen.size()); }

private:
    QTimer m_answer;
    QList<QObject *> m_seen;
};

TEST_F(ImportUnattendedTest, ReadsTheDataFoldersFileAndUpdatesTheHerd)
{
    const QString file = UnattendedImportFile(*globals);
    EXPECT_EQ(file, QDir(globals->GetDataPath()).filePath(QStringLiteral("b86ca2.dat")));
    // A header record the interactive reader refuses (an old format date): the unattended
    // import does not check it.
    QByteArray bytes = UpdateRunFile::Generate(3);
    ASSERT_TRUE(bytes.startsWith("111"));
    bytes.replace(23, 8, "19990101");
    TestSupport::writeFile(file, bytes);

    EXPECT_EQ(RunUnattendedImport(*globals, file), 0) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(globals->CheckHeader);
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_EQ(updateDialogs(), 1);
    EXPECT_EQ(animals(), 3);
    EXPECT_FALSE(globals->KdImport);
}

TEST_F(ImportUnattendedTest, ARefusedFileRunsNoUpdate)
{
    const QString file = UnattendedImportFile(*globals);
    TestSupport::writeFile(file, "002070X1234\r\n");
    EXPECT_EQ(RunUnattendedImport(*globals, file), 1);
    EXPECT_EQ(updateDialogs(), 0);
    EXPECT_EQ(animals(), 0);
    EXPECT_FALSE(boxes.texts().isEmpty());

    // No file at all: the reader's message, no update either.
    boxes.clear();
    QFile::remove(file);
    EXPECT_EQ(RunUnattendedImport(*globals, file), 1);
    EXPECT_EQ(updateDialogs(), 0);
    EXPECT_EQ(boxes.texts().size(), 1);
}

} // namespace

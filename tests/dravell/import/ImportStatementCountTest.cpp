// The statements a whole import compiles: the reader and the update run prepare each of
// theirs once, so the count stays the same whatever the size of the herd. A statement
// prepared per row (or per animal) shows at once as hundreds more.
#include "DravellTestSupport.h"

#include "GlobalsResultContext.h"
#include "HerdDatabases.h"
#include "ResultFileReader.h"
#include "SqlStatementCounter.h"
#include "UpdateRun.h"
#include "UpdateRunFile.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class ReadContext : public TGlobalsResultContext {
public:
    explicit ReadContext(TGlobals &globals) : TGlobalsResultContext(globals, globals.Db())
    {
        QDir().mkpath(HerdFolder(dataPath(), globals.BesNr));
    }
    bool checkHeader() const override { return true; }
    QString commDataPath() const override { return m_comm.path(); }

private:
    QTemporaryDir m_comm;
};

class ImportStatementCountTest : public DravellHerdFixture {
protected:
    // Reads the file of the given number of cows and applies it; the statements compiled
    // on both connections meanwhile.
    qint64 importCompilations(int cows)
    {
        ReadContext context(*globals);
        const QString file = QDir(context.commDataPath()).filePath(QStringLiteral("b86ca2.dat"));
        TestSupport::writeFile(file, UpdateRunFile::Generate(cows));
        SqlStatementCounter herdStatements(herd());
        SqlStatementCounter commonStatements(common());
        TDravMellRead reader(context);
        reader.FileName = file;
        EXPECT_TRUE(reader.Execute()) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(globals->ReloadHerd());
        TUpdateRun update(*globals, herd(), common());
        update.PrintList = [](QWidget *) {};
        EXPECT_TRUE(update.Execute()) << boxes.texts().join(u'|').toStdString();
        EXPECT_GT(herdStatements.runs(), cows); // the counter saw the run
        return herdStatements.compilations() + commonStatements.compilations();
    }
};

TEST_F(ImportStatementCountTest, AThousandCowsCompileAFewHundredStatementsFirstAndAgain)
{
    // The first import brings the cows, the second is the monthly one into a herd that
    // has them: neither compiles more than the statements of its passes.
    const qint64 first = importCompilations(1000);
    EXPECT_LE(first, 300);
    const qint64 again = importCompilations(1000);
    EXPECT_LE(again, 300);
}

} // namespace

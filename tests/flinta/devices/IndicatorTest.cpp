// The exchange with the weighing indicator: wmin.txt, the sex choice kept in ferbo.ini,
// the weighings of wmout.txt stored in one transaction with their "V" queue rows, and the
// weighing window's two buttons driven through a fake indicator.
#include "FakeDeviceLink.h"
#include "FlintaTestSupport.h"

#include "ExportWM.h"
#include "HerdCodes.h"
#include "IndicatorComExchange.h"
#include "IniFile.h"

#include <QCheckBox>
#include <QGroupBox>

using namespace Flinta;

namespace {

class IndicatorTest : public FlintaHerdFixture {
protected:
    QString wmout(const QByteArray &bytes)
    {
        return TestSupport::writeFile(suite.dataFile(QStringLiteral("wmout.txt")), bytes);
    }
    QStringList weights()
    {
        return rows(QStringLiteral("SELECT IDONR, DAHAND, KDHAND, KDTILLF, VIVAGN, IDBONR, KDURSPR, DAUPPDAT FROM"
                                   " yr_vagning ORDER BY IDONR, DAHAND"));
    }
    QStringList queue()
    {
        return rows(QStringLiteral("SELECT IDONR, DAHAND, KDTYP, IDLOPNR FROM yr_sandcdb ORDER BY ID"));
    }
    static QByteArray line(int herd, int ear, const char *date, const char *kg)
    {
        return BuildIsoAnimalNumber(herd, ear).toLatin1() + ",x," + date + ",y," + kg + ",extra\r\n";
    }
    const QDate today{2024, 6, 20};
};

TEST_F(IndicatorTest, SendFileListsPresentAnimalsOfTheChosenSex)
{
    EXPECT_EQ(IndicatorInFileBytes(herd(), 0), QByteArray("[ID1]\r\n"));
    addAnimal(12, 1, 2);
    EXPECT_EQ(IndicatorInFileBytes(herd(), 0),
              TestSupport::readFile(TestSupport::fixture(QStringLiteral("flinta/wmin-123456-12.golden"))));
    EXPECT_EQ(BuildIsoAnimalNumber(123456, 12), QStringLiteral("0752012345600126"));
    addAnimal(7, 2, 1, QStringLiteral("T"));
    addAnimal(3, 3, 2, QStringLiteral("U"));
    EXPECT_EQ(IndicatorInFileBytes(herd(), 0), QByteArray("[ID1]\r\n") + BuildIsoAnimalNumber(Herd, 7).toLatin1() +
                                                   ",7\r\n" + BuildIsoAnimalNumber(Herd, 12).toLatin1() + ",12\r\n");
    EXPECT_EQ(IndicatorInFileBytes(herd(), 1), "[ID1]\r\n" + BuildIsoAnimalNumber(Herd, 7).toLatin1() + ",7\r\n");
    EXPECT_EQ(IndicatorInFileBytes(herd(), 2), "[ID1]\r\n" + BuildIsoAnimalNumber(Herd, 12).toLatin1() + ",12\r\n");
}

TEST_F(IndicatorTest, SexChoiceAndItsSettings)
{
    TExportWMDlg dialog;
    dialog.ReadSettings();
    EXPECT_TRUE(dialog.chkHandjur->isChecked());
    EXPECT_TRUE(dialog.chkHondjur->isChecked());
    const struct {
        bool males, females;
        int sex;
    } cases[] = {{true, true, 0}, {false, false, 0}, {true, false, 1}, {false, true, 2}};
    for (const auto &c : cases) {
        dialog.chkHandjur->setChecked(c.males);
        dialog.chkHondjur->setChecked(c.females);
        EXPECT_EQ(dialog.ChosenSex(), c.sex) << c.males << c.females;
    }
    dialog.gbxSelectKoen->hide();
    EXPECT_EQ(dialog.ChosenSex(), 0);
    dialog.WriteSettings();
    TExportWMDlg again;
    again.ReadSettings();
    EXPECT_FALSE(again.chkHandjur->isChecked());
    EXPECT_TRUE(again.chkHondjur->isChecked());
    EXPECT_EQ(IniFile(globals->IniFileName()).ReadString(QStringLiteral("ExportWM"), QStringLiteral("Handjur"), QString()),
              QStringLiteral("0"));
}

TEST_F(IndicatorTest, WeighingsAreStoredOncePerAnimalAndDay)
{
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 10, IDSANDNR = 3"));
    addAnimal(12, 5, 2);
    addAnimal(13, 6, 1, QStringLiteral("T"));
    addAnimal(14, 7, 2, QStringLiteral("U"));
    // Animal 12 already has a weight of occasion "0" that day.
    exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND, KDTILLF,"
                        " VIVAGN, KDURSPR) VALUES ('SE', ?, 12, 2, 20, 5, '2024-06-01', 15, '0', 400, 'M')"),
         {Herd});
    const QString file = wmout(line(Herd, 12, "20240601", "455") + line(Herd, 13, "20240602", "310") +
                               line(Herd, 14, "20240602", "280") + // departed
                               "0208012345600126,x,20240602,y,500\r\n" + // not Swedish
                               line(654321, 12, "20240602", "500") +     // not in the register
                               "\r\n");
    EXPECT_EQ(ReadIndicatorWeighings(herd(), file, today), 2);
    const QStringList stored{"12|2024-06-01|15|0|455|5| |2024-06-20", "13|2024-06-02|15|0|310|6| |2024-06-20"};
    EXPECT_EQ(weights(), stored);
    EXPECT_EQ(queue(), (QStringList{"12|2024-06-01|V|11", "13|2024-06-02|V|12"}));
    // Fetched twice: the same rows again, no second unsent queue row.
    EXPECT_EQ(ReadIndicatorWeighings(herd(), file, today), 2);
    EXPECT_EQ(weights(), stored);
    EXPECT_EQ(queue().size(), 2);
}

TEST_F(IndicatorTest, ABadDateOrWeightRollsBackTheWholeFile)
{
    addAnimal(12, 5, 2);
    addAnimal(13, 6, 2);
    for (const char *bad : {"20241340", "2024", "abc"}) {
        SCOPED_TRACE(bad);
        const QString file = wmout(line(Herd, 12, "20240601", "455") + line(Herd, 13, bad, "300"));
        EXPECT_THROW(ReadIndicatorWeighings(herd(), file, today), std::exception);
    }
    EXPECT_THROW(ReadIndicatorWeighings(herd(), wmout(line(Herd, 12, "20240601", "455") + line(Herd, 13, "20240601", "3.5")),
                                        today),
                 std::exception);
    EXPECT_THROW(ReadIndicatorWeighings(herd(), suite.dataFile(QStringLiteral("saknas.txt")), today), std::exception);
    EXPECT_TRUE(weights().isEmpty());
    EXPECT_TRUE(queue().isEmpty());
}

} // namespace

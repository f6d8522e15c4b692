// The device link: the result texts of both devices by their lowest 7 bits, and the
// folder link that stands in for the devices, whose codes say what went wrong.
#include "DeviceLink.h"
#include "EmmCom.h"
#include "IndicatorCom.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Flinta;

namespace {

TEST(DeviceResultTexts, LowestSevenBitsCount)
{
    const struct {
        int code;
        const char *handheld, *indicator;
    } cases[] = {
        {0, "", ""},
        {128, "", ""},
        {1, "infil.dat saknas", "infil.dat saknas"},
        {2, "ini-fil saknas", "Timeout"},
        {137, "Överföringen avbruten", "Inga vägningsfiler"},
        {133, "Fel konummer", "Hittar inte vågdator"},
        {10, "Okänt fel", "Felaktigt filformat"},
        {11, "Okänt fel", "Okänt fel"},
        {13, "Okänt fel", "Överföringen avbruten"},
        {14, "Okänt fel", "Okänt fel"},
        {127, "Okänt fel", "Okänt fel"},
        {255, "Okänt fel", "Okänt fel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(HandheldResultText(c.code), QString::fromUtf8(c.handheld));
        EXPECT_EQ(IndicatorResultText(c.code), QString::fromUtf8(c.indicator));
    }
    for (int code = 14; code < 128; ++code)
        EXPECT_EQ(IndicatorResultText(code), QStringLiteral("Okänt fel")) << code;
}

TEST(FolderDeviceLink, ExchangesTheDeviceFilesThroughItsFolder)
{
    QTemporaryDir home;
    const QString devices = home.filePath(QStringLiteral("enheter"));
    const QString inFile = TestSupport::writeFile(home.filePath(QStringLiteral("infil.dat")), "00070001\r\n");
    const QString outFile = home.filePath(QStringLiteral("utfil.dat"));
    TFolderDeviceLink link(devices);
    const QByteArray in = QFile::encodeName(inFile), out = QFile::encodeName(outFile);
    const QByteArray wmout = QFile::encodeName(home.filePath(QStringLiteral("wmout.txt")));

    // A folder that cannot be made (a file stands in its way): neither device is found.
    TestSupport::writeFile(devices, "x");
    EXPECT_EQ(link.TransmitToDH(0, in, "p.ini", nullptr, "7-123456", 0), 6);
    EXPECT_EQ(link.ReceiveFromDH(0, out, 0), 6);
    EXPECT_EQ(link.TransmitToIndicator(0, in, 0), 5);
    EXPECT_EQ(link.ReceiveFromIndicator(0, wmout, 0), 5);
    ASSERT_TRUE(QFile::remove(devices));

    // A folder that does not exist yet is made by the first exchange.
    EXPECT_EQ(link.TransmitToIndicator(0, in, 0), 0);
    EXPECT_TRUE(QFileInfo(devices).isDir());
    EXPECT_EQ(link.TransmitToDH(0, QFile::encodeName(home.filePath(QStringLiteral("saknas.dat"))), "p.ini", nullptr,
                                "7-123456", 0),
              1);
    EXPECT_EQ(link.TransmitToDH(0, in, "/data/Sverige EZI Normal.ini", nullptr, "7-123456", 0), 0);
    EXPECT_EQ(TestSupport::readFile(devices + QStringLiteral("/infil.dat")), QByteArray("00070001\r\n"));
    EXPECT_EQ(TestSupport::readFile(devices + u'/' + TFolderDeviceLink::HandheldJobFileName()),
              QByteArray("Profil=Sverige EZI Normal.ini\r\nBesattning=7-123456\r\n"));
    // Nothing recorded yet: the handheld does not answer; no weighings on the indicator.
    EXPECT_EQ(link.ReceiveFromDH(0, out, 0), 3);
    EXPECT_EQ(link.ReceiveFromIndicator(0, wmout, 0), 9);
    TestSupport::writeFile(devices + QStringLiteral("/utfil.dat"), "VN...");
    TestSupport::writeFile(devices + QStringLiteral("/wmout.txt"), "0752...");
    EXPECT_EQ(link.ReceiveFromDH(0, out, 0), 0);
    EXPECT_EQ(TestSupport::readFile(outFile), QByteArray("VN..."));
    EXPECT_EQ(link.ReceiveFromIndicator(0, wmout, 0), 0);
    EXPECT_EQ(TestSupport::readFile(QFile::decodeName(wmout)), QByteArray("0752..."));
}

} // namespace

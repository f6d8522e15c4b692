// The report fonts: registered at start, they stand in for Arial, Times New Roman and
// Courier New whatever fontconfig would pick on the machine.
#include "ReportFonts.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the font helper under a font configuration that puts another installed font
// first for every report font, as a machine with more font packages may do.
QStringList resolvedUnderOtherPreference(bool registerFonts)
{
    QTemporaryDir dir;
    QByteArray rules;
    for (const ReportFontStandIn &font : ReportFontStandIns)
        rules += QByteArray("  <match target=\"pattern\"><test name=\"family\"><string>") + font.reportFamily
            + "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
              "<string>DejaVu Sans Mono</string></edit></match>\n";
    const QString config = TestSupport::writeFile(
        dir.filePath(QStringLiteral("fonts.conf")),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
            + rules + "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n  <cachedir>"
            + dir.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir>\n</fontconfig>\n");
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    helper.setProcessEnvironment(env);
    helper.start(TestSupport::helperProgram(QStringLiteral("report_font_helper")),
                 registerFonts ? QStringList{QStringLiteral("register")} : QStringList{});
    EXPECT_TRUE(helper.waitForFinished(60000));
    return QString::fromUtf8(helper.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(ReportFonts, TheRegisteredFontsStandInForTheReportFonts)
{
    // The test main registers them as the programs do.
    for (const ReportFontStandIn &font : ReportFontStandIns)
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(font.reportFamily))).family().toStdString(), font.standIn)
            << font.reportFamily << ": is fonts-liberation2 installed (scripts/setup.sh)?";
    // A folder without the fonts registers nothing.
    QTemporaryDir empty;
    EXPECT_TRUE(RegisterReportFonts({empty.path()}).isEmpty());
}

TEST(ReportFonts, AnotherPreferenceOfTheMachineChangesNothing)
{
    const QStringList preferred = resolvedUnderOtherPreference(false);
    const QStringList registered = resolvedUnderOtherPreference(true);
    ASSERT_EQ(registered.size(), 4) << registered.join(u'|').toStdString();
    ASSERT_EQ(preferred.size(), 4) << preferred.join(u'|').toStdString();
    // Unregistered, the machine's preference takes the report fonts' place ...
    EXPECT_EQ(preferred.first().toStdString(), "DejaVu Sans Mono");
    // ... registered, the stand-ins hold and the text measures as Arial's metrics say.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(registered[i].toStdString(), ReportFontStandIns[i].standIn);
    EXPECT_NE(registered[3].toStdString(), preferred[3].toStdString());
    // The same text measures the same in this process, under the machine's own fonts.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&sink);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    const QFontMetricsF metrics(arial, &pdf);
    EXPECT_EQ(registered[3].toStdString(),
              (QString::number(metrics.horizontalAdvance(QStringLiteral("Avvikelselista 0123456789")), 'f', 2) + u' '
               + QString::number(metrics.lineSpacing(), 'f', 2))
                  .toStdString());
}

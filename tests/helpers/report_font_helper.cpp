// Prints, one line each, the family that Arial, Times New Roman and Courier New resolve
// to and the width of a sample text in Arial 10 on a PDF page. With "register" as its
// argument it registers the report fonts first, as the programs do. Tests run it under a
// font configuration of their own.
#include "ReportFonts.h"

#include <QApplication>
#include <QBuffer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("register")))
        RegisterReportFonts();
    QTextStream out(stdout);
    for (const ReportFontStandIn &font : ReportFontStandIns)
        out << QFontInfo(QFont(QString::fromLatin1(font.reportFamily))).family() << '\n';
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&sink);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    const QFontMetricsF metrics(arial, &pdf);
    out << QString::number(metrics.horizontalAdvance(QStringLiteral("Avvikelselista 0123456789")), 'f', 2) << ' '
        << QString::number(metrics.lineSpacing(), 'f', 2) << '\n';
    return 0;
}

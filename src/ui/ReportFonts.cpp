/*
 * Loads Liberation font files into Qt's application font database, then edits Qt's substitution
 * lists so that report font names lead to them. The families collected while loading decide which
 * substitutions are made. Both changes apply to the whole process, and QFontDatabase needs a
 * QGuiApplication to exist first.
 */
#include "ReportFonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

QStringList RegisterReportFonts(const QStringList &folders)
{
    static const QStringList debianFolders{QStringLiteral("/usr/share/fonts/truetype/liberation2"),
                                           QStringLiteral("/usr/share/fonts/truetype/liberation")};
    QStringList families;
    for (const QString &folder : folders.isEmpty() ? debianFolders : folders) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("LiberationSans-*.ttf"), QStringLiteral("LiberationSerif-*.ttf"),
                                                 QStringLiteral("LiberationMono-*.ttf")},
                                                QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            // A file Qt cannot load gets id -1, whose family list is empty, so it adds nothing.
            for (const QString &family : QFontDatabase::applicationFontFamilies(id))
                if (!families.contains(family))
                    families << family;
        }
        if (!families.isEmpty())
            break;
    }
    // A substitute is tried before fontconfig is asked, so another font installed on the
    // machine cannot take the report font's place.
    for (const ReportFontStandIn &font : ReportFontStandIns) {
        const QString family = QString::fromLatin1(font.reportFamily);
        const QString standIn = QString::fromLatin1(font.standIn);
        if (!families.contains(standIn))
            continue;
        QStringList substitutes = QFont::substitutes(family);
        substitutes.removeAll(standIn);
        substitutes.prepend(standIn);
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, substitutes);
    }
    return families;
}

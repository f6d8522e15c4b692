/*
 * Builds paths below the folder compiled in as TAVO_SOURCE_DIR.
 */
#include "SourceTree.h"

QString SourceTreeFolder() { return QStringLiteral(TAVO_SOURCE_DIR); }

QString SourceTreePath(const QString &relative) { return SourceTreeFolder() + QLatin1Char('/') + relative; }

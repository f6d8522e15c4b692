#pragma once
// The folder of the source tree this build was made from. The programs fall back on it for
// help pages they cannot find beside themselves; tests and benchmarks read the schema
// scripts from it. Only SourceTree.cpp knows the path, so no other compile depends on
// where the tree happens to lie (the compiler cache then serves every checkout alike).
#include <QString>

QString SourceTreeFolder();

// A file or folder below the source tree, e.g. SourceTreePath("sql/CreateCommonDb.sql").
QString SourceTreePath(const QString &relative);

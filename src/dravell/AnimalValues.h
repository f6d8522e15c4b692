// The tests of a value that the animal passes share.
#pragma once

#include <QVariant>

namespace Dravell {

// A column's value that differs from the one read. Only those columns are written:
// the animal table carries many indexes, and SQLite rewrites those of every column named.
bool AnimalValueDiffers(const QVariant &now, const QVariant &was);

// A staging value that holds nothing but blanks, or nothing at all.
bool StagingValueBlank(const QVariant &value);

} // namespace Dravell

#pragma once
// Reading dv_indprog rows for the plan's calculations, each with what dv_indakt says of the
// same animal: one statement for a whole herd or for one animal, prepared once.
#include "BelplberTypes.h"

#include <QSqlDatabase>

#include <memory>

class SqliteStatement;

namespace Dravell {

// What the weekly classification needs of dv_indakt besides the plan row.
struct TBelpHerdStatus {
    bool InIndakt = false;   // the animal is in dv_indakt (any category)
    int KDDRSTAT = 0;
    QDate DAUTG;
};

// A plan row and its animal's dv_indakt status.
struct TBelpAnimalRow {
    TBelpProgRow Prog;
    TBelpHerdStatus Herd;
};

class TBelpRowReader {
public:
    // oneAnimal: the statement reads the row of the identity given to Read; otherwise it
    // reads every row in identity order.
    TBelpRowReader(const QSqlDatabase &herd, bool oneAnimal);
    ~TBelpRowReader();
    TBelpRowReader(const TBelpRowReader &) = delete;
    TBelpRowReader &operator=(const TBelpRowReader &) = delete;

    // The next row (every row), or the animal's row (one animal); false when there is
    // none. A new identity starts the one-animal statement anew.
    bool Read(TBelpAnimalRow &row, const QString &fodId = {});

private:
    std::unique_ptr<SqliteStatement> m_statement;
    bool m_oneAnimal;
};

} // namespace Dravell

/*
 * Creates the two buttons as children of the dialog and hands them back through the reference
 * parameters; the returned row has no parent until the caller adds it to a layout.
 */
#include "DialogButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace Flinta {

QHBoxLayout *OkCancelButtonRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("bbnOk"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Avbryt"), dialog);
    cancel->setObjectName(QStringLiteral("bbnCancel"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace Flinta

/*
 * Builds the OK and cancel buttons of a dialog, wires them to it and returns their row; the help
 * variant extends that same row. The dialog owns the buttons, and the caller must place the
 * returned layout.
 */
#include "OkCancelRow.h"

#include "LumoHtmlHelp.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *NewOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Avbryt"), dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QHBoxLayout *NewOkCancelHelpRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, QPushButton *&help,
                                int helpContext)
{
    QHBoxLayout *row = NewOkCancelRow(dialog, ok, cancel);
    help = new QPushButton(QStringLiteral("&Hjälp"), dialog);
    // Without this, Qt would make the help button the default while it has focus, taking Enter
    // from OK.
    help->setAutoDefault(false);
    QObject::connect(help, &QPushButton::clicked, dialog, [helpContext] { Help::Context(helpContext); });
    row->addWidget(help);
    return row;
}

#pragma once
// The step trace of the registration window, RegDlg.txt in the herd folder: one line per
// step of every press, kept for support. The file only grows: a press appends its lines
// (Windows-1252, each ended by CR LF) and never rewrites what is there.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Ferbo {

class TRegTrace {
public:
    static inline const QString FileName = QStringLiteral("RegDlg.txt");

    QStringList Lines;
    void Add(const QString &line) { Lines << line; }
    // The lines that open a press: an empty line, the date and time, the start line.
    void Start(const QDateTime &now);
    // The date and time as the trace writes them (yyyy-mm-dd hh:mm:ss).
    static QString TimeText(const QDateTime &now);

    // Appends the lines to the file in the folder (made when missing). A file whose last
    // line lacks its line end gets one first, so that every line stays a line of its own.
    // False when the file cannot be written.
    bool AppendTo(const QString &folder) const;
};

} // namespace Ferbo

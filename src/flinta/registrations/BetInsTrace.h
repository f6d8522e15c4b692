#pragma once
// The step trace of the mating and insemination windows (RegBetGrDlg.txt,
// RegSemGrDlg.txt): each registration or removal adds one block of lines, opened by an
// empty line, the date and time and "Start: <window>.<handler>", closed by
// "End: <window>.<handler>" also after an error. The file only grows; it is Windows-1252
// with CR LF line ends, kept for support.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Flinta {

class TBetInsTrace {
public:
    TBetInsTrace(QString window, QString handler) : m_window(std::move(window)), m_handler(std::move(handler)) {}

    // Opens the block.
    void Start(const QDateTime &now = QDateTime::currentDateTime());
    TBetInsTrace &operator<<(const QString &line)
    {
        Lines << line;
        return *this;
    }
    // Closes the block and appends it to <folder>/<window>.txt (the folder is made when
    // missing). False when the file cannot be written; the registration stands anyway.
    bool Finish(const QString &folder);

    QStringList Lines;

private:
    QString m_window, m_handler;
};

// The date and time as a trace block shows them.
QString TraceTimeText(const QDateTime &now);

} // namespace Flinta

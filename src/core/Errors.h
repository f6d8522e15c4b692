#pragma once
// The error classes of the suite. Routines of the data layer raise these; forms catch
// them and show the text through the host's message box.
#include <QString>
#include <QByteArray>
#include <exception>

// An ordinary error with a text meant for the user or the log.
class TavoError : public std::exception {
public:
    explicit TavoError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A database error: a failed statement, a missing connection, a broken sequence of
// data-set calls ("Transaction not started." and the like).
class DbError : public TavoError {
public:
    using TavoError::TavoError;
};

// A text that does not convert to the type asked for (a field value, a number, a date).
class ConvertError : public TavoError {
public:
    using TavoError::TavoError;
};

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

// Input that a field refuses: a value outside the field's range, or (ConvertError) a text
// that is no value of the field's kind. The farmer is told and the program goes on; it is
// no failure of the program, and the failure log does not take it.
class InputError : public TavoError {
public:
    using TavoError::TavoError;
};

// A text that does not convert to the type asked for (a field value, a number, a date).
class ConvertError : public InputError {
public:
    using InputError::InputError;
};

// The kinds of value a text is converted to, each with the one Swedish wording the suite
// uses when a text is not such a value.
enum class ValueKind { Integer, Number, Date, DateTime, Boolean };

// "'abc' är inte ett giltigt heltal", "... tal", "'24-13-45' är ej ett giltigt datum", ...
QString NotValidText(const QString &text, ValueKind kind);
// The conversion error with that text.
ConvertError NotValidError(const QString &text, ValueKind kind);

#pragma once
// The log of failures that a handler caught so that the program could go on: one line
// per failure in the file fel.log of the suite's data folder (time, program, herd, where,
// text), so that a failed import or a refused save can be explained afterwards even when
// the message box was closed unread.
//
// Every handler that catches an error to keep the event loop alive calls LogFailure,
// whether or not it also shows the error. Writing the log never throws and never shows
// anything: a log that cannot be written is passed over.
#include <QString>

#include <exception>

// Name of the log file: fel.log in the data folder of the installed services; empty when
// no program services are installed.
QString FailureLogFileName();

// Appends "yyyy-MM-dd hh:mm:ss<TAB>program<TAB>herd<TAB>where: text" to the log; the
// herd is "SE-" and six digits, or "-" while none is open. Line breaks of the text are
// written as " | " so that one failure stays one line.
void LogFailure(const QString &where, const QString &text);
void LogFailure(const QString &where, const std::exception &error);
// For a catch-all handler: the exception in flight is described when it is one of ours
// or a standard one, else as an unknown error. Call it only inside a catch block.
void LogCurrentFailure(const QString &where);

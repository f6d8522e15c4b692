#pragma once
// The application object of a program: an exception that escapes an event handler is
// shown the way the program shows errors (MyExcept) and the program goes on; the handler
// that raised it is abandoned. A program makes it in main() in place of QApplication.
#include <QApplication>

#include <exception>

// The text and the kind of box for an exception of an event handler: a database error
// with its field texts localised, refused input (a conversion or range message, Swedish
// from where it was raised) (both information), any other error as it stands (error).
struct TExceptionDisplay {
    QString text;
    bool error = false;
};
TExceptionDisplay DescribeException(const std::exception &exception);
// Shows the exception as DescribeException says; a failure of the program (not refused
// input) also goes to the failure log.
void MyExcept(const std::exception &exception);

// Every program also gets Qt's own texts in Swedish and the report fonts registered
// (QtSwedish.h, ReportFonts.h).
class TProgramApplication : public QApplication {
public:
    // Binds the widget library's windows into the core (InstallWidgetHost).
    TProgramApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

#include "ProgramApplication.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "FailureLog.h"
#include "ProgramMessageBox.h"
#include "WidgetHost.h"
#include "QtSwedish.h"
#include "ReportFonts.h"

TExceptionDisplay DescribeException(const std::exception &exception)
{
    if (const auto *db = dynamic_cast<const DbError *>(&exception))
        return {LocalizeFieldMessage(db->message()), false};
    // Conversion and range messages are Swedish where they are raised (NotValidText).
    if (const auto *input = dynamic_cast<const InputError *>(&exception))
        return {LocalizeFieldMessage(input->message()), false};
    if (const auto *tavo = dynamic_cast<const TavoError *>(&exception))
        return {tavo->message(), true};
    return {QString::fromUtf8(exception.what()), true};
}

void MyExcept(const std::exception &exception)
{
    // The log is for what failed in the program; a value the farmer typed and a field
    // refused is said in the box and is no failure.
    if (!dynamic_cast<const InputError *>(&exception))
        LogFailure(QStringLiteral("Programmet"), exception);
    const TExceptionDisplay display = DescribeException(exception);
    ShowMessageBox(display.text, display.error ? mtError : mtInformation, mbOK);
}

TProgramApplication::TProgramApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallWidgetHost();
    InstallQtSwedish();
    RegisterReportFonts();
}

bool TProgramApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &exception) {
        MyExcept(exception);
    }
    return false;
}

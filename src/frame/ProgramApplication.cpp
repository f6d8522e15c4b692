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
    if (const auto *conversion = dynamic_cast<const ConvertError *>(&exception)) {
        QString text = conversion->message();
        const QString english = QStringLiteral("is not a valid date");
        const qsizetype at = text.indexOf(english);
        if (at >= 0)
            text.replace(at, english.size(), QStringLiteral("är ej ett giltigt datum"));
        return {text, false};
    }
    if (const auto *tavo = dynamic_cast<const TavoError *>(&exception))
        return {tavo->message(), true};
    return {QString::fromUtf8(exception.what()), true};
}

void MyExcept(const std::exception &exception)
{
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

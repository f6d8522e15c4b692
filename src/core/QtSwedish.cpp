#include "QtSwedish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Debian ships Qt's Swedish texts as one catalogue from the time the standard buttons
// were translated under "QDialogButtonBox"; Qt 6 asks for them under "QPlatformTheme".
// This translator answers that context from the older one, so "Cancel" is "Avbryt" in
// every dialog.
class SwedishQtTranslator : public QTranslator {
public:
    explicit SwedishQtTranslator(QObject *parent) : QTranslator(parent) {}

    bool loadCatalogue()
    {
        return m_qt.load(QLocale(QLocale::Swedish, QLocale::Sweden), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        QString text = m_qt.translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context && qstrcmp(context, "QPlatformTheme") == 0)
            text = m_qt.translate("QDialogButtonBox", sourceText, disambiguation, n);
        return text;
    }

    bool isEmpty() const override { return m_qt.isEmpty(); }

private:
    QTranslator m_qt;
};

} // namespace

QTranslator *InstallQtSwedish()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto *translator = new SwedishQtTranslator(app);
    if (!translator->loadCatalogue()) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

#include "QtSwedish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Debian ships Qt's Swedish texts as one catalogue from the time the standard buttons
// were translated under "QDialogButtonBox"; Qt 6 asks for them under "QPlatformTheme".
// This translator answers that context from the older one, so "Cancel" is "Avbryt" in
// every dialog. What the older catalogue lacks (the context menu of multi-line text
// fields, parts of the file and print dialogs) comes from the suite's own catalogue,
// built from translations/qt_extra_sv.ts into the library's resources.
class SwedishQtTranslator : public QTranslator {
public:
    explicit SwedishQtTranslator(QObject *parent) : QTranslator(parent) {}

    bool loadCatalogue()
    {
        const bool own = m_own.load(QStringLiteral(":/translations/qt_extra_sv.qm"));
        const bool qt = m_qt.load(QLocale(QLocale::Swedish, QLocale::Sweden), QStringLiteral("qt"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return own || qt;
    }

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        QString text = m_qt.translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context && qstrcmp(context, "QPlatformTheme") == 0)
            text = m_qt.translate("QDialogButtonBox", sourceText, disambiguation, n);
        if (text.isEmpty()) text = m_own.translate(context, sourceText, disambiguation, n);
        return text;
    }

    bool isEmpty() const override { return m_qt.isEmpty() && m_own.isEmpty(); }

private:
    QTranslator m_qt;
    QTranslator m_own;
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

#pragma once
// A program shell for the tests: installs itself as the host's services while it lives,
// keeps the ini settings in memory, records status texts and answers file dialogs from
// a queue. Header-only, so that every test program can use it without a build change.
#include "HostServices.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

class TestHost : public Host::Services, public Host::ProgramSettings {
public:
    TestHost()
    {
        m_previous = Host::SetServices(this);
        m_previousDialogs = Host::SetFileDialogHandler([this](const Host::FileDialogRequest &r) {
            fileRequests << r;
            return fileAnswers.isEmpty() ? Host::FileDialogAnswer() : fileAnswers.takeFirst();
        });
    }
    ~TestHost() override
    {
        Host::SetFileDialogHandler(std::move(m_previousDialogs));
        Host::SetServices(m_previous);
    }
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    void setStatusText(const QString &firstLine) override { statusTexts << firstLine; }
    int associationNumber() const override { return association; }
    int herdNumber() const override { return herd; }
    QString dataPath() const override { return m_dataDir.path(); }
    QString iniFileName() const override { return m_dataDir.filePath(QStringLiteral("test.ini")); }
    Host::ProgramSettings &settings() override { return *this; }
    QString fileDescription() const override { return description; }
    void loadServiceLogin() override { ++loginLoads; }
    void saveServiceLogin() override { ++loginSaves; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) override
    {
        return m_values.value(slot(section, key), defaultValue);
    }
    void writeString(const QString &section, const QString &key, const QString &value) override
    {
        m_values.insert(slot(section, key), value);
    }
    bool hasValue(const QString &section, const QString &key) const { return m_values.contains(slot(section, key)); }

    // The next answers of file dialogs; an empty queue cancels.
    QList<Host::FileDialogAnswer> fileAnswers;
    QList<Host::FileDialogRequest> fileRequests;

    int association = 0;
    int herd = 0;
    QString description = QStringLiteral("Dravellen på PC");
    QStringList statusTexts;
    int loginLoads = 0, loginSaves = 0;

private:
    static QString slot(const QString &section, const QString &key)
    {
        return section.toLower() + QLatin1Char('\n') + key.toLower();
    }
    QTemporaryDir m_dataDir;
    QHash<QString, QString> m_values; // "section\nkey" in lower case
    Host::Services *m_previous = nullptr;
    Host::FileDialogHandler m_previousDialogs;
};

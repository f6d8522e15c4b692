#pragma once
// The program's own ini file as the settings the shared code reads and writes (the
// preview's [Utskrift] keys, for example). Every call reads or writes the file anew.
#include "HostServices.h"
#include "IniFile.h"

class IniProgramSettings : public Host::ProgramSettings {
public:
    explicit IniProgramSettings(const QString &fileName) : m_file(fileName) {}
    QString readString(const QString &section, const QString &key, const QString &defaultValue) override
    {
        return m_file.ReadString(section, key, defaultValue);
    }
    void writeString(const QString &section, const QString &key, const QString &value) override
    {
        m_file.WriteString(section, key, value);
    }

private:
    IniFile m_file;
};

#pragma once
// A device for the tests of the device exchanges: each call records its arguments and
// answers the code it was given; a receive writes the bytes it was given into the file
// the program names (unless told to write nothing), and a call may be told to throw.
#include "DeviceLink.h"
#include "TestSupport.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

class FakeDeviceLink : public Flinta::TDeviceLink {
public:
    struct Call {
        QString Name, File, Profile, Herd;
        bool ThirdIsNull = true;
        int Option = -1, Number = -1;
        QByteArray SentBytes; // the file's bytes at the moment of the call
    };

    quint8 Code = 0;
    bool Throw = false;
    bool WriteResult = true;
    QByteArray ResultBytes;
    QList<Call> Calls;

    quint8 TransmitToDH(quintptr, const QByteArray &inFile, const QByteArray &profile, const char *third,
                        const QByteArray &herd, quint8 option) override
    {
        Call call = named("TransmitToDH", inFile);
        call.Profile = QFile::decodeName(profile);
        call.Herd = QString::fromLatin1(herd);
        call.ThirdIsNull = third == nullptr;
        call.Option = option;
        return answer(call, false);
    }
    quint8 ReceiveFromDH(quintptr, const QByteArray &outFile, int number) override
    {
        Call call = named("ReceiveFromDH", outFile);
        call.Number = number;
        return answer(call, true);
    }
    quint8 TransmitToIndicator(quintptr, const QByteArray &file, quint8 option) override
    {
        Call call = named("TransmitToIndicator", file);
        call.Option = option;
        return answer(call, false);
    }
    quint8 ReceiveFromIndicator(quintptr, const QByteArray &file, quint8 option) override
    {
        Call call = named("ReceiveFromIndicator", file);
        call.Option = option;
        return answer(call, true);
    }

private:
    static Call named(const char *name, const QByteArray &file)
    {
        Call call;
        call.Name = QString::fromLatin1(name);
        call.File = QFile::decodeName(file);
        return call;
    }
    quint8 answer(Call call, bool receive)
    {
        if (!receive && QFile::exists(call.File))
            call.SentBytes = TestSupport::readFile(call.File);
        Calls << call;
        if (Throw)
            throw std::runtime_error("device");
        if (receive && WriteResult && (Code & 0x7F) == 0)
            TestSupport::writeFile(call.File, ResultBytes);
        return Code;
    }
};

// Installs a fake device for the life of the object, then the previous link again.
class FakeDeviceScope {
public:
    FakeDeviceScope() : m_previous(Flinta::InstallDeviceLink(std::make_unique<FakeDeviceLink>()))
    {
        device = static_cast<FakeDeviceLink *>(&Flinta::DeviceLink());
    }
    ~FakeDeviceScope() { Flinta::InstallDeviceLink(std::move(m_previous)); }
    FakeDeviceLink *device;

private:
    std::unique_ptr<Flinta::TDeviceLink> m_previous;
};

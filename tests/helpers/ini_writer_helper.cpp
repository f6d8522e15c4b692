// Writes count keys into an ini file, one write at a time: arguments are the file, the
// section, a key prefix and the count. The two-process ini tests start two copies at once
// to see that neither loses the other's keys.
#include "IniFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    IniFile ini(args.at(1));
    const int count = args.at(4).toInt();
    try {
        for (int i = 0; i < count; ++i)
            ini.WriteInteger(args.at(2), args.at(3) + QString::number(i), i);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

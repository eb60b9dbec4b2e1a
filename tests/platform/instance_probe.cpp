// One start of a program named argv[1] that hands argv[2] to a running
// first instance. Prints "second" and ends when another instance holds the
// name; else prints "first" and then "heard <line>" for every later start,
// until it hears "end".
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "platform/singleinstance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    platform::TSingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (!instance.Claim(QByteArray(argv[2]))) {
        std::puts("second");
        return 0;
    }
    std::puts("first");
    std::fflush(stdout);
    instance.OnMessage = [](const QByteArray& line) {
        std::printf("heard %s\n", line.constData());
        std::fflush(stdout);
        if (line == "end") QCoreApplication::quit();
    };
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}

#include "tools/tvx-telemetry/Cli.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Taken before Qt sees them: it decodes them as UTF-8, which loses other bytes.
    QList<QByteArray> localArgs;
    for (int i = 1; i < argc; ++i)
        localArgs.append(QByteArray(argv[i]));
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    int status = tvx::tools::runTelemetryCli(app.arguments().mid(1), out, err, localArgs);
    out.flush();
    // A full disk or a closed pipe must not pass for a complete export.
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        err << "tvx-telemetry: cannot write to standard output\n";
        if (status == 0) {
            status = 1;
        }
    }
    err.flush();
    return status;
}

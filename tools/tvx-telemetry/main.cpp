#include "tools/tvx-telemetry/Cli.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    int status = tvx::tools::runTelemetryCli(app.arguments().mid(1), out, err);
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

#pragma once
// Reading movie files and writing their telemetry in one of the export forms.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tvx::tools {

enum class ExportFormat {
    Json,
    Csv,
    Gpx,
    GeoJson,
    Kml,
    Srt,
    Ass
};

std::optional<ExportFormat> parseExportFormat(const QString& name);

// Reads every file in order and writes them in `format` to out; each unreadable file
// gets one line on err. 0 when all were read, 1 when any was unreadable.
// localFiles, when given, are the same names as the system gave them (bytes), under which the
// files are found.
int runExtractCommand(ExportFormat format, const QStringList& files, QTextStream& out, QTextStream& err,
                      bool milesPerHour = false, const QList<QByteArray>& localFiles = {});

} // namespace tvx::tools

#include "MapTestSupport.h"

#include <QJsonDocument>
#include <QTest>
#include <QWebEngineUrlRequestInfo>

namespace tvx::maptest {

void RecordingInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return;
    outsideRequests << info.requestUrl().toString();
    info.block(true);
}

void RecordingPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                             int lineNumber, const QString& sourceID)
{
    if (level == ErrorMessageLevel)
        errors << QStringLiteral("%1:%2: %3").arg(sourceID).arg(lineNumber).arg(message);
}

QVariant evaluate(map::MapBridge& bridge, const QString& script)
{
    bool done = false;
    QVariant value;
    bridge.evaluateForTesting(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 15000))
        qWarning("the map page gave no answer to: %s", qPrintable(script));
    return value;
}

QJsonObject mapState(map::MapBridge& bridge)
{
    return QJsonDocument::fromJson(evaluate(bridge, QStringLiteral("tvxMapState()")).toString().toUtf8()).object();
}

} // namespace tvx::maptest

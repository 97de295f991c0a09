#include "MapTestSupport.h"

#include <QJsonDocument>
#include <QTest>
#include <QWebEngineUrlRequestInfo>

#include <memory>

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
    // The page may answer after the wait has given up: the answer then lands in memory the
    // callback shares, not in this frame's locals that are gone by then.
    struct Answer {
        bool done = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    bridge.evaluateForTesting(script, [answer](const QVariant& v) {
        answer->value = v;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, 15000))
        qWarning("the map page gave no answer to: %s", qPrintable(script));
    return answer->value;
}

QJsonObject mapState(map::MapBridge& bridge)
{
    return QJsonDocument::fromJson(evaluate(bridge, QStringLiteral("tvxMapState()")).toString().toUtf8()).object();
}

} // namespace tvx::maptest

#pragma once
// What the web engine map tests share: a page that records the page's errors and
// every request it makes (blocking all that would leave the machine), and a state query.

#include "MapTestData.h"

#include "map/MapBridge.h"

#include <QJsonObject>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace tvx::maptest {

// Records every request; lets only the page's own resources through.
class RecordingInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    QStringList outsideRequests;
};

class RecordingPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
};

// The page's tvxMapState(), parsed; empty when the query did not answer.
QJsonObject mapState(map::MapBridge& bridge);
// Any script's value, waited for.
QVariant evaluate(map::MapBridge& bridge, const QString& script);

} // namespace tvx::maptest

#include "map/MapBridge.h"

#include "map/MapScripts.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtDebug>

#include <syslog.h>

#include <utility>

namespace tvx::map {

namespace {

constexpr int kReadyPollMs = 40;
// Gives up asking after this many polls (about 30 s); queued scripts stay queued.
constexpr int kReadyPolls = 750;

const char* const kTileUrlKey = "MapTileURL";
const char* const kTileAttributionKey = "MapTileAttribution";
const char* const kDefaultTileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
const char* const kDefaultTileAttribution = "\u00a9 OpenStreetMap contributors";
// Where the preferences keep the deepest zoom of the tile source (OpenStreetMap's: 19).
const char* const kTileMaxZoomKey = "Map/TileMaxZoom";
constexpr int kDefaultTileMaxZoom = 19;

// The page's own background, so a reload does not flash white.
const QColor kPageBackground(0xee, 0xf1, 0xf4);

// The page's tile settings as a call whose arguments are JSON strings: nothing in a
// setting can end the string and become script.
QString tileScript()
{
    const QSettings settings;
    const QString url = settings.value(kTileUrlKey, QString::fromUtf8(kDefaultTileUrl)).toString();
    const QString attribution =
        settings.value(kTileAttributionKey, QString::fromUtf8(kDefaultTileAttribution)).toString();
    bool known = false;
    int maxZoom = settings.value(kTileMaxZoomKey, kDefaultTileMaxZoom).toInt(&known);
    if (!known || maxZoom < 1 || maxZoom > 22)
        maxZoom = kDefaultTileMaxZoom;
    const QByteArray args = QJsonDocument(QJsonArray{url, attribution, maxZoom}).toJson(QJsonDocument::Compact);
    // Strip the array brackets: what is left is three argument literals.
    return QStringLiteral("tvxSetTiles(%1);").arg(QString::fromUtf8(args.mid(1, args.size() - 2)));
}

} // namespace

MapBridge::MapBridge(QWebEngineView* mapView, QObject* parent) : QObject(parent), mMapView(mapView)
{
    // A file dropped on the map belongs to the window around it (the playlist takes it); the
    // web view would open the file in place of the map.
    if (mMapView)
        mMapView->setAcceptDrops(false);
    mReadyPoll.setInterval(kReadyPollMs);
    connect(&mReadyPoll, &QTimer::timeout, this, &MapBridge::pollReady);
    mRouteDelay.setSingleShot(true);
    mRouteDelay.setTimerType(Qt::PreciseTimer);
    mRouteDelay.setInterval(kRouteDelayMs);
    connect(&mRouteDelay, &QTimer::timeout, this, &MapBridge::runWaitingCalls);
    mChannel = new QWebChannel(this);
    mChannel->registerObject(QStringLiteral("tvxPlayer"), &mPageChannel);
    connect(&mPageChannel, &MapPageChannel::fixChosen, this, &MapBridge::fixChosen);
}

MapBridge::~MapBridge()
{
    // The page may outlive the bridge: it must not keep a channel that is going.
    if (mMapView && mMapView->page() && mMapView->page()->webChannel() == mChannel)
        mMapView->page()->setWebChannel(nullptr);
    delete mChannel;
    mChannel = nullptr;
}

QString MapBridge::pageUrl()
{
    return QStringLiteral("qrc:/map/GMap.html");
}

void MapBridge::loadMap()
{
    if (!mMapView)
        return;
    // Whatever was queued for the page being replaced would be gone with it.
    std::vector<Pending> dropped;
    dropped.swap(mQueue);
    for (const Pending& pending : dropped) {
        if (pending.callback)
            pending.callback(QVariant());
    }

    ++mLoadGeneration;
    mPageReady = false;
    mPollsLeft = kReadyPolls;

    // The map is not a browser: no menu offering Back or Reload behind the bridge's back.
    mMapView->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEnginePage* page = mMapView->page();
    // The view may have been given its page after the bridge was made: guard the page in use.
    connect(page, &QWebEnginePage::navigationRequested, this, &MapBridge::refuseNavigationAway, Qt::UniqueConnection);
    page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    page->setBackgroundColor(kPageBackground);
    if (page->webChannel() != mChannel)
        page->setWebChannel(mChannel);
    // The load number tells this load's page from the one before it, which may still
    // answer the readiness query while the new one is on its way.
    QUrl url(pageUrl());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("load"), QString::number(mLoadGeneration));
    url.setQuery(query);
    mLoadUrl = url;
    mLoadStarting = true;
    mMapView->setUrl(url);
    mReadyPoll.start();
}

// Only the load that loadMap() starts may replace the page, once. Anything else (another page,
// an earlier map page through the history, a reload, which comes as a redirect) would leave a
// fresh page behind the bridge's back, and the commands it then sends would be lost.
void MapBridge::refuseNavigationAway(QWebEngineNavigationRequest& request)
{
    if (!request.isMainFrame())
        return;
    if (mLoadStarting && request.url() == mLoadUrl) {
        mLoadStarting = false;
        return;
    }
    request.reject();
}

void MapBridge::pollReady()
{
    if (!mMapView || mPageReady) {
        mReadyPoll.stop();
        return;
    }
    if (--mPollsLeft < 0) {
        mReadyPoll.stop();
        qWarning("Error: the map page did not load");
        syslog(LOG_ERR, "Error: the map page did not load");
        return;
    }
    const unsigned generation = mLoadGeneration;
    const QString expected = QStringLiteral("?load=%1").arg(generation);
    QPointer<MapBridge> self(this);
    mMapView->page()->runJavaScript(QStringLiteral("(window.tvxReady === true) ? String(location.search) : ''"),
                                    [self, generation, expected](const QVariant& result) {
                                        if (!self || self->mPageReady || generation != self->mLoadGeneration)
                                            return;
                                        if (result.toString() == expected)
                                            self->becomeReady();
                                    });
}

void MapBridge::becomeReady()
{
    mReadyPoll.stop();
    mPageReady = true;
    QWebEnginePage* page = mMapView->page();
    page->runJavaScript(tileScript());
    std::vector<Pending> queued;
    queued.swap(mQueue);
    for (Pending& pending : queued)
        evaluate(pending.script, std::move(pending.callback));
    emit pageReady();
    if (!queued.empty())
        emit scriptsFlushed();
}

void MapBridge::evaluate(const QString& script, std::function<void(const QVariant&)> callback)
{
    if (!mMapView) {
        if (callback)
            callback(QVariant());
        return;
    }
    if (!mPageReady) {
        mQueue.push_back(Pending{script, std::move(callback)});
        return;
    }
    if (callback)
        mMapView->page()->runJavaScript(script, std::move(callback));
    else
        mMapView->page()->runJavaScript(script);
}

void MapBridge::setCurrentCoordinateAtGMap(float latitude, float coordinateLongitude)
{
    evaluate(QString::fromStdString(markerScript(latitude, coordinateLongitude)));
}

void MapBridge::removeCoordinateMakerAtGMap()
{
    evaluate(QString::fromLatin1(kRemoveMarkerScript));
}

void MapBridge::setRouteAtGMap(const QString& script)
{
    evaluate(script);
    if (!mDetails.empty())
        evaluate(QString::fromStdString(mDetails));
    emit routeSent();
}

void MapBridge::setRouteDetails(const std::string& script)
{
    mDetails = script;
    if (!mDetails.empty() && !hasPendingRoute())
        evaluate(QString::fromStdString(mDetails));
}

void MapBridge::delPreviousRouteAtMap()
{
    evaluate(QString::fromLatin1(kDelPreviousRouteScript));
}

void MapBridge::clearRouteAtGMap()
{
    evaluate(QString::fromLatin1(kClearRouteScript));
}

void MapBridge::performMapCalls(const std::vector<MapCall>& calls, const std::optional<std::string>& routeScript)
{
    cancelPendingRoute();
    mWaitingRoute = routeScript;
    runCalls(calls);
}

void MapBridge::cancelPendingRoute()
{
    mRouteDelay.stop();
    mWaitingCalls.clear();
    mWaitingRoute.reset();
}

void MapBridge::runWaitingCalls()
{
    std::vector<MapCall> calls;
    calls.swap(mWaitingCalls);
    runCalls(std::move(calls));
}

void MapBridge::runCalls(std::vector<MapCall> calls)
{

    for (std::size_t i = 0; i < calls.size(); ++i) {
        switch (calls[i]) {
        case MapCall::LoadMap:
            loadMap();
            break;
        case MapCall::ClearRouteAtGMap:
            clearRouteAtGMap();
            break;
        case MapCall::DelPreviousRouteAtMap:
            delPreviousRouteAtMap();
            break;
        case MapCall::SetRouteAtGMap:
            if (mWaitingRoute)
                setRouteAtGMap(QString::fromStdString(*mWaitingRoute));
            break;
        case MapCall::Wait:
            mWaitingCalls.assign(calls.begin() + static_cast<std::ptrdiff_t>(i) + 1, calls.end());
            if (!mWaitingCalls.empty()) {
                mRouteDelay.start();
                return;
            }
            break;
        }
    }
    mWaitingCalls.clear();
    mWaitingRoute.reset();
}

void MapBridge::evaluateForTesting(const QString& script, std::function<void(const QVariant&)> callback)
{
    evaluate(script, std::move(callback));
}

} // namespace tvx::map

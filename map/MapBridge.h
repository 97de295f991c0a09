#pragma once
// The web view side of the map: loads our map page into the document's web view and
// hands it the script texts of MapScripts.h. Results of the scripts are ignored.
//
// Scripts handed over while the page is loading are kept and run in order once the page
// says it is ready (loadFinished's ok flag is not trusted), so nothing is lost to a
// page that was still loading. A reload drops what was queued for the page before it,
// as the fresh page would not have kept it anyway.
//
// Beside the route script the page gets the route's details (RouteDetails.h): they are
// kept and handed over after every route script the bridge sends, so a fresh page (new
// tiles) gets them again, and details for a route still waiting go only after it.
//
// The page tells the player what the user chose on the route through a Qt WebChannel
// object (MapPageChannel), never by being polled.
//
// The view shows the map page and nothing else: files dropped on it go to the window
// around it, and every navigation but the one each loadMap() starts (a dropped link, a
// script, the history, a reload) is refused.

#include "map/MapPageChannel.h"
#include "map/MapPlan.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebChannel>
#include <QWebEngineNavigationRequest>
#include <QWebEngineView>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvx::map {

class MapBridge : public QObject {
    Q_OBJECT
public:
    // The pause between removing the old line and sending the new route.
    static constexpr int kRouteDelayMs = 500;

    // mapView is not owned; the bridge does nothing once it is gone.
    explicit MapBridge(QWebEngineView* mapView, QObject* parent = nullptr);
    ~MapBridge() override;

    QWebEngineView* mapView() const { return mMapView; }

    // (Re)loads the page from the resources, without scroll bars. The tile layer comes
    // from the QSettings keys "MapTileURL" and "MapTileAttribution" (read at each load;
    // an empty URL means no tile layer and no tile request at all).
    void loadMap();
    void setCurrentCoordinateAtGMap(float latitude, float coordinateLongitude);
    void removeCoordinateMakerAtGMap();
    void setRouteAtGMap(const QString& script);
    void delPreviousRouteAtMap();
    void clearRouteAtGMap();

    // A reading's map calls in order. Wait pauses kRouteDelayMs on a timer (never a
    // sleep); the calls after it run when it fires. A newer performMapCalls, or
    // cancelPendingRoute(), drops calls still waiting.
    void performMapCalls(const std::vector<MapCall>& calls, const std::optional<std::string>& routeScript);
    void cancelPendingRoute();
    bool hasPendingRoute() const { return !mWaitingCalls.empty(); }

    // The details of the route the last route script draws (or of the one waiting);
    // empty: none. Sent at once when no route is waiting, else after it.
    void setRouteDetails(const std::string& script);
    const std::string& routeDetails() const { return mDetails; }

    // The page's object of the player, for tests that call it as the page would.
    MapPageChannel* pageChannel() { return &mPageChannel; }

    // True once the page of the last load has said it is ready.
    bool isPageReady() const { return mPageReady; }

    // Test hook: evaluates script in the page (queued like any command while the page
    // loads) and hands its value to callback.
    void evaluateForTesting(const QString& script, std::function<void(const QVariant&)> callback);

    // The page's address; qrc:/map/GMap.html.
    static QString pageUrl();

signals:
    // The page of the last loadMap() has loaded and taken its tile settings.
    void pageReady();
    // Every script queued while the page loaded has been handed to it.
    void scriptsFlushed();
    // A route script has been handed to the page (or queued for it).
    void routeSent();
    // The user chose fix fixIndex on the route whose details were numbered route.
    void fixChosen(int route, int fixIndex);

private:
    struct Pending {
        QString script;
        std::function<void(const QVariant&)> callback;
    };

    void evaluate(const QString& script, std::function<void(const QVariant&)> callback = {});
    void refuseNavigationAway(QWebEngineNavigationRequest& request);
    void pollReady();
    void becomeReady();
    void runWaitingCalls();
    void runCalls(std::vector<MapCall> calls);

    QPointer<QWebEngineView> mMapView;
    MapPageChannel mPageChannel;
    QWebChannel* mChannel = nullptr;
    std::string mDetails;
    QTimer mReadyPoll;
    QTimer mRouteDelay;
    bool mPageReady = false;
    unsigned mLoadGeneration = 0;
    QUrl mLoadUrl;              // of the last loadMap(), the one page the view may show
    bool mLoadStarting = false; // that load has not reached the view yet
    int mPollsLeft = 0;
    std::vector<Pending> mQueue;
    std::vector<MapCall> mWaitingCalls;
    std::optional<std::string> mWaitingRoute;
};

} // namespace tvx::map

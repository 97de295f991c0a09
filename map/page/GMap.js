// The page's globals, which the application's scripts address by name. marker and line
// start as harmless placeholders so that removing them before the first route or
// position does nothing; map is a working map at once, a plain view of the world.
var inertOverlay = {
  setMap: function () {},
  getMap: function () { return null; },
  getPosition: function () { return null; }
};
var map = {
  setCenter: function () {}, setOptions: function () {}, clearOverlays: function () {},
  getCenter: function () { return null; }, getZoom: function () { return undefined; }
};
var marker = inertOverlay;
var line = inertOverlay;
var route = [];
var myLatLng, myOptions, opt;

map = new google.maps.Map(document.getElementById('map'), {
  zoom: 2,
  center: new google.maps.LatLng(30, 10),
  mapTypeId: google.maps.MapTypeId.ROADMAP,
  disableDefaultUI: true,
  zoomControl: true
});

// What the map shows, as one JSON text: for tests and for looking at the page by hand.
function tvxMapState() {
  function pos(p) { return p && typeof p.lat === 'function' ? [p.lat(), p.lng()] : null; }
  var lmap = map && map._leaflet;
  var stroke = line && line._stroke ? line._stroke.options : null;
  return JSON.stringify({
    center: pos(map.getCenter()),
    zoom: lmap ? lmap.getZoom() : null,
    minZoom: lmap ? lmap.getMinZoom() : null,
    maxZoom: lmap ? lmap.getMaxZoom() : null,
    following: map && map.isFollowing ? map.isFollowing() : null,
    followButtonShown: (function () {
      var b = document.querySelector('.tvx-follow');
      return !!(b && b.style.display !== 'none');
    })(),
    routeLength: Array.isArray(route) ? route.length : null,
    lineOnMap: !!(line && line.getMap && line.getMap() === map),
    lineColor: stroke ? stroke.color : null,
    lineOpacity: stroke ? stroke.opacity : null,
    lineWeight: stroke ? stroke.weight : null,
    linePoints: line && line._stroke ? line._stroke.getLatLngs().length : null,
    markerOnMap: !!(marker && marker.getMap && marker.getMap() === map),
    marker: marker && marker.getPosition ? pos(marker.getPosition()) : null,
    overlays: map._overlays ? map._overlays.length : null,
    drawnLines: document.querySelectorAll('.leaflet-overlay-pane path').length,
    drawnMarkers: document.querySelectorAll('.leaflet-marker-pane .tvx-position').length,
    tileLayer: !!(map._tileLayer),
    maps: tvxLiveMapCount()
  });
}

window.tvxReady = true;

// The part of the google.maps namespace that our map scripts use, drawn with Leaflet.
// Every method catches its own failures: a command that arrives at an odd moment (a
// removal before anything exists, a map whose element is gone) must never throw out
// of the page.
(function (global) {
  'use strict';

  var hasLeaflet = typeof global.L !== 'undefined';
  var tiles = { url: '', attribution: '', maxZoom: 19 };
  var liveMaps = [];

  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }

  // Moves at once, without animation: the scripts expect the new centre right away.
  var atOnce = { animate: false };

  function quietly(fn) {
    try {
      return fn();
    } catch (e) {
      if (global.console) global.console.warn('map: ' + e);
      return undefined;
    }
  }

  function LatLng(lat, lng) {
    this._lat = Number(lat);
    this._lng = Number(lng);
  }
  LatLng.prototype.lat = function () { return this._lat; };
  LatLng.prototype.lng = function () { return this._lng; };
  LatLng.prototype.toString = function () { return '(' + this._lat + ', ' + this._lng + ')'; };

  function toLeafletLatLng(p) {
    if (p instanceof LatLng) return global.L.latLng(p._lat, p._lng);
    if (p && typeof p.lat === 'function') return global.L.latLng(p.lat(), p.lng());
    if (p && typeof p.lat === 'number') return global.L.latLng(p.lat, p.lng);
    return null;
  }

  function fromLeafletLatLng(p) {
    return p ? new LatLng(p.lat, p.lng) : null;
  }

  var MapTypeId = { ROADMAP: 'roadmap', SATELLITE: 'satellite', HYBRID: 'hybrid', TERRAIN: 'terrain' };

  // The sheet below the tiles: a grid drawn by CSS, no request.
  function makeGridLayer() {
    var Grid = global.L.GridLayer.extend({
      createTile: function () {
        var tile = global.document.createElement('div');
        tile.className = 'tvx-grid-tile';
        return tile;
      }
    });
    return new Grid({ pane: 'tilePane', zIndex: 0, updateWhenZooming: false });
  }

  function makeTileLayer() {
    if (!tiles.url) return null;
    return global.L.tileLayer(tiles.url, {
      attribution: tiles.attribution ? escapeHtml(tiles.attribution) : '',
      maxZoom: tiles.maxZoom,
      zIndex: 1,
      crossOrigin: false
    });
  }

  function Map(element, options) {
    var self = this;
    options = options || {};
    this._overlays = [];
    this._leaflet = null;
    this._tileLayer = null;
    this._requestedCenter = null;
    this._element = element || null;
    this.mapTypeId = options.mapTypeId || MapTypeId.ROADMAP;
    if (!hasLeaflet || !element) return;
    quietly(function () {
      // One map per element: the one before is taken off properly first.
      if (element._tvxMap) element._tvxMap._destroy();
      var zoomControl = options.zoomControl !== undefined ? !!options.zoomControl : !options.disableDefaultUI;
      var leafletOptions = { zoomControl: zoomControl, attributionControl: true, worldCopyJump: true };
      if (typeof options.minZoom === 'number') leafletOptions.minZoom = options.minZoom;
      // The page may zoom as far as its tiles go, whatever a script asks for.
      if (typeof options.maxZoom === 'number') leafletOptions.maxZoom = deepestZoom(options.maxZoom);
      var lmap = global.L.map(element, leafletOptions);
      lmap.attributionControl.setPrefix(false);
      global.L.control.scale({ imperial: false, maxWidth: 120 }).addTo(lmap);
      makeGridLayer().addTo(lmap);
      self._leaflet = lmap;
      self._applyTiles();
      var center = toLeafletLatLng(options.center) || global.L.latLng(0, 0);
      var zoom = typeof options.zoom === 'number' ? options.zoom : 2;
      lmap.setView(center, zoom, { reset: true });
      self._requestedCenter = center;
      self._following = true;
      self._followTarget = center;
      // The user's own drag or zoom stops the map from following the marker, until the
      // follow button asks for it again.
      lmap.on('dragstart', function () { self._stopFollowing(); });
      lmap.on('zoomstart', function () {
        if (self._moving) return;
        // The user's own zoom after the overview is theirs to keep when following again.
        self._zoomBeforeFit = null;
        self._stopFollowing();
      });
      self._followControl = makeFollowControl(self);
      element._tvxMap = self;
      liveMaps.push(self);
    });
  }

  // The deepest zoom: what the tiles offer, never less than a script asks for.
  function deepestZoom(asked) {
    return Math.max(Number(asked) || 0, tiles.maxZoom);
  }

  function makeFollowControl(map) {
    var Follow = global.L.Control.extend({
      options: { position: 'topright' },
      onAdd: function () {
        var button = global.L.DomUtil.create('a', 'tvx-follow leaflet-bar');
        button.href = '#';
        button.title = 'Follow the car';
        button.setAttribute('role', 'button');
        button.setAttribute('aria-label', 'Follow the car');
        button.textContent = 'Follow';
        button.style.display = 'none';
        global.L.DomEvent.disableClickPropagation(button);
        global.L.DomEvent.on(button, 'click', function (event) {
          global.L.DomEvent.preventDefault(event);
          map.follow();
        });
        return button;
      }
    });
    var control = new Follow();
    control.addTo(map._leaflet);
    return control;
  }

  Map.prototype._showFollow = function (shown) {
    var button = this._followControl && this._followControl.getContainer();
    if (button) button.style.display = shown ? '' : 'none';
  };

  Map.prototype._stopFollowing = function () {
    this._following = false;
    this._showFollow(true);
  };

  // Back to following: the map goes to where the marker was last put and stays with it.
  Map.prototype.follow = function () {
    var self = this;
    this._following = true;
    this._showFollow(false);
    var zoom = this._zoomBeforeFit;
    this._zoomBeforeFit = null;
    if (this._followTarget) {
      quietly(function () {
        if (typeof zoom === 'number' && self._leaflet) self.setZoom(zoom);
        self._moveTo(self._followTarget);
      });
    }
  };

  Map.prototype.isFollowing = function () {
    return !!this._following;
  };

  // The whole route in view, once per map: the overview stays while the marker moves
  // through it (following stops, as after the user's own zoom), and Follow then goes back
  // to the car at the zoom the route asked for. A map with no size yet fits when it gets one.
  Map.prototype.fitRoute = function (latLngs) {
    var self = this;
    var lmap = this._leaflet;
    if (!lmap || this._fitted) return;
    quietly(function () {
      var points = latLngs.map(toLeafletLatLng).filter(function (p) { return p !== null; });
      if (points.length < 2) return;
      var bounds = global.L.latLngBounds(points);
      // A car standing still: nothing to fit, the route's own view stays.
      if (bounds.getNorthEast().equals(bounds.getSouthWest(), 1e-7)) return;
      var size = lmap.getSize();
      if (size.x < 16 || size.y < 16) {
        if (!self._fitWaiting) {
          self._fitWaiting = true;
          lmap.once('resize', function () {
            self._fitWaiting = false;
            if (self._leaflet === lmap) self.fitRoute(latLngs);
          });
        }
        return;
      }
      var padding = global.L.point(28, 28);
      var zoom = lmap.getBoundsZoom(bounds, false, padding);
      // A long drive may need a wider view than the route's least zoom.
      if (zoom < lmap.getMinZoom()) lmap.setMinZoom(Math.max(0, zoom));
      self._zoomBeforeFit = lmap.getZoom();
      self._moving = true;
      try {
        lmap.fitBounds(bounds, { padding: padding, animate: false });
      } finally {
        self._moving = false;
      }
      self._fitted = true;
      self._following = false;
      self._showFollow(true);
    });
  };

  Map.prototype.isFitted = function () {
    return !!this._fitted;
  };

  Map.prototype._moveTo = function (center) {
    var lmap = this._leaflet;
    if (!lmap) return;
    this._moving = true;
    try {
      lmap.setView(center, lmap.getZoom(), atOnce);
    } finally {
      this._moving = false;
    }
    this._requestedCenter = center;
  };

  Map.prototype._destroy = function () {
    var self = this;
    quietly(function () {
      self._overlays.slice().forEach(function (o) { o._map = null; });
      self._overlays = [];
      var index = liveMaps.indexOf(self);
      if (index >= 0) liveMaps.splice(index, 1);
      if (self._element && self._element._tvxMap === self) self._element._tvxMap = null;
      var lmap = self._leaflet;
      self._leaflet = null;
      if (lmap) lmap.remove();
    });
  };

  Map.prototype._applyTiles = function () {
    var self = this;
    quietly(function () {
      if (!self._leaflet) return;
      if (self._tileLayer) self._leaflet.removeLayer(self._tileLayer);
      self._tileLayer = makeTileLayer();
      if (self._tileLayer) self._tileLayer.addTo(self._leaflet);
    });
  };

  Map.prototype._adopt = function (overlay) {
    if (this._overlays.indexOf(overlay) < 0) this._overlays.push(overlay);
  };

  Map.prototype._forget = function (overlay) {
    var index = this._overlays.indexOf(overlay);
    if (index >= 0) this._overlays.splice(index, 1);
  };

  // A short move pans the map by whole pixels (far cheaper with a long route on it than
  // a reset); the centre asked for is remembered so that getCenter gives it back, as
  // long as the map still shows it in the middle.
  Map.prototype.setCenter = function (latLng) {
    var self = this;
    var lmap = this._leaflet;
    quietly(function () {
      var center = toLeafletLatLng(latLng);
      if (!lmap || !center) return;
      self._followTarget = center;
      // While the user looks around, the marker moves but the map stays where they put it.
      if (!self._following) return;
      self._moveTo(center);
    });
  };

  Map.prototype.getCenter = function () {
    var self = this;
    var lmap = this._leaflet;
    return quietly(function () {
      if (!lmap) return null;
      var asked = self._requestedCenter;
      if (asked && lmap.latLngToContainerPoint(asked).distanceTo(lmap.getSize().divideBy(2)) <= 1.5)
        return fromLeafletLatLng(asked);
      return fromLeafletLatLng(lmap.getCenter());
    }) || null;
  };

  Map.prototype.setZoom = function (zoom) {
    var lmap = this._leaflet;
    var self = this;
    quietly(function () {
      if (!lmap) return;
      self._moving = true;
      try {
        lmap.setZoom(Number(zoom), { animate: false });
      } finally {
        self._moving = false;
      }
    });
  };

  Map.prototype.getZoom = function () {
    var lmap = this._leaflet;
    return lmap ? lmap.getZoom() : undefined;
  };

  Map.prototype.setOptions = function (options) {
    var self = this;
    var lmap = this._leaflet;
    if (!lmap || !options) return;
    quietly(function () {
      if (typeof options.minZoom === 'number') lmap.setMinZoom(options.minZoom);
      if (typeof options.maxZoom === 'number') lmap.setMaxZoom(deepestZoom(options.maxZoom));
      if (typeof options.zoom === 'number') self.setZoom(options.zoom);
      if (options.center) self.setCenter(options.center);
      if (options.zoomControl !== undefined) {
        if (options.zoomControl) lmap.addControl(lmap.zoomControl || (lmap.zoomControl = global.L.control.zoom()));
        else if (lmap.zoomControl) lmap.removeControl(lmap.zoomControl);
      }
      if (options.mapTypeId) self.mapTypeId = options.mapTypeId;
    });
  };

  // Takes every marker and line off the map.
  Map.prototype.clearOverlays = function () {
    this._overlays.slice().forEach(function (o) { o.setMap(null); });
    this._overlays = [];
  };

  // What markers and lines share: being on at most one map at a time.
  function Overlay() {}
  Overlay.prototype._initOverlay = function (layer, map) {
    this._layer = layer;
    this._map = null;
    if (map) this.setMap(map);
  };
  Overlay.prototype.setMap = function (map) {
    var self = this;
    quietly(function () {
      var old = self._map;
      self._map = null;
      if (old) {
        old._forget(self);
        if (old._leaflet && self._layer && old._leaflet.hasLayer(self._layer)) old._leaflet.removeLayer(self._layer);
        if (typeof self._onRemoved === 'function') self._onRemoved();
      }
      if (map && map._leaflet && self._layer) {
        self._layer.addTo(map._leaflet);
        map._adopt(self);
        self._map = map;
      }
    });
  };
  Overlay.prototype.getMap = function () { return this._map; };

  function positionIcon() {
    return global.L.divIcon({
      className: 'tvx-position',
      iconSize: [30, 30],
      iconAnchor: [15, 15],
      html: '<svg width="30" height="30" viewBox="0 0 30 30" aria-hidden="true">' +
            '<circle cx="15" cy="15" r="14" fill="#1a73e8" fill-opacity="0.18"/>' +
            '<circle cx="15" cy="15" r="7.5" fill="#1a73e8" stroke="#ffffff" stroke-width="3"/>' +
            '</svg>'
    });
  }

  function Marker(options) {
    options = options || {};
    this._position = options.position instanceof LatLng ? options.position
      : (options.position ? new LatLng(options.position.lat, options.position.lng) : new LatLng(0, 0));
    var self = this;
    var layer = hasLeaflet ? quietly(function () {
      return global.L.marker(toLeafletLatLng(self._position), {
        icon: positionIcon(), keyboard: false, interactive: false, title: options.title || ''
      });
    }) : null;
    this._initOverlay(layer || null, options.map || null);
  }
  Marker.prototype = Object.create(Overlay.prototype);
  Marker.prototype.constructor = Marker;
  Marker.prototype.getPosition = function () { return this._position; };
  Marker.prototype.setPosition = function (latLng) {
    var self = this;
    quietly(function () {
      if (!(latLng instanceof LatLng)) return;
      self._position = latLng;
      if (self._layer) self._layer.setLatLng(toLeafletLatLng(latLng));
    });
  };

  function Polyline(options) {
    options = options || {};
    this.strokeColor = options.strokeColor || '#000000';
    this.strokeOpacity = typeof options.strokeOpacity === 'number' ? options.strokeOpacity : 1.0;
    this.strokeWeight = typeof options.strokeWeight === 'number' ? options.strokeWeight : 3;
    this._path = Array.isArray(options.path) ? options.path.slice() : [];
    var self = this;
    var layer = hasLeaflet ? quietly(function () {
      var points = self._path.map(toLeafletLatLng).filter(function (p) { return p !== null; });
      // A soft light edge under the line keeps it readable on any background.
      var casing = global.L.polyline(points, {
        color: '#ffffff', opacity: self.strokeOpacity * 0.55, weight: self.strokeWeight + 4,
        lineCap: 'round', lineJoin: 'round', interactive: false
      });
      self._stroke = global.L.polyline(points, {
        color: self.strokeColor, opacity: self.strokeOpacity, weight: self.strokeWeight,
        lineCap: 'round', lineJoin: 'round', interactive: false
      });
      return global.L.featureGroup([casing, self._stroke]);
    }) : null;
    this._initOverlay(layer || null, options.map || null);
  }
  Polyline.prototype = Object.create(Overlay.prototype);
  Polyline.prototype.constructor = Polyline;
  Polyline.prototype.getPath = function () { return this._path.slice(); };

  // Called by the application before its first command: the tile template, its credit
  // and the deepest zoom its tiles have. An empty template means no tile layer, so no tile request at all.
  function tvxSetTiles(url, attribution, maxZoom) {
    tiles.url = typeof url === 'string' ? url : '';
    tiles.attribution = typeof attribution === 'string' ? attribution : '';
    tiles.maxZoom = typeof maxZoom === 'number' && maxZoom >= 1 && maxZoom <= 22 ? Math.floor(maxZoom) : 19;
    liveMaps.forEach(function (m) { m._applyTiles(); });
  }

  global.google = global.google || {};
  global.google.maps = {
    LatLng: LatLng,
    Map: Map,
    MapTypeId: MapTypeId,
    Marker: Marker,
    Polyline: Polyline
  };
  global.tvxSetTiles = tvxSetTiles;
  global.tvxLiveMapCount = function () { return liveMaps.length; };
})(window);

// What the page knows of the route beyond the route script: each fix's time of day and
// speed (the hover's text, the click's fix), the line coloured by speed bands with its
// legend, and the driving events as markers. A click on the route tells the player the
// nearest fix through the Qt WebChannel object "tvxPlayer"; the page never polls.
(function (global) {
  'use strict';

  var L = global.L;
  var player = null;       // the player's object, once the channel is up
  var shown = null;        // what tvxShowRouteDetails drew, and on which map
  var hitPixels = 14;      // how near the route the pointer must be, in CSS pixels

  function quietly(fn) {
    try {
      return fn();
    } catch (e) {
      if (global.console) global.console.warn('route details: ' + e);
      return undefined;
    }
  }

  // The channel exists only in the player (qwebchannel.js and qt.webChannelTransport come
  // from Qt); elsewhere the page works without it.
  function connectPlayer() {
    if (typeof global.QWebChannel !== 'function' || typeof global.qt === 'undefined' || !global.qt.webChannelTransport)
      return;
    quietly(function () {
      new global.QWebChannel(global.qt.webChannelTransport, function (channel) {
        player = channel.objects.tvxPlayer || null;
      });
    });
  }

  function leafletMap() {
    return global.map && global.map._leaflet ? global.map._leaflet : null;
  }

  function takeDown() {
    if (!shown) return;
    var old = shown;
    shown = null;
    quietly(function () {
      var lmap = old.lmap;
      lmap.getContainer().classList.remove('tvx-over-route');
      // A map the route script replaced took its layers with it.
      if (lmap !== leafletMap()) return;
      if (lmap.hasLayer(old.tip)) lmap.closeTooltip(old.tip);
      old.layers.forEach(function (layer) { if (lmap.hasLayer(layer)) lmap.removeLayer(layer); });
      if (old.legend) lmap.removeControl(old.legend);
      lmap.off('mousemove', old.onMove);
      lmap.off('mouseout', old.onOut);
      lmap.off('click', old.onClick);
    });
  }

  // The point of the route nearest a container pixel, within hitPixels of the line.
  function nearestPoint(lmap, points, at) {
    var best = -1;
    var bestDistance = Infinity;
    var previous = null;
    for (var i = 0; i < points.length; ++i) {
      var p = lmap.latLngToContainerPoint([points[i][0], points[i][1]]);
      var d = p.distanceTo(at);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
      if (previous) {
        // Between two fixes far apart on the screen the line is still the route.
        var onSegment = L.LineUtil.pointToSegmentDistance(at, previous, p);
        if (onSegment < bestDistance) {
          bestDistance = onSegment;
          best = previous.distanceTo(at) <= d ? i - 1 : i;
        }
      }
      previous = p;
    }
    return bestDistance <= hitPixels ? best : -1;
  }

  function bandRuns(points) {
    // Consecutive points of one band make one line; each run starts where the last ended.
    var runs = [];
    var run = null;
    for (var i = 0; i < points.length; ++i) {
      var band = points[i][3];
      if (!run || run.band !== band) {
        run = { band: band, latLngs: run ? [run.latLngs[run.latLngs.length - 1]] : [] };
        runs.push(run);
      }
      run.latLngs.push([points[i][0], points[i][1]]);
    }
    return runs.filter(function (r) { return r.latLngs.length >= 2; });
  }

  function makeLegend(details) {
    var Legend = L.Control.extend({
      options: { position: 'bottomright' },
      onAdd: function () {
        var box = L.DomUtil.create('div', 'tvx-legend leaflet-bar');
        var title = L.DomUtil.create('div', 'tvx-legend-title', box);
        title.textContent = 'Speed, ' + details.unit;
        details.bands.forEach(function (band) {
          var row = L.DomUtil.create('div', 'tvx-legend-row', box);
          var swatch = L.DomUtil.create('span', 'tvx-legend-swatch', row);
          swatch.style.background = band.colour;
          var label = L.DomUtil.create('span', 'tvx-legend-label', row);
          label.textContent = band.label;
        });
        L.DomEvent.disableClickPropagation(box);
        return box;
      }
    });
    return new Legend();
  }

  // The marks of the G-sensor plot and the events list: braking a downward triangle,
  // speeding up an upward one, a turn a diamond, an impact a star.
  var kEventMarks = { 'harsh-braking': '\u25bc', 'harsh-acceleration': '\u25b2', 'sharp-turn': '\u25c6', 'impact': '\u2731' };

  function eventIcon(kind) {
    var letter = kEventMarks[kind] || '?';
    return L.divIcon({
      className: 'tvx-event tvx-event-' + kind,
      iconSize: [20, 20],
      iconAnchor: [10, 10],
      html: '<span>' + letter + '</span>'
    });
  }

  function choose(details, fix) {
    if (player && typeof player.seekToFix === 'function') player.seekToFix(details.route, fix);
  }

  // Draws the details over the route script's line (on the map that script made). Sent
  // again for the same map (new units, the other colouring), it redraws without moving it.
  function tvxShowRouteDetails(details) {
    takeDown();
    var lmap = leafletMap();
    if (!L || !lmap || !details || !Array.isArray(details.points)) return;
    quietly(function () {
      var points = details.points;
      var layers = [];
      if (!lmap.getPane('tvxRoute')) {
        // Above the route script's line, below the markers.
        lmap.createPane('tvxRoute').style.zIndex = 450;
      }
      var segments = [];
      if (details.bySpeed) {
        bandRuns(points).forEach(function (run) {
          var band = details.bands[run.band] || { colour: '#ff00ff' };
          var line = L.polyline(run.latLngs, {
            pane: 'tvxRoute', color: band.colour, opacity: 0.95, weight: 6,
            lineCap: 'round', lineJoin: 'round', interactive: false, className: 'tvx-speed-line'
          });
          line._tvxBand = run.band;
          segments.push(line);
          layers.push(line);
        });
      }
      var events = [];
      (details.events || []).forEach(function (event) {
        var p = points[event.point];
        if (!p) return;
        var marker = L.marker([p[0], p[1]], { icon: eventIcon(event.kind), keyboard: false, riseOnHover: true });
        marker.bindTooltip(String(event.text), { direction: 'top', offset: [0, -10], className: 'tvx-event-tip' });
        marker.on('click', function () { choose(details, event.fix); });
        marker._tvxEvent = event;
        events.push(marker);
        layers.push(marker);
      });
      layers.forEach(function (layer) { layer.addTo(lmap); });

      var tip = L.tooltip({ direction: 'top', offset: [0, -8], className: 'tvx-route-tip', opacity: 0.95 });
      var container = lmap.getContainer();
      var onMove = function (e) {
        var i = nearestPoint(lmap, points, e.containerPoint);
        if (i < 0) {
          if (lmap.hasLayer(tip)) lmap.closeTooltip(tip);
          container.classList.remove('tvx-over-route');
          shown.hover = -1;
          return;
        }
        var p = points[i];
        tip.setLatLng([p[0], p[1]]).setContent(p[4] ? p[4] + ' \u00b7 ' + p[5] : String(p[5]));
        if (!lmap.hasLayer(tip)) lmap.openTooltip(tip);
        container.classList.add('tvx-over-route');
        shown.hover = i;
      };
      var onOut = function () {
        if (lmap.hasLayer(tip)) lmap.closeTooltip(tip);
        container.classList.remove('tvx-over-route');
        if (shown) shown.hover = -1;
      };
      var onClick = function (e) {
        var i = nearestPoint(lmap, points, e.containerPoint);
        if (i >= 0) choose(details, points[i][2]);
      };
      lmap.on('mousemove', onMove);
      lmap.on('mouseout', onOut);
      lmap.on('click', onClick);

      var legend = null;
      if (details.bySpeed && details.bands.length) {
        legend = makeLegend(details);
        legend.addTo(lmap);
      }
      // Hidden rather than taken off: the route script's line and its state stay as they were.
      var stroke = global.line && global.line._stroke && global.line._stroke.getElement
        ? global.line._stroke.getElement() : null;
      if (stroke) stroke.classList.toggle('tvx-covered', !!details.bySpeed);
      // The details belong to that line: removing or clearing it takes them away too.
      if (global.line && global.line !== global.inertOverlay) global.line._onRemoved = takeDown;

      shown = {
        details: details, lmap: lmap, layers: layers, segments: segments, events: events, legend: legend,
        tip: tip, hover: -1, onMove: onMove, onOut: onOut, onClick: onClick
      };
      if (global.map.fitRoute) global.map.fitRoute(points.map(function (p) { return { lat: p[0], lng: p[1] }; }));
    });
  }

  // For tests and for looking at the page by hand: what the details drew, as plain data.
  function tvxRouteDetailsState() {
    if (!shown) return null;
    var lmap = shown.lmap;
    var tipText = shown.tip && lmap.hasLayer(shown.tip) ? shown.tip.getElement().textContent : null;
    var stroke = global.line && global.line._stroke && global.line._stroke.getElement
      ? global.line._stroke.getElement() : null;
    var bounds = lmap.getBounds();
    var points = shown.details.points;
    var route = points.length ? L.latLngBounds(points.map(function (p) { return [p[0], p[1]]; })) : null;
    return {
      route: shown.details.route,
      onThisMap: !!(global.map && global.map._leaflet === lmap),
      bySpeed: !!shown.details.bySpeed,
      points: points.length,
      segments: shown.segments.map(function (s) {
        return { band: s._tvxBand, colour: s.options.color, points: s.getLatLngs().length };
      }),
      drawnSegments: lmap.getContainer().querySelectorAll('.tvx-speed-line').length,
      legend: Array.prototype.map.call(lmap.getContainer().querySelectorAll('.tvx-legend-row'), function (row) {
        return [row.querySelector('.tvx-legend-swatch').style.backgroundColor, row.textContent];
      }),
      legendTitle: (function () {
        var t = lmap.getContainer().querySelector('.tvx-legend-title');
        return t ? t.textContent : null;
      })(),
      lineCovered: !!(stroke && stroke.classList.contains('tvx-covered')),
      events: shown.events.map(function (m) {
        return { kind: m._tvxEvent.kind, fix: m._tvxEvent.fix, text: m.getTooltip().getContent() };
      }),
      drawnEvents: lmap.getContainer().querySelectorAll('.leaflet-marker-pane .tvx-event').length,
      tooltip: tipText,
      hover: shown.hover,
      fitted: !!(global.map && global.map.isFitted && global.map.isFitted()),
      routeBounds: route ? [[route.getSouth(), route.getWest()], [route.getNorth(), route.getEast()]] : null,
      mapBounds: [[bounds.getSouth(), bounds.getWest()], [bounds.getNorth(), bounds.getEast()]],
      player: !!player
    };
  }

  // The container pixel of a fix of the route (CSS pixels from the map's top left), or null.
  function tvxFixPoint(fix) {
    if (!shown) return null;
    var points = shown.details.points;
    for (var i = 0; i < points.length; ++i) {
      if (points[i][2] === fix) {
        var p = shown.lmap.latLngToContainerPoint([points[i][0], points[i][1]]);
        return [p.x, p.y];
      }
    }
    return null;
  }

  global.tvxShowRouteDetails = tvxShowRouteDetails;
  global.tvxRouteDetailsState = tvxRouteDetailsState;
  global.tvxFixPoint = tvxFixPoint;
  global.tvxPlayerConnected = function () { return !!player; };
  connectPlayer();
})(window);

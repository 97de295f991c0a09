// Runs the application's script texts (tvxTexts) in the map page as the application
// does, at the top level of the page, and writes what went wrong into the page as JSON.
(function () {
  'use strict';
  var failures = [];
  var runAtTopLevel = eval;  // indirect: the texts' "var" makes page globals

  function state() { return JSON.parse(tvxMapState()); }
  function expect(what, actual, expected) {
    if (JSON.stringify(actual) !== JSON.stringify(expected))
      failures.push(what + ': ' + JSON.stringify(actual) + ' instead of ' + JSON.stringify(expected));
  }
  function expectNear(what, actual, expected) {
    if (!actual || Math.abs(actual[0] - expected[0]) > 1e-6 || Math.abs(actual[1] - expected[1]) > 1e-6)
      failures.push(what + ': ' + JSON.stringify(actual) + ' instead of ' + JSON.stringify(expected));
  }
  function run(what, text) {
    try {
      runAtTopLevel(text);
    } catch (e) {
      failures.push(what + ' threw ' + e);
    }
  }

  try {
    tvxSetTiles('', '');
    var s = state();
    expect('fresh page: maps', s.maps, 1);
    expect('fresh page: zoom', s.zoom, 2);
    expect('fresh page: tile layer', s.tileLayer, false);
    expect('fresh page: overflow', getComputedStyle(document.body).overflow, 'hidden');

    run('removing the marker before any', tvxTexts.remove);
    run('removing the line before any', tvxTexts.del);
    run('clearing before anything', tvxTexts.clear);

    tvxTexts.routes.forEach(function (r) {
      run(r.name + ': removing the line', tvxTexts.del);
      run(r.name, r.text);
      var s = state();
      expectNear(r.name + ': centre', s.center, r.center);
      // As deep as the tiles go (19 by default), though the route asks for 16.
      expect(r.name + ': zoom', [s.zoom, s.minZoom, s.maxZoom], [15, 9, 19]);
      expect(r.name + ': route length', [s.routeLength, s.linePoints], [r.routeLength, r.routeLength]);
      expect(r.name + ': line', [s.lineOnMap, s.lineColor, s.lineOpacity, s.lineWeight], [true, '#ff00ff', 0.7, 6]);
      expect(r.name + ': maps', s.maps, 1);
    });

    run('marker', tvxTexts.marker.text);
    s = state();
    expectNear('marker: position', s.marker, tvxTexts.marker.position);
    expectNear('marker: centre', s.center, tvxTexts.marker.position);
    expect('marker: shown', [s.markerOnMap, s.drawnMarkers], [true, 1]);
    run('replacing the marker', tvxTexts.remove + tvxTexts.marker.text);
    expect('replaced marker: shown once', state().drawnMarkers, 1);

    // The route's details over it: a line per band in the band's colour, the legend, the
    // event, the whole route in view; clearing takes them with the route.
    run('speed route', tvxTexts.del + tvxTexts.speedRoute.route);
    run('speed route details', tvxTexts.speedRoute.details);
    var d = tvxRouteDetailsState();
    if (!d) {
      failures.push('speed route: no details');
    } else {
      expect('speed route: band colours', d.segments.map(function (x) { return x.colour; }), tvxTexts.speedRoute.colours);
      expect('speed route: legend', d.legend.map(function (r) { return r[1]; }),
             ['0\u201320', '20\u201350', '50\u201380', '80\u2013110', '110+']);
      expect('speed route: drawn', [d.drawnSegments, d.drawnEvents, d.lineCovered, d.fitted], [5, 1, true, true]);
    }
    run('clearing the speed route', tvxTexts.clear);
    expect('speed route cleared', tvxRouteDetailsState(), null);

    run('clearing', tvxTexts.clear);
    s = state();
    expect('cleared', [s.lineOnMap, s.markerOnMap, s.overlays, s.drawnLines, s.drawnMarkers], [false, false, 0, 0, 0]);
    run('removing after clearing', tvxTexts.remove + tvxTexts.del);
  } catch (e) {
    failures.push('check stopped: ' + e);
  }

  var out = document.createElement('pre');
  out.id = 'tvx-results';
  out.textContent = JSON.stringify({ done: true, failures: failures });
  document.body.appendChild(out);
})();

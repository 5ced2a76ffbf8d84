// The page around the game: checks what the browser can do, lays the
// 960x640 stage out over the screen, asks whether another tab holds the
// save, hands the address's settings over, loads the game and shows what
// went wrong when something did.
(function () {
  'use strict';
  var STAGE_W = 960, STAGE_H = 640;
  // The canvas's backing store is the size on the page times the device's
  // pixel ratio, at most this many pixels on its long side.
  var MAX_BACKING = 2048;

  var canvas = document.getElementById('canvas');
  var $ = function (id) { return document.getElementById(id); };
  var started = false, failed = false;

  function fail(title, text) {
    if (failed) return;
    failed = true;
    $('loading').hidden = true;
    $('problem-title').textContent = title;
    $('problem-text').textContent = text || '';
    $('problem').hidden = false;
  }

  function note(text) {
    var n = $('note');
    n.textContent = text;
    n.hidden = false;
    setTimeout(function () { n.hidden = true; }, 12000);
  }

  // ---- What the browser must have ----
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run the game', 'velmoss needs WebAssembly, which this browser does not have or has switched off.');
    return;
  }

  // ---- Layout: the stage as large as fits, centred, its shape kept ----
  function layout() {
    var vw = window.innerWidth, vh = window.innerHeight;
    if (window.visualViewport) {
      vw = Math.min(vw, window.visualViewport.width);
      vh = Math.min(vh, window.visualViewport.height);
    }
    var scale = Math.min(vw / STAGE_W, vh / STAGE_H);
    var cssW = Math.max(1, Math.floor(STAGE_W * scale)), cssH = Math.max(1, Math.floor(STAGE_H * scale));
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = Math.floor((vw - cssW) / 2) + 'px';
    canvas.style.top = Math.floor((vh - cssH) / 2) + 'px';
    var ratio = window.devicePixelRatio || 1;
    var w = cssW * ratio, h = cssH * ratio;
    var cap = Math.min(1, MAX_BACKING / Math.max(w, h));
    w = Math.max(1, Math.round(w * cap));
    h = Math.max(1, Math.round(h * cap));
    Module['velmossBacking'] = [w, h];
    if (started && Module['_velmoss_canvas_size']) Module['_velmoss_canvas_size'](w, h);
    else { canvas.width = w; canvas.height = h; }
    // A phone held upright shows the card that asks to turn it; the game
    // keeps its state behind it.
    $('turn').hidden = !(vh > vw && !failed);
  }

  // ---- Touch as a game wants it: no scrolling, zooming or menus ----
  var stop = function (e) { if (e.cancelable) e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('dblclick', stop, { passive: false });
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('touchstart', function (e) {
    // A touch on the backdrop does nothing; one on the canvas is the game's.
    if (e.target !== canvas && e.cancelable) e.preventDefault();
  }, { passive: false });

  // ---- Settings from the address: ?set=KEY=VALUE, repeatable ----
  var args = [];
  new URLSearchParams(location.search).getAll('set').forEach(function (kv) { args.push('--set', kv); });

  // ---- The save: one game holds it ----
  // A second tab of the game plays, but does not save over the first.
  function otherTab() {
    if (navigator.locks && navigator.locks.request) {
      return new Promise(function (resolve) {
        navigator.locks.request('velmoss-save', { ifAvailable: true }, function (lock) {
          if (!lock) { resolve(true); return; }
          resolve(false);
          return new Promise(function () {});  // held as long as the page lives
        }).catch(function () { resolve(false); });
      });
    }
    if (typeof BroadcastChannel === 'function') {
      // Without locks (an address that is not a secure context), tabs answer
      // each other: the first to be there keeps the save.
      return new Promise(function (resolve) {
        var channel = new BroadcastChannel('velmoss-save'), answered = false;
        channel.onmessage = function (e) {
          if (e.data === 'here?' && !answered) channel.postMessage('here');
          if (e.data === 'here') { answered = true; resolve(true); }
        };
        channel.postMessage('here?');
        setTimeout(function () { if (!answered) { answered = true; resolve(false); } }, 250);
        window['velmossChannel'] = channel;
      });
    }
    return Promise.resolve(false);
  }

  // ---- The game ----
  var Module = window['Module'] = {
    canvas: canvas,
    arguments: args,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    setStatus: function (t) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(t || '');
      if (m) $('progress').style.width = Math.round(100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
    },
    onAbort: function (what) {
      if (!started) downloadFailed(String(what || 'the game did not start'));
      else fail('The game stopped', String(what || 'an unknown fault') + '\nReload the page to start again.');
    },
  };

  var downloadFailed = function (what) {
    fail('The game could not be downloaded', what + '\nCheck the connection and reload the page.');
  };
  window.addEventListener('error', function (e) {
    if (started) return;
    var t = e && e.target;
    if (t && t.tagName === 'SCRIPT') downloadFailed('Its script did not load.');
    else downloadFailed(String(e && e.message ? e.message : e));
  }, true);
  window.addEventListener('unhandledrejection', function (e) {
    if (!started) downloadFailed(String(e && e.reason ? (e.reason.message || e.reason) : e));
  });

  // Questions to the running game (for the page's tests and benchmark).
  var ask = function (name, arg) {
    if (!started) return null;
    var f = Module['_velmoss_page_' + name];
    if (arg === undefined) return UTF8ToString(f());
    var n = lengthBytesUTF8(arg) + 1, p = Module['_malloc'](n);
    stringToUTF8(arg, p, n);
    try { return UTF8ToString(f(p)); } finally { Module['_free'](p); }
  };
  window['velmossPage'] = {
    state: function () { var s = ask('state'); return s ? JSON.parse(s) : null; },
    where: function (path) { var w = ask('where', path); return w ? w.split(' ').map(Number) : null; },
    check: function (line) { return ask('check', line); },
    started: function () { return started; },
    fail: fail,
    ready: function () {
      started = true;
      $('loading').hidden = true;
      layout();
    },
  };

  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();

  // Offline play: the service worker keeps every file of this build. A new
  // build that waits takes over now, before the game's files load: the page
  // starts again from it, so that no page mixes two builds.
  function newBuild() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return Promise.resolve(false);
    return navigator.serviceWorker.register('sw.js').then(function (reg) {
      if (!reg.waiting || !navigator.serviceWorker.controller) return false;
      return new Promise(function (resolve) {
        navigator.serviceWorker.addEventListener('controllerchange', function () { resolve(true); });
        reg.waiting.postMessage('take over');
        setTimeout(function () { resolve(false); }, 3000);
      });
    }).catch(function (e) {
      console.warn('no offline copy: ' + e);
      return false;
    });
  }

  newBuild().then(function (replaced) {
    if (replaced) {
      location.reload();
      return new Promise(function () {});
    }
    return otherTab();
  }).then(function (other) {
    Module['velmossOtherTab'] = other;
    if (other) note('velmoss is open in another tab: this one plays, but only the other keeps its progress.');
    var s = document.createElement('script');
    s.src = 'velmoss_page.js';
    s.async = true;
    document.body.appendChild(s);
  });
})();

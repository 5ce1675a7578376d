// The game's web page: loads the fonts and the game's module (from the files index.html fetched),
// takes the stored values index.html read meanwhile, starts the game in the canvas before its
// first frame, and keeps the canvas at the page's size in device pixels (the game listens to the
// pointers, keys and visibility itself); it hands the game the browser's back button and its
// wish for reduced motion. For tests and bug reports, on window: snapsumState() (the
// scripted-play state), snapsumScript(script, args) (a script played on a session of its own, as
// `snapsum script` plays it), snapsumFrames(), snapsumFirstFrame() and snapsumPagePoint(x, y).
// The page's address may carry the flags of the page's scripts: ?seed=7&ad-fill=never.
'use strict';
(function () {
  const canvas = document.getElementById('game');
  const warn = (line) => console.warn('snapsum: ' + line);
  let firstFrame = null;

  // The two faces, from the responses index.html fetched.
  function loadFonts() {
    if (!window.FontFace) {
      return Promise.resolve();
    }
    const faces = [['dejavu-sans', '400'], ['dejavu-sans-bold', '700']].map(([file, weight]) =>
      window.snapsumFetched.response('fonts/' + file + '.woff2')
          .then((response) => response.arrayBuffer())
          .then((bytes) => new FontFace('Snapsum', bytes, {weight}).load())
          .then((face) => document.fonts.add(face)));
    return Promise.all(faces)
        .catch((e) => warn('cannot load the font (' + e.message + '): the browser draws its own'));
  }

  // The game's module, which index.html compiled as it came in.
  function instantiateWasm(imports, done) {
    const module = window.snapsumFetched.module;
    module.then((compiled) => WebAssembly.instantiate(compiled, imports)
        .then((instance) => done(instance, compiled))).catch((e) => {
      warn('the game cannot start: ' + (e && e.message ? e.message : e));
    });
    return {};
  }

  // Calls `call` with each text's UTF-8 bytes in the module's heap, as an address (of the bytes
  // and a NUL after them) and a count, and frees them after: the bytes and their count go over
  // whole, NUL bytes too, and no text is too long for the module's stack.
  function withBytes(module, texts, call) {
    const encoder = new TextEncoder();
    const bytes = texts.map((text) => encoder.encode(String(text)));
    const at = [];
    try {
      for (const some of bytes) {
        const where = module._malloc(some.length + 1);
        if (!where) {
          throw new Error('no room for ' + some.length + ' bytes');
        }
        at.push(where);
        module.HEAPU8.set(some, where);
        module.HEAPU8[where + some.length] = 0;
      }
      return call(...bytes.flatMap((some, i) => [at[i], some.length]));
    } finally {
      at.forEach((where) => module._free(where));
    }
  }

  // The other pages of the game tell of each best they raise (library.js posts it). Heard from
  // before the store is read (index.html listens first), so that nothing raised meanwhile is
  // missed, and handed to the game (which judges the value as a stored one) from its start on.
  function hearOtherPages() {
    const early = [];
    let module = null;
    const hand = ([key, value]) => {
      const type = typeof value;
      withBytes(module, [key, type], (at, size, typeAt) =>
        module._snapsum_store_heard(at, size, typeAt, type === 'number' ? value : 0));
    };
    const {channel, told: toldEarly} = window.snapsumFetched;
    const take = (told) => {
      if (told !== null && typeof told === 'object' && typeof told.key === 'string') {
        if (module) {
          hand([told.key, told.value]);
        } else {
          early.push([told.key, told.value]);
        }
      }
    };
    if (channel) {
      toldEarly.splice(0).forEach(take);
      channel.onmessage = (e) => take(e.data);
    }
    return {
      channel,
      start(game) {
        module = game;
        early.splice(0).forEach(hand);
      },
    };
  }
  const otherPages = hearOtherPages();

  // The page's flags: ?seed=7&ad-fill=never is --seed 7 --ad-fill never; and --reduced-motion
  // where the browser asks for less motion.
  function pageFlags() {
    const words = [];
    new URLSearchParams(location.search).forEach((value, name) => {
      words.push('--' + name, value);
    });
    if (reducedMotion() && reducedMotion().matches) {
      words.push('--reduced-motion');
    }
    return words.join(' ');
  }

  // The browser's wish for less motion, or null where it cannot say.
  function reducedMotion() {
    return window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  }

  // The game follows the wish as it changes.
  function followReducedMotion(module) {
    const query = reducedMotion();
    if (query && query.addEventListener) {
      query.addEventListener('change', (e) => module._snapsum_reduced_motion(e.matches ? 1 : 0));
    }
  }

  // The browser's back button (a phone's back) does what Escape does. The game keeps history
  // entries of its own above the page's, numbered from 1: a back comes to one of them (or to the
  // page's, 0), the game goes back once, and its entries are pushed again up to where they
  // were, as they are during a game (where back does nothing); from the start screen, with
  // nowhere left to go back to, the page goes back past all of them and the browser leaves.
  // There are kDepth of them, so that backs queued in one task (a back button pressed fast, or
  // history.back() called again and again) each come to an entry of the game's, not past the
  // page. An engine may skip, on its back button, the entries a page pushed before the player
  // ever pressed anything (WebKit does): they are pushed again at the first press.
  function handleBack(module) {
    const kLeave = 3;
    const kDepth = 10;
    const indexOf = (entry) => (entry !== null && typeof entry === 'object' &&
                                Number.isInteger(entry.snapsumGame) && entry.snapsumGame > 0 ?
                                entry.snapsumGame : 0);
    let at = indexOf(history.state);
    let top = at;
    let interacted = false;
    let early = false;  // entries pushed before the page's first press
    const fillTo = (to) => {
      early = early || (to > at && !interacted);
      try {
        for (; at < to; ++at) {
          history.pushState({snapsumGame: at + 1}, '');
        }
      } catch (e) {
        // An engine may refuse pushes that come too often: back does less until the next one.
        warn('the browser refused a history entry: ' + e.message);
      }
      top = at;
    };
    // Before any press, one entry: a back then closes an ad that came first.
    if (at === 0) {
      fillTo(1);
    }
    // At each press: at the first, a whole set anew where the page pushed some before it; then
    // again where the game has fewer than it had (a page come back from the browser's cache onto
    // an earlier entry).
    const pressed = (e) => {
      const active = navigator.userActivation ? navigator.userActivation.isActive : e.isTrusted;
      if (!active) {
        return;
      }
      if (!interacted) {
        interacted = true;
        if (early) {
          fillTo(at + kDepth);
        }
      }
      if (at < top) {
        fillTo(top);
      }
    };
    for (const type of ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend']) {
      window.addEventListener(type, pressed, true);
    }
    window.addEventListener('pageshow', (e) => {
      if (e.persisted) {
        at = indexOf(history.state);
      }
    });
    window.addEventListener('popstate', (e) => {
      const to = indexOf(e.state);
      if (to > at) {
        at = to;  // forward again, onto the game's entries
        return;
      }
      at = to;
      if (module._snapsum_back() === kLeave) {
        history.go(-(at + 1));
      } else {
        fillTo(top);
      }
    });
  }

  function fitCanvas(module) {
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    if (width === canvas.width && height === canvas.height) {
      return false;
    }
    canvas.width = width;
    canvas.height = height;
    if (module) {
      module._snapsum_resize(width, height);
    }
    return true;
  }

  // The pointers, keys, focus and visibility are the game's own (Emscripten's callbacks); the
  // page follows the canvas's size.
  function listen(module) {
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    const refit = () => fitCanvas(module);
    window.addEventListener('resize', refit);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', refit);
    }
    if (window.ResizeObserver) {
      new ResizeObserver(refit).observe(canvas);
    }
  }

  function exposeForTests(module) {
    let scripts = null;
    window.snapsumState = () => module.UTF8ToString(module._snapsum_state());
    window.snapsumFrames = () => module._snapsum_frames();
    window.snapsumFirstFrame = () => firstFrame;
    // More time on or off, as the layer's switch "More time" turns it; says whether it is on.
    window.snapsumSetMoreTime = (on) => module._snapsum_set_more_time(on ? 1 : 0) === 1;
    // Where a point of the layout canvas is on the page, in CSS pixels.
    window.snapsumPagePoint = (x, y) => {
      const box = canvas.getBoundingClientRect();
      const scale = module._snapsum_letterbox(0);
      return {
        x: box.left + (x * scale + module._snapsum_letterbox(1)) * box.width / canvas.width,
        y: box.top + (y * scale + module._snapsum_letterbox(2)) * box.height / canvas.height,
      };
    };
    // The script player, a module of its own fetched on the first script: its scenes and
    // memory are apart from the game on the screen.
    const player = () => new Promise((resolve, reject) => {
      const tag = document.createElement('script');
      tag.src = 'snapsum_script.js';
      tag.onload = () => createSnapsumScript().then(resolve, reject);
      tag.onerror = () => reject(new Error('cannot load the script player snapsum_script.js'));
      document.head.appendChild(tag);
    });
    window.snapsumScript = (script, args) => {
      scripts = scripts || player();
      return scripts.then((copy) => {
        // The script and the flags go over as their bytes, as `snapsum script` reads a file.
        const status = withBytes(copy, [script, args || ''], copy._snapsum_run_script);
        // The heap may have grown meanwhile: HEAPU8 is read after the run.
        const output = (at, size) => new TextDecoder().decode(copy.HEAPU8.subarray(at, at + size));
        return {
          status,
          stdout: output(copy._snapsum_script_out(), copy._snapsum_script_out_size()),
          stderr: output(copy._snapsum_script_err(), copy._snapsum_script_err_size()),
        };
      }).catch((e) => {
        scripts = null;
        throw e;
      });
    };
  }

  function start([, stored, module]) {
    if (stored.db === null) {
      warn('no lasting store (' + stored.why + '): the best score is kept for this page only');
    }
    module.snapsumDb = stored.db;
    module.snapsumStore = window.snapsumFetched.store;  // its names, which library.js writes by
    if (stored.db !== null) {
      // A newer page upgrading the database: this one lets go, and keeps its values in memory.
      stored.db.onversionchange = () => {
        stored.db.close();
        module.snapsumDb = null;
        warn('a newer copy of the page upgrades the store: the best score is kept for this ' +
             'page only');
      };
    }
    // The game reads each value or sets it aside: the page only says what it is.
    for (const [key, value] of stored.values) {
      if (typeof key !== 'string') {
        warn('the stored key ' + String(key) + ' is not text, which the game never reads or ' +
             'writes; left as it is');
        continue;
      }
      const type = typeof value;
      withBytes(module, [key, type], (at, size, typeAt) =>
        module._snapsum_store_preload(at, size, typeAt, type === 'number' ? value : 0));
    }
    module.snapsumChannel = otherPages.channel;
    otherPages.start(module);
    let drawn = false;
    module.onPresented = () => {
      if (!drawn) {
        drawn = true;
        // The first frame is out when its animation frame ends.
        queueMicrotask(() => {
          firstFrame = performance.now();
        });
        // The accessibility layer, just after the first frame rather than in it.
        setTimeout(() => module._snapsum_reader_start(), 0);
        // The sound is not needed to draw: its context opens, and its effects are made, once
        // the first frame is out and the page has a moment.
        const openAudio = () => module._snapsum_audio_open();
        if (window.requestIdleCallback) {
          requestIdleCallback(openAudio, {timeout: 1000});
        } else {
          setTimeout(openAudio, 0);
        }
      }
    };
    exposeForTests(module);
    fitCanvas(null);
    module.ccall('snapsum_start', null, ['string', 'number', 'number'],
                 [pageFlags(), canvas.width, canvas.height]);
    listen(module);
    followReducedMotion(module);
    handleBack(module);
    // Once the game runs and the page's copies of its files are kept, which the worker's
    // install takes rather than fetching them again.
    if (navigator.serviceWorker) {
      window.snapsumFetched.kept()
          .then(() => navigator.serviceWorker.register('service_worker.js'))
          .catch((e) => warn('no offline copy: ' + e.message));
    }
  }

  const loaded = createSnapsum({canvas, instantiateWasm});
  Promise.all([loadFonts(), window.snapsumFetched.stored, loaded]).then(start, (e) => {
    warn('the game cannot start: ' + (e && e.message ? e.message : e));
  });
})();

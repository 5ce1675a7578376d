// The browser's side of the web front end (an Emscripten JS library): the canvas, Web Audio,
// IndexedDB writes, links, the console and the browser's timers, as bridge.h declares them.
// The page (site/page.js) hands over the canvas, and the open database and its names
// (snapsumStore, which index.html defines) on the module.
var SnapsumLibrary = {
  $SnapsumWeb: {
    ctx: null,
    font: '',
    transform: [1, 0, 0, 1, 0, 0],
    faces: null,
    audio: null,
    gain: null,
    effects: [],
    voices: [],
    mostVoices: 0,    // the desktop mixer's, handed over when the context opens
    waiting: [],      // effects asked for while the context was not running
    waking: null,     // the resume under way
    sleepTimer: 0,
    wakesAlone: null, // whether the browser resumes the context without a press, once known
    frame: 0,
    timer: 0,
    decoder: null,
    // All `length` bytes, NUL bytes too (UTF8ToString would stop at one).
    text: function (ptr, length) {
      var W = SnapsumWeb;
      W.decoder = W.decoder || new TextDecoder();
      return W.decoder.decode(HEAPU8.subarray(ptr, ptr + length));
    },
    style: function (c) {
      c = c >>> 0;
      return 'rgba(' + (c >>> 24) + ',' + ((c >>> 16) & 255) + ',' + ((c >>> 8) & 255) + ',' +
             (c & 255) / 255 + ')';
    },
    setFont: function (pixels, bold) {
      var font = (bold ? 'bold ' : '') + pixels + 'px Snapsum, sans-serif';
      if (SnapsumWeb.font !== font) {
        SnapsumWeb.ctx.font = font;
        SnapsumWeb.font = font;
      }
    },
    // Above and below the baseline in ems, of the regular face [0] and the bold one [1].
    metrics: function () {
      if (!SnapsumWeb.faces) {
        var ctx = document.createElement('canvas').getContext('2d');
        SnapsumWeb.faces = [0, 1].map(function (bold) {
          ctx.font = (bold ? 'bold ' : '') + '100px Snapsum, sans-serif';
          var m = ctx.measureText('Hg');
          var ascent = m.fontBoundingBoxAscent;
          var descent = m.fontBoundingBoxDescent;
          // DejaVu Sans's own, where the browser does not say.
          return ascent > 0 ? [ascent / 100, descent / 100] : [0.928, 0.236];
        });
      }
      return SnapsumWeb.faces;
    },
    // Starts an effect now, on the running context.
    start: function (effect) {
      var W = SnapsumWeb;
      var source = W.audio.createBufferSource();
      source.buffer = W.effects[effect];
      source.connect(W.gain);
      var voices = W.voices;
      voices.push(source);
      source.onended = function () {
        var i = voices.indexOf(source);
        if (i >= 0) {
          voices.splice(i, 1);
        }
      };
      // As the desktop's mixer: the oldest of more voices than it plays gives way.
      if (voices.length > W.mostVoices) {
        voices.shift().stop();
      }
      source.start();
    },
    // Resumes the context, once at a time; the effects waiting start once it runs.
    wake: function () {
      var W = SnapsumWeb;
      var audio = W.audio;
      if (W.waking || audio.state === 'closed') {
        return;
      }
      W.waking = audio.resume().then(function () {
        W.waking = null;
        if (audio.state === 'running') {
          W.waiting.splice(0).forEach(W.start);
        }
      }, function (e) {
        W.waking = null;
        W.waiting = [];
        console.warn('snapsum: the sound cannot start: ' + e.message);
      });
    },
    path: function (ptr, count) {
      var ctx = SnapsumWeb.ctx;
      var at = ptr >> 2;
      ctx.beginPath();
      ctx.moveTo(HEAPF32[at], HEAPF32[at + 1]);
      for (var i = 1; i < count; ++i) {
        ctx.lineTo(HEAPF32[at + 2 * i], HEAPF32[at + 2 * i + 1]);
      }
    },
    // Why the game cannot read a value IndexedDB holds, or '' when it can: the game decides
    // (snapsum_store_problem), from the value's type and number.
    problem: function (held) {
      var type = typeof held;
      return Module['ccall']('snapsum_store_problem', 'string', ['string', 'number'],
                             [type, type === 'number' ? held : 0]);
    },
    // Writes `value` under `key` (`how`: 'put'), or keeps the larger of it and the stored value
    // ('raise'), or only clears the way ('aside'). Each reads the stored value first, in the same
    // read-write transaction: a second page cannot come between, and a value the game cannot
    // read is moved to the setAside store under its key (a list, oldest first), never written
    // over (of the values set aside under a key, the newest are kept); it is reported once the
    // transaction is done. A raise tells the game, under its number `raise`, what it found under
    // the key once the transaction is done, and the other pages of the game what it wrote.
    // False when there is no transaction: no lasting store.
    write: function (key, value, how, raise) {
      var db = Module['snapsumDb'];
      if (!db) {
        return false;
      }
      var warn = function (what) {
        console.warn('snapsum: ' + what);
      };
      var names = Module['snapsumStore'];
      var tx;
      try {
        tx = db.transaction([names.values, names.setAside], 'readwrite', {durability: 'strict'});
      } catch (e) {
        warn('cannot save ' + JSON.stringify(key) + ': ' + e.message);
        return false;
      }
      var store = tx.objectStore(names.values);
      var get = store.get(key);
      var found;  // a value the game reads, held under the key before the write
      var wrote = false;
      get.onsuccess = function () {
        var held = get.result;
        var problem = held === undefined ? '' : SnapsumWeb.problem(held);
        if (problem) {
          // Requests run in order: the delete before the put below, the list's put after both.
          store.delete(key);
          var aside = tx.objectStore(names.setAside);
          var earlier = aside.get(key);
          var unreadable = held;
          earlier.onsuccess = function () {
            var kept = earlier.result === undefined ? [] : [].concat(earlier.result);
            kept.push(unreadable);
            // The newest, as many as the game keeps (snapsum_store_set_aside_kept).
            var most = Module['ccall']('snapsum_store_set_aside_kept', 'number', [], []);
            aside.put(kept.slice(Math.max(0, kept.length - most)), key);
          };
          tx.addEventListener('complete', function () {
            warn('the stored value of ' + JSON.stringify(key) + ' ' + problem +
                 "; kept it in the page's setAside store and carried on without it");
          });
          held = undefined;
        }
        found = held;
        if (how === 'aside' || (how === 'raise' && held !== undefined && held >= value)) {
          return;
        }
        store.put(value, key);
        wrote = true;
      };
      if (how === 'raise') {
        tx.addEventListener('complete', function () {
          Module['ccall']('snapsum_store_settled', null, ['number', 'number', 'number'],
                          [raise, found === undefined ? 0 : 1, found === undefined ? 0 : found]);
          var others = Module['snapsumChannel'];
          if (wrote && others) {
            others.postMessage({key: key, value: value});
          }
        });
      }
      tx.onabort = function () {
        warn('cannot ' + (how === 'aside' ? 'set aside ' : 'save ') + JSON.stringify(key) + ': ' +
             (tx.error ? tx.error.message : 'the write was aborted'));
        if (how === 'raise') {
          Module['ccall']('snapsum_store_unsettled', null, ['number'], [raise]);
        }
      };
      return true;
    },
  },

  snapsum_js_begin_frame: function (x, y, width, height, scale, backdrop) {
    var W = SnapsumWeb;
    if (!W.ctx) {
      W.ctx = Module['canvas'].getContext('2d', {alpha: false});
    }
    var ctx = W.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = W.style(backdrop);
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    ctx.save();
    var left = Math.floor(x);
    var top = Math.floor(y);
    ctx.beginPath();
    ctx.rect(left, top, Math.ceil(x + width) - left, Math.ceil(y + height) - top);
    ctx.clip();
    W.transform = [scale, 0, 0, scale, x, y];
    ctx.setTransform(scale, 0, 0, scale, x, y);
    ctx.lineJoin = 'miter';
    ctx.miterLimit = 2;
    W.font = '';
  },
  snapsum_js_end_frame: function () {
    SnapsumWeb.ctx.restore();
    SnapsumWeb.font = '';
  },
  snapsum_js_rounded_rect: function (x, y, w, h, r, colour) {
    var ctx = SnapsumWeb.ctx;
    ctx.fillStyle = SnapsumWeb.style(colour);
    if (r <= 0) {
      ctx.fillRect(x, y, w, h);
      return;
    }
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
    ctx.fill();
  },
  snapsum_js_circle: function (x, y, r, colour) {
    var ctx = SnapsumWeb.ctx;
    ctx.fillStyle = SnapsumWeb.style(colour);
    ctx.beginPath();
    ctx.arc(x, y, r, 0, 2 * Math.PI);
    ctx.fill();
  },
  snapsum_js_arc: function (x, y, r, from, to, thickness, colour, roundCap) {
    var ctx = SnapsumWeb.ctx;
    var ring = to - from >= 2 * Math.PI - 1e-6;
    ctx.strokeStyle = SnapsumWeb.style(colour);
    ctx.lineWidth = thickness;
    ctx.lineCap = roundCap ? 'round' : 'butt';
    ctx.beginPath();
    ctx.arc(x, y, r, ring ? 0 : from, ring ? 2 * Math.PI : to);
    if (ring) {
      ctx.closePath();
    }
    ctx.stroke();
  },
  snapsum_js_polygon: function (points, count, colour) {
    var ctx = SnapsumWeb.ctx;
    ctx.fillStyle = SnapsumWeb.style(colour);
    SnapsumWeb.path(points, count);
    ctx.closePath();
    ctx.fill();
  },
  snapsum_js_polyline: function (points, count, thickness, colour, roundCap, closed) {
    var ctx = SnapsumWeb.ctx;
    ctx.strokeStyle = SnapsumWeb.style(colour);
    ctx.lineWidth = thickness;
    ctx.lineCap = roundCap ? 'round' : 'butt';
    SnapsumWeb.path(points, count);
    if (closed) {
      ctx.closePath();
    }
    ctx.stroke();
  },
  snapsum_js_text_width: function (text, length, pixels, bold) {
    SnapsumWeb.setFont(pixels, bold);
    return SnapsumWeb.ctx.measureText(SnapsumWeb.text(text, length)).width;
  },
  snapsum_js_font_ascent: function (bold) {
    return SnapsumWeb.metrics()[bold ? 1 : 0][0];
  },
  snapsum_js_font_descent: function (bold) {
    return SnapsumWeb.metrics()[bold ? 1 : 0][1];
  },
  snapsum_js_text: function (text, length, x, y, pixels, scale, colour, bold) {
    var W = SnapsumWeb;
    var ctx = W.ctx;
    W.setFont(pixels, bold);
    ctx.fillStyle = W.style(colour);
    ctx.setTransform(scale, 0, 0, scale, x, y);
    ctx.fillText(W.text(text, length), 0, Math.ceil(W.metrics()[bold ? 1 : 0][0] * pixels));
    var t = W.transform;
    ctx.setTransform(t[0], t[1], t[2], t[3], t[4], t[5]);
  },

  snapsum_js_audio_open: function (voices) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      return 0;
    }
    var audio;
    try {
      audio = new Context();
    } catch (e) {
      return 0;
    }
    SnapsumWeb.audio = audio;
    SnapsumWeb.mostVoices = voices;
    SnapsumWeb.gain = audio.createGain();
    SnapsumWeb.gain.connect(audio.destination);
    return audio.sampleRate;
  },
  snapsum_js_audio_effect: function (effect, samples, count) {
    var audio = SnapsumWeb.audio;
    var buffer = audio.createBuffer(1, Math.max(1, count), audio.sampleRate);
    buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
    SnapsumWeb.effects[effect] = buffer;
  },
  snapsum_js_audio_play: function (effect) {
    var W = SnapsumWeb;
    if (!W.audio || !W.effects[effect]) {
      return;
    }
    if (W.audio.state === 'running') {
      W.start(effect);
      return;
    }
    // Started once the context runs, so that it is heard whole; as many as there are voices.
    W.waiting.push(effect);
    if (W.waiting.length > W.mostVoices) {
      W.waiting.shift();
    }
    W.wake();
  },
  snapsum_js_audio_resume: function () {
    var audio = SnapsumWeb.audio;
    if (audio && audio.state !== 'running') {
      SnapsumWeb.wake();
    }
  },
  snapsum_js_audio_wake: function () {
    var audio = SnapsumWeb.audio;
    if (audio && audio.state !== 'running') {
      SnapsumWeb.wake();
    }
  },
  // The first sleep resumes the context at once, outside any press, to learn whether this
  // browser does that; where it does not, the context stays awake from then on (it runs again at
  // the next press), so that a sound with no press before it is never lost.
  snapsum_js_audio_sleep: function () {
    var W = SnapsumWeb;
    var audio = W.audio;
    if (!audio || audio.state !== 'running' || W.waking || W.wakesAlone === false) {
      return;
    }
    var pressed = navigator.userActivation && navigator.userActivation.isActive;
    audio.suspend().then(function () {
      if (W.wakesAlone !== null || pressed) {
        return;
      }
      var woke = false;
      W.waking = audio.resume().then(function () {
        woke = audio.state === 'running';
        W.waking = null;
        W.waiting.splice(0).forEach(W.start);
      }, function () {
        W.waking = null;  // the next press resumes it
      });
      setTimeout(function () {
        W.wakesAlone = woke;
        if (woke) {
          _snapsum_audio_quiet();  // asleep again, if nothing has played meanwhile
        } else {
          console.log('snapsum: this browser does not resume the sound without a press: it ' +
                      'stays on');
        }
      }, 1000);
    });
  },
  snapsum_js_audio_sleep_in: function (ms) {
    var W = SnapsumWeb;
    clearTimeout(W.sleepTimer);
    W.sleepTimer = ms < 0 ? 0 : setTimeout(function () {
      W.sleepTimer = 0;
      _snapsum_audio_quiet();
    }, ms);
  },
  snapsum_js_audio_volume: function (volume) {
    if (SnapsumWeb.gain) {
      SnapsumWeb.gain.gain.value = volume;
    }
  },

  snapsum_js_store_put: function (key, length, value) {
    SnapsumWeb.write(SnapsumWeb.text(key, length), value, 'put');
  },
  snapsum_js_store_raise: function (key, length, value, raise) {
    return SnapsumWeb.write(SnapsumWeb.text(key, length), value, 'raise', raise) ? 1 : 0;
  },
  snapsum_js_store_set_aside: function (key, length) {
    SnapsumWeb.write(SnapsumWeb.text(key, length), null, 'aside');
  },

  snapsum_js_vibrate: function (ms) {
    if (typeof navigator.vibrate === 'function') {
      navigator.vibrate(ms);
    }
  },

  snapsum_js_open_url: function (url, length) {
    var address = SnapsumWeb.text(url, length);
    // Not 'noopener', which makes every open look refused: the new tab is cut loose instead.
    var opened = window.open(address, '_blank');
    if (opened) {
      opened.opener = null;
    } else {
      console.warn('snapsum: the browser did not open ' + address);
    }
  },
  snapsum_js_console_log: function (line, length) {
    console.log(SnapsumWeb.text(line, length));
  },
  snapsum_js_console_warn: function (line, length) {
    console.warn(SnapsumWeb.text(line, length));
  },

  snapsum_js_request_frame: function () {
    SnapsumWeb.frame = requestAnimationFrame(function (ms) {
      SnapsumWeb.frame = 0;
      _snapsum_frame(ms);
    });
  },
  snapsum_js_cancel_frame: function () {
    if (SnapsumWeb.frame) {
      cancelAnimationFrame(SnapsumWeb.frame);
      SnapsumWeb.frame = 0;
    }
  },
  snapsum_js_set_timer: function (ms) {
    SnapsumWeb.timer = setTimeout(function () {
      SnapsumWeb.timer = 0;
      _snapsum_timer();
    }, ms);
  },
  snapsum_js_clear_timer: function () {
    if (SnapsumWeb.timer) {
      clearTimeout(SnapsumWeb.timer);
      SnapsumWeb.timer = 0;
    }
  },
  snapsum_js_presented: function (frames) {
    if (Module['onPresented']) {
      Module['onPresented'](frames);
    }
  },
};

autoAddDeps(SnapsumLibrary, '$SnapsumWeb');
mergeInto(LibraryManager.library, SnapsumLibrary);

// The accessibility layer beside the canvas (index.html's #reader over it, the live region
// #announce, and #described, which holds the buttons' descriptions unseen), kept in step by the
// game after the frames that changed what it shows: a heading, a text, a transparent button over
// each node a screen reader finds, where the eye finds it, in reading order, and the layer's own
// switch "More time". A real pointer on the layer goes on to the stage, which the game listens on,
// so a finger presses, holds and swipes there as on the canvas; an activation without a pointer
// (a click from Enter or Space, or from a screen reader's double tap: detail 0) is handed to the
// game as a tap of the button's node, or the press of its key. A control of the layer alone (the
// level pages' "Previous level" and "Next level", with no node of the game under it, and the
// switch) takes a pointer's press itself: a click or a tap on it presses its key, or turns the
// switch, and the game does not see it.
//
// What a screen reader says comes in turns: where the focus lands (a new screen's button, the
// question being the first answer's description), it says that button; an announcement about
// the button it landed on is then said by it and not again, and the other announcements of that
// moment wait for the next animation frame, so that the focus's words and the live region's never
// come in the same frame, where a screen reader may cut one off with the other.
var SnapsumReaderLibrary = {
  $SnapsumReader: {
    layer: null,
    live: null,
    described: null,
    shown: [],
    byId: null,
    pending: [],
    screen: null,
    enter: null,
    descriptions: 0,  // made so far, for their ids
    landed: null,  // the button the focus has just landed on, until the end of this task
    held: [],  // lines for the live region's next animation frame
    holding: 0,
    kLines: 8,  // the most the live region holds, where the browser has no frame times
    // The live region keeps its lines of this frame and drops the earlier ones as new come.
    frame: function () {
      return document.timeline ? document.timeline.currentTime : null;
    },
    setUp: function () {
      var R = SnapsumReader;
      if (R.layer) {
        return true;
      }
      var layer = document.getElementById('reader');
      R.live = document.getElementById('announce');
      R.described = document.getElementById('described');
      if (!layer || !R.live || !R.described) {
        return false;
      }
      R.layer = layer;
      R.byId = {};
      var ofLayer = function (e) {
        var button = e.target.closest ? e.target.closest('button') : null;
        return button && button.snapsumIsKey ? button : null;
      };
      // The press and release a screen reader makes up before its click are not a pointer's;
      // nor is a pointer on a control of the layer alone the game's. A touch left to the browser
      // there comes back as a click.
      ['mousedown', 'mouseup', 'touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(
          function (type) {
            layer.addEventListener(type, function (e) {
              if ((type === 'mousedown' || type === 'mouseup') && e.detail === 0 || ofLayer(e)) {
                e.stopPropagation();
              }
            }, true);
          });
      // Enter and Space on a button activate it, rather than going to the game as its keys.
      layer.addEventListener('keydown', function (e) {
        if ((e.key === 'Enter' || e.key === ' ') && e.target.tagName === 'BUTTON') {
          e.stopPropagation();
        }
      });
      layer.addEventListener('click', function (e) {
        var button = e.target.closest ? e.target.closest('button') : null;
        // A pointer's own click on a button of the game's: the game had its press and release
        // already.
        if (!button || e.detail !== 0 && !button.snapsumIsKey) {
          return;
        }
        e.preventDefault();
        if (button.snapsumSwitch) {
          R.turn(button);
          return;
        }
        Module['ccall']('snapsum_reader_press', null, ['string', 'number'],
                        [button.snapsumTarget, button.snapsumIsKey]);
      });
      layer.addEventListener('contextmenu', function (e) {
        e.preventDefault();
      });
      // The focus ring is for the keyboard: it shows from a key press to the next press of a
      // finger or the mouse (not the press a screen reader makes up for its click, detail 0).
      window.addEventListener('keydown', function () {
        layer.classList.add('keyboard');
      }, true);
      ['mousedown', 'touchstart'].forEach(function (type) {
        window.addEventListener(type, function (e) {
          if (type === 'touchstart' || e.detail !== 0) {
            layer.classList.remove('keyboard');
          }
        }, {capture: true, passive: true});
      });
      return true;
    },
    // The switch of more time, turned: the game says whether the assist is now on.
    turn: function (button) {
      var on = button.getAttribute('aria-checked') !== 'true';
      var now = Module['ccall']('snapsum_set_more_time', 'number', ['number'], [on ? 1 : 0]);
      button.setAttribute('aria-checked', now ? 'true' : 'false');
    },
    // The words a button says after its name, in an unseen element of #described that its
    // aria-describedby names; none for "".
    describe: function (el, words) {
      var R = SnapsumReader;
      var said = el.snapsumSaid || null;
      if (!words) {
        if (said) {
          said.remove();
          el.snapsumSaid = null;
          el.removeAttribute('aria-describedby');
        }
        return;
      }
      if (!said) {
        said = document.createElement('span');
        said.id = 'said-' + ++R.descriptions;
        R.described.appendChild(said);
        el.snapsumSaid = said;
        el.setAttribute('aria-describedby', said.id);
      }
      if (said.textContent !== words) {
        said.textContent = words;
      }
    },
    // A new element in the place of `el`, which has the focus: a screen reader says a button
    // again only when the focus comes to it anew (the first answer of the next question).
    renew: function (el) {
      var R = SnapsumReader;
      var copy = el.cloneNode(true);
      ['snapsumId', 'snapsumTarget', 'snapsumIsKey', 'snapsumSwitch', 'snapsumSaid'].forEach(
          function (key) {
            copy[key] = el[key];
          });
      el.replaceWith(copy);
      R.shown[R.shown.indexOf(el)] = copy;
      R.byId[copy.snapsumId] = copy;
      return copy;
    },
    // The focus goes to the button the game names on a new screen (the one its Enter presses),
    // or else to its first button, and otherwise stays where it was: on its button, or when that
    // went away, on the one the game names now if the focus was on the one it named before (the
    // level page in view after a slide), or on the one now in its place. Returns the button it
    // landed on, or null where it stayed.
    focus: function (list, screen, named, focused, wasAt) {
      var R = SnapsumReader;
      var buttons = list.filter(function (el) {
        return el.tagName === 'BUTTON';
      });
      var enter = named ? R.byId['2 node ' + named] || null : null;
      var wasEnter = R.enter;
      R.enter = enter;
      var target = null;
      var anew = false;
      if (screen !== R.screen) {
        R.screen = screen;
        target = enter || buttons[0] || null;
        anew = target !== null && document.activeElement === target;
      } else if (wasAt >= 0 && document.activeElement !== focused) {
        target = list.indexOf(focused) >= 0 ? focused : null;
        if (!target && focused === wasEnter) {
          target = enter;
        }
        for (var i = Math.min(wasAt, list.length - 1); !target && i >= 0; --i) {
          if (list[i].tagName === 'BUTTON') {
            target = list[i];
          }
        }
        target = target || buttons[0] || null;
      }
      if (!target || document.activeElement === target && !anew) {
        return null;
      }
      if (anew) {
        target = R.renew(target);
        if (R.enter && R.enter.snapsumId === target.snapsumId) {
          R.enter = target;
        }
      }
      target.focus({preventScroll: true});
      return target;
    },
    show: function (screen, named) {
      var R = SnapsumReader;
      var items = R.pending;
      R.pending = [];
      if (!R.setUp()) {
        return;
      }
      var canvas = Module['canvas'];
      // CSS pixels per canvas pixel.
      var css = canvas.width > 0 ? canvas.getBoundingClientRect().width / canvas.width : 1;
      var focused = document.activeElement;
      var wasAt = R.shown.indexOf(focused);
      var tags = ['h1', 'p', 'button', 'button'];
      var list = [];
      var byId = {};
      items.forEach(function (item) {
        var id = item.kind + (item.isKey ? ' key ' : ' node ') + item.target;
        var el = R.byId[id];
        if (!el) {
          el = document.createElement(tags[item.kind]);
          el.snapsumId = id;
          if (item.kind >= 2) {
            el.type = 'button';
            el.snapsumTarget = item.target;
            el.snapsumIsKey = item.isKey;
          }
          if (item.kind === 3) {
            el.setAttribute('role', 'switch');
            el.snapsumSwitch = true;
          }
        }
        if (el.textContent !== item.text) {
          el.textContent = item.text;
        }
        el.style.left = item.x * css + 'px';
        el.style.top = item.y * css + 'px';
        el.style.width = item.width * css + 'px';
        el.style.height = item.height * css + 'px';
        if (item.kind === 2) {
          if (item.takesPress) {
            el.removeAttribute('aria-disabled');
          } else {
            el.setAttribute('aria-disabled', 'true');
          }
        }
        if (item.kind === 3) {
          el.setAttribute('aria-checked', item.checked ? 'true' : 'false');
        }
        R.describe(el, item.description);
        byId[id] = el;
        list.push(el);
      });
      R.shown.forEach(function (el) {
        if (list.indexOf(el) < 0) {
          R.describe(el, '');
          el.remove();
        }
      });
      for (var i = 0; i < list.length; ++i) {
        if (R.layer.children[i] !== list[i]) {
          R.layer.insertBefore(list[i], R.layer.children[i] || null);
        }
      }
      R.shown = list;
      R.byId = byId;
      var landed = R.focus(list, screen, named, focused, wasAt);
      if (landed) {
        R.landed = landed;
        queueMicrotask(function () {
          R.landed = null;
        });
      }
    },
    say: function (words) {
      var R = SnapsumReader;
      var frame = R.frame();
      var live = R.live;
      for (var line = live.firstElementChild; line;) {
        var next = line.nextElementSibling;
        if (line.snapsumFrame !== frame) {
          line.remove();
        }
        line = next;
      }
      while (live.childElementCount >= R.kLines) {
        live.firstElementChild.remove();
      }
      // A new element for each: the same words twice in a row are said twice.
      var said = document.createElement('p');
      said.textContent = words;
      said.snapsumFrame = frame;
      live.appendChild(said);
    },
    announce: function (words, button) {
      var R = SnapsumReader;
      var landed = R.landed;
      if (landed && button && !landed.snapsumIsKey && landed.snapsumTarget === button) {
        return;  // the focus says it
      }
      if (landed || R.held.length > 0) {
        R.held.push(words);
        if (!R.holding) {
          R.holding = requestAnimationFrame(function () {
            R.holding = 0;
            R.held.splice(0).forEach(R.say);
          });
        }
        return;
      }
      R.say(words);
    },
  },

  snapsum_js_reader_begin: function () {
    SnapsumReader.pending = [];
  },
  snapsum_js_reader_item: function (kind, target, targetLength, isKey, text, textLength, x, y,
                                    width, height, takesPress, description, descriptionLength,
                                    checked) {
    SnapsumReader.pending.push({
      kind: kind,
      target: SnapsumWeb.text(target, targetLength),
      isKey: isKey,
      text: SnapsumWeb.text(text, textLength),
      x: x,
      y: y,
      width: width,
      height: height,
      takesPress: takesPress,
      description: SnapsumWeb.text(description, descriptionLength),
      checked: checked,
    });
  },
  snapsum_js_reader_end: function (screen, length, focus, focusLength) {
    SnapsumReader.show(SnapsumWeb.text(screen, length), SnapsumWeb.text(focus, focusLength));
  },
  snapsum_js_reader_announce: function (text, length, button, buttonLength) {
    if (SnapsumReader.setUp()) {
      SnapsumReader.announce(SnapsumWeb.text(text, length), SnapsumWeb.text(button, buttonLength));
    }
  },
};

autoAddDeps(SnapsumReaderLibrary, '$SnapsumReader');
autoAddDeps(SnapsumReaderLibrary, '$SnapsumWeb');
mergeInto(LibraryManager.library, SnapsumReaderLibrary);

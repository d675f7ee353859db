// The show's page around the show: it loads vyx.wasm and vyx.data with a
// progress bar, then vyx.js, and says in words what went wrong where
// something did (no WebGL, no Web Audio, a missing file, a page opened as a
// file, an address it can't use); it starts the show on a click, Enter or
// Space, and again after the end; and it is the player's seek bar, keys list,
// feedback and Media Session. The show tells it where it stands through
// Module.onShowPosition each frame and reads what the viewer asked for from
// Module.pending... (src/platform/web/platform_web.cpp).
//
// data-show on the body says where the show is: loading, ready, playing,
// ended, failed (and stopped, after ?frames=N); data-frame the frame on
// show, on the show's frame grid, and data-length the show's length in
// seconds.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const body = document.body;
  const canvas = $('canvas');
  const overlay = $('overlay');
  const message = $('message');
  const progress = $('progress');
  const startButton = $('start');
  const notice = $('notice');
  const seekbar = $('seekbar');
  const track = $('track');
  const preview = $('preview');
  const keysPanel = $('keyspanel');

  // The show's own files, beside the page.
  const FILES = { script: 'vyx.js', code: 'vyx.wasm', data: 'vyx.data' };
  // How long the bar stays after the pointer moves or the viewer asks for something.
  const BAR_AWAKE_MS = 2500;
  const NOTICE_MS = 8000;
  // The page's frames cost their many small draws, not their pixels: it
  // keeps the render scale at 1.
  const SHOW_ARGUMENTS = ['--desktop', '--render-scale', '1'];
  const touchOnly = matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;

  // Where the show stands, as it last said.
  const show = {
    seconds: 0, length: 0, frame: 0, text: '0:00 / 0:00', paused: false, muted: false,
    volume: 100, actions: 0,
  };
  // The start the address asks for (#t=), applied once the show's length is known.
  let askedStart = null;
  // The show's last line on its console: why it could not start, where it didn't.
  let lastLine = '';

  function setState(state, text = '') {
    body.dataset.show = state;
    message.textContent = text;
    overlay.hidden = state === 'playing' || state === 'stopped';
    startButton.hidden = state !== 'ready' && state !== 'ended';
    startButton.textContent = state === 'ended' ? 'Play again' : 'Play';
    progress.hidden = state !== 'loading';
    $('keysbutton').hidden = startButton.hidden;
    if (!startButton.hidden) startButton.focus();
    updateBar();
  }

  function fail(text) {
    setState('failed', text);
  }

  let noticeTimer = 0;
  function say(text) {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice.hidden = true; }, NOTICE_MS);
  }

  // ---- Times as the address writes them: seconds (200, 12.5) or minutes
  // and seconds (3:20, 3:20.5).
  function parseAddressTime(text) {
    let match = /^(\d+(?:\.\d+)?)$/.exec(text);
    if (match) return Number(match[1]);
    match = /^(\d+):([0-5]\d(?:\.\d+)?)$/.exec(text);
    if (match) return Number(match[1]) * 60 + Number(match[2]);
    return null;
  }
  // As the show writes its times: rounded to the second.
  const formatTime = (seconds) => {
    const whole = Math.max(0, Math.round(seconds));
    return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
  };
  // The value of #t= in the address; null when there is none.
  function addressStart() {
    const value = new URLSearchParams(location.hash.slice(1)).get('t');
    return value === null ? null : value;
  }
  // Goes to the time the address names, or says why not: the show plays on
  // (from the start, where it has only begun).
  function goToAddressTime(value) {
    const seconds = parseAddressTime(value);
    const shown = `#t=${value}`;
    if (seconds === null) {
      say(`The address asks for ${shown}, which is not a time (seconds, as in #t=200, or ` +
        `minutes and seconds, as in #t=3:20): ${goingOn()}.`);
    } else if (seconds >= show.length) {
      say(`The address asks for ${shown}, past the show's end (${show.text.split(' / ')[1]}): ` +
        `${goingOn()}.`);
    } else {
      Module.pendingSeek = seconds;
    }
  }
  const goingOn = () => (show.seconds < 1 ? 'the show plays from the start' : 'the show goes on');

  // ---- The seek bar.
  let awakeUntil = 0;
  let barTimer = 0;
  let pointerOnBar = false;
  let dragSeconds = null; // where a drag along the bar stands
  function wakeBar() {
    awakeUntil = performance.now() + BAR_AWAKE_MS;
    clearTimeout(barTimer);
    barTimer = setTimeout(updateBar, BAR_AWAKE_MS + 20);
    updateBar();
  }
  function updateBar() {
    const playing = body.dataset.show === 'playing';
    const wanted = performance.now() < awakeUntil || pointerOnBar || dragSeconds !== null ||
      show.paused || seekbar.contains(document.activeElement);
    seekbar.classList.toggle('shown', playing && wanted);
    canvas.style.cursor = playing && !wanted ? 'none' : '';
  }
  function drawBar() {
    const seconds = dragSeconds ?? show.seconds;
    const length = show.length || 1;
    $('played').style.width = `${(100 * Math.min(seconds, length)) / length}%`;
    $('time').textContent = dragSeconds === null ? show.text
      : `${formatTime(dragSeconds)} / ${formatTime(show.length)}`;
    const sound = show.muted ? 'muted' : show.volume !== 100 ? `sound ${show.volume} %` : '';
    $('status').textContent = [show.paused ? 'paused' : '', sound].filter(Boolean).join(' · ');
    const pause = $('pause');
    pause.textContent = show.paused ? '\u25B6' : '\u275A\u275A';
    pause.setAttribute('aria-label', show.paused ? 'play' : 'pause');
    track.setAttribute('aria-valuemax', String(Math.round(show.length)));
    track.setAttribute('aria-valuenow', String(Math.round(seconds)));
    track.setAttribute('aria-valuetext', `${formatTime(seconds)} of ${formatTime(show.length)}`);
  }
  // The second of the show under a pointer at clientX: whole seconds, as
  // the bar's time shows them (a pixel of the bar spans about a quarter of one).
  function secondsAt(clientX) {
    const box = track.getBoundingClientRect();
    const fraction = Math.min(Math.max((clientX - box.left) / box.width, 0), 1);
    return Math.round(fraction * show.length);
  }
  // A press on the bar goes there, even where the bar was hidden: a finger
  // drawn along it shows where it stands, and goes there when lifted.
  track.addEventListener('pointerdown', (event) => {
    if (body.dataset.show !== 'playing' || !(show.length > 0)) return;
    event.preventDefault();
    track.setPointerCapture(event.pointerId);
    track.classList.add('dragging');
    dragSeconds = secondsAt(event.clientX);
    preview.hidden = true;
    wakeBar();
    drawBar();
  });
  track.addEventListener('pointermove', (event) => {
    if (dragSeconds !== null) {
      dragSeconds = secondsAt(event.clientX);
      drawBar();
    } else if (event.pointerType === 'mouse' && show.length > 0) {
      const box = track.getBoundingClientRect();
      preview.textContent = formatTime(secondsAt(event.clientX));
      preview.style.left = `${Math.min(Math.max(event.clientX - box.left, 20), box.width - 20)}px`;
      preview.hidden = false;
    }
  });
  const endDrag = (event, go) => {
    if (dragSeconds === null) return;
    if (go) Module.pendingSeek = secondsAt(event.clientX);
    dragSeconds = null;
    track.classList.remove('dragging');
    wakeBar();
    drawBar();
  };
  track.addEventListener('pointerup', (event) => endDrag(event, true));
  track.addEventListener('pointercancel', (event) => endDrag(event, false));
  track.addEventListener('pointerleave', () => { preview.hidden = true; });
  seekbar.addEventListener('pointerenter', () => { pointerOnBar = true; updateBar(); });
  seekbar.addEventListener('pointerleave', () => { pointerOnBar = false; wakeBar(); });
  seekbar.addEventListener('focusin', updateBar);
  seekbar.addEventListener('focusout', () => setTimeout(updateBar));
  document.addEventListener('mousemove', wakeBar);

  // A tap on the picture pauses and resumes, as Space does, and brings the bar up.
  canvas.addEventListener('touchstart', (event) => {
    event.preventDefault();
    if (body.dataset.show !== 'playing') return;
    Module.pendingPause = true;
    wakeBar();
  }, { passive: false });
  $('pause').addEventListener('click', () => { Module.pendingPause = true; });
  $('fullscreen').addEventListener('click', () => {
    Module.setFullscreen(!document.fullscreenElement);
  });

  // ---- The keys' list, from the show's own, in a phone's words on a phone.
  function fillKeys() {
    const list = $('keys');
    const lines = touchOnly ? [
      ['tap the picture', 'pause, and go on again'],
      ['the bar', 'touch or drag along it to go to that moment'],
      ['full screen', 'the whole screen, and back'],
    ] : Module.ccall('vyx_key_help', 'string', [], []).trim().split('\n')
      .map((line) => [line.slice(0, line.indexOf(': ')), line.slice(line.indexOf(': ') + 2)]);
    if (!touchOnly) lines.push(['?', 'show or hide this list'], ['Tab', 'move between the page\'s buttons and its bar']);
    list.replaceChildren(...lines.flatMap(([keys, meaning]) => {
      const term = document.createElement('dt');
      term.textContent = keys;
      const text = document.createElement('dd');
      text.textContent = meaning;
      return [term, text];
    }));
  }
  let focusBeforeKeys = null;
  function showKeys(shown) {
    if (shown === !keysPanel.hidden) return;
    keysPanel.hidden = !shown;
    if (shown) {
      focusBeforeKeys = document.activeElement;
      $('closekeys').focus();
    } else {
      (focusBeforeKeys && document.contains(focusBeforeKeys) ? focusBeforeKeys : canvas).focus();
    }
  }
  for (const button of document.querySelectorAll('.keys')) {
    button.addEventListener('click', () => showKeys(true));
  }
  $('closekeys').addEventListener('click', () => showKeys(false));

  // ---- The keyboard. The show's SDL listens on keyRelay, not the page: the
  // page hands it the keys that are the show's, and keeps Tab, the buttons'
  // Enter and Space, and '?' for itself, so that the page can be used
  // without a mouse.
  const keyListeners = new Map();
  const keyRelay = {
    addEventListener(type, listener) {
      if (!keyListeners.has(type)) keyListeners.set(type, new Set());
      keyListeners.get(type).add(listener);
    },
    removeEventListener(type, listener) { keyListeners.get(type)?.delete(listener); },
  };
  const relay = (event) => { for (const listener of keyListeners.get(event.type) ?? []) listener(event); };
  const startKey = (event) => event.key === 'Enter' || event.key === ' ';
  const pageOwns = (event) => event.key === 'Tab' || event.ctrlKey || event.metaKey || event.altKey ||
    (startKey(event) && event.target instanceof HTMLButtonElement);
  document.addEventListener('keydown', (event) => {
    const state = body.dataset.show;
    if (event.key === '?' || (event.key === 'Escape' && !keysPanel.hidden)) {
      event.preventDefault();
      showKeys(keysPanel.hidden);
      return;
    }
    if ((state === 'ready' || state === 'ended') && startKey(event)) {
      event.preventDefault();
      begin();
      return;
    }
    if (state !== 'playing' || pageOwns(event)) return;
    relay(event);
  });
  for (const type of ['keyup', 'keypress']) {
    document.addEventListener(type, (event) => {
      if (body.dataset.show === 'playing' && !pageOwns(event)) relay(event);
    });
  }

  // ---- Media Session: a headset's or a keyboard's media keys, and the
  // system's player.
  const media = navigator.mediaSession;
  let mediaPositionAt = 0;
  if (media) {
    media.metadata = new MediaMetadata({
      title: 'vyx', artist: 'a real-time audiovisual show',
      artwork: [{ src: 'vyx-256.png', sizes: '256x256', type: 'image/png' }],
    });
    const actions = {
      play: () => { if (show.paused) Module.pendingPause = true; },
      pause: () => { if (!show.paused) Module.pendingPause = true; },
      seekbackward: (details) => { Module.pendingSeek = Math.max(0, show.seconds - (details.seekOffset || 10)); },
      seekforward: (details) => { Module.pendingSeek = show.seconds + (details.seekOffset || 10); },
      seekto: (details) => { Module.pendingSeek = details.seekTime; },
    };
    for (const [action, handler] of Object.entries(actions)) {
      try {
        media.setActionHandler(action, (details) => {
          if (body.dataset.show === 'playing') handler(details);
        });
      } catch {
        // A browser that doesn't know the action leaves it out.
      }
    }
  }
  function tellMediaSession(changed) {
    if (!media) return;
    const state = show.paused ? 'paused' : 'playing';
    if (media.playbackState !== state) media.playbackState = state;
    const now = performance.now();
    if (!changed && now - mediaPositionAt < 1000) return;
    mediaPositionAt = now;
    if (show.length > 0 && media.setPositionState) {
      media.setPositionState({
        duration: show.length, position: Math.min(show.seconds, show.length),
        playbackRate: 1,
      });
    }
  }

  // ---- The show.
  function begin() {
    const state = body.dataset.show;
    if (state !== 'ready' && state !== 'ended') return;
    showKeys(false);
    setState('playing');
    canvas.focus();
    show.actions = 0;
    lastLine = '';
    // Inside the click or the key, so that the show's sound is allowed to start.
    // A copy: Emscripten 3.1.69 (Debian 13) puts the program's name in front of
    // the array it is given, which a second start would pass on as an argument.
    Module.callMain([...SHOW_ARGUMENTS]);
  }
  // As on a video's poster, a click anywhere on the start screen starts it.
  overlay.addEventListener('click', (event) => {
    if (!(event.target instanceof HTMLButtonElement) || event.target === startButton) begin();
  });
  window.addEventListener('hashchange', () => {
    const value = addressStart();
    if (value === null) return;
    if (body.dataset.show === 'playing') goToAddressTime(value);
    else askedStart = value;
  });

  // Emscripten's GL emulation announces itself, and a call it leaves to the
  // show's own GL layer, on standard error: notes for a developer, not the
  // show's errors, so they go to the console's debug level.
  const EMULATION_NOTES = [/^WARNING: using emscripten GL /, /^glTexEnvi: TODO$/];

  window.Module = {
    canvas,
    keyboardListeningElement: keyRelay,
    // The show's messages open with a line feed of their own: the empty
    // lines are left out.
    print: (text) => {
      if (!text) return;
      lastLine = text;
      console.log(text);
    },
    printErr: (text) => {
      if (!text) return;
      if (EMULATION_NOTES.some((note) => note.test(text))) {
        console.debug(text);
        return;
      }
      lastLine = text;
      console.error(text);
    },
    onRuntimeInitialized: () => {
      fillKeys();
      setState('ready', touchOnly ? 'Tap Play to start the show.'
        : 'Click Play or press Enter to start the show.');
    },
    setFullscreen: (on) => {
      if (on && !document.fullscreenElement) {
        document.documentElement.requestFullscreen().catch((error) => say(`No full screen: ${error.message}`));
      } else if (!on && document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      }
    },
    // A picture of the show (RGB rows from the bottom) offered as a download.
    offerPicture: (name, width, height, rgb) => {
      const picture = document.createElement('canvas');
      picture.width = width;
      picture.height = height;
      const context = picture.getContext('2d');
      const image = context.createImageData(width, height);
      for (let y = 0; y < height; y += 1) {
        const from = (height - 1 - y) * width * 3;
        const to = y * width * 4;
        for (let x = 0; x < width; x += 1) {
          image.data[to + x * 4] = rgb[from + x * 3];
          image.data[to + x * 4 + 1] = rgb[from + x * 3 + 1];
          image.data[to + x * 4 + 2] = rgb[from + x * 3 + 2];
          image.data[to + x * 4 + 3] = 255;
        }
      }
      context.putImageData(image, 0, 0);
      picture.toBlob((blob) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        link.click();
        body.dataset.picture = name;
        say(`Saved the picture on show as ${name}.`);
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      }, 'image/png');
    },
    onShowPosition: (place) => {
      const changed = place.actions !== show.actions || place.paused !== show.paused;
      Object.assign(show, place);
      body.dataset.length = place.length;
      body.dataset.frame = place.frame;
      if (askedStart !== null && place.length > 0) {
        const value = askedStart;
        askedStart = null;
        goToAddressTime(value);
      }
      if (changed) wakeBar();
      if (seekbar.classList.contains('shown')) drawBar();
      tellMediaSession(changed);
    },
    onNoSound: () => say('This browser gives the page no sound (no Web Audio): the show plays without it.'),
    onShowEnd: (played) => {
      if (media) media.playbackState = 'none';
      if (played) {
        setState('ended', 'The show is over.');
      } else {
        fail(`The show could not start${lastLine ? `: ${lastLine.replace(/^vyx: /, '')}` : '.'}`);
      }
    },
    onAbort: (what) => fail(`The show stopped with an error (${what}). Reload the page to try again.`),
    // For checks only: ?frames=N runs up to frame N-1 of the show on a fixed
    // clock, silent, as fast as the page draws them, and leaves that frame on
    // the canvas.
    fixedClockFrames: Number(new URLSearchParams(location.search).get('frames')) || 0,
    onFramesDone: () => { body.dataset.show = 'stopped'; updateBar(); },
  };

  // ---- Loading: what a visitor needs is checked first, then the show's
  // code and data are fetched with their progress, then its script runs.
  function webGlOffered() {
    const probe = document.createElement('canvas');
    const gl = probe.getContext('webgl');
    gl?.getExtension('WEBGL_lose_context')?.loseContext();
    return gl !== null;
  }
  class MissingFile extends Error {}
  const missing = (name, why) => new MissingFile(
    `The show's file ${name} could not be loaded (${why}).\nThe page's folder must hold ` +
    `${FILES.script}, ${FILES.code} and ${FILES.data} beside it, and its address end in a slash ` +
    `when it names the folder (…/vyx/, not …/vyx).`);

  const loads = {};
  function showProgress() {
    if (body.dataset.show !== 'loading') return;
    const all = Object.values(loads);
    const loaded = all.reduce((sum, load) => sum + load.loaded, 0);
    const total = all.every((load) => load.total > 0) ? all.reduce((sum, load) => sum + load.total, 0) : 0;
    const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
    if (total > 0) {
      progress.value = loaded / total;
      message.textContent = `Loading the show\u2026 ${megabytes(loaded)} of ${megabytes(total)} MB`;
    } else {
      progress.removeAttribute('value');
      message.textContent = `Loading the show\u2026 ${megabytes(loaded)} MB`;
    }
  }
  async function fetchWithProgress(name) {
    const load = { loaded: 0, total: 0 };
    loads[name] = load;
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw missing(name, `the connection failed: ${error.message}`);
    }
    if (!response.ok) throw missing(name, `the server answered ${response.status} ${response.statusText}`.trim());
    load.total = Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      load.loaded += value.length;
      showProgress();
    }
    const bytes = new Uint8Array(load.loaded);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }
  function runScript(name) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = name;
      script.onload = resolve;
      script.onerror = () => reject(missing(name, 'the server did not give it'));
      document.body.appendChild(script);
    });
  }

  async function load() {
    if (location.protocol === 'file:') {
      fail('This page must be served by a web server: opened as a file, the browser won\'t let ' +
        'it read the show\'s data.\nIn the page\'s folder run  python3 -m http.server 8080  and ' +
        'open http://localhost:8080/ (in the project, scripts/web does both).');
      return;
    }
    if (!webGlOffered()) {
      fail('This browser gives the page no WebGL, which draws the show.\nTurn on WebGL or the ' +
        'graphics acceleration in the browser\'s settings, or open the page in another browser.');
      return;
    }
    askedStart = addressStart();
    try {
      const [code, data] = await Promise.all([fetchWithProgress(FILES.code), fetchWithProgress(FILES.data)]);
      // vyx.js takes the data and the code as the page has fetched them: a
      // server that gives the code a generic type is no trouble then.
      Module.getPreloadedPackage = () => data;
      Module.instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(code, imports).then(
          ({ instance, module }) => receive(instance, module),
          (error) => fail(`The show's code could not start in this browser (${error.message}).`));
        return {};
      };
      message.textContent = 'Starting the show\u2026';
      await runScript(FILES.script);
    } catch (error) {
      fail(error instanceof MissingFile ? error.message : `The show could not be loaded (${error.message}).`);
    }
  }
  load();
})();

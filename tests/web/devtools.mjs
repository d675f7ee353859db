// The outside pieces the page check and the browser benchmark need, with
// nothing but Node and Chromium: a static file server on 127.0.0.1, headless
// Chromium driven through its DevTools protocol (over a pipe, which any Node
// speaks: Debian 12's Node 18 has no WebSocket client), a few
// page helpers, and a PNG reader for its screenshots.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Serves `dir` on 127.0.0.1 at a free port; resolves to { server, url }.
// Files named in `withhold` are answered 404, as if missing; files whose
// extension `generic` lists go out as application/octet-stream, as some hosts
// send what they don't know.
export function serve(webDir, { withhold = [], generic = [] } = {}) {
  const dir = path.resolve(webDir);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory() ||
        withhold.includes(path.basename(file))) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': (!generic.includes(path.extname(file)) && MIME_TYPES[path.extname(file)]) ||
        'application/octet-stream',
      'Content-Length': fs.statSync(file).size,
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

// Headless Chromium with its own fresh profile, software WebGL and nothing
// that reaches outside the machine; `flags` are added to its command line.
export async function launchChromium({ width, height }, flags = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vyx-chromium-'));
  const args = [
    '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps',
    '--disable-extensions', '--mute-audio', `--window-size=${width},${height}`,
    `--user-data-dir=${profile}`, '--remote-debugging-pipe', ...flags, 'about:blank',
  ];
  // Chromium reads the protocol's commands from its descriptor 3 and writes
  // its answers and events to 4.
  const child = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  child.stderr.on('data', (chunk) => {
    log += chunk;
  });
  const browser = new Connection(child.stdio[3], child.stdio[4]);
  const exited = new Promise((resolve) => child.on('exit', resolve));
  // A Chromium that ends before it is closed fails every command it left
  // unanswered, with what it said, rather than leaving them waiting.
  child.on('exit', (code) => browser.fail(new Error(`chromium exited with ${code}:\n${log}`)));
  const starting = setTimeout(() => browser.fail(new Error(`chromium did not start:\n${log}`)), 60000);
  try {
    await browser.send('Browser.getVersion');
  } finally {
    clearTimeout(starting);
  }
  // The profile goes once Chromium has stopped writing to it.
  const close = async () => {
    await browser.send('Browser.close').catch(() => child.kill());
    await exited;
    browser.close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  };
  return { browser, close };
}

// One DevTools connection over Chromium's pipe, each message a JSON text
// ended by a NUL; sessions of attached pages share it.
export class Connection {
  constructor(commands, replies) {
    this.commands = commands;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.failure = null;
    // A write to a Chromium that has gone fails the connection, not the test's process.
    commands.on('error', (error) => this.fail(error));
    let received = '';
    replies.setEncoding('utf8');
    replies.on('data', (chunk) => {
      received += chunk;
      for (let end = received.indexOf('\0'); end >= 0; end = received.indexOf('\0')) {
        this.receive(JSON.parse(received.slice(0, end)));
        received = received.slice(end + 1);
      }
    });
  }

  receive(data) {
    if (data.id && this.pending.has(data.id)) {
      const { resolve, reject } = this.pending.get(data.id);
      this.pending.delete(data.id);
      if (data.error) {
        reject(new Error(`${data.error.message} (${data.error.code})`));
      } else {
        resolve(data.result);
      }
    } else if (data.method) {
      for (const listener of this.listeners) listener(data);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.failure) return Promise.reject(this.failure);
    const id = this.nextId++;
    this.commands.write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  // Rejects every command still waiting for its answer, and those to come.
  fail(error) {
    this.failure = error;
    for (const { reject } of this.pending.values()) reject(error);
    this.pending.clear();
  }

  // Calls `listener(method, params)` for every event of the session.
  onEvent(sessionId, listener) {
    this.listeners.push((data) => {
      if (data.sessionId === sessionId) listener(data.method, data.params);
    });
  }

  close() {
    this.commands.end();
  }
}

// A new tab, attached; returns a function that sends a command to it (and
// whose close() closes the tab).
export async function openPage(browser) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => browser.send(method, params, sessionId);
  page.sessionId = sessionId;
  page.targetId = targetId;
  page.close = () => browser.send('Target.closeTarget', { targetId });
  return page;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Collects what the page's console shows as a warning or an error: its own
// console calls, uncaught exceptions, and the browser's own entries (a file
// that failed to load, a note of its GL driver, say). Call before the page
// loads.
export async function watchConsole(browser, page) {
  const seen = { problems: [] };
  browser.onEvent(page.sessionId, (method, params) => {
    if (method === 'Runtime.consoleAPICalled' && ['warning', 'error', 'assert'].includes(params.type)) {
      seen.problems.push(`${params.type}: ${params.args.map((a) => a.value ?? a.description).join(' ')}`);
    } else if (method === 'Runtime.exceptionThrown') {
      seen.problems.push(`exception: ${params.exceptionDetails.exception?.description ?? params.exceptionDetails.text}`);
    } else if (method === 'Log.entryAdded' && ['warning', 'error'].includes(params.entry.level)) {
      seen.problems.push(`${params.entry.level}: ${params.entry.text}`);
    }
  });
  await page('Runtime.enable');
  await page('Log.enable');
  return seen;
}

// Records every AudioContext the page makes and every sound buffer started
// on them, with when it plays: what the device has played by a moment.
// Install with Page.addScriptToEvaluateOnNewDocument.
export const SOUND_HOOK = `(() => {
  const Original = window.AudioContext;
  if (!Original) return;
  window.vyxAudioContexts = [];
  window.vyxAudioSources = 0;
  window.vyxBuffers = [];
  window.AudioContext = class extends Original {
    constructor(...args) { super(...args); window.vyxAudioContexts.push(this); }
    createBufferSource(...args) {
      window.vyxAudioSources += 1;
      const source = super.createBufferSource(...args);
      const start = source.start.bind(source);
      source.start = (when = 0, ...rest) => {
        window.vyxBuffers.push({ at: Math.max(when, this.currentTime), seconds: source.buffer.duration });
        return start(when, ...rest);
      };
      return source;
    }
  };
  // Seconds of sound the first context has played by now.
  window.vyxSoundPlayed = () => {
    const now = window.vyxAudioContexts[0]?.currentTime ?? 0;
    return window.vyxBuffers.reduce((sum, b) => sum + Math.min(Math.max(now - b.at, 0), b.seconds), 0);
  };
})();`;

const KEY_CODES = {
  ' ': ['Space', 32], Enter: ['Enter', 13], Escape: ['Escape', 27], Tab: ['Tab', 9],
  '.': ['Period', 190], ',': ['Comma', 188], '?': ['Slash', 191], m: ['KeyM', 77],
  s: ['KeyS', 83], f: ['KeyF', 70], 0: ['Digit0', 48], 9: ['Digit9', 57],
  ArrowUp: ['ArrowUp', 38], ArrowDown: ['ArrowDown', 40], ArrowLeft: ['ArrowLeft', 37],
  ArrowRight: ['ArrowRight', 39], Home: ['Home', 36],
};
// Presses and releases `key` (a KeyboardEvent.key) as a keyboard does.
export async function press(page, key) {
  const [code, keyCode] = KEY_CODES[key];
  const event = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
  await page('Input.dispatchKeyEvent', { type: 'keyDown', ...event });
  await page('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
}

// The value of `expression` in the page, promises awaited.
export async function evaluate(page, expression) {
  const { result, exceptionDetails } = await page('Runtime.evaluate', {
    expression, awaitPromise: true, returnByValue: true,
  });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}

// Waits until the page's data-show is one of `states`, at most `limitMs`;
// resolves to the last state seen.
export async function waitForState(page, states, limitMs) {
  const start = Date.now();
  let state = '';
  while (Date.now() - start < limitMs) {
    state = await evaluate(page, "document.body?.dataset.show ?? ''");
    if (states.includes(state)) return state;
    await sleep(200);
  }
  return state;
}

// A left click at (x, y) of the page.
export async function clickAt(page, x, y) {
  const at = { x, y, button: 'left', clickCount: 1 };
  await page('Input.dispatchMouseEvent', { type: 'mousePressed', ...at });
  await page('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at });
}

// Loads `url` into `page` at the window's size; resolves to the state it
// reached: 'ready' when it waits for its start, else why not.
export async function navigate(page, url, window) {
  await page('Emulation.setDeviceMetricsOverride', {
    width: window.width, height: window.height, deviceScaleFactor: 1, mobile: false,
  });
  await page('Page.navigate', { url });
  return waitForState(page, ['ready', 'failed'], 60000);
}

// The same, and once it waits for its start, a click in its middle starts
// the show.
export async function navigateAndStart(page, url, window) {
  const state = await navigate(page, url, window);
  if (state === 'ready') await clickAt(page, window.width / 2, window.height / 2);
  return state;
}

// The page as a PNG.
export async function screenshot(page) {
  const { data } = await page('Page.captureScreenshot', { format: 'png' });
  return Buffer.from(data, 'base64');
}

// Decodes an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into
// { width, height, pixel(x, y) -> [r, g, b] }.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colourType, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colourType];
      if (depth !== 8 || !channels || interlace !== 0) {
        throw new Error(`unexpected PNG format (depth ${depth}, colour type ${colourType})`);
      }
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? pixels[y * stride + i - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + i] = (line[i] + predictor) & 0xff;
    }
  }
  const pixel = (x, y) => {
    const at = y * stride + x * channels;
    return [pixels[at], pixels[at + 1], pixels[at + 2]];
  };
  return { width, height, pixel };
}

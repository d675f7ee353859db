// The player in the browser, driven as a viewer drives it, in headless
// Chromium (muted, as a browser can be): the keys through the page (Space
// holds the frame on show, '.' and ',' step one frame of the grid, Up jumps a
// minute, s saves the picture on show), the bar's feedback, the keyboard
// alone (Tab, the slider, '?'), the pointer on the bar (it stays, it shows
// the time under it, a drag shows where it goes), the address, Media
// Session, the canvas following the window, a hidden tab keeping to the
// music, and the full-screen button and f; on a phone's screen, upright and
// turned, the 4:3 picture between black bars, a tap that pauses, and a seek
// bar that works by touch, with no page scroll. The phone's screenshot is
// taken paused, with its bar up.
//   node tests/web/check_player.mjs WEB_DIR [PHONE_SCREENSHOT.png]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  SOUND_HOOK, decodePng, evaluate, launchChromium, navigateAndStart, openPage, press, screenshot,
  serve, sleep, waitForState,
} from './devtools.mjs';

const [webDir, phoneScreenshot] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: check_player.mjs WEB_DIR [PHONE_SCREENSHOT.png]');
  process.exit(2);
}

const DESKTOP = { width: 1280, height: 720 };
const PHONE = { width: 390, height: 844 };
const FRAMES_PER_SECOND = 60;
// Software WebGL on a busy machine can drop to a few frames a second.
const SETTLE_MS = 3000;
const FADE_IN_LIMIT_MS = 180000;
// The bar goes 2.5 s after the pointer stops or the last key.
const BAR_GONE_MS = 3500;
const HIDDEN_MS = 20000;

const failures = [];
function check(condition, message) {
  console.log(`web player: ${condition ? 'ok  ' : 'FAIL'} ${message}`);
  if (!condition) failures.push(message);
}

// Records the Media Session's action handlers, so that the check can press
// what a headset's play/pause key presses.
const MEDIA_HOOK = `(() => {
  window.vyxMediaActions = {};
  const session = navigator.mediaSession;
  if (!session) return;
  const original = session.setActionHandler.bind(session);
  session.setActionHandler = (action, handler) => {
    window.vyxMediaActions[action] = handler;
    return original(action, handler);
  };
})();`;

const pressAndSettle = async (page, key) => { await press(page, key); await sleep(SETTLE_MS); };
const frameOnShow = (page) => evaluate(page, 'Number(document.body.dataset.frame)');
const barShown = (page) => evaluate(page, "document.getElementById('seekbar').classList.contains('shown')");
const text = (page, id) => evaluate(page, `document.getElementById('${id}').textContent`);
const box = (page, id) => evaluate(page,
  `(() => { const b = document.getElementById('${id}').getBoundingClientRect();` +
  ' return { left: b.left, top: b.top, width: b.width, height: b.height }; })()');
const mouse = (page, type, x, y, buttons = 0) => page('Input.dispatchMouseEvent', {
  type, x, y, button: type === 'mouseMoved' ? (buttons ? 'left' : 'none') : 'left', buttons, clickCount: 1,
});
const touch = (page, type, x, y) => page('Input.dispatchTouchEvent', {
  type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }],
});
const near = (colour, target, tolerance) => colour.every((value, i) => Math.abs(value - target[i]) <= tolerance);

// Waits until the picture has faded in: 8 s of show.
async function waitForPicture(page) {
  const start = Date.now();
  while (await frameOnShow(page) < 8 * FRAMES_PER_SECOND && Date.now() - start < FADE_IN_LIMIT_MS) {
    await sleep(500);
  }
}
async function waitForBarGone(page) {
  await sleep(BAR_GONE_MS);
  return !(await barShown(page));
}

const consoleLines = [];
async function startPage(browser, url, window, { mobile = false, hooks = [] } = {}) {
  const page = await openPage(browser);
  browser.onEvent(page.sessionId, (method, params) => {
    if (method === 'Runtime.consoleAPICalled') {
      consoleLines.push(params.args.map((a) => a.value ?? a.description).join(' '));
    }
  });
  await page('Runtime.enable');
  await page('Page.enable');
  for (const source of hooks) await page('Page.addScriptToEvaluateOnNewDocument', { source });
  await page('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: 1 });
  const ready = mobile ? await navigateMobile(page, url, window) : await navigateAndStart(page, url, window);
  check(ready === 'ready', `the page waits for its start (${ready})`);
  check(await waitForState(page, ['playing'], 60000) === 'playing', 'the show plays');
  await waitForPicture(page);
  return page;
}
async function navigateMobile(page, url, window) {
  await page('Emulation.setDeviceMetricsOverride', {
    width: window.width, height: window.height, deviceScaleFactor: 1, mobile: true,
    screenOrientation: { type: 'portraitPrimary', angle: 0 },
  });
  await page('Page.navigate', { url });
  const state = await waitForState(page, ['ready', 'failed'], 60000);
  if (state === 'ready') {
    await touch(page, 'touchStart', window.width / 2, window.height / 2);
    await touch(page, 'touchEnd');
  }
  return state;
}

// The picture in a window of `width` x `height`: its 4:3 box, filling the
// shorter side, holds the picture (the background's colour, never black, at
// the middle of its edges a few pixels in), and black bars lie beside it.
async function checkFitted(page, width, height, what) {
  const canvas = await evaluate(page, "[document.getElementById('canvas').width, document.getElementById('canvas').height]");
  const ratio = await evaluate(page, 'window.devicePixelRatio');
  check(canvas[0] === width * ratio && canvas[1] === height * ratio,
    `${what}: the canvas is drawn at the window's ${width * ratio}x${height * ratio} pixels (${canvas})`);
  const png = decodePng(await screenshot(page));
  const pictureWidth = Math.min(width, (height * 4) / 3);
  const pictureHeight = (pictureWidth * 3) / 4;
  const left = Math.round((width - pictureWidth) / 2);
  const top = Math.round((height - pictureHeight) / 2);
  const scale = png.width / width;
  const at = (x, y) => png.pixel(Math.round(x * scale), Math.round(y * scale));
  // The picture's left and top edges, 4 px in; the bars 4 px out, where there are bars.
  const inside = [at(left + 4, top + pictureHeight / 2), at(left + pictureWidth / 2, top + 4)];
  const outside = [left > 4 ? at(left - 4, height / 2) : [0, 0, 0], top > 4 ? at(width / 2, top - 4) : [0, 0, 0]];
  check(inside.every((c) => Math.max(...c) > 24) && outside.every((c) => Math.max(...c) <= 8),
    `${what}: the 4:3 picture fills ${Math.round(pictureWidth)}x${Math.round(pictureHeight)} ` +
    `with black bars beside it (inside ${JSON.stringify(inside)}, outside ${JSON.stringify(outside)})`);
}

async function keysAndPicture(page) {
  await pressAndSettle(page, ' ');
  const held = await frameOnShow(page);
  await sleep(SETTLE_MS);
  check(await frameOnShow(page) === held, `Space holds the frame on show (${held})`);
  check(await barShown(page) && (await text(page, 'status')).includes('paused'),
    `while paused the bar stays and says so ("${await text(page, 'status')}")`);
  await pressAndSettle(page, '.');
  const next = await frameOnShow(page);
  check(next === held + 1, `'.' steps to the next frame (${held} then ${next})`);
  await pressAndSettle(page, ',');
  await pressAndSettle(page, ',');
  const back = await frameOnShow(page);
  check(back === next - 2, `',' steps one frame back at a time (${next} then ${back})`);

  // s: the PNG offered is the picture on the canvas, pixel for pixel (the
  // page's screenshot at one device pixel to a CSS pixel), above the bar.
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'vyx-downloads-'));
  await page('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const canvasShot = decodePng(await screenshot(page));
  await press(page, 's');
  const seconds = back / FRAMES_PER_SECOND;
  const name = `vyx-${Math.floor(seconds / 60)}m${(seconds % 60).toFixed(3).padStart(6, '0')}s.png`;
  const file = path.join(downloads, name);
  const start = Date.now();
  while (!fs.existsSync(file) && Date.now() - start < 30000) await sleep(200);
  check(fs.existsSync(file), `s saves the picture on show as ${name} (${fs.readdirSync(downloads)})`);
  if (fs.existsSync(file)) {
    await sleep(500);
    const saved = decodePng(fs.readFileSync(file));
    const barTop = Math.floor((await box(page, 'seekbar')).top);
    let differing = 0;
    let bright = 0;
    for (let y = 0; y < barTop; y += 2) {
      for (let x = 0; x < saved.width; x += 2) {
        const a = saved.pixel(x, y);
        if (!near(a, canvasShot.pixel(x, y), 2)) differing += 1;
        if (Math.max(...a) > 8) bright += 1;
      }
    }
    const samples = Math.ceil(barTop / 2) * Math.ceil(saved.width / 2);
    check(saved.width === DESKTOP.width && saved.height === DESKTOP.height && bright > samples / 2 &&
      differing / samples < 0.001,
      `the saved PNG (${saved.width}x${saved.height}) is the canvas's picture ` +
      `(${(100 * differing / samples).toFixed(2)} % of its pixels differ, ${(100 * bright / samples).toFixed(0)} % not black)`);
  }
  fs.rmSync(downloads, { recursive: true, force: true });

  await pressAndSettle(page, 'ArrowUp');
  const jumped = await frameOnShow(page);
  check(jumped === back + 60 * FRAMES_PER_SECOND, `Up jumps a minute on (${back} then ${jumped})`);
  await pressAndSettle(page, ' ');
  await sleep(SETTLE_MS);
  check(await frameOnShow(page) > jumped, 'Space again lets the show go on');
}

// The bar comes up for what the viewer does, without a mouse: mute, the
// level, a jump; and says what the sound is.
async function feedback(page) {
  const cases = [
    ['m', (status) => status.includes('muted')],
    ['m', (status) => !status.includes('muted')],
    ['9', (status) => status.includes('sound 90 %')],
    ['0', (status) => !status.includes('sound')],
    ['ArrowRight', () => true],
  ];
  for (const [key, says] of cases) {
    check(await waitForBarGone(page), `the bar is gone before '${key}'`);
    await press(page, key);
    await sleep(500);
    const status = await text(page, 'status');
    check(await barShown(page) && says(status), `'${key}' brings the bar up ("${status}")`);
  }
}

// The keyboard alone: Tab reaches the bar's controls with a visible focus;
// the track is a slider whose arrows move the show; '?' shows the keys.
async function keyboard(page) {
  const reached = [];
  for (let i = 0; i < 6; ++i) {
    await press(page, 'Tab');
    // Past the last control, the focus leaves the page's own (the body) and then comes round.
    reached.push(await evaluate(page, `(() => { const e = document.activeElement;
      if (e === document.body) return 'the page';
      return (e.id || e.textContent) + (getComputedStyle(e).outlineStyle !== 'none' ? '' : ' (no focus ring)'); })()`));
  }
  check(['track', 'pause', 'fullscreen'].every((id) => reached.includes(id)) &&
    reached.every((name) => !name.includes('no focus ring')),
  `Tab moves between the bar's controls, each with a visible focus (${reached.join(', ')})`);
  await evaluate(page, "document.getElementById('track').focus()");
  const slider = await evaluate(page, "(() => { const t = document.getElementById('track'); return [t.getAttribute('role'), Number(t.getAttribute('aria-valuenow')), Number(t.getAttribute('aria-valuemax'))]; })()");
  check(slider[0] === 'slider' && slider[2] > 200, `the track is a slider over the show's length (${slider})`);
  const before = await frameOnShow(page);
  await pressAndSettle(page, 'ArrowRight');
  const after = await frameOnShow(page);
  const value = Number(await evaluate(page, "document.getElementById('track').getAttribute('aria-valuenow')"));
  check(after - before > 10 * FRAMES_PER_SECOND && after - before < 14 * FRAMES_PER_SECOND &&
    Math.abs(value - after / FRAMES_PER_SECOND) < 2,
  `on the slider, Right jumps 10 s and its value follows (${before} then ${after}, value ${value})`);
  await press(page, '?');
  await sleep(300);
  const keys = await evaluate(page, "document.getElementById('keyspanel').hidden ? '' : document.getElementById('keys').textContent");
  check(keys.includes('Space') && keys.includes('download') && !keys.includes('working folder'),
    `'?' shows the keys, in the page's words ("${keys.slice(0, 60)}…")`);
  await press(page, 'Escape');
  await sleep(300);
  check(await evaluate(page, "document.getElementById('keyspanel').hidden") &&
    await waitForState(page, ['playing'], 1000) === 'playing', 'Escape closes the list, and the show plays on');
  await evaluate(page, "document.getElementById('canvas').focus()");
}

// The pointer on the bar: the bar stays under a resting pointer, shows the
// time under it, and a drag shows where it will go before it goes there.
async function pointerOnBar(page) {
  const length = Number(await evaluate(page, 'document.body.dataset.length'));
  const track = await box(page, 'track');
  const y = track.top + track.height / 2;
  const xAt = (fraction) => track.left + fraction * track.width;
  await mouse(page, 'mouseMoved', xAt(0.5), y);
  await sleep(BAR_GONE_MS);
  check(await barShown(page), 'the bar stays under a resting pointer');
  const hover = await evaluate(page, "document.getElementById('preview').hidden ? '' : document.getElementById('preview').textContent");
  const half = Math.round(length / 2);
  check(hover === `${Math.floor(half / 60)}:${String(half % 60).padStart(2, '0')}`,
    `the time under the pointer is shown (${hover} at the middle of ${length.toFixed(1)} s)`);
  await mouse(page, 'mousePressed', xAt(0.2), y, 1);
  await mouse(page, 'mouseMoved', xAt(0.6), y, 1);
  await sleep(500);
  const dragging = await text(page, 'time');
  const played = await evaluate(page, "document.getElementById('played').getBoundingClientRect().width / document.getElementById('line').getBoundingClientRect().width");
  const aimed = Math.round(0.6 * length);
  check(dragging.startsWith(`${Math.floor(aimed / 60)}:${String(aimed % 60).padStart(2, '0')} /`) &&
    Math.abs(played - aimed / length) < 0.01,
  `a drag shows where it stands while held (${dragging}, the bar ${(100 * played).toFixed(1)} % played)`);
  await mouse(page, 'mouseReleased', xAt(0.6), y);
  await sleep(SETTLE_MS);
  const reached = (await frameOnShow(page)) / FRAMES_PER_SECOND;
  check(Math.abs(reached - 0.6 * length) < 8, `and goes there when let go (${reached.toFixed(1)} s)`);
  await mouse(page, 'mouseMoved', 10, 10);
}

// The address and the media keys.
async function addressAndMedia(page) {
  await evaluate(page, "location.hash = '#t=150'");
  await sleep(SETTLE_MS);
  const reached = (await frameOnShow(page)) / FRAMES_PER_SECOND;
  check(reached >= 150 && reached < 150 + 8, `#t=150 typed in the address jumps there (${reached.toFixed(1)} s)`);
  const actions = await evaluate(page, 'Object.keys(window.vyxMediaActions).join(",")');
  await evaluate(page, "window.vyxMediaActions.pause({ action: 'pause' })");
  await sleep(SETTLE_MS);
  const held = await frameOnShow(page);
  await sleep(1000);
  const paused = await frameOnShow(page) === held && await evaluate(page, 'navigator.mediaSession.playbackState') === 'paused';
  await evaluate(page, "window.vyxMediaActions.play({ action: 'play' })");
  await sleep(SETTLE_MS);
  check(paused && await frameOnShow(page) > held,
    `Media Session's pause pauses and its play plays (${actions})`);
  const session = await evaluate(page, "[document.title, navigator.mediaSession.metadata?.title]");
  check(session[0].startsWith('vyx') && session[1] === 'vyx', `the tab and the system's player name the show (${session})`);
}

// Hidden in a muted browser, the music goes on as a video's sound would,
// and the page keeps to it: back in view, the moment on show stands where it
// stood against the sound the device played.
async function hidden(browser, page) {
  const offset = () => evaluate(page, 'Number(document.body.dataset.frame) / 60 - window.vyxSoundPlayed()');
  const before = await offset();
  const playedBefore = await evaluate(page, 'window.vyxSoundPlayed()');
  const other = await browser.send('Target.createTarget', { url: 'about:blank' });
  const state = await evaluate(page, 'document.visibilityState');
  await sleep(HIDDEN_MS);
  const playedHidden = (await evaluate(page, 'window.vyxSoundPlayed()')) - playedBefore;
  await browser.send('Target.activateTarget', { targetId: page.targetId });
  await browser.send('Target.closeTarget', { targetId: other.targetId });
  await sleep(SETTLE_MS);
  const after = await offset();
  check(state === 'hidden' && playedHidden > 0.9 * HIDDEN_MS / 1000,
    `hidden (${state}), the music goes on (${playedHidden.toFixed(1)} s of it in ${HIDDEN_MS / 1000} s)`);
  check(Math.abs(after - before) < 0.1,
    'back in view the picture keeps to the music ' +
    `(picture less sound: ${before.toFixed(3)} s before, ${after.toFixed(3)} s after)`);
}

// The canvas follows the window: a resize, and a denser screen.
async function resizes(page) {
  for (const [width, height, ratio] of [[1600, 900, 1], [800, 900, 1], [1000, 600, 2]]) {
    await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
    await sleep(SETTLE_MS);
    await checkFitted(page, width, height, `a window of ${width}x${height} at ${ratio} pixels a point`);
  }
  await page('Emulation.setDeviceMetricsOverride', { ...DESKTOP, deviceScaleFactor: 1, mobile: false });
  await sleep(SETTLE_MS);
}

async function fullScreen(page) {
  // The mouse moved onto the button brings the bar up; then the click.
  const button = await box(page, 'fullscreen');
  const x = button.left + button.width / 2;
  const y = button.top + button.height / 2;
  await mouse(page, 'mouseMoved', x, y);
  await mouse(page, 'mousePressed', x, y, 1);
  await mouse(page, 'mouseReleased', x, y);
  await sleep(1000);
  check(await evaluate(page, 'document.fullscreenElement !== null'), 'the full-screen button takes the screen');
  await evaluate(page, "document.getElementById('canvas').focus()");
  await pressAndSettle(page, 'f');
  check(await evaluate(page, 'document.fullscreenElement === null'), 'f gives it back');
  await pressAndSettle(page, 'f');
  check(await evaluate(page, 'document.fullscreenElement !== null'), 'f takes it again');
}

async function desktop(browser, url) {
  const page = await startPage(browser, url, DESKTOP, { hooks: [SOUND_HOOK, MEDIA_HOOK] });
  await keysAndPicture(page);
  await feedback(page);
  await keyboard(page);
  await pointerOnBar(page);
  await addressAndMedia(page);
  await hidden(browser, page);
  await resizes(page);
  await fullScreen(page);
  await page.close();
}

async function phone(browser, url) {
  const page = await startPage(browser, url, PHONE, { mobile: true });
  await checkFitted(page, PHONE.width, PHONE.height, 'a phone upright');
  const scrolls = await evaluate(page, `(() => { window.scrollTo(0, 500);
    const e = document.scrollingElement; return [e.scrollWidth > innerWidth || e.scrollHeight > innerHeight, scrollY]; })()`);
  check(!scrolls[0] && scrolls[1] === 0, `the page doesn't scroll (${scrolls})`);

  await touch(page, 'touchStart', PHONE.width / 2, PHONE.height / 2);
  await touch(page, 'touchEnd');
  await sleep(SETTLE_MS);
  const held = await frameOnShow(page);
  await sleep(SETTLE_MS);
  check(await frameOnShow(page) === held, `a tap pauses (${held})`);
  // The still of the page on a phone: paused, its bar up.
  if (phoneScreenshot) fs.writeFileSync(phoneScreenshot, await screenshot(page));
  await touch(page, 'touchStart', PHONE.width / 2, PHONE.height / 2);
  await touch(page, 'touchEnd');
  await sleep(SETTLE_MS);
  check(await frameOnShow(page) > held, 'a tap again lets the show go on');

  // Turned: the same show, the canvas at the new size.
  await page('Emulation.setDeviceMetricsOverride', {
    width: PHONE.height, height: PHONE.width, deviceScaleFactor: 1, mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 },
  });
  await sleep(SETTLE_MS);
  await checkFitted(page, PHONE.height, PHONE.width, 'a phone turned');

  // The first touch on the hidden bar both brings it up and goes there; a
  // finger drawn along it shows where it stands, and goes there when lifted.
  const length = Number(await evaluate(page, 'document.body.dataset.length'));
  check(await waitForBarGone(page), 'the bar is gone before the touch');
  const track = await box(page, 'track');
  check(track.height >= 44, `the bar's touch area is ${track.height} px tall`);
  const y = track.top + track.height / 2 + 18; // near the area's foot, off the line drawn in it
  const xAt = (fraction) => track.left + fraction * track.width;
  await touch(page, 'touchStart', xAt(0.75), y);
  await touch(page, 'touchEnd');
  await sleep(500);
  const shown = await barShown(page);
  await sleep(SETTLE_MS);
  let reached = (await frameOnShow(page)) / FRAMES_PER_SECOND;
  check(shown && Math.abs(reached - 0.75 * length) < 8,
    `a touch on the hidden bar brings it up and goes there (${reached.toFixed(1)} s of ${length.toFixed(1)} s)`);
  await touch(page, 'touchStart', xAt(0.2), y);
  await touch(page, 'touchMove', xAt(0.4), y);
  await sleep(500);
  const dragging = await text(page, 'time');
  await touch(page, 'touchEnd');
  await sleep(SETTLE_MS);
  reached = (await frameOnShow(page)) / FRAMES_PER_SECOND;
  const aimed = Math.round(0.4 * length);
  check(dragging.startsWith(`${Math.floor(aimed / 60)}:${String(aimed % 60).padStart(2, '0')} /`) &&
    Math.abs(reached - 0.4 * length) < 8,
  `a finger drawn along the bar shows where it stands (${dragging}) and goes there (${reached.toFixed(1)} s)`);
  const keys = await evaluate(page, "document.getElementById('keys').textContent");
  check(keys.includes('tap the picture') && !keys.includes('Escape'), `the keys' list is in a phone's words ("${keys.slice(0, 50)}…")`);
  await page.close();
}

async function main() {
  const { server, url } = await serve(webDir);
  const { browser, close } = await launchChromium(DESKTOP);
  try {
    await desktop(browser, url);
    await phone(browser, url);
  } finally {
    await close();
    server.close();
  }
  if (failures.length > 0) console.log(`web player: the console said:\n  ${consoleLines.join('\n  ')}`);
  console.log(`web player: ${failures.length === 0 ? 'passed' : `${failures.length} failed`}`);
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`web player: ${error.stack}`);
  process.exit(1);
});

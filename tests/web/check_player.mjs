// The player in the browser, driven as a viewer drives it, in headless
// Chromium: the keys through the page (Space holds the frame on show, '.' and
// ',' step one frame of the grid, Up jumps a minute, s offers the picture),
// the full-screen button and f, a tap that pauses and resumes, and on a
// phone's screen the 4:3 picture between black bars with a seek bar that
// works by touch.
//   node tests/web/check_player.mjs WEB_DIR [PHONE_SCREENSHOT.png]
import fs from 'node:fs';

import {
  decodePng, evaluate, launchChromium, navigateAndStart, openPage, screenshot, serve, sleep,
  waitForState,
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

const failures = [];
function check(condition, message) {
  console.log(`web player: ${condition ? 'ok  ' : 'FAIL'} ${message}`);
  if (!condition) failures.push(message);
}

const KEYS = {
  ' ': { code: 'Space', keyCode: 32 },
  '.': { code: 'Period', keyCode: 190 },
  ',': { code: 'Comma', keyCode: 188 },
  s: { code: 'KeyS', keyCode: 83 },
  f: { code: 'KeyF', keyCode: 70 },
  ArrowUp: { code: 'ArrowUp', keyCode: 38 },
};
async function press(page, key) {
  const { code, keyCode } = KEYS[key];
  const event = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
  await page('Input.dispatchKeyEvent', { type: 'keyDown', ...event });
  await page('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  await sleep(SETTLE_MS);
}

async function tap(page, x, y) {
  await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(SETTLE_MS);
}

const frameOnShow = (page) => evaluate(page, 'Number(document.body.dataset.frame)');

// Waits until the picture has faded in: 8 s of show.
async function waitForPicture(page) {
  const start = Date.now();
  while (await frameOnShow(page) < 8 * FRAMES_PER_SECOND && Date.now() - start < FADE_IN_LIMIT_MS) {
    await sleep(500);
  }
}

const consoleLines = [];
async function startPage(browser, url, window) {
  const page = await openPage(browser);
  browser.onEvent(page.sessionId, (method, params) => {
    if (method === 'Runtime.consoleAPICalled') {
      consoleLines.push(params.args.map((a) => a.value ?? a.description).join(' '));
    }
  });
  await page('Runtime.enable');
  await page('Page.enable');
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const ready = await navigateAndStart(page, url, window);
  check(ready === 'ready', `the page waits for its start (${ready})`);
  check(await waitForState(page, ['playing'], 60000) === 'playing', 'the show plays');
  await waitForPicture(page);
  return page;
}

async function keysAndButton(browser, url) {
  const page = await startPage(browser, url, DESKTOP);
  await press(page, ' ');
  const held = await frameOnShow(page);
  await sleep(SETTLE_MS);
  check(await frameOnShow(page) === held, `Space holds the frame on show (${held})`);
  await press(page, '.');
  const next = await frameOnShow(page);
  check(next === held + 1, `'.' steps to the next frame (${held} then ${next})`);
  await press(page, ',');
  await press(page, ',');
  const back = await frameOnShow(page);
  check(back === next - 2, `',' steps one frame back at a time (${next} then ${back})`);
  await press(page, 's');
  const picture = await evaluate(page, 'document.body.dataset.picture ?? ""');
  const seconds = back / FRAMES_PER_SECOND;
  const name = `vyx-${Math.floor(seconds / 60)}m${(seconds % 60).toFixed(3).padStart(6, '0')}s.png`;
  check(picture === name, `s offers the picture on show as ${name} (${picture})`);
  await press(page, 'ArrowUp');
  const jumped = await frameOnShow(page);
  check(jumped === back + 60 * FRAMES_PER_SECOND, `Up jumps a minute on (${back} then ${jumped})`);
  await press(page, ' ');
  await sleep(SETTLE_MS);
  check(await frameOnShow(page) > jumped, 'Space again lets the show go on');

  // The page's full-screen mode, by its button and by f.
  const box = await evaluate(page,
    "(() => { const b = document.getElementById('fullscreen').getBoundingClientRect();" +
    ' return [b.left + b.width / 2, b.top + b.height / 2]; })()');
  // The mouse moved onto the button brings the bar up; then the click.
  await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x: box[0], y: box[1] });
  await page('Input.dispatchMouseEvent', { type: 'mousePressed', x: box[0], y: box[1], button: 'left', clickCount: 1 });
  await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x: box[0], y: box[1], button: 'left', clickCount: 1 });
  await sleep(1000);
  check(await evaluate(page, 'document.fullscreenElement !== null'),
    'the full-screen button takes the screen');
  await press(page, 'f');
  check(await evaluate(page, 'document.fullscreenElement === null'), 'f gives it back');
  await press(page, 'f');
  check(await evaluate(page, 'document.fullscreenElement !== null'), 'f takes it again');
  await page.close();
}

async function phone(browser, url) {
  const page = await startPage(browser, url, PHONE);
  // The picture: 390 wide, 292 high, between bars above and below.
  const shot = await screenshot(page);
  if (phoneScreenshot) fs.writeFileSync(phoneScreenshot, shot);
  const png = decodePng(shot);
  const pictureTop = Math.floor((PHONE.height - 292) / 2);
  let barsBrightest = 0;
  for (const y of [4, pictureTop - 4, pictureTop + 292 + 4, PHONE.height - 120]) {
    for (let x = 0; x < PHONE.width; x += 13) barsBrightest = Math.max(barsBrightest, ...png.pixel(x, y));
  }
  let pictureBright = 0;
  for (let x = 0; x < PHONE.width; x += 13) pictureBright = Math.max(pictureBright, ...png.pixel(x, pictureTop + 146));
  check(barsBrightest <= 8 && pictureBright > 8,
    `on a phone the 4:3 picture stands between black bars (bars ${barsBrightest}, picture ${pictureBright})`);

  await tap(page, PHONE.width / 2, PHONE.height / 2);
  const held = await frameOnShow(page);
  await sleep(SETTLE_MS);
  check(await frameOnShow(page) === held, `a tap pauses (${held})`);
  await tap(page, PHONE.width / 2, PHONE.height / 2);
  check(await frameOnShow(page) > held, 'a tap again lets the show go on');

  // A touch where the bar stands brings it up; the next, three quarters
  // along, goes there.
  const track = await evaluate(page,
    "(() => { const b = document.getElementById('track').getBoundingClientRect();" +
    ' return [b.left, b.top + b.height / 2, b.width]; })()');
  const length = await evaluate(page, 'Number(document.body.dataset.length)');
  const touch = async (x) => {
    await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: track[1] }] });
    await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  await sleep(SETTLE_MS); // the bar gone again
  await touch(track[0] + 0.1 * track[2]);
  check(await evaluate(page, "document.getElementById('seekbar').className === 'shown'"),
    'a touch where the bar stands brings it up');
  await touch(track[0] + 0.75 * track[2]);
  await sleep(SETTLE_MS);
  const reached = (await frameOnShow(page)) / FRAMES_PER_SECOND;
  check(Math.abs(reached - 0.75 * length) < 10,
    `a touch on the seek bar goes there (${reached.toFixed(1)} s of ${length.toFixed(1)} s)`);
  await page.close();
}

async function main() {
  const { server, url } = await serve(webDir);
  const { browser, close } = await launchChromium(DESKTOP);
  try {
    await keysAndButton(browser, url);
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

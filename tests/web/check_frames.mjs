// The browser build draws the show's picture: chosen frames of the page on
// its fixed frame clock (?frames=N) against the same frames of the desktop
// build rendered headless (vyx-capture's PNGs). The page reaches each frame by
// seeking, from its address (#t=SECONDS) or, for a FRAME written FRAME/bar,
// by a click on its seek bar. Two software rasterisers round edges and texels
// apart, so a pixel may differ a little and a few edge pixels a lot; a wrong
// blend, depth mask, material, texture or shell moves whole surfaces.
//   node tests/web/check_frames.mjs WEB_DIR CAPTURE_DIR FRAME[/bar]...
// CAPTURE_DIR holds frame-NNNNNN.png for each FRAME, at 1024x768.
import fs from 'node:fs';
import path from 'node:path';

import {
  clickAt, decodePng, evaluate, launchChromium, navigateAndStart, openPage, screenshot, serve,
  sleep, waitForState,
} from './devtools.mjs';

// The show's own size: the page's canvas then matches the capture pixel for pixel.
const WINDOW = { width: 1024, height: 768 };
// Per channel, what two rasterisers may differ by on the same surface.
const PIXEL_TOLERANCE = 24;
// The share of pixels allowed past it: the edges of a frame's objects.
const OUTLIER_SHARE_LIMIT = 0.01;
// A seek draws nothing: the page is at its frame within moments.
const FRAME_LIMIT_MS = 60000;
// The show's frame rate, and the page's: data-frame counts on this grid.
const FPS = 60;

const [webDir, captureDir, ...requests] = process.argv.slice(2);
const checks = requests.map((request) => {
  const [frame, how] = request.split('/');
  return { frame: Number(frame), byBar: how === 'bar', valid: Number(frame) >= 0 && (how ?? 'bar') === 'bar' };
});
if (!webDir || !captureDir || checks.length === 0 || checks.some((c) => !c.valid)) {
  console.error('usage: check_frames.mjs WEB_DIR CAPTURE_DIR FRAME[/bar]...');
  process.exit(2);
}

// Clicks the seek bar where it names `seconds`, a whole second (the bar takes
// its clicks to the second): the mouse brings the bar up, and the click lands
// on the pixel nearest the fraction of its width that the time is of the
// show's length (which the page gives once the show runs).
async function seekByBar(page, seconds) {
  const start = Date.now();
  let length = 0;
  while (!(length > 0) && Date.now() - start < FRAME_LIMIT_MS) {
    length = Number(await evaluate(page, 'document.body.dataset.length ?? 0'));
    await sleep(50);
  }
  if (!(length > 0)) throw new Error('the page never gave the show\'s length');
  await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 20, y: WINDOW.height - 20 });
  const box = await evaluate(page,
    'JSON.stringify(document.getElementById("track").getBoundingClientRect())');
  const { left, top, width, height } = JSON.parse(box);
  await clickAt(page, Math.round(left + (seconds / length) * width), Math.round(top + height / 2));
}

// The share of pixels whose channels differ by more than PIXEL_TOLERANCE,
// and the mean difference per channel.
function compare(page, desktop) {
  let outliers = 0;
  let total = 0;
  for (let y = 0; y < WINDOW.height; ++y) {
    for (let x = 0; x < WINDOW.width; ++x) {
      const a = page.pixel(x, y);
      const b = desktop.pixel(x, y);
      let worst = 0;
      for (let i = 0; i < 3; ++i) {
        const difference = Math.abs(a[i] - b[i]);
        total += difference;
        worst = Math.max(worst, difference);
      }
      if (worst > PIXEL_TOLERANCE) outliers += 1;
    }
  }
  const pixels = WINDOW.width * WINDOW.height;
  return { outlierShare: outliers / pixels, mean: total / (3 * pixels) };
}

async function pageFrame(browser, url, { frame, byBar }) {
  const page = await openPage(browser);
  const errors = [];
  browser.onEvent(page.sessionId, (method, params) => {
    if (method === 'Runtime.consoleAPICalled' && params.type === 'error') {
      errors.push(params.args.map((a) => a.value ?? a.description).join(' '));
    } else if (method === 'Runtime.exceptionThrown') {
      errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
    }
  });
  try {
    await page('Runtime.enable');
    const address = `${url}?frames=${frame + 1}${byBar ? '' : `#t=${frame / FPS}`}`;
    const ready = await navigateAndStart(page, address, WINDOW);
    if (ready !== 'ready') throw new Error(`the page did not get ready (${ready})`);
    if (byBar) await seekByBar(page, frame / FPS);
    const stopped = await waitForState(page, ['stopped', 'ended', 'failed'], FRAME_LIMIT_MS);
    if (stopped !== 'stopped') {
      throw new Error(`the page did not stop at frame ${frame} (${stopped}): ${errors}`);
    }
    const shown = Number(await evaluate(page, 'document.body.dataset.frame'));
    if (shown !== frame) errors.push(`the page shows frame ${shown}, not ${frame}`);
    return { png: decodePng(await screenshot(page)), errors };
  } finally {
    await page.close();
  }
}

async function main() {
  const { server, url } = await serve(webDir);
  const { browser, close } = await launchChromium(WINDOW);
  let failed = 0;
  try {
    for (const check of checks) {
      const { frame } = check;
      const name = `frame-${String(frame).padStart(6, '0')}.png`;
      const desktop = decodePng(fs.readFileSync(path.join(captureDir, name)));
      const { png, errors } = await pageFrame(browser, url, check);
      const { outlierShare, mean } = compare(png, desktop);
      const ok = errors.length === 0 && png.width === WINDOW.width &&
        png.height === WINDOW.height && outlierShare <= OUTLIER_SHARE_LIMIT;
      console.log(`web frames: ${ok ? 'ok  ' : 'FAIL'} frame ${frame}, reached by ` +
        `${check.byBar ? 'the seek bar' : '#t='}, as the desktop draws it ` +
        `(${(outlierShare * 100).toFixed(2)}% of pixels off by more than ${PIXEL_TOLERANCE}, ` +
        `mean difference ${mean.toFixed(2)}${errors.length ? `; console: ${errors}` : ''})`);
      if (!ok) failed += 1;
    }
  } finally {
    await close();
    server.close();
  }
  console.log(`web frames: ${failed === 0 ? 'passed' : `${failed} failed`}`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`web frames: ${error.stack}`);
  process.exit(1);
});

// The browser build draws the show's picture: chosen frames of the page on
// its fixed frame clock (?frames=N) against the same frames of the desktop
// build rendered headless (vyx-capture's PNGs). Two software rasterisers
// round edges and texels apart, so a pixel may differ a little and a few
// edge pixels a lot; a wrong blend, depth mask, material, texture or shell
// moves whole surfaces.
//   node --experimental-websocket tests/web/check_frames.mjs WEB_DIR CAPTURE_DIR FRAME...
// CAPTURE_DIR holds frame-NNNNNN.png for each FRAME, at 1024x768.
import fs from 'node:fs';
import path from 'node:path';

import {
  decodePng, launchChromium, navigateAndStart, openPage, screenshot, serve, waitForState,
} from './devtools.mjs';

// The show's own size: the page's canvas then matches the capture pixel for pixel.
const WINDOW = { width: 1024, height: 768 };
// Per channel, what two rasterisers may differ by on the same surface.
const PIXEL_TOLERANCE = 24;
// The share of pixels allowed past it: the edges of a frame's objects.
const OUTLIER_SHARE_LIMIT = 0.01;
// Software WebGL replays the show from its start to the frame asked for, on a
// busy machine at a few dozen frames a second.
const framesLimitMs = (frame) => 60000 + 100 * frame;

const [webDir, captureDir, ...frames] = process.argv.slice(2);
if (!webDir || !captureDir || frames.length === 0 || frames.some((f) => !(Number(f) >= 0))) {
  console.error('usage: check_frames.mjs WEB_DIR CAPTURE_DIR FRAME...');
  process.exit(2);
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

async function pageFrame(browser, url, frame) {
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
    const ready = await navigateAndStart(page, `${url}?frames=${frame + 1}`, WINDOW);
    if (ready !== 'ready') throw new Error(`the page did not get ready (${ready})`);
    const stopped = await waitForState(page, ['stopped', 'ended', 'failed'], framesLimitMs(frame));
    if (stopped !== 'stopped') {
      throw new Error(`the page did not stop after ${frame + 1} frames (${stopped}): ${errors}`);
    }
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
    for (const frame of frames.map(Number)) {
      const name = `frame-${String(frame).padStart(6, '0')}.png`;
      const desktop = decodePng(fs.readFileSync(path.join(captureDir, name)));
      const { png, errors } = await pageFrame(browser, url, frame);
      const { outlierShare, mean } = compare(png, desktop);
      const ok = errors.length === 0 && png.width === WINDOW.width &&
        png.height === WINDOW.height && outlierShare <= OUTLIER_SHARE_LIMIT;
      console.log(`web frames: ${ok ? 'ok  ' : 'FAIL'} frame ${frame} as the desktop draws it ` +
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

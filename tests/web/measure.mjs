// Figures of the web page, printed, never asserted: what a first visit transfers, file by file, as served
// and as a gzip host sends it; when the first loading frame and the menu come on 4G-like and Fast-3G-like
// networks (gzip host, DevTools throttling); when the page's and the game's first loading frames are drawn
// unthrottled; the frame rate at the menu in headless Chromium with software GL, frames drawn against
// frames shown and the main thread's busy share at 1 x and 4 x CPU, and how far the game's own clock ran
// meanwhile.
// Usage: node tests/web/measure.mjs BUILD_WEB_FOLDER   (tests/web/run.sh --measure sets it up)
import {join} from 'node:path';

import {gamePage, gzipped, openBrowser, profiles, recordLog, serve, sleep, throttledFirstVisit, waitDisplayFrames, waitFor} from './page.mjs';

const folder = process.argv[2];
const megabytes = bytes => (bytes / 1e6).toFixed(2) + ' MB';

const server = await serve(folder);
const zipping = await serve(folder, {gzip: true});
const {browser, page} = await openBrowser();
const log = recordLog(page);
try {
  const loads = [];
  for (const profile of Object.keys(profiles)) {
    const {firstFrameMs, gameFrameMs, menuMs, bytes} = await throttledFirstVisit(browser, zipping, profile);
    loads.push(`${profile} (gzip host): first loading frame ${(firstFrameMs / 1000).toFixed(2)} s ` +
               `(the game's own ${(gameFrameMs / 1000).toFixed(2)} s), menu ${(menuMs / 1000).toFixed(2)} s, ${megabytes(bytes)} sent`);
  }
  await page.goto(gamePage(server));
  await waitFor('the first frame', () => page.evaluate(() => Module.ddFirstFrameAt !== undefined), 20000);
  const [pageScreenMs, firstFrameMs] = await page.evaluate(() => [Module.ddPageScreenAt, Module.ddFirstFrameAt]);
  await waitFor('the menu', () => log.some(line => line.includes('scene "Gameplay" loaded')), 30000);
  await sleep(2000);
  const [frames0, seconds0, at0] = await page.evaluate(() => [Module.ddFrames, Module.ddSeconds, performance.now()]);
  await sleep(5000);
  const [frames1, seconds1, at1] = await page.evaluate(() => [Module.ddFrames, Module.ddSeconds, performance.now()]);
  // Frames drawn against the display's frames, and the main thread's busy share, at 1 x and 4 x CPU.
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
  const pace = [];
  for (const rate of [1, 4]) {
    await session.send('Emulation.setCPUThrottlingRate', {rate});
    const [drawn0, busy0] = [await page.evaluate(() => Module.ddFrames), await busy()];
    const ms = await waitDisplayFrames(page, 300);
    const [drawn1, busy1] = [await page.evaluate(() => Module.ddFrames), await busy()];
    pace.push(`${rate} x CPU: ${drawn1 - drawn0} drawn, 300 shown over ${(ms / 1000).toFixed(2)} s, ` +
              `main thread busy ${((busy1 - busy0) * 100000 / ms).toFixed(0)} %`);
  }

  const files = Object.entries(server.served.files);
  const zipped = Object.fromEntries(files.map(([name]) => [name, gzipped(join(folder, name)).length]));
  const total = sizes => megabytes(sizes.reduce((sum, size) => sum + size, 0));
  console.log('transfer (raw / gzipped): ' + files.map(([name, size]) => `${name} ${megabytes(size)} / ${megabytes(zipped[name])}`).join(', '));
  console.log(`transfer total: ${total(files.map(([, size]) => size))} raw, ${total(Object.values(zipped))} gzipped; ` +
              `${megabytes(server.served.bytes)} served on the first visit`);
  for (const line of loads) console.log(line);
  console.log(`first loading frame: the page's ${pageScreenMs === undefined ? 'not painted before the game\'s' : pageScreenMs.toFixed(0) + ' ms'}, ` +
              `the game's ${firstFrameMs.toFixed(0)} ms after the page started loading`);
  console.log(`menu frame rate: ${((frames1 - frames0) * 1000 / (at1 - at0)).toFixed(1)} frames a second over ${((at1 - at0) / 1000).toFixed(1)} s`);
  for (const line of pace) console.log('menu pace at ' + line);
  console.log(`game clock at the menu: ${(seconds1 - seconds0).toFixed(2)} game seconds over ${((at1 - at0) / 1000).toFixed(2)} s`);
} finally {
  await browser.close();
  server.close();
  zipping.close();
}

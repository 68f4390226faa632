// Figures of the web page, printed, never asserted: what a first visit transfers, file by file, as served
// and as a gzip host sends it; when the first loading frame and the menu come on 4G-like and Fast-3G-like
// networks (gzip host, DevTools throttling), against their goals on 4G-like; when the page's and the
// game's first loading frames are drawn unthrottled; the frame rate at the menu in headless Chromium with
// software GL, frames drawn against frames shown and the main thread's busy share at 1 x and 4 x CPU, and
// how far the game's own clock ran meanwhile.
// Usage: node tests/web/measure.mjs BUILD_WEB_FOLDER   (tests/web/run.sh --measure sets it up)
import {join} from 'node:path';

import {displayPace, gamePage, gzipped, openBrowser, profiles, recordLog, serve, sleep, throttledFirstVisit, waitFor} from './page.mjs';

const folder = process.argv[2];
const megabytes = bytes => (bytes / 1e6).toFixed(2) + ' MB';
const seconds = ms => (ms / 1000).toFixed(2) + ' s';
// How soon a first visit should show the loading screen and reach the menu.
const goals = {'4G-like': {firstFrameMs: 1000, menuMs: 5000}};

const server = await serve(folder);
const zipping = await serve(folder, {gzip: true});
const {browser, page} = await openBrowser();
const log = recordLog(page);
try {
  const loads = [];
  for (const profile of Object.keys(profiles)) {
    const {firstFrameMs, gameFrameMs, menuMs, bytes} = await throttledFirstVisit(browser, zipping, profile);
    const goal = goals[profile];
    loads.push(`${profile} (gzip host): first loading frame ${seconds(firstFrameMs)} ` +
               `(the game's own ${seconds(gameFrameMs)}), menu ${seconds(menuMs)}, ${megabytes(bytes)} sent` +
               (goal ? `; goal ${seconds(goal.firstFrameMs)} / ${seconds(goal.menuMs)}: ` +
                       (firstFrameMs <= goal.firstFrameMs && menuMs <= goal.menuMs ? 'met' : 'MISSED') : ''));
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
  const session = await page.createCDPSession();  // the throttling lasts while it is attached
  const pace = [];
  for (const rate of [1, 4]) {
    await session.send('Emulation.setCPUThrottlingRate', {rate});
    const {drawn, ms, busyPercent} = await displayPace(page, 300);
    pace.push(`${rate} x CPU: ${drawn} drawn, 300 shown over ${(ms / 1000).toFixed(2)} s, main thread busy ${busyPercent.toFixed(0)} %`);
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

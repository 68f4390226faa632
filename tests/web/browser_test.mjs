// The web build in a real browser, a new player's first session as tests/scripts/first_session.txt
// plays it on the desktop: the loading screen, the menu, Play, level 1 won by a drawn stroke, the shop
// and its roll, the daily reward (from the loopback time page), Play again; then a reload that finds the
// saved level, gold and outfits in the browser's storage.
// Usage: node tests/web/browser_test.mjs BUILD_WEB_FOLDER   (tests/web/run.sh sets it up)
import {execFileSync} from 'node:child_process';
import {readdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {displayPace, gamePage, keptBuild, openBrowser, quietly, recordLog, serve, throttledFirstVisit, waitDisplayFrames,
        waitFor, waitFrames, waitGame} from './page.mjs';

const folder = process.argv[2];
const shots = [];
const failures = [];

function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

async function shoot(page, name) {
  const file = join(folder, `web-${name}.png`);
  await page.screenshot({path: file});
  shots.push(file);
}

// The saves as the page's file system holds them, read with SQLite.
async function savedValues(page, name) {
  const bytes = await quietly(page, () => Array.from(Module.FS.readFile('/saves/dotduel/save.db')));
  const file = join(folder, `web-${name}.db`);
  writeFileSync(file, Buffer.from(bytes));
  const read = 'import json, sqlite3, sys\n' +
               'db = sqlite3.connect(sys.argv[1])\n' +
               'print(json.dumps({k: i if t is None else t for k, i, t in db.execute("SELECT * FROM kv")}))';
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', read, file]).toString());
}

const sceneLoaded = (log, scene) => () => log.some(line => line.includes(`scene "${scene}" loaded`));

// A press and its release a frame later, as a finger (or, `byMouse`, a mouse button) makes it and the
// desktop script taps: both in one frame reach the game together, and a button may miss the press.
async function tap(page, x, y, what, byMouse = false) {
  if (byMouse) {
    await page.mouse.move(x, y);
    await page.mouse.down();
  } else {
    await page.touchscreen.touchStart(x, y);
  }
  await waitFrames(page, 1, `the press on ${what}`);
  await (byMouse ? page.mouse.up() : page.touchscreen.touchEnd());
  await waitFrames(page, 1, `the release on ${what}`);
}

// A stroke by mouse through the points, 9 pixels a frame.
async function drawThrough(page, points) {
  let [x, y] = points[0];
  await page.mouse.move(x, y);
  await page.mouse.down();
  await waitFrames(page, 1, 'the start of the stroke');
  for (const [toX, toY] of points.slice(1)) {
    const steps = Math.round(Math.hypot(toX - x, toY - y) / 9);
    const [fromX, fromY] = [x, y];
    for (let i = 1; i <= steps; ++i) {
      [x, y] = [fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps];
      await page.mouse.move(x, y);
      await waitFrames(page, 1, `the stroke at ${Math.round(x)}, ${Math.round(y)}`);
    }
  }
  await waitFrames(page, 2, 'the end of the stroke');
  await page.mouse.up();
}

// Level 1 is three blue dots on one row: one stroke through them.
const drawLevelOne = page => drawThrough(page, [[89, 619], [449, 619]]);

const soundState = page => quietly(page, () => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);

// Taps into what the game's sound sends to the speakers, so the test can tell sound from silence.
const listenToSound = page => page.evaluateOnNewDocument(() => {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && !window.ddHeard) {
      window.ddHeard = this.context.createAnalyser();
      connect.call(this, window.ddHeard);
    }
    return connect.call(this, target, ...rest);
  };
});
const soundLevel = page => quietly(page, () => {
  if (!window.ddHeard) return 0;
  const samples = new Float32Array(window.ddHeard.fftSize);
  window.ddHeard.getFloatTimeDomainData(samples);
  return samples.reduce((peak, sample) => Math.max(peak, Math.abs(sample)), 0);
});

// The loop keeps to the display: over 120 of the browser's animation frames the game draws as many
// (within 5 %), where a loop on timers draws several a shown frame or misses some. A busy machine slows
// both alike, so this is the loop's pace, not its speed.
async function keepsToTheDisplay(page) {
  const {drawn, ms, busyPercent} = await displayPace(page, 120);
  console.log(`the menu: ${drawn} frames drawn in 120 shown over ${(ms / 1000).toFixed(2)} s, main thread busy ${busyPercent.toFixed(0)} %`);
  check(Math.abs(drawn - 120) <= 6, `the game draws one frame a display frame (${drawn} drawn, 120 shown)`);
}

// Another tab in front hides the game's: its clock and its sound stop until it is shown again, and the
// time away is not played at the return.
async function hiddenTab(browser, page) {
  const front = await browser.newPage();
  await front.bringToFront();
  await waitFor('the game hidden', () => page.evaluate(() => document.visibilityState === 'hidden'), 30000);
  const [frames, seconds] = await page.evaluate(() => [Module.ddFrames, Module.ddSeconds]);
  await waitDisplayFrames(front, 90);
  // A hidden tab gets no animation frames anyway: what counts is that the page stopped the game's loop
  // (the runtime's main loop has no scheduler while paused), so it cannot run on timers meanwhile.
  check(await page.evaluate(() => Browser.mainLoop.scheduler === null), 'a hidden game stands still (its frame loop paused)');
  check(await soundState(page) === 'suspended', 'a hidden game is silent');
  await page.bringToFront();
  await page.waitForFunction(frames => Module.ddFrames > frames, {polling: 'raf', timeout: 60000}, frames);
  const back = await page.evaluate(() => Module.ddSeconds);
  check(back - seconds < 0.05, `the first frame back does not play the time away (${(back - seconds).toFixed(3)} s)`);
  await waitFor('the sound back', async () => await soundState(page) === 'running', 30000);
  await front.close();
}

async function playFirstDuel(browser, page, log) {
  await waitFor('the first frame', () => quietly(page, () => (Module.ddFrames || 0) >= 2), 60000);
  await shoot(page, 'loading');
  check(!sceneLoaded(log, 'Gameplay')(), 'the loading screen comes before the menu');
  await waitFor('the menu', sceneLoaded(log, 'Gameplay'), 120000);
  await waitGame(page, 1.5, 'the menu settles');
  await shoot(page, 'menu');
  const fresh = await savedValues(page, 'saves-new');
  check(fresh.Gold === 200 && fresh.LevelCampaign === 0, `a new player has 200 gold at level 1 (${fresh.Gold}, ${fresh.LevelCampaign})`);

  await keepsToTheDisplay(page);
  // The browser's own autoplay policy: no sound before a gesture, sound from the first finger's lift.
  const held = await soundState(page);
  check(held === 'suspended', `the browser holds the sound back before the first gesture (${held})`);
  await tap(page, 270, 770, 'Play');  // by touch
  await waitGame(page, 3, 'the board after Play');
  check(await soundState(page) === 'running', 'the sound plays after the first touch');
  await waitFor('the game heard', async () => await soundLevel(page) > 0, 60000);
  await shoot(page, 'board');
  await drawLevelOne(page);
  await waitGame(page, 1.5, 'the dots fly to the hero');
  await shoot(page, 'duel');
  await hiddenTab(browser, page);
  await waitGame(page, 15, 'the duel won and the win panel counted up');
  await shoot(page, 'win');
  await tap(page, 270, 700, 'Continue');
  await waitGame(page, 2.5, 'the menu after Continue');
  await shoot(page, 'menu-after-win');
  const won = await savedValues(page, 'saves-after-win');
  check(won.LevelCampaign === 1 && won.Gold === 300, `the win moved on to level 2 with 100 gold more (${won.Gold}, ${won.LevelCampaign})`);
}

// The rest of the tutorial, which a reload in the middle would start over: an outfit roll, the day-1
// reward, Play again.
async function finishTutorial(page) {
  await tap(page, 140, 50, 'Shop', true);  // by mouse
  await waitGame(page, 2, 'the shop opens');
  await shoot(page, 'shop');
  await tap(page, 157, 710, 'roll');  // 300 gold
  await waitGame(page, 7.5, 'the roll');
  await shoot(page, 'rolled');
  await tap(page, 490, 130, 'close the shop');
  await waitGame(page, 2, 'the calendar after the shop');
  await shoot(page, 'calendar');
  await tap(page, 116, 435, 'day 1');  // 200 gold
  await waitGame(page, 2.3, 'the menu after the day-1 reward');
  await tap(page, 270, 770, 'Play again');
  await waitGame(page, 2.7, 'the next level');
  await shoot(page, 'next-level');
}

// A browser that refuses its storage, as some do in private windows: a warning, and the game plays on
// with its saves in memory.
async function refusedStorage(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true});
  await page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => {
      throw new DOMException('storage refused', 'SecurityError');
    };
  });
  const log = recordLog(page);
  await page.goto(gamePage(server));
  await waitFor('the menu without storage', sceneLoaded(log, 'Gameplay'), 120000);
  const warning = log.findIndex(line => line.includes('[store] warning: the browser cannot read its storage'));
  check(warning >= 0 && log.levels[warning] === 'warn', 'a refused storage is logged as a console warning');
  const values = await savedValues(page, 'saves-refused');
  check(values.Gold === 200 && values.LevelCampaign === 0, 'without storage the session still keeps its saves in memory');
  check(!log.some(line => line.startsWith('page error')), 'no script error on the page without storage');
  await context.close();
}

// A player who skips the shop's hint, wins level 2 as well and reloads the page: the tutorial is taken up
// again at the shop's hint, with the level and the gold kept.
async function resumedTutorial(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true});
  const log = recordLog(page);
  await page.goto(gamePage(server));
  await waitFor('the menu of a second player', sceneLoaded(log, 'Gameplay'), 120000);
  await waitGame(page, 1.5, 'the menu settles');
  await tap(page, 270, 770, 'Play');
  await waitGame(page, 3, 'level 1');
  await drawLevelOne(page);
  await waitGame(page, 16.5, 'level 1 won');
  await tap(page, 270, 700, 'Continue');
  await waitGame(page, 2.5, 'the menu with the shop hint');
  await tap(page, 270, 770, 'Play instead of the shop');
  await waitGame(page, 3, 'level 2');
  await drawThrough(page, [[404, 754], [134, 754], [134, 484]]);  // the corner: dots 1, 2, 3
  await waitGame(page, 19.5, 'level 2 won');
  await tap(page, 270, 700, 'Continue');
  await waitGame(page, 2.5, 'the menu after level 2');
  const left = await savedValues(page, 'saves-tutorial-left');
  check(left.LevelCampaign === 2 && left.Gold === 400 && left.IsDoneTurtorial === undefined,
        `two levels won with the tutorial at the shop (${left.Gold}, ${left.LevelCampaign})`);

  await waitFor('the saves written through to IndexedDB', () => page.evaluate(() => !Module.ddKeepingSaves()), 60000);
  const before = log.length;
  await page.reload();
  await waitFor('the menu after reloading mid-tutorial',
                () => log.slice(before).some(line => line.includes('scene "Gameplay" loaded')), 120000);
  await waitGame(page, 1.5, 'the menu settles after the reload');
  await shoot(page, 'tutorial-resumed');
  const kept = await savedValues(page, 'saves-tutorial-resumed');
  check(kept.LevelCampaign === 2 && kept.Gold === 400 && kept.Turtorial === left.Turtorial,
        `the reload keeps the level, the gold and the tutorial (${kept.Gold}, ${kept.LevelCampaign})`);
  check(log.slice(before).some(line => line.includes('resuming it at step 6')), 'the reload resumes the tutorial at the shop');
  check(!log.some(line => line.startsWith('page error')), 'no script error on the resumed page');
  await context.close();
}

// The page as an app: the browser finds nothing missing to install it, and no request goes unanswered
// (a favicon the browser asks for on its own).
async function installable(page, server) {
  await waitFor('the service worker in charge', () => page.evaluate(() => !!navigator.serviceWorker.controller), 60000);
  const session = await page.createCDPSession();
  const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `the page can be installed as an app (${JSON.stringify(installabilityErrors)})`);
  await session.detach();
  check(server.served.missing.length === 0, `every file the page asks for is there (missing: ${server.served.missing.join(' ')})`);
}

// The build's files all kept by the service worker now in charge, in one cache: its name, else null.
const keptInCharge = async (page, server) =>
  (await page.evaluate(() => !!navigator.serviceWorker.controller)) ? keptBuild(page, server) : null;

// After the first visit the game starts and plays with the network cut (the browser offline and the
// host gone) and keeps its save across another start offline; a new build on the host is what a later
// start runs. The player's tutorial is done, so the next level is level 2: the corner of dots 1, 2, 3.
async function offlineAndNewBuild(page, log, server) {
  await waitFor('the build kept for offline play', () => keptInCharge(page, server), 120000);
  const firstBuild = await keptInCharge(page, server);
  const session = await page.createCDPSession();
  const offline = on => session.send('Network.emulateNetworkConditions',
                                     {offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  const reloaded = async what => {
    const before = log.length;
    await page.reload();
    await waitFor(what, () => log.slice(before).some(line => line.includes('scene "Gameplay" loaded')), 120000);
    await waitGame(page, 1.5, `${what} settles`);
  };
  await offline(true);
  server.served.down = true;
  await reloaded('the menu offline');
  // Past the browser's own cache: only the worker can answer.
  const loadingFiles = readdirSync(join(folder, 'loading')).map(file => `loading/${file}`);
  const missing = await page.evaluate(
      files => Promise.all(files.map(file => fetch(file, {cache: 'no-store'}).then(r => r.ok, () => false)))
                   .then(served => files.filter((file, i) => !served[i])),
      loadingFiles);
  check(loadingFiles.length > 0 && missing.length == 0,
        `the page's loading screen is kept for offline starts (missing: ${missing.join(', ')})`);
  await shoot(page, 'offline-menu');
  await tap(page, 270, 770, 'Play offline');
  await waitGame(page, 3, 'level 2 offline');
  await drawThrough(page, [[404, 754], [134, 754], [134, 484]]);
  await waitGame(page, 19.5, 'level 2 won offline');
  await tap(page, 270, 700, 'Continue offline');
  await waitGame(page, 2.5, 'the menu after the offline win');
  const won = await savedValues(page, 'saves-offline');
  check(won.LevelCampaign === 2 && won.Gold === 300, `level 2 plays offline (${won.Gold}, ${won.LevelCampaign})`);
  await waitFor('the saves written through offline', () => page.evaluate(() => !Module.ddKeepingSaves()), 60000);
  await reloaded('the menu on a second start offline');
  const kept = await savedValues(page, 'saves-offline-kept');
  check(kept.LevelCampaign === 2 && kept.Gold === 300, `an offline start keeps the offline win (${kept.Gold}, ${kept.LevelCampaign})`);

  await offline(false);
  server.served.down = false;
  server.served.nextBuild = true;
  await reloaded('the menu while the new build comes');
  await waitFor('the new build kept', async () => {
    const kept = await keptInCharge(page, server);
    return kept && kept !== firstBuild;
  }, 120000);
  await reloaded('the menu of the new build');
  check(await page.evaluate(() => Module.ddBuild) === 'next', 'the start after a new build runs the new build');
  check(!log.some(line => line.startsWith('page error')), 'no script error offline or across the new build');
  server.served.nextBuild = false;
  await session.detach();
}

// A browser whose storage quota is too small for the saves: a warning, the session in memory, and the
// player told once that the progress is not kept.
async function storageFull(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true});
  const session = await page.createCDPSession();
  await session.send('Storage.overrideQuotaForOrigin', {origin: server.url.replace(/\/$/, ''), quotaSize: 20000});
  const log = recordLog(page);
  await page.goto(gamePage(server));
  await waitFor('the menu with a full storage', sceneLoaded(log, 'Gameplay'), 120000);
  await waitFor('the warning of a full storage',
                () => log.some(line => line.includes('[store] warning: the browser refuses to keep the saves')), 60000);
  const warning = log.findIndex(line => line.includes('[store] warning: the browser refuses to keep the saves'));
  check(log.levels[warning] === 'warn', `a full storage is a console warning (${log.levels[warning]})`);
  await waitFor('the player told', () => log.some(line => line.includes('[store] the player is told')), 60000);
  await waitGame(page, 0.5, 'the note drawn');
  await shoot(page, 'storage-full');
  const values = await savedValues(page, 'saves-storage-full');
  check(values.Gold === 200 && values.LevelCampaign === 0, 'with a full storage the session keeps its saves in memory');
  await tap(page, 270, 770, 'Play with a full storage');
  await waitGame(page, 3, 'level 1 with a full storage');
  await drawLevelOne(page);
  await waitGame(page, 16.5, 'level 1 won with a full storage');
  await tap(page, 270, 700, 'Continue with a full storage');
  await waitGame(page, 2.5, 'the menu again with a full storage');
  const won = await savedValues(page, 'saves-storage-full-won');
  check(won.LevelCampaign === 1 && won.Gold === 300, `the session in memory keeps the win (${won.Gold}, ${won.LevelCampaign})`);
  check(log.filter(line => line.includes('[store] the player is told')).length === 1, 'the player is told once');
  check(!log.some(line => line.startsWith('page error')), 'no script error with a full storage');
  await session.detach();
  await context.close();
}

// The page's own words: a phone on its side is asked to turn and the game waits; a browser without
// WebAssembly or JavaScript is told what is missing; a tap draws no highlight.
async function pageNotes(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1});
  const log = recordLog(page);
  await page.goto(gamePage(server));
  await waitFor('the menu on a phone', sceneLoaded(log, 'Gameplay'), 120000);
  await waitGame(page, 1, 'the menu settles on a phone');
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn-phone')).display !== 'none');
  check(!await shown(), 'an upright phone plays without a note');
  check(await page.evaluate(() => getComputedStyle(document.documentElement).webkitTapHighlightColor) === 'rgba(0, 0, 0, 0)',
        'a tap draws no highlight');
  await page.setViewport({width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 1});
  await waitFor('the note on a phone on its side', shown, 30000);
  const frames = await page.evaluate(() => Module.ddFrames);
  await waitDisplayFrames(page, 60);
  await shoot(page, 'turn-phone');
  check(await page.evaluate(() => Module.ddFrames) === frames, 'the game waits while the phone is on its side');
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1});
  await waitFor('the note gone upright', async () => !await shown(), 30000);
  await waitFrames(page, 10, 'the game back upright');
  await context.close();

  const bare = await browser.createBrowserContext();
  const noWasm = await bare.newPage();
  await noWasm.evaluateOnNewDocument(() => delete window.WebAssembly);
  await noWasm.goto(gamePage(server));
  await waitFor('the note without WebAssembly', () => noWasm.evaluate(() => !!document.getElementById('no-webassembly')), 30000);
  const told = await noWasm.evaluate(() => document.getElementById('no-webassembly').textContent);
  check(told.includes('WebAssembly'), `a browser without WebAssembly is told (${told})`);
  const noScript = await bare.newPage();
  await noScript.setJavaScriptEnabled(false);
  await noScript.goto(gamePage(server));
  const text = await noScript.evaluate(() => document.body.innerText);
  check(text.includes('needs JavaScript'), `a browser without JavaScript is told (${text.trim()})`);
  await bare.close();
}

// The page's own loading screen, shown while the program downloads, is the game's first frame: the program
// is held back while the page's screen is shot, then let through and the game stopped at its first frame
// for the second shot. Compared block by block, so that a part left out or out of place shows.
async function pageLoadingScreen(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 390, height: 844, hasTouch: true});
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  let release;
  const released = new Promise(resolve => (release = resolve));
  page.on('request', request => {
    if (request.url().endsWith('/dotduel.js')) released.then(() => request.continue());
    else request.continue();
  });
  await page.evaluateOnNewDocument(() => {
    const stopAtFirstFrame = () => (window.Module && Module.ddFirstFrameAt !== undefined ? Module.ddSetPaused(true)
                                                                                        : requestAnimationFrame(stopAtFirstFrame));
    requestAnimationFrame(stopAtFirstFrame);
  });
  // The page's load waits for the program held back.
  await page.goto(gamePage(server), {waitUntil: 'domcontentloaded'});
  await waitFor("the page's loading screen painted", () => page.evaluate(() => Module.ddPageScreenAt !== undefined), 30000);
  const pageShot = await page.screenshot({encoding: 'base64'});
  await shoot(page, 'page-loading-screen');
  release();
  await waitFor("the game's first frame", () => page.evaluate(() => Module.ddFirstFrameAt !== undefined), 60000);
  await waitDisplayFrames(page, 5);
  const gameShot = await page.screenshot({encoding: 'base64'});
  await shoot(page, 'game-loading-screen');
  check(await page.evaluate(() => !document.getElementById('loading-screen')), "the game's first frame takes the page's screen's place");
  const worst = await page.evaluate(async (a, b) => {
    const pixels = async data => {
      const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      canvas.getContext('2d').drawImage(image, 0, 0);
      return canvas.getContext('2d').getImageData(0, 0, image.width, image.height);
    };
    const [one, two] = [await pixels(a), await pixels(b)];
    // Each block's mean colour: a glyph drawn a pixel over by another rasteriser moves it little.
    const block = 24;
    let worst = 0;
    for (let y = 0; y + block <= one.height; y += block)
      for (let x = 0; x + block <= one.width; x += block)
        for (let c = 0; c < 3; ++c) {
          let sum = 0;
          for (let j = y; j < y + block; ++j)
            for (let i = x; i < x + block; ++i) sum += one.data[(j * one.width + i) * 4 + c] - two.data[(j * one.width + i) * 4 + c];
          worst = Math.max(worst, Math.abs(sum) / (block * block));
        }
    return worst;
  }, pageShot, gameShot);
  check(worst < 12, `the page's loading screen looks as the game's first frame (worst block's mean off by ${worst.toFixed(1)} of 255)`);
  await context.close();
}

// One game per save in the browser too: a second tab while the first plays says so and does not start.
async function secondTab(browser, server, first) {
  const page = await browser.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true});
  const log = recordLog(page);
  await page.goto(gamePage(server));
  await waitFor('the second tab to say the game is open elsewhere',
                () => page.evaluate(() => !!document.getElementById('open-elsewhere')), 60000);
  await shoot(page, 'second-tab');
  const told = await page.evaluate(() => document.getElementById('open-elsewhere').textContent);
  check(told.includes('already open in another tab'), `the second tab tells why it does not start (${told})`);
  check(log.some(line => line.includes('[store] the game is already open in another tab')), 'the second tab logs it');
  // A tab behind another draws no frames: the first is brought back to play on beside the second.
  await first.bringToFront();
  await waitFrames(first, 30, 'the first tab playing on beside the second');
  check(await page.evaluate(() => !Module.ddFrames) && !log.some(line => line.includes('scene "Loading" loaded')),
        'the second tab does not start the game');
  check(!log.some(line => line.startsWith('page error')), 'no script error on the second tab');
  await page.close();
}

// A first visit over a 4G-like network from a gzip host: the page shows the loading screen before the
// program draws and the rest of the resources have come; the menu follows once they are in, the bar's
// paced four seconds all seen; and nothing goes over the wire twice (the service worker keeps what the
// page loads). How soon each comes is measured (tests/web/measure.mjs), not checked here.
async function throttledLoad(browser, folder) {
  const zipping = await serve(folder, {gzip: true});
  try {
    const {firstFrameMs, gameFrameMs, menuMs, moreArrivedMs} = await throttledFirstVisit(browser, zipping, '4G-like');
    const seconds = ms => (ms / 1000).toFixed(2) + ' s';
    console.log(`4G-like first visit: first loading frame ${seconds(firstFrameMs)}, the game's first frame ${seconds(gameFrameMs)}, ` +
                `the rest of the resources in at ${seconds(moreArrivedMs)}, menu ${seconds(menuMs)}`);
    check(firstFrameMs < gameFrameMs && firstFrameMs < moreArrivedMs && moreArrivedMs < menuMs,
          'the page shows the loading screen before the program draws and the rest of the resources have come, and the menu after them');
    check(menuMs - firstFrameMs >= 3900, `the loading screen seen for its paced four seconds (${seconds(menuMs - firstFrameMs)})`);
    const game = ['dotduel.js', 'dotduel.wasm', 'dotduel.data', 'dotduel-more.data'];
    check(game.every(name => zipping.served.sent[name] === 1),
          `a first visit downloads the game's files once (${game.map(name => `${name} ${zipping.served.sent[name]}`).join(', ')})`);
  } finally {
    zipping.close();
  }
}

async function main() {
  const server = await serve(folder);
  const {browser, page} = await openBrowser();
  const log = recordLog(page);
  try {
    await listenToSound(page);
    await page.goto(gamePage(server));
    await playFirstDuel(browser, page, log);
    await finishTutorial(page);
    // How the game's clock kept pace with the page's; printed, not asserted (a slow frame's step is capped).
    const [seconds, frames, pageSeconds] = await page.evaluate(
        () => [Module.ddSeconds, Module.ddFrames, (performance.now() - Module.ddFirstFrameAt) / 1000]);
    console.log(`the session: ${seconds.toFixed(1)} game seconds in ${frames} frames, ${pageSeconds.toFixed(1)} s since the first frame`);
    const played = await savedValues(page, 'saves-played');
    check(played.IsDoneTurtorial === 0 && played.Gold === 200 && played.CharacterSkinUnlock.includes(','),
          `the tutorial is done, the roll paid and the day-1 reward claimed (${JSON.stringify(played)})`);

    await waitFor('the saves written through to IndexedDB', () => page.evaluate(() => !Module.ddKeepingSaves()), 60000);
    const menusBefore = log.length;
    await page.reload();
    await waitFor('the menu after the reload',
                  () => log.slice(menusBefore).some(line => line.includes('scene "Gameplay" loaded')), 120000);
    await waitGame(page, 1.5, 'the menu settles after the reload');
    await shoot(page, 'after-reload');
    const kept = await savedValues(page, 'saves-after-reload');
    for (const key of ['LevelCampaign', 'Gold', 'CharacterSkinUnlock', 'CharacterSkinChoose', 'IsDoneTurtorial'])
      check(kept[key] === played[key], `the reloaded page keeps ${key} (${kept[key]})`);
    check(!log.some(line => line.includes('[store] warning')), 'the browser kept the saves without a warning');
    check(!log.some(line => line.startsWith('page error')), 'no script error on the page');
    const loaded = log.findIndex(line => line.includes('scene "Gameplay" loaded'));
    check(log.levels[loaded] === 'log', `the game's news is logged as news, not as an error (${log.levels[loaded]})`);
    await installable(page, server);
    await offlineAndNewBuild(page, log, server);
    await secondTab(browser, server, page);
    await refusedStorage(browser, server);
    await resumedTutorial(browser, server);
    await storageFull(browser, server);
    await pageNotes(browser, server);
    await pageLoadingScreen(browser, server);
    await throttledLoad(browser, folder);
  } catch (error) {
    console.log('--- page log\n' + log.join('\n'));  // what the page did before the wait ran out
    throw error;
  } finally {
    await browser.close();
    server.close();
  }
  console.log('screenshots: ' + shots.join(' '));
  if (failures.length) {
    console.log('--- page log\n' + log.join('\n'));
    process.exit(1);
  }
}

await main();

// Screenshots of the menu at the four window shapes the game supports, to look at.
// Usage: node tests/web/shapes.mjs BUILD_WEB_FOLDER
import {join} from 'node:path';

import {gamePage, openBrowser, recordLog, serve, waitFor, waitGame} from './page.mjs';

const folder = process.argv[2];
const server = await serve(folder);
const {browser} = await openBrowser();
try {
  for (const [width, height] of [[540, 960], [540, 1170], [768, 1024], [800, 600]]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({width, height, hasTouch: true});
    const log = recordLog(page);
    await page.goto(gamePage(server));
    await waitFor('the menu', () => log.some(line => line.includes('scene "Gameplay" loaded')), 120000);
    await waitGame(page, 1.5, `the menu settles at ${width}x${height}`);
    const file = join(folder, `web-menu-${width}x${height}.png`);
    await page.screenshot({path: file});
    console.log(file);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}

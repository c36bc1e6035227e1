// The browser test of the web build (./dev web-test): the page in headless Chromium.
//
//   1. desktop, 1280x720: the start menu and level 1 by scripted input through the page (the
//      same input-script format as headless runs), finishing the level; the page's pictures of
//      the menu and the level are compared with the native headless pictures of the same frames;
//   2. a reload keeps the coins and "levelAt" (the store on IndexedDB);
//   3. a phone (touch, 780x360 at 3 device pixels a point: 2340x1080) runs the hero right with
//      the on-screen joystick; the start menu, level 1 and the shop are captured there, and the
//      page held upright shows the "Turn your phone" hint.
// Any page error, console error, failed request or HTTP error fails the test. Pictures go to
// build-web/browser-test/. With --bench, also the frame cost of level 1 against the native
// headless build, and the download size.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(root, 'build-web');
const out = path.join(site, 'browser-test');
const native = path.join(root, 'build', 'varnok');
const bench = process.argv.includes('--bench');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) { passed++; console.log('ok: ' + what); } else { failures.push(what); console.log('FAILED: ' + what); }
}

// The page's files, on a loopback port of our own.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.join(site, path.normalize(name === '/' ? '/index.html' : name));
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'varnok-browser-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,  // kept across pages and reloads, so IndexedDB is too
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});

// A page running the game with these options and files; its problems are failures.
async function open({ args, files = {}, viewport }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const lines = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') failures.push('console error: ' + m.text());
  });
  page.on('pageerror', (e) => failures.push('page error: ' + e.message));
  page.on('requestfailed', (r) => failures.push('failed load: ' + r.url() + ' ' + (r.failure()?.errorText || '')));
  page.on('response', (r) => { if (r.status() >= 400) failures.push(`failed load: ${r.url()} (HTTP ${r.status()})`); });
  await page.evaluateOnNewDocument((a, f) => { window.varnokArguments = a; window.varnokFiles = f; }, args, files);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 60000, polling: 50 });
  return { page, lines };
}

// Real time, not virtual: IndexedDB only finishes in real time.
async function finished(page, seconds) {
  await page.waitForFunction(() => window.varnokFinished !== undefined, { timeout: seconds * 1000, polling: 100 });
  return page.evaluate(() => window.varnokFinished);
}
async function readFile(page, file) {
  const bytes = await page.evaluate((f) => Array.from(FS.readFile(f)), file);
  return Buffer.from(bytes);
}
async function saveAll(page) {
  await page.evaluate(() => new Promise((resolve, reject) => FS.syncfs(false, (e) => (e ? reject(e) : resolve()))));
}

function runNative(args) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'varnok-native-'));
  execFileSync(native, ['--headless', '--data-dir', data, ...args], {
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  return data;
}

// Decodes the 8-bit RGB or RGBA PNGs the game writes, to RGBA.
function decodePng(buffer) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6)) throw new Error('not an 8-bit RGB(A) PNG');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? line[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[x] = (line[x] + predictor) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 4; k++) rgba[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    previous = line;
  }
  return { width, height, rgba };
}

// The share of pixels whose colour differs by more than a little in any channel.
function pixelDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let differing = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    let most = 0;
    for (let k = 0; k < 3; k++) most = Math.max(most, Math.abs(a.rgba[i + k] - b.rgba[i + k]));
    if (most > 24) differing++;
  }
  return differing / (a.width * a.height);
}

// The start menu's Play, then the committed play that finishes level 1, from the frame the
// level starts in; frame 20 shows the menu and frame 330 the level in play.
const levelStart = 29, menuFrame = 20, levelFrame = 330, lastFrame = levelStart + 2100;
const finish = JSON.parse(fs.readFileSync(path.join(root, 'tests/data/level1_play.json'), 'utf8'));
const script = { events: [{ frame: 5, click: 'Canvas/Menu/Play' }, ...finish.events.map((e) => (e.frame === undefined ? e : { ...e, frame: e.frame + levelStart }))] };
fs.writeFileSync(path.join(out, 'menu-level1.json'), JSON.stringify(script));
const fixed = ['--dt', String(1 / 60), '--seed', '1', '--platform', 'android'];
const desktop = { width: 1280, height: 720, deviceScaleFactor: 1 };
const phone = { width: 780, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const dataFolder = '/libsdl/varnok/varnok';

try {
  // 1. The menu and level 1, against the native pictures of the same frames.
  {
    const started = Date.now();
    const { page } = await open({
      viewport: desktop,
      files: { '/menu-level1.json': JSON.stringify(script) },
      args: ['--scene', 'StartMenu', '--frames', String(lastFrame), '--input', '/menu-level1.json', ...fixed,
             '--capture', `${menuFrame}:/menu.png`, '--capture', `${levelFrame}:/level.png`],
    });
    const result = await finished(page, 120);
    check(result.status === 0, `the start menu and level 1 played through the page (status ${result.status}, ${((Date.now() - started) / 1000).toFixed(1)} s)`);
    await saveAll(page);
    const nativeData = runNative(['--scene', 'StartMenu', '--frames', String(levelFrame + 1), '--input', path.join(out, 'menu-level1.json'),
                                  '--capture', `${menuFrame}:${out}/native-menu-1280x720.png`, '--capture', `${levelFrame}:${out}/native-level1-1280x720.png`]);
    fs.rmSync(nativeData, { recursive: true, force: true });
    for (const [name, file] of [['menu', '/menu.png'], ['level1', '/level.png']]) {
      const png = await readFile(page, file);
      fs.writeFileSync(`${out}/web-${name}-1280x720.png`, png);
      const share = pixelDifference(decodePng(png), decodePng(fs.readFileSync(`${out}/native-${name}-1280x720.png`)));
      check(share < 0.02, `the page's ${name} picture matches the native one (${(share * 100).toFixed(2)}% of pixels differ)`);
    }
    const db = await readFile(page, `${dataFolder}/settings.db`);
    check(db.length > 0, 'the store is in the page\'s data folder');
    await page.close();
  }

  // 2. A reload: the coins and the level reached come back from IndexedDB.
  {
    const { page } = await open({ viewport: desktop, args: ['--scene', 'Shop', '--frames', '40', ...fixed, '--capture', `30:/shop.png`, '--dump', '/dump.json'] });
    const result = await finished(page, 60);
    check(result.status === 0, 'the reloaded page ran the shop');
    fs.writeFileSync(`${out}/web-shop-1280x720.png`, await readFile(page, '/shop.png'));
    const db = path.join(out, 'reloaded-settings.db');
    fs.writeFileSync(db, await readFile(page, `${dataFolder}/settings.db`));
    for (const suffix of ['-wal', '-shm']) {
      const there = await page.evaluate((f) => FS.analyzePath(f).exists, `${dataFolder}/settings.db${suffix}`);
      if (there) fs.writeFileSync(db + suffix, await readFile(page, `${dataFolder}/settings.db${suffix}`));
    }
    const saved = JSON.parse(execFileSync('python3', ['-c',
      'import json, sqlite3, sys; print(json.dumps({k: v for k, v in sqlite3.connect(sys.argv[1]).execute("select key, value from settings")}))', db]).toString());
    check(saved.levelAt === 3, `"levelAt" survived the reload (${saved.levelAt})`);
    check(saved.NumberOfCoins > 0, `the coins survived the reload (${saved.NumberOfCoins})`);
    await page.close();
  }

  // 3. A phone: the pictures at 2340x1080, the joystick driving the hero, the upright hint.
  {
    for (const [name, scene] of [['menu', 'StartMenu'], ['shop', 'Shop']]) {
      const { page } = await open({ viewport: phone, args: ['--scene', scene, '--frames', '40', ...fixed, '--capture', `30:/shot.png`] });
      await page.touchscreen.tap(2, 2);  // a touch shows the on-screen controls
      await finished(page, 60);
      fs.writeFileSync(`${out}/web-${name}-2340x1080.png`, await readFile(page, '/shot.png'));
      await page.close();
    }
    const frames = 420;
    const nativeData = runNative(['--scene', 'RezirEderi-Level-1', '--frames', String(frames), '--dump', path.join(os.tmpdir(), 'varnok-still.json')]);
    fs.rmSync(nativeData, { recursive: true, force: true });
    const still = heroX(JSON.parse(fs.readFileSync(path.join(os.tmpdir(), 'varnok-still.json'), 'utf8')));
    const { page } = await open({ viewport: phone, args: ['--scene', 'RezirEderi-Level-1', '--frames', String(frames), ...fixed,
                                                          '--capture', '300:/shot.png', '--dump', '/dump.json'] });
    // The joystick's middle: 40 + 120 reference points from the lower left corner.
    const scale = 1080 / 720 / phone.deviceScaleFactor;
    const x = (40 + 120) * scale, y = phone.height - (40 + 120) * scale;
    // A thumb's push: down on the joystick, then to the right over a few frames.
    await new Promise((r) => setTimeout(r, 500));
    await page.touchscreen.touchStart(x, y);
    for (let step = 1; step <= 10; step++) {
      await new Promise((r) => setTimeout(r, 30));
      await page.touchscreen.touchMove(x + step * 5, y);
    }
    await new Promise((r) => setTimeout(r, 1500));
    await page.screenshot({ path: `${out}/page-level1-phone.png` });  // the page itself, while it runs
    const result = await finished(page, 60);
    await page.touchscreen.touchEnd();
    fs.writeFileSync(`${out}/web-level1-2340x1080.png`, await readFile(page, '/shot.png'));
    const moved = heroX(JSON.parse((await readFile(page, '/dump.json')).toString()));
    check(result.status === 0 && moved > still + 3, `the joystick ran the hero right (x ${moved.toFixed(1)}, standing still ${still.toFixed(1)})`);
    await page.setViewport({ width: 360, height: 780, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await new Promise((r) => setTimeout(r, 300));
    const hint = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check(hint !== 'none', 'a phone held upright is asked to turn');
    await page.screenshot({ path: `${out}/page-portrait.png` });
    await page.close();
  }

  if (bench) await benchmark();
} catch (error) {
  failures.push('the test stopped: ' + (error.stack || error));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

function heroX(dump) {
  const hero = dump.objects.find((o) => o.tag === 'Player' && o.active);
  return hero ? hero.position[0] : NaN;
}

// The steady frame of level 1 in the page against the native headless frame, and the download.
// Headless in both, the same simulation of the same code over the same frames, the set-up off
// the clock: the page times its frames from the 60th on, the native figure is the difference of
// a long run and a run of the first 60 frames. Each figure is the median of a few runs. The run
// is long enough for the browser to have compiled the hot code with its optimising compiler
// (it starts every function on a quick baseline one, about twice as slow, and recompiles the
// busy ones as they run); a short run would mostly time the baseline code. The page's frame in
// its window (the simulation and the drawing through WebGL, one frame a display refresh) is
// given beside it.
async function benchmark() {
  const steady = 12000, repeats = 3;
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const pageFrame = async (frames, extra) => {
    const { page } = await open({ viewport: desktop, args: ['--scene', 'RezirEderi-Level-1', '--frames', String(60 + frames), ...fixed, ...extra] });
    const result = await finished(page, 120);
    await page.close();
    return result.steadyFrameMs;
  };
  const headless = [];
  for (let r = 0; r < repeats; r++) headless.push(await pageFrame(steady, ['--headless']));
  const windowMs = await pageFrame(600, []);
  const time = (n) => {
    const start = process.hrtime.bigint();
    fs.rmSync(runNative(['--scene', 'RezirEderi-Level-1', '--frames', String(n), ...fixed]), { recursive: true, force: true });
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  const nativeRuns = [];
  for (let r = 0; r < repeats; r++) nativeRuns.push((time(60 + steady) - time(60)) / steady);
  const headlessMs = median(headless), nativeMs = median(nativeRuns);
  const list = (values) => values.map((v) => v.toFixed(4)).join(', ');
  console.log(`bench: level 1 steady frame, headless, median of ${repeats} runs of ${steady} frames: page ${headlessMs.toFixed(4)} ms (${list(headless)}), native ${nativeMs.toFixed(4)} ms (${list(nativeRuns)}), ratio ${(headlessMs / nativeMs).toFixed(2)}`);
  console.log(`bench: level 1 steady frame in the page's window (simulation and WebGL drawing): ${windowMs.toFixed(3)} ms`);
  let gzipped = 0, plain = 0;
  for (const f of ['index.wasm', 'index.data', 'index.js', 'index.html']) {
    const bytes = fs.readFileSync(path.join(site, f));
    plain += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`bench: download ${(gzipped / 1048576).toFixed(2)} MiB gzip, ${(plain / 1048576).toFixed(2)} MiB plain (wasm, data, js, html)`);
}

console.log(`${passed} passed, ${failures.length} failed`);
for (const f of failures) console.log('  ' + f);
process.exit(failures.length === 0 ? 0 : 1);

// The browser tests' and benchmarks' handle on one open page of the game (puppeteer-core): the
// console lines it wrote (the game's "scene: NAME" among them), its script errors, what the
// game's last frame drew (bl_drawn_element, bl_drawn_texts) and its values (bl_game_value), and
// taps where the player sees a control.
'use strict';
const path = require('path');

// One open page of the game: its console, its errors, and what the game drew last.
class GamePage {
  constructor(page, label) {
    this.page = page;
    this.label = label;
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    this.started = Date.now();
    this.sceneAt = {};
    page.on('console', (m) => {
      const text = m.text();
      this.lines.push(text);
      const scene = /^scene: (\S+)/.exec(text);
      if (scene && !(scene[1] in this.sceneAt)) this.sceneAt[scene[1]] = Date.now() - this.started;
      for (const w of this.waiters.slice()) if (w.test(text)) { this.waiters.splice(this.waiters.indexOf(w), 1); w.resolve(); }
    });
    page.on('pageerror', (e) => this.errors.push(String(e)));
  }
  // Resolves once the console has (had) a line matching re.
  seen(re, ms) {
    if (this.lines.some((l) => re.test(l))) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const w = { test: (t) => re.test(t), resolve };
      this.waiters.push(w);
      setTimeout(() => reject(new Error(`${this.label}: no console line ${re} within ${ms / 1000} s`)), ms);
    });
  }
  // Polls fn in the page until it gives something truthy.
  async until(fn, arg, ms, what) {
    const end = Date.now() + ms;
    for (;;) {
      const v = await this.page.evaluate(fn, arg);
      if (v) return v;
      if (Date.now() > end) throw new Error(`${this.label}: ${what} within ${ms / 1000} s`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  // Where the last frame drew the element, as [x, y, w, h] in CSS pixels; null if it did not.
  async drawn(name) {
    const r = await this.page.evaluate((n) => Module.ccall('bl_drawn_element', 'string', ['string'], [n]), name);
    return r ? r.split(' ').map(Number) : null;
  }
  async texts() {
    return (await this.page.evaluate(() => Module.ccall('bl_drawn_texts', 'string', [], []))).split('\n');
  }
  async value(path) {
    const v = await this.page.evaluate((p) => Module.ccall('bl_game_value', 'string', ['string'], [p]), path);
    return v ? JSON.parse(v) : undefined;
  }
  async waitDrawn(name, ms, what) {
    const r = await this.until((n) => {
      try {
        return Module.ccall('bl_drawn_element', 'string', ['string'], [n]);
      } catch (e) {
        return null;  // the game has not started yet
      }
    }, name, ms, `${what || name} was not drawn`);
    return r.split(' ').map(Number);
  }
  // Resolves once the level's full-screen fade is gone: it takes taps while it is drawn (a finger
  // already held down goes through to what is beneath once it ends, a new tap never does), and
  // START comes up under the one that hides the driver boarding the bus.
  async fadeGone(ms, what) {
    return this.until(() => !Module.ccall('bl_drawn_element', 'string', ['string'], ['Fade_out']), null, ms,
      `${what}: the fade did not end`);
  }
  // A tap where the player sees the element.
  async tap(name, what, ms = 60000) {
    const [x, y, w, h] = await this.waitDrawn(name, ms, what);
    await this.page.touchscreen.tap(x + w / 2, y + h / 2);
  }
  async frames(n) {
    await this.page.evaluate((count) => new Promise((done) => {
      let left = count;
      const tick = () => (--left > 0 ? requestAnimationFrame(tick) : done());
      requestAnimationFrame(tick);
    }), n);
  }
  async shot(outDir, name) {
    return this.page.screenshot({ path: path.join(outDir, name) });
  }
}

// Debian's Chromium, headless; root runs no sandbox, and WebGL 2 comes from SwiftShader, the
// machine having no GPU.
function launchChromium(puppeteer) {
  return puppeteer.launch({
    executablePath: process.env.BUSLANE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist'],
  });
}

module.exports = { GamePage, launchChromium };

// Plays the web page in headless Chromium over the DevTools protocol: answers the opening
// questions, reaches the menu (its text through the page's read-only hook, one cell's pixels
// on the canvas, every dot of the canvas and of the cursor's picture over it the program's own
// picture, and the cursor's blink), turns the CRT look on (the same against the program's CRT
// picture) and the mute, the volume down and the on-screen keys on, leaves with '0', expects the
// end page and plays again from it, with those settings kept; starts it with kept settings gone
// bad and a storage that refuses to write; reloads it with the network cut; starts the demo and
// takes over from it with a key; draws it where WebGL is missing, by script; plays it in
// English, by its address and by its language choice, and the demo in English; then, as a
// phone, solves Conflito by taps on the on-screen keys while checking what a screen reader is
// given.
//
// node browser_test.mjs SITE_DIR [--chromium PATH] [--screenshot FILE.png] [--phone-screenshot FILE.png]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { pathToFileURL } from "node:url";

const kTestTimeoutMs = 150_000;
const kStepTimeoutMs = 30_000;

function parseArguments(argv) {
    const options = { site: null, chromium: "/usr/bin/chromium", screenshot: null, phoneScreenshot: null };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === "--chromium") {
            options.chromium = argv[++i];
        } else if (argv[i] === "--screenshot") {
            options.screenshot = argv[++i];
        } else if (argv[i] === "--phone-screenshot") {
            options.phoneScreenshot = argv[++i];
        } else {
            options.site = argv[i];
        }
    }
    if (!options.site) {
        throw new Error("usage: browser_test.mjs SITE_DIR [--chromium PATH] [--screenshot FILE] [--phone-screenshot FILE]");
    }
    return options;
}

const kTypes = {
    ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
    ".png": "image/png", ".webmanifest": "application/manifest+json",
};

// The built site on a port of the loopback interface, as `make serve-web` would serve it, with
// the files' dates for the browser to ask again with; it lists the paths asked for in `asked`
// and counts the bytes it sends, headers included, in `sentBytes`.
export function serve(site) {
    const written = new Map();
    const server = createServer((request, response) => {
        const { socket } = request;
        response.on("finish", () => {
            server.sentBytes += socket.bytesWritten - (written.get(socket) ?? 0);
            written.set(socket, socket.bytesWritten);
        });
        const path = normalize(decodeURIComponent(new URL(request.url, "http://localhost").pathname));
        const file = join(site, path.endsWith("/") ? `${path}index.html` : path);
        server.asked.push(path);
        try {
            const body = readFileSync(file);
            const modified = new Date(Math.floor(statSync(file).mtimeMs / 1000) * 1000);
            const since = Date.parse(request.headers["if-modified-since"] ?? "");
            if (since >= modified.getTime()) {
                response.writeHead(304);
                response.end();
                return;
            }
            response.writeHead(200, {
                "Content-Type": kTypes[extname(file)] ?? "application/octet-stream",
                "Last-Modified": modified.toUTCString(),
            });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    server.asked = [];
    server.sentBytes = 0;
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The DevTools protocol over the pipe Chromium opens on its descriptors 3 and 4.
export class DevTools {
    constructor(input, output) {
        this.input = input;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
        let buffered = "";
        output.on("data", (chunk) => {
            buffered += chunk.toString("utf8");
            let end;
            while ((end = buffered.indexOf("\0")) >= 0) {
                this.receive(JSON.parse(buffered.slice(0, end)));
                buffered = buffered.slice(end + 1);
            }
        });
    }

    receive(message) {
        if (message.id && this.pending.has(message.id)) {
            const { resolve, reject } = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (message.error) {
                reject(new Error(message.error.message));
            } else {
                resolve(message.result);
            }
            return;
        }
        this.listeners.forEach((listener) => listener(message));
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.nextId++;
        this.input.write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
        return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
    }
}

export function launchChromium(path) {
    const profile = mkdtempSync(join(tmpdir(), "crendox-chromium-"));
    const flags = [
        "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--remote-debugging-pipe",
        `--user-data-dir=${profile}`,
    ];
    // Chromium's sandbox refuses to start as root.
    if (process.getuid && process.getuid() === 0) {
        flags.push("--no-sandbox");
    }
    flags.push("about:blank");
    const browser = spawn(path, flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    let errors = "";
    browser.stderr.on("data", (chunk) => { errors += chunk; });
    return { browser, profile, devTools: new DevTools(browser.stdio[3], browser.stdio[4]), errors: () => errors };
}

export const sleep = (ms) => new Promise((wake) => setTimeout(wake, ms));

export async function until(what, check, timeoutMs = kStepTimeoutMs) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const value = await check();
        if (value) {
            return value;
        }
        if (Date.now() > deadline) {
            throw new Error(`timed out waiting for ${what}`);
        }
        await sleep(50);
    }
}

export class Page {
    constructor(devTools, sessionId) {
        this.devTools = devTools;
        this.sessionId = sessionId;
        this.consoleLines = [];
        devTools.listeners.push((message) => {
            if (message.sessionId === sessionId && message.method === "Runtime.consoleAPICalled") {
                this.consoleLines.push(message.params.args.map((arg) => arg.value).join(" "));
            }
            if (message.sessionId === sessionId && message.method === "Runtime.exceptionThrown") {
                this.consoleLines.push(`exception: ${message.params.exceptionDetails.exception?.description}`);
            }
        });
    }

    send(method, params) { return this.devTools.send(method, params, this.sessionId); }

    async evaluate(expression) {
        const reply = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
        if (reply.exceptionDetails) {
            throw new Error(`${expression}: ${reply.exceptionDetails.exception?.description}`);
        }
        return reply.result.value;
    }

    // Empty while the page is loading.
    screen() { return this.evaluate("window.crendox ? window.crendox.screenText() : ''").catch(() => ""); }

    // The middle of the element that the script names, in the page's pixels.
    centre(element) {
        return this.evaluate(`(() => {
            const box = (${element}).getBoundingClientRect();
            return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        })()`);
    }

    async click(selector) {
        const box = await this.centre(`document.querySelector(${JSON.stringify(selector)})`);
        for (const type of ["mousePressed", "mouseReleased"]) {
            await this.send("Input.dispatchMouseEvent", { type, ...box, button: "left", clickCount: 1 });
        }
    }

    async type(key) {
        const code = /[a-z]/i.test(key) ? `Key${key.toUpperCase()}` : /[0-9]/.test(key) ? `Digit${key}` : "Space";
        const keyCode = key === " " ? 32 : key.toUpperCase().charCodeAt(0);
        const common = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
        await this.send("Input.dispatchKeyEvent", { type: "keyDown", text: key, ...common });
        await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...common });
    }

    // A finger on the on-screen key of that name, lifted after holdMs.
    async tap(name, holdMs = 0) {
        const point = await this.centre(`[...document.querySelectorAll(".keys button")]
            .find((button) => button.textContent === ${JSON.stringify(name)})`);
        await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
        if (holdMs > 0) {
            await sleep(holdMs);
        }
        await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    }

    async screenshot(file) {
        const shot = await this.send("Page.captureScreenshot", { format: "png" });
        writeFileSync(file, Buffer.from(shot.data, "base64"));
    }

    async waitForText(text) {
        return until(`"${text}" on the screen`, async () => (await this.screen()).includes(text));
    }
}

export async function openPage(devTools, url) {
    const targets = await devTools.send("Target.getTargets");
    const target = targets.targetInfos.find((info) => info.type === "page");
    const { sessionId } = await devTools.send("Target.attachToTarget", { targetId: target.targetId, flatten: true });
    const page = new Page(devTools, sessionId);
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Emulation.setDeviceMetricsOverride", { width: 960, height: 760, deviceScaleFactor: 1, mobile: false });
    await page.send("Page.addScriptToEvaluateOnNewDocument", { source: kAsWithAGpu });
    await page.send("Page.navigate", { url });
    return page;
}

// This browser's WebGL rasterises on the processor, where the page draws by script: it is named
// as a GPU's, so that the page draws on it as it does on a phone's GPU.
const kAsWithAGpu = `(() => {
    const getParameter = WebGLRenderingContext.prototype.getParameter;
    WebGLRenderingContext.prototype.getParameter = function (name) {
        return name === 0x9246 ? "a GPU" : getParameter.call(this, name);
    };
})()`;

// Until the page's next frame has been drawn.
const kNextFrame = "new Promise((wake) => requestAnimationFrame(() => requestAnimationFrame(wake)))";

// The cell's 9 x 16 dots on the canvas, read back through the canvas's own pixels (on the GPU
// or drawn by script).
const kCellPixels = `((row, column) => {
    const canvas = window.crendox.screenPixels();
    const across = canvas.width / 720, down = canvas.height / 400;
    const data = canvas.data;
    const dots = [];
    for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < 9; ++x) {
            const at = (((row * 16 + y) * down) * canvas.width + (column * 9 + x) * across) * 4;
            dots.push([data[at], data[at + 1], data[at + 2]].join(","));
        }
    }
    return dots;
})`;

// The P of the menu's title as the console font draws it, green on black, its ninth column blank.
const kGlyphP = [0x00, 0x00, 0xFC, 0x66, 0x66, 0x66, 0x7C, 0x60, 0x60, 0x60, 0x60, 0xF0, 0x00, 0x00, 0x00, 0x00];

function checkMenuCell(dots) {
    const green = "0,170,0";
    const black = "0,0,0";
    for (let y = 0; y < 16; ++y) {
        const shown = dots.slice(y * 9, y * 9 + 9).map((dot) => (dot === green ? "#" : dot === black ? "." : "?"));
        const wanted = [...Array(9).keys()].map((x) => (x < 8 && (kGlyphP[y] >> (7 - x)) & 1 ? "#" : "."));
        if (shown.join("") !== wanted.join("")) {
            throw new Error(`row ${y} of the P of the menu's title shows ${shown.join("")}, not ${wanted.join("")}`);
        }
    }
}

async function playToTheEnd(page, options) {
    await page.waitForText("QUERES SOM?");
    const firstFrameMs = await until("the first frame", () => page.evaluate("window.crendox.firstFrameMs()"));
    const soundBefore = await until("the page to try the sound", async () => {
        const state = await page.evaluate("window.crendox.sound()");
        return state === "starting" || state === "waiting" ? null : state;
    });
    if (soundBefore !== "blocked") {
        throw new Error(`before any key the sound is ${soundBefore}, not blocked as browsers want`);
    }
    await page.type("s");
    const sound = await until("the sound to start", async () => {
        const state = await page.evaluate("window.crendox.sound()");
        return state === "starting" || state === "waiting" ? null : state;
    });
    await page.waitForText("QUERES COR?");
    await page.type("s");
    // The title sequence plays for a few seconds, then waits for this key.
    await page.type(" ");
    await page.waitForText("QUE QUERES?");
    const heardMs = await page.evaluate("window.crendox.soundHeardMs()");
    // The first key let the sound start, so the speaker must be heard.
    if (sound !== "on" || heardMs === 0) {
        throw new Error(`the speaker was not heard: sound ${sound}, ${heardMs} ms of it`);
    }
    const rows = await page.evaluate("window.crendox.screenRows()");
    const titleRow = rows.findIndex((row) => row === " PROBLEMAS DISPONIVEIS:");
    if (titleRow < 0 || !rows.includes("  0 - abandonar")) {
        throw new Error(`the menu is not as expected:\n${rows.join("\n")}`);
    }
    // The menu's silence puts the audio context to sleep; a key's click wakes it and is heard at
    // once, not as late as the context slept, which is how a click lost to the sleep would sound.
    const kAsleepMs = 4000;
    await until("the audio context to sleep", () => page.evaluate("window.crendox.soundAsleep()"));
    await sleep(kAsleepMs);
    const heardAsleep = await page.evaluate("window.crendox.soundHeardMs()");
    await page.type("x");
    await until("the click after the sleep to be heard", () => page.evaluate(
        `!window.crendox.soundAsleep() && window.crendox.soundHeardMs() > ${heardAsleep}`), kAsleepMs / 2);
    await sleep(100);
    checkMenuCell(await page.evaluate(`${kCellPixels}(${titleRow}, 1)`));
    await checkPicture(page, false);
    if (options.screenshot) {
        await page.screenshot(options.screenshot);
    }
    await changeSettings(page, titleRow);
    await page.type("0");
    await until("the end page", () => page.evaluate(
        "window.crendox.ended() && !document.getElementById('ended').hidden && " +
        "document.getElementById('play-again') !== null"));
    await page.click("#play-again");
    await page.waitForText("QUERES SOM?");
    const kept = await page.evaluate(`[...["crt", "mute", "volume", "integer-scale"].map((id) => {
        const control = document.getElementById(id);
        return control.type === "checkbox" ? control.checked : control.value;
    }), [...document.querySelectorAll(".keys")].every((pad) => !pad.hidden)].join(" ")`);
    if (kept !== "true true 40 false true") {
        throw new Error(`the page came back with CRT look, mute, volume, integer scaling and keys shown ${kept}`);
    }
    // The steps that follow reload the page with its settings as a new visitor has them.
    await page.evaluate(`localStorage.removeItem("crendox.settings")`);
    return { firstFrameMs, sound, heardMs };
}

// The canvas's dots, with the cursor's own picture over them and without, against the whole
// picture the program's own code draws afresh with the cursor lit and dark (the frame, or the CRT
// picture at the canvas's rows a line), in nearest dots at the canvas's size: how many differ, and
// by how much at most.
const kUnlikeTheProgram = `((crt) => {
    const canvas = window.crendox.screenPixels();
    const rows = crt ? canvas.crtRows : 0;
    const height = 400 * Math.max(rows, 1);
    let dots = 0;
    let most = 0;
    for (const lit of [false, true]) {
        const address = Module._crendox_web_whole_picture(rows, lit ? 1 : 0);
        const picture = Module.HEAPU8.subarray(address, address + 720 * height * 4);
        const shown = Uint8Array.from(canvas.data);
        const { cursor } = canvas;
        for (let y = 0; lit && y < cursor.height; ++y) {
            shown.set(cursor.data.subarray(y * cursor.width * 4, (y + 1) * cursor.width * 4),
                ((cursor.y + y) * canvas.width + cursor.x) * 4);
        }
        for (let y = 0; y < canvas.height; ++y) {
            const from = Math.floor(y * height / canvas.height) * 720;
            for (let x = 0; x < canvas.width; ++x) {
                const at = (y * canvas.width + x) * 4;
                const wanted = (from + Math.floor(x * 720 / canvas.width)) * 4;
                const off = Math.max(...[0, 1, 2].map((c) => Math.abs(shown[at + c] - picture[wanted + c])));
                dots += off > 0 ? 1 : 0;
                most = Math.max(most, off);
            }
        }
    }
    return { drawnBy: window.crendox.drawnBy(), size: canvas.width + " x " + canvas.height, dots, most };
})`;

// The cursor blinks by one endless animation from the page's time 0, twice the program's half-period
// long, so that it is lit in the first half of each period of the page's clock.
const kCursorBlink = `(() => {
    const halfPeriod = new Int32Array(Module.HEAPU8.buffer, Module._crendox_web_constants(), 8)[6];
    const element = document.getElementById("cursor");
    const animations = element.getAnimations();
    const timing = animations[0].effect.getComputedTiming();
    const lit = Math.floor(document.timeline.currentTime / halfPeriod) % 2 === 0;
    return [animations.length, animations[0].startTime, timing.duration / halfPeriod, timing.iterations,
        getComputedStyle(element).opacity === (lit ? "1" : "0")].join(" ");
})()`;

// The picture and the cursor against the program's, in the look shown, and the cursor's blink.
async function checkPicture(page, crt) {
    const unlike = await page.evaluate(`${kUnlikeTheProgram}(${crt})`);
    const look = crt ? "The CRT look" : "The plain picture";
    console.log(`${look} drawn by ${unlike.drawnBy} on a ${unlike.size} canvas, the cursor lit and dark: ` +
        `${unlike.dots} dots unlike the program's own picture, by at most ${unlike.most} of 255`);
    if (unlike.dots !== 0) {
        throw new Error(`${look} drawn by ${unlike.drawnBy} differs from the program's in ${unlike.dots} dots`);
    }
    for (let turn = 0; turn < 6; ++turn) {
        const blink = await page.evaluate(kCursorBlink);
        if (blink !== "1 0 2 Infinity true") {
            throw new Error(`the cursor's animations, start, period in half-periods, turns and phase: ${blink}`);
        }
        await sleep(97);
    }
}

// The CRT look turned on makes the dots beside the menu title's P glow, and the canvas the
// program's own CRT picture.
async function turnOnTheCrtLook(page, titleRow) {
    await page.click("#crt");
    await until("the CRT look", async () => {
        const dots = await page.evaluate(`${kCellPixels}(${titleRow}, 1)`);
        return dots.some((dot) => dot !== "0,170,0" && dot !== "0,0,0");
    });
    await checkPicture(page, true);
}

// The CRT look; the settings, and the keys shown where a mouse would hide them, are kept for the
// next visit.
async function changeSettings(page, titleRow) {
    await turnOnTheCrtLook(page, titleRow);
    await page.click("#mute");
    await page.evaluate(`(() => {
        const slider = document.getElementById("volume");
        slider.value = 40;
        slider.dispatchEvent(new Event("input"));
    })()`);
    await page.click("#keys-toggle");
}

// Kept settings of the wrong kind, or no JSON at all, in a storage that refuses every write: each
// wrong one starts at its default, each right one is taken, and the page plays on, saying nothing.
const kDefaults = { "integer-scale": false, crt: false, volume: "100", mute: false, keys: false };
const kBadlyKept = [
    { kept: '{"volume":"40","crt":{},"language":3,"mute":true,"keys":true}', shown: { mute: true, keys: true } },
    { kept: '{"volume":40,"crt":true,"mute":"true","integer":1,"keys":null}', shown: { volume: "40", crt: true } },
    { kept: '{"volume":40.5,"integer":true,"crt":[true]}', shown: { "integer-scale": true } },
    { kept: '{"volume":40,"crt":true', shown: {} },
    { kept: '[true,40]', shown: {} },
    { kept: '"crt"', shown: {} },
];
const kShownSettings = `(() => {
    const shown = { keys: [...document.querySelectorAll(".keys")].every((pad) => !pad.hidden) };
    for (const id of ["integer-scale", "crt", "volume", "mute"]) {
        const control = document.getElementById(id);
        shown[id] = control.type === "checkbox" ? control.checked : control.value;
    }
    return shown;
})()`;

async function keptSettingsGoneBad(page, url) {
    for (const { kept, shown } of kBadlyKept) {
        const { identifier } = await page.send("Page.addScriptToEvaluateOnNewDocument", {
            source: `localStorage.setItem("crendox.settings", ${JSON.stringify(kept)});
                Storage.prototype.setItem = () => { throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };`,
        });
        const said = page.consoleLines.length;
        await page.send("Page.navigate", { url });
        await page.waitForText("QUERES SOM?");
        await page.send("Page.removeScriptToEvaluateOnNewDocument", { identifier });
        const expected = JSON.stringify({ ...kDefaults, ...shown }, Object.keys(kDefaults).sort());
        const got = JSON.stringify(await page.evaluate(kShownSettings), Object.keys(kDefaults).sort());
        if (got !== expected) {
            throw new Error(`kept ${kept}, the page started with ${got}, not ${expected}`);
        }
        // A change the storage refuses to keep still holds for the visit (clicked through the DOM:
        // the key bar, shown or not, may still be moving the controls).
        await page.evaluate("document.getElementById('crt').click()");
        await page.type("s");
        await page.waitForText("QUERES COR?");
        await until("the sound to start", async () => await page.evaluate("window.crendox.sound()") === "on");
        const crt = await page.evaluate("document.getElementById('crt').checked");
        const status = await page.evaluate("document.getElementById('sound-state').textContent");
        const ended = await page.evaluate("window.crendox.ended()");
        const stored = await page.evaluate(`localStorage.getItem("crendox.settings")`);
        const lines = page.consoleLines.slice(said);
        if (crt === (shown.crt ?? false) || ended || status !== "Sound on." || lines.length > 0 || stored !== kept) {
            throw new Error(`kept ${kept}, with writes refused, the page showed CRT ${crt}, ended ${ended}, ` +
                `said "${status}", logged "${lines.join("; ")}" and left ${stored} stored`);
        }
    }
    await page.evaluate(`localStorage.removeItem("crendox.settings")`);
    await page.send("Page.navigate", { url });
    await page.waitForText("QUERES SOM?");
}

// Where the browser has no WebGL the script draws the screen, the CRT look in the program's own
// code, and shows the same dots.
async function drawnWithoutWebGl(page, url) {
    const { identifier } = await page.send("Page.addScriptToEvaluateOnNewDocument", {
        source: `(() => {
            const getContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return kind === "webgl" ? null : getContext.call(this, kind, ...rest);
            };
        })()`,
    });
    await page.send("Page.navigate", { url });
    await page.waitForText("QUERES SOM?");
    for (const [key, next] of [["n", "QUERES COR?"], ["s", null], [" ", "QUE QUERES?"]]) {
        await page.type(key);
        if (next) {
            await page.waitForText(next);
        }
    }
    const drawnBy = await page.evaluate("window.crendox.drawnBy()");
    if (drawnBy !== "2d") {
        throw new Error(`without WebGL the screen is drawn by ${drawnBy}`);
    }
    const titleRow = (await page.evaluate("window.crendox.screenRows()")).indexOf(" PROBLEMAS DISPONIVEIS:");
    // The screen is drawn at the frame after it changed.
    await page.evaluate(kNextFrame);
    checkMenuCell(await page.evaluate(`${kCellPixels}(${titleRow}, 1)`));
    await checkPicture(page, false);
    await turnOnTheCrtLook(page, titleRow);
    await page.send("Page.removeScriptToEvaluateOnNewDocument", { identifier });
    await page.evaluate(`localStorage.removeItem("crendox.settings")`);
}

// The demo answers the sound question by itself; a key hands the page over, afresh and without
// the demo, so the question waits for the person's answer.
async function demoHandsOver(page, url) {
    await page.send("Page.navigate", { url: `${url}?demo` });
    await page.waitForText("QUERES COR?");
    await page.type("n");
    await until("the page afresh without the demo", async () => {
        const search = await page.evaluate("location.search").catch(() => null);
        const screen = await page.screen();
        return search === "" && screen.includes("QUERES SOM?") && !screen.includes("QUERES COR?");
    });
    await sleep(2000);
    if ((await page.screen()).includes("QUERES COR?")) {
        throw new Error("the demo went on after the key that should have ended it");
    }
}

// The page's visible language choice, as a player changes it.
async function chooseLanguage(page, language) {
    await page.evaluate(`(() => {
        const choice = document.getElementById("language");
        choice.value = "${language}";
        choice.dispatchEvent(new Event("change"));
    })()`);
}

async function keptLanguage(page) {
    return page.evaluate(`JSON.parse(localStorage.getItem("crendox.settings") ?? "{}").language ?? null`);
}

// ?lang=en speaks English for its visit and keeps nothing; the visible choice starts the program
// again in the language chosen, at the address without ?lang=, and keeps it for the next visit;
// ?demo&lang=en plays the demo in English, whose yes answer (Y, not S) moves it on by itself.
async function playInEnglish(page, url) {
    await page.send("Page.navigate", { url: `${url}?lang=en` });
    await page.waitForText("WANT SOUND?");
    const shown = await page.evaluate(`[document.getElementById("language").value,
        document.getElementById("yes-key").textContent, document.getElementById("no-key").textContent]`);
    const kept = await keptLanguage(page);
    if (shown.join() !== "en,Y,N" || kept !== null) {
        throw new Error(`at ?lang=en the choice and answer keys read ${shown.join()}, and ${kept} was kept`);
    }
    await page.type("y");
    await page.waitForText("WANT COLOUR?");
    for (const [language, question] of [["pt", "QUERES SOM?"], ["en", "WANT SOUND?"]]) {
        await chooseLanguage(page, language);
        await until(`the page afresh in ${language}`, async () => {
            const search = await page.evaluate("location.search").catch(() => null);
            return search === "" && (await page.screen()).includes(question);
        });
        if (await keptLanguage(page) !== language) {
            throw new Error(`the choice of ${language} was not kept`);
        }
    }
    await page.send("Page.reload");
    await page.waitForText("WANT SOUND?");

    await page.evaluate(`localStorage.removeItem("crendox.settings")`);
    await page.send("Page.navigate", { url: `${url}?demo&lang=en` });
    await page.waitForText("WANT COLOUR?");
    await page.waitForText("THINKING IS OUR PROFESSION");
    await page.send("Page.navigate", { url });
    await page.waitForText("QUERES SOM?");
}

// The browser can install the page as an app; with the network cut, a reload brings the opening
// page from the files the page's worker stored.
async function playOffline(page, server) {
    await until("the page's files to be stored", () => page.evaluate(
        "navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null)"));
    const manifest = await page.send("Page.getAppManifest");
    const { installabilityErrors } = await page.send("Page.getInstallabilityErrors");
    const faults = [...manifest.errors.map((error) => error.message), ...installabilityErrors.map((error) => error.errorId)];
    if (faults.length > 0) {
        throw new Error(`the browser cannot install the page: ${faults.join("; ")}`);
    }
    await page.type("s");
    await page.waitForText("QUERES COR?");
    await page.send("Network.enable");
    const cut = { latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
    await page.send("Network.emulateNetworkConditions", { offline: true, ...cut });
    const asked = server.asked.length;
    await page.send("Page.reload");
    await page.waitForText("QUERES SOM?");
    await page.send("Network.emulateNetworkConditions", { offline: false, ...cut });
    // The browser itself still looks for a new worker, outside the page's network.
    const fetched = server.asked.slice(asked).filter((path) => path !== "/sw.js");
    if (fetched.length > 0) {
        throw new Error(`offline, the page still asked the server for ${fetched.join(", ")}`);
    }
}

const kKeyNames = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "S", "N",
    "UP", "LEFT", "DOWN", "RIGHT", "SPACE", "ESC", "ENTER"];
const kScreenName = "The program's 80 by 25 text screen";
const kPortrait = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true,
    screenOrientation: { type: "portraitPrimary", angle: 0 } };
const kLandscape = { width: 844, height: 390, deviceScaleFactor: 2, mobile: true,
    screenOrientation: { type: "landscapePrimary", angle: 90 } };

// What a screen reader is given: the page's accessibility tree, each node's role and name.
async function accessibleNodes(page) {
    const { nodes } = await page.send("Accessibility.getFullAXTree");
    return nodes.filter((node) => !node.ignored)
        .map((node) => ({ role: node.role?.value ?? "", name: String(node.name?.value ?? "") }));
}

async function readerHears(page, text) {
    return (await accessibleNodes(page)).some((node) => node.role === "StaticText" && node.name.includes(text));
}

// Every key a button named for its key, the screen an image with its name; each key beside or
// under the screen, never over it, on the page and big enough for a fingertip; none scrolls,
// zooms or selects when held.
async function checkKeyBar(page, orientation) {
    const nodes = await accessibleNodes(page);
    const buttons = nodes.filter((node) => node.role === "button").map((node) => node.name);
    const missing = kKeyNames.filter((name) => !buttons.includes(name));
    if (missing.length > 0) {
        throw new Error(`no button named ${missing.join(", ")} among ${buttons.join(", ")}`);
    }
    if (!nodes.some((node) => node.role === "image" && node.name === kScreenName)) {
        throw new Error(`the screen is not an image named "${kScreenName}"`);
    }
    // Laid out again for the new size: the page's resize event comes before the next frame.
    await page.evaluate(kNextFrame);
    const faults = await page.evaluate(`(() => {
        const screen = document.getElementById("screen").getBoundingClientRect();
        const faults = [];
        if (screen.left < 0 || screen.top < 0 || screen.right > innerWidth || screen.bottom > innerHeight) {
            faults.push("the screen is not all on the page");
        }
        for (const button of document.querySelectorAll(".keys button")) {
            const box = button.getBoundingClientRect();
            const name = button.textContent;
            if (box.right > screen.left && box.left < screen.right && box.bottom > screen.top && box.top < screen.bottom) {
                faults.push(name + " covers the screen");
            }
            if (box.left < 0 || box.top < 0 || box.right > innerWidth || box.bottom > innerHeight) {
                faults.push(name + " is off the page");
            }
            if (box.width < 44 || box.height < 44) {
                faults.push(name + " is " + box.width + " x " + box.height + ", too small for a finger");
            }
            if (getComputedStyle(button.parentElement).touchAction !== "none" || getComputedStyle(button).userSelect !== "none") {
                faults.push(name + " lets a held finger scroll, zoom or select");
            }
        }
        const hint = getComputedStyle(document.getElementById("turn-hint")).display !== "none";
        if (hint !== (innerHeight > innerWidth)) {
            faults.push("the hint to turn the phone is " + (hint ? "shown" : "missing"));
        }
        return faults;
    })()`);
    if (faults.length > 0) {
        throw new Error(`in ${orientation}: ${faults.join("; ")}`);
    }
}

// As a phone, with a finger on the on-screen keys alone: the opening questions, the title,
// Conflito solved and back at the menu, while a screen reader follows; then a held arrow in
// Transporte, and a key pressed as a screen reader presses it.
async function playOnAPhone(page, url, options) {
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    await page.send("Emulation.setDeviceMetricsOverride", kPortrait);
    await page.send("Page.navigate", { url });
    await page.waitForText("QUERES SOM?");
    await until("the reader to hear the opening question", () => readerHears(page, "QUERES SOM?"));
    await page.send("Emulation.setDeviceMetricsOverride", kLandscape);
    await checkKeyBar(page, "landscape");
    await page.send("Emulation.setDeviceMetricsOverride", kPortrait);
    await checkKeyBar(page, "portrait");

    await page.tap("S");
    const sound = await until("the sound to start", async () => {
        const state = await page.evaluate("window.crendox.sound()");
        return state === "starting" || state === "blocked" ? null : state;
    });
    if (sound !== "on") {
        throw new Error(`a tap did not let the sound start: it is ${sound}`);
    }
    await page.waitForText("QUERES COR?");
    await page.tap("S");
    // The title sequence animates without a key wait, so the reader's copy stays as it was.
    await until("the title sequence", async () => !(await page.screen()).includes("QUERES COR?"));
    if (!(await page.evaluate("document.getElementById('screen-text').textContent")).includes("QUERES COR?")) {
        throw new Error("the reader's copy of the screen changed before the program waited for a key");
    }
    await page.tap("SPACE");
    await page.waitForText("QUE QUERES?");
    await until("the reader to hear the menu", () => readerHears(page, "3 - Conflito"));

    await page.tap("3");
    await page.waitForText("PRIME UMA TECLA");
    await page.tap("SPACE");
    for (const animal of "313131") {
        await page.tap(animal);
    }
    await page.waitForText("PASSARO-CAO-PASSARO-CAO-PASSARO-CAO-");
    if (options.phoneScreenshot) {
        await sleep(300);
        await page.screenshot(options.phoneScreenshot);
    }
    for (const animal of "424242") {
        await page.tap(animal);
    }
    await page.waitForText("PARABENS! CONSEGUISTE!");
    await page.tap("SPACE");
    await page.waitForText("QUE QUERES?");
    await until("the reader to hear the menu without Conflito", async () =>
        await readerHears(page, "QUE QUERES?") && !(await readerHears(page, "3 - Conflito")));
    const news = await page.evaluate("document.getElementById('screen-news').textContent");
    if (!news.includes("QUE QUERES?") || news.includes("Conflito")) {
        throw new Error(`the reader was told "${news}" at the menu`);
    }

    // One tap moves the piece once; held, the arrow repeats until the piece is at the top.
    await page.tap("5");
    await page.tap("SPACE");
    for (const name of ["RIGHT", "RIGHT", "UP", "SPACE"]) {
        await page.tap(name);
    }
    await page.tap("UP", 1500);
    await page.waitForText("movimento  actual : 2");
    if (await page.evaluate("getSelection().toString()") !== "") {
        throw new Error("holding a key selected text");
    }
    await page.evaluate(`[...document.querySelectorAll(".keys button")].find((key) => key.textContent === "ESC").click()`);
    // ESC starts the problem again, from its first page.
    await page.waitForText("Transporta o quadrado grande");
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    const server = await serve(options.site);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const { browser, profile, devTools, errors } = launchChromium(options.chromium);
    const watchdog = setTimeout(() => {
        console.error(`the browser test took longer than ${kTestTimeoutMs / 1000} s`);
        browser.kill("SIGKILL");
        process.exit(1);
    }, kTestTimeoutMs);
    let page = null;
    let failed = false;
    try {
        page = await openPage(devTools, url);
        const { firstFrameMs, sound, heardMs } = await playToTheEnd(page, options);
        console.log(`load to first frame: ${firstFrameMs.toFixed(0)} ms; sound ${sound}, ${heardMs.toFixed(0)} ms heard`);
        console.log("the page played from its first question to its end page and again");
        await keptSettingsGoneBad(page, url);
        console.log("kept settings of the wrong kind started at their defaults, and refused writes went unseen");
        await playOffline(page, server);
        console.log("the page can be installed, and with the network cut a reload brought it from the stored files");
        await demoHandsOver(page, url);
        console.log("the demo played by itself and handed the page over at a key");
        await drawnWithoutWebGl(page, url);
        console.log("without WebGL the script drew the same screen and CRT look");
        await playInEnglish(page, url);
        console.log("the page spoke English at ?lang=en and as chosen and kept, and played the demo in it");
        await playOnAPhone(page, url, options);
        console.log("as a phone, taps alone solved Conflito, with the screen reader's text kept up to date");
    } catch (error) {
        failed = true;
        console.error(`FAILED: ${error.message}`);
        if (page) {
            console.error(`screen:\n${await page.screen().catch(() => "(unreadable)")}`);
            console.error(`page console:\n${page.consoleLines.join("\n")}`);
        }
        console.error(`chromium:\n${errors().slice(-2000)}`);
    } finally {
        clearTimeout(watchdog);
        const exited = new Promise((done) => browser.once("exit", done));
        await Promise.race([devTools.send("Browser.close"), exited]).catch(() => {});
        await Promise.race([exited, new Promise((done) => setTimeout(done, 5000))]);
        browser.kill("SIGKILL");
        server.close();
        rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    }
    process.exit(failed ? 1 : 0);
}

// Run, not imported (the page's benchmark uses the helpers above).
if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    main();
}

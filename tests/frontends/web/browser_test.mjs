// Plays the web page in headless Chromium over the DevTools protocol: answers the opening
// questions, reaches the menu (its text through the page's read-only hook, one cell's pixels
// on the canvas), turns the CRT look and the mute on and the volume down, leaves with '0',
// expects the end page and plays again from it, with those settings kept.
//
// node browser_test.mjs SITE_DIR [--chromium PATH] [--screenshot FILE.png]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";

const kTestTimeoutMs = 90_000;
const kStepTimeoutMs = 30_000;

function parseArguments(argv) {
    const options = { site: null, chromium: "/usr/bin/chromium", screenshot: null };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === "--chromium") {
            options.chromium = argv[++i];
        } else if (argv[i] === "--screenshot") {
            options.screenshot = argv[++i];
        } else {
            options.site = argv[i];
        }
    }
    if (!options.site) {
        throw new Error("usage: browser_test.mjs SITE_DIR [--chromium PATH] [--screenshot FILE]");
    }
    return options;
}

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

// The built site on a port of the loopback interface, as `make serve-web` would serve it.
function serve(site) {
    const server = createServer((request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, "http://localhost").pathname));
        const file = join(site, path.endsWith("/") ? `${path}index.html` : path);
        try {
            const body = readFileSync(file);
            response.writeHead(200, { "Content-Type": kTypes[extname(file)] ?? "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The DevTools protocol over the pipe Chromium opens on its descriptors 3 and 4.
class DevTools {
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

function launchChromium(path) {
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

async function until(what, check, timeoutMs = kStepTimeoutMs) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const value = await check();
        if (value) {
            return value;
        }
        if (Date.now() > deadline) {
            throw new Error(`timed out waiting for ${what}`);
        }
        await new Promise((wake) => setTimeout(wake, 50));
    }
}

class Page {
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

    async click(selector) {
        const box = await this.evaluate(`(() => {
            const box = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
            return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        })()`);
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

    async waitForText(text) {
        return until(`"${text}" on the screen`, async () => (await this.screen()).includes(text));
    }
}

async function openPage(devTools, url) {
    const targets = await devTools.send("Target.getTargets");
    const target = targets.targetInfos.find((info) => info.type === "page");
    const { sessionId } = await devTools.send("Target.attachToTarget", { targetId: target.targetId, flatten: true });
    const page = new Page(devTools, sessionId);
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Emulation.setDeviceMetricsOverride", { width: 960, height: 760, deviceScaleFactor: 1, mobile: false });
    await page.send("Page.navigate", { url });
    return page;
}

// The cell's 9 x 16 dots on the canvas, read back through the canvas's own pixels.
const kCellPixels = `((row, column) => {
    const canvas = document.getElementById("screen");
    const across = canvas.width / 720, down = canvas.height / 400;
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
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
    await new Promise((wake) => setTimeout(wake, 100));
    checkMenuCell(await page.evaluate(`${kCellPixels}(${titleRow}, 1)`));
    if (options.screenshot) {
        const shot = await page.send("Page.captureScreenshot", { format: "png" });
        writeFileSync(options.screenshot, Buffer.from(shot.data, "base64"));
    }
    await changeSettings(page, titleRow);
    await page.type("0");
    await until("the end page", () => page.evaluate(
        "window.crendox.ended() && !document.getElementById('ended').hidden && " +
        "document.getElementById('play-again') !== null"));
    await page.click("#play-again");
    await page.waitForText("QUERES SOM?");
    const kept = await page.evaluate(`["crt", "mute", "volume", "integer-scale"].map((id) => {
        const control = document.getElementById(id);
        return control.type === "checkbox" ? control.checked : control.value;
    }).join(" ")`);
    if (kept !== "true true 40 false") {
        throw new Error(`the page came back with CRT look, mute, volume and integer scaling ${kept}`);
    }
    return { firstFrameMs, sound, heardMs };
}

// The CRT look makes the dots beside the P's glow; the settings are kept for the next visit.
async function changeSettings(page, titleRow) {
    await page.click("#crt");
    await until("the CRT look", async () => {
        const dots = await page.evaluate(`${kCellPixels}(${titleRow}, 1)`);
        return dots.some((dot) => dot !== "0,170,0" && dot !== "0,0,0");
    });
    await page.click("#mute");
    await page.evaluate(`(() => {
        const slider = document.getElementById("volume");
        slider.value = 40;
        slider.dispatchEvent(new Event("input"));
    })()`);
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

main();

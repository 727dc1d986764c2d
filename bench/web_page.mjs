// The web page's figures in headless Chromium: what a first visit transfers, load to first frame
// (as the browser test's desktop window and as a phone with a four times slower processor), and
// the main thread's time while the title sequence animates and while Conflito is solved, and as a
// phone while the title sequence animates and at the menu at rest, with the CRT look off and on. Given two builds of the
// site (say, before and after a change), their visits take turns.
//
// node bench/web_page.mjs SITE_DIR... [--chromium PATH] [--runs N]
import { rmSync } from "node:fs";

import { launchChromium, Page, serve, sleep, until } from "../tests/frontends/web/browser_test.mjs";

const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const kDesktop = { width: 960, height: 760, deviceScaleFactor: 1, mobile: false };
const kQuietMs = 1500;
// Conflito from the menu back to it, as the tests play it.
const kConflito = [..."3 313131424242 "];

function parseArguments(argv) {
    const options = { sites: [], chromium: "/usr/bin/chromium", runs: 15 };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === "--chromium") {
            options.chromium = argv[++i];
        } else if (argv[i] === "--runs") {
            options.runs = Number(argv[++i]);
        } else {
            options.sites.push(argv[i]);
        }
    }
    if (options.sites.length === 0 || !(options.runs > 0)) {
        throw new Error("usage: web_page.mjs SITE_DIR... [--chromium PATH] [--runs N]");
    }
    return options;
}

// A fresh browser context each time: no cache, no stored files, no service worker of a visit before.
async function freshPage(devTools, device, slowdown) {
    const { browserContextId } = await devTools.send("Target.createBrowserContext");
    const { targetId } = await devTools.send("Target.createTarget", { url: "about:blank", browserContextId });
    const { sessionId } = await devTools.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(devTools, sessionId);
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Performance.enable");
    await page.send("Emulation.setDeviceMetricsOverride", device);
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: device.mobile });
    await page.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    page.close = () => devTools.send("Target.disposeBrowserContext", { browserContextId });
    return page;
}

// Until the server has sent nothing for a while: the page and its worker have all they fetch.
async function quiet(server) {
    let last = -1;
    while (server.sentBytes !== last) {
        last = server.sentBytes;
        await sleep(kQuietMs);
    }
    return last;
}

async function load(devTools, server, url, device, slowdown) {
    server.sentBytes = 0;
    const page = await freshPage(devTools, device, slowdown);
    await page.send("Page.navigate", { url });
    const firstFrameMs = await until("the first frame", () =>
        page.evaluate("window.crendox ? window.crendox.firstFrameMs() : null").catch(() => null));
    const bytes = await quiet(server);
    return { page, firstFrameMs, bytes };
}

// The events of a DevTools trace of `categories` over `ms`, and the seconds it lasted.
async function trace(page, categories, ms) {
    const events = [];
    const complete = new Promise((resolve) => page.devTools.listeners.push((message) => {
        if (message.sessionId === page.sessionId && message.method === "Tracing.dataCollected") {
            events.push(...message.params.value);
        } else if (message.sessionId === page.sessionId && message.method === "Tracing.tracingComplete") {
            resolve();
        }
    }));
    await page.send("Tracing.start", { categories, transferMode: "ReportEvents" });
    const started = performance.now();
    await sleep(ms);
    await page.send("Tracing.end");
    const seconds = (performance.now() - started) / 1000;
    await complete;
    return { events, seconds };
}

// The page's rendering while it animates: per animation frame, the draw's script, the style and
// layout, and the paint, in ms.
async function traceFrames(page, ms) {
    const { events } = await trace(page, "devtools.timeline", ms);
    const frames = events.filter((event) => event.name === "FireAnimationFrame").length;
    const perFrame = (names) => events.filter((event) => names.includes(event.name) && event.dur)
        .reduce((sum, event) => sum + event.dur, 0) / 1000 / frames;
    return {
        frames,
        scriptMs: perFrame(["FireAnimationFrame"]),
        layoutMs: perFrame(["UpdateLayoutTree", "Layout"]),
        paintMs: perFrame(["PrePaint", "Paint", "Layerize"]),
    };
}

// The page's main thread over `ms`: the ms a second its tasks ran, the thread found as the
// renderer's main thread that ran the page's script.
async function mainThreadMsPerSecond(page, ms) {
    const { events, seconds } = await trace(page, "toplevel,devtools.timeline", ms);
    const thread = (event) => `${event.pid}:${event.tid}`;
    const mains = new Set(events.filter((event) => event.ph === "M" && event.name === "thread_name" &&
        event.args.name === "CrRendererMain").map(thread));
    const ofPage = new Set(events.filter((event) => mains.has(thread(event)) &&
        ["FireAnimationFrame", "TimerFire", "FunctionCall"].includes(event.name)).map(thread));
    const tasks = events.filter((event) => ofPage.has(thread(event)) && event.ph === "X" && event.dur &&
        event.cat.split(",").includes("toplevel")).sort((a, b) => a.ts - b.ts);
    // Top-level tasks do not nest, but a task may be reported twice under two names.
    let busyUs = 0;
    let reachedUs = -Infinity;
    for (const task of tasks) {
        const from = Math.max(task.ts, reachedUs);
        busyUs += Math.max(0, task.ts + task.dur - from);
        reachedUs = Math.max(reachedUs, task.ts + task.dur);
    }
    return busyUs / 1000 / seconds;
}

async function layoutMs(page) {
    const { metrics } = await page.send("Performance.getMetrics");
    const value = (name) => metrics.find((metric) => metric.name === name).value;
    return (value("LayoutDuration") + value("RecalcStyleDuration")) * 1000;
}

// A frame of the title sequence, and a key of a solved Conflito: what the screen reader's copy
// takes at each key wait (where the page has one), and the style and layout it brings.
async function playCosts(page, showKeys) {
    await page.waitForText("QUERES SOM?");
    if (showKeys) {
        await page.click("#keys-toggle");
    }
    await toTheTitle(page);
    const frame = await traceFrames(page, 3000);
    await page.type(" ");
    await page.waitForText("QUE QUERES?");
    const readerCost = "window.crendox.readerCost ? window.crendox.readerCost() : { updates: 0, ms: 0 }";
    const [readerBefore, layoutBefore] = [await page.evaluate(readerCost), await layoutMs(page)];
    for (const key of kConflito) {
        await page.type(key);
        await sleep(150);
    }
    await page.waitForText("QUE QUERES?");
    const readerAfter = await page.evaluate(readerCost);
    return {
        frame,
        key: {
            readerMs: (readerAfter.ms - readerBefore.ms) / Math.max(1, readerAfter.updates - readerBefore.updates),
            layoutMs: (await layoutMs(page) - layoutBefore) / kConflito.length,
        },
    };
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// Each site's visits take turns, so that what else the machine does weighs on them all alike.
async function measureLoads(devTools, sites, runs) {
    const rows = [];
    for (const [name, device, slowdown] of [["desktop", kDesktop, 1], ["phone, 4x slower", kPhone, 4]]) {
        const frames = sites.map(() => []);
        for (let run = 0; run < runs; ++run) {
            for (const [index, site] of sites.entries()) {
                const { page, firstFrameMs, bytes } = await load(devTools, site.server, site.url, device, slowdown);
                frames[index].push(firstFrameMs);
                if (run === 0) {
                    rows.push(`${site.name}: first visit (${name}): ${bytes} bytes sent by the server`);
                }
                await page.close();
            }
        }
        for (const [index, site] of sites.entries()) {
            const times = frames[index];
            rows.push(`${site.name}: load to first frame (${name}): median ${median(times).toFixed(0)} ms ` +
                `of ${runs}, from ${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)} ms`);
        }
    }
    return rows;
}

async function measurePlay(devTools, site, showKeys) {
    const { page } = await load(devTools, site.server, site.url, kDesktop, 1);
    if (showKeys && !(await page.evaluate("document.getElementById('keys-toggle') !== null"))) {
        await page.close();
        return [];
    }
    const costs = [];
    for (let run = 0; run < 3; ++run) {
        if (run > 0) {
            await page.send("Page.reload");
        }
        costs.push(await playCosts(page, showKeys));
    }
    await page.close();
    const keys = showKeys ? "keys shown" : "keys hidden";
    const of = (what, field, digits = 3) => median(costs.map((cost) => cost[what][field])).toFixed(digits);
    return [
        `${site.name}: a frame of the title sequence (desktop, ${keys}): script ${of("frame", "scriptMs")} ms, ` +
            `style and layout ${of("frame", "layoutMs")} ms, paint ${of("frame", "paintMs")} ms ` +
            `(${of("frame", "frames", 0)} frames traced)`,
        `${site.name}: a key of Conflito (desktop, ${keys}): the reader's copy ${of("key", "readerMs")} ms, ` +
            `style and layout ${of("key", "layoutMs")} ms`,
    ];
}

async function toTheTitle(page) {
    await page.waitForText("QUERES SOM?");
    await page.type("s");
    await page.waitForText("QUERES COR?");
    await page.type("s");
    await sleep(300);
}

// The CRT look on a phone, where the screen is tall enough for its scan lines at three rows a line:
// a frame of the title sequence, the main thread's time a second in it and at the menu at rest
// (once the sound's silence has put the audio context to sleep), with the CRT look off and on.
async function measureCrt(devTools, site) {
    const rows = [];
    const busy = {};
    for (const crt of [false, true]) {
        const costs = [];
        const title = [];
        const menu = [];
        let drawnBy = "";
        for (let run = 0; run < 3; ++run) {
            const { page } = await load(devTools, site.server, site.url, kPhone, 4);
            // A build without the CRT look is measured with it off only.
            if (!crt || await page.evaluate("document.getElementById('crt') !== null")) {
                if (crt) {
                    await page.evaluate("document.getElementById('crt').click()");
                }
                drawnBy = await page.evaluate("window.crendox.drawnBy ? window.crendox.drawnBy() : '2d'");
                costs.push(await playCosts(page, false));
                await page.send("Page.reload");
                await toTheTitle(page);
                title.push(await mainThreadMsPerSecond(page, 3000));
                await page.type(" ");
                await page.waitForText("QUE QUERES?");
                await until("the audio context to sleep", () =>
                    page.evaluate("window.crendox.soundAsleep() || window.crendox.sound() !== 'on'"));
                await sleep(500);
                menu.push(await mainThreadMsPerSecond(page, 5000));
            }
            await page.close();
        }
        if (costs.length > 0) {
            const look = `CRT look ${crt ? "on" : "off"}, drawn by ${drawnBy}`;
            const of = (field) => median(costs.map((cost) => cost.frame[field])).toFixed(3);
            rows.push(`${site.name}: a frame of the title sequence (phone, 4x slower, ${look}): ` +
                `script ${of("scriptMs")} ms, style and layout ${of("layoutMs")} ms, paint ${of("paintMs")} ms`);
            busy[crt] = median(title);
            rows.push(`${site.name}: main thread in the title sequence (phone, 4x slower, ${look}): ` +
                `${median(title).toFixed(1)} ms a second (median of ${title.length})`);
            rows.push(`${site.name}: main thread at the menu at rest (phone, 4x slower, ${look}): ` +
                `${median(menu).toFixed(2)} ms a second (median of ${menu.length}; goal at most 5)`);
        }
    }
    if (busy[false] !== undefined && busy[true] !== undefined) {
        const more = 100 * (busy[true] / busy[false] - 1);
        rows.push(`${site.name}: the CRT look's main-thread time in the title sequence against the plain ` +
            `picture's: ${more >= 0 ? "+" : ""}${more.toFixed(1)} % (goal at most +10 %)`);
    }
    return rows;
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    const sites = await Promise.all(options.sites.map(async (name) => {
        const server = await serve(name);
        return { name, server, url: `http://127.0.0.1:${server.address().port}/` };
    }));
    const { browser, profile, devTools } = launchChromium(options.chromium);
    try {
        const rows = await measureLoads(devTools, sites, options.runs);
        for (const site of sites) {
            for (const showKeys of [false, true]) {
                rows.push(...await measurePlay(devTools, site, showKeys));
            }
            rows.push(...await measureCrt(devTools, site));
        }
        console.log(rows.join("\n"));
    } finally {
        const exited = new Promise((done) => browser.once("exit", done));
        await Promise.race([devTools.send("Browser.close"), exited]).catch(() => {});
        await Promise.race([exited, sleep(5000)]);
        browser.kill("SIGKILL");
        sites.forEach((site) => site.server.close());
        rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    }
}

main();

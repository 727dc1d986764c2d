// The web page's figures in headless Chromium: what a first visit transfers, load to first frame
// (as the browser test's desktop window and as a phone with a four times slower processor), and
// the main thread's time while the title sequence animates and while Conflito is solved, and as a
// phone while the title sequence animates with the CRT look off and on.
//
// node bench/web_page.mjs SITE_DIR [--chromium PATH] [--runs N]
import { launchChromium, Page, serve, until } from "../tests/frontends/web/browser_test.mjs";

const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const kDesktop = { width: 960, height: 760, deviceScaleFactor: 1, mobile: false };
const kQuietMs = 1500;
// Conflito from the menu back to it, as the tests play it.
const kConflito = [..."3 313131424242 "];

function parseArguments(argv) {
    const options = { site: null, chromium: "/usr/bin/chromium", runs: 15 };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === "--chromium") {
            options.chromium = argv[++i];
        } else if (argv[i] === "--runs") {
            options.runs = Number(argv[++i]);
        } else {
            options.site = argv[i];
        }
    }
    if (!options.site || !(options.runs > 0)) {
        throw new Error("usage: web_page.mjs SITE_DIR [--chromium PATH] [--runs N]");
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
        await new Promise((wake) => setTimeout(wake, kQuietMs));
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

async function mainThreadMs(page) {
    const { metrics } = await page.send("Performance.getMetrics");
    return metrics.find((metric) => metric.name === "TaskDuration").value * 1000;
}

// The main thread's time per second of the title sequence, and per key of a solved Conflito.
async function playCosts(page, showKeys) {
    if (showKeys) {
        await page.click("#keys-toggle");
    }
    await page.waitForText("QUERES SOM?");
    await page.type("s");
    await page.waitForText("QUERES COR?");
    await page.type("s");
    const titleStart = await mainThreadMs(page);
    const started = Date.now();
    await new Promise((wake) => setTimeout(wake, 4000));
    const titleMsPerSecond = (await mainThreadMs(page) - titleStart) / ((Date.now() - started) / 1000);
    await page.type(" ");
    await page.waitForText("QUE QUERES?");
    const keysStart = await mainThreadMs(page);
    for (const key of kConflito) {
        await page.type(key);
        await new Promise((wake) => setTimeout(wake, 150));
    }
    await page.waitForText("QUE QUERES?");
    const perKeyMs = (await mainThreadMs(page) - keysStart) / kConflito.length;
    return { titleMsPerSecond, perKeyMs };
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

async function measure(devTools, server, url, runs) {
    const rows = [];
    for (const [name, device, slowdown] of [["desktop", kDesktop, 1], ["phone, 4x slower", kPhone, 4]]) {
        const frames = [];
        for (let run = 0; run < runs; ++run) {
            const { page, firstFrameMs, bytes } = await load(devTools, server, url, device, slowdown);
            frames.push(firstFrameMs);
            if (run === 0) {
                rows.push(`first visit (${name}): ${bytes} bytes sent by the server`);
            }
            await page.close();
        }
        rows.push(`load to first frame (${name}): median ${median(frames).toFixed(0)} ms of ${runs}, ` +
            `from ${Math.min(...frames).toFixed(0)} to ${Math.max(...frames).toFixed(0)} ms`);
    }
    for (const showKeys of [false, true]) {
        const { page } = await load(devTools, server, url, kDesktop, 1);
        const hasKeys = await page.evaluate("document.getElementById('keys-toggle') !== null");
        if (showKeys && !hasKeys) {
            await page.close();
            continue;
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
        rows.push(`main thread, title sequence (desktop, ${keys}): ` +
            `median ${median(costs.map((cost) => cost.titleMsPerSecond)).toFixed(1)} ms a second`);
        rows.push(`main thread, Conflito solved (desktop, ${keys}): ` +
            `median ${median(costs.map((cost) => cost.perKeyMs)).toFixed(2)} ms a key`);
    }
    // The CRT look on a phone, where the screen is tall enough for its scan lines at three rows a line.
    for (const crt of [false, true]) {
        const costs = [];
        for (let run = 0; run < 3; ++run) {
            const { page } = await load(devTools, server, url, kPhone, 4);
            if (crt) {
                await page.evaluate("document.getElementById('crt').click()");
            }
            costs.push(await playCosts(page, false));
            await page.close();
        }
        rows.push(`main thread, title sequence (phone, 4x slower, CRT look ${crt ? "on" : "off"}): ` +
            `median ${median(costs.map((cost) => cost.titleMsPerSecond)).toFixed(1)} ms a second`);
    }
    return rows;
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    const server = await serve(options.site);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const { browser, profile, devTools } = launchChromium(options.chromium);
    try {
        for (const row of await measure(devTools, server, url, options.runs)) {
            console.log(row);
        }
    } finally {
        await devTools.send("Browser.close").catch(() => {});
        browser.kill("SIGKILL");
        server.close();
        const { rmSync } = await import("node:fs");
        rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    }
}

main();

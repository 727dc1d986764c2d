// The page around the program: it draws the screen the program renders, hands it the keys,
// plays its speaker, and shows the end of the program. The program calls `crendoxPage`.
"use strict";

const crendoxPage = (() => {
    const kFrameWidth = 720;
    const kFrameHeight = 400;
    // A PC monitor showed the 720 x 400 text mode at 4:3.
    const kAspectHeight = kFrameWidth * 3 / 4;
    const kBlinkHalfPeriodMs = 267;

    const canvas = document.getElementById("screen");
    const frameArea = document.getElementById("frame");
    const integerBox = document.getElementById("integer-scale");
    const crtBox = document.getElementById("crt");
    const volumeSlider = document.getElementById("volume");
    const muteBox = document.getElementById("mute");
    const context = canvas.getContext("2d");
    const frame = document.createElement("canvas");
    frame.width = kFrameWidth;
    frame.height = kFrameHeight;
    const frameContext = frame.getContext("2d");

    let keyWaiter = null;
    let drawPending = false;
    let changed = true;
    let lastLit = null;
    let firstFrameMs = null;
    let ended = false;
    let lastScreen = "";
    // Rows of the picture each of the frame's rows takes with the CRT look: its scan lines need
    // twice the frame's height on the screen, and follow the sharp copy's rows.
    let crtRows = 1;

    function exports() {
        return typeof Module === "object" && Module.calledRun ? Module : null;
    }

    // The largest picture that fits: 4:3, or whole multiples of the frame's pixels.
    function layout() {
        const areaWidth = frameArea.clientWidth;
        const areaHeight = frameArea.clientHeight;
        const ratio = window.devicePixelRatio || 1;
        const wholeScale = Math.floor(Math.min(areaWidth * ratio / kFrameWidth, areaHeight * ratio / kFrameHeight));
        const integer = integerBox.checked && wholeScale >= 1;
        let width;
        let height;
        if (integer) {
            width = kFrameWidth * wholeScale / ratio;
            height = kFrameHeight * wholeScale / ratio;
        } else {
            const scale = Math.min(areaWidth / kFrameWidth, areaHeight / kAspectHeight);
            width = Math.max(1, Math.floor(kFrameWidth * scale));
            height = Math.max(1, Math.floor(kAspectHeight * scale));
        }
        canvas.style.width = `${width}px`;
        canvas.style.height = `${height}px`;
        canvas.classList.toggle("integer", integer);
        // A sharp copy in whole multiples of the frame, which the browser then smooths to size.
        const across = Math.max(1, Math.ceil(width * ratio / kFrameWidth));
        const down = Math.max(1, Math.ceil(height * ratio / kFrameHeight));
        if (canvas.width !== kFrameWidth * across || canvas.height !== kFrameHeight * down) {
            canvas.width = kFrameWidth * across;
            canvas.height = kFrameHeight * down;
        }
        crtRows = height * ratio >= 2 * kFrameHeight ? down : 1;
        screenChanged();
    }

    // Drawn when the screen has changed or the cursor's blink has turned.
    function draw() {
        drawPending = false;
        const module = exports();
        const lit = Math.floor(performance.now() / kBlinkHalfPeriodMs) % 2 === 0;
        if (!module || ended || (!changed && lit === lastLit)) {
            return;
        }
        changed = false;
        lastLit = lit;
        const rows = crtBox.checked ? crtRows : 0;
        const address = module._crendox_web_render(lit ? 1 : 0, rows);
        const height = kFrameHeight * Math.max(rows, 1);
        if (frame.height !== height) {
            frame.height = height;
        }
        const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, address, kFrameWidth * height * 4);
        frameContext.putImageData(new ImageData(pixels, kFrameWidth, height), 0, 0);
        context.imageSmoothingEnabled = false;
        context.drawImage(frame, 0, 0, canvas.width, canvas.height);
        if (firstFrameMs === null) {
            firstFrameMs = performance.now();
        }
    }

    function requestDraw() {
        if (!drawPending) {
            drawPending = true;
            requestAnimationFrame(draw);
        }
    }

    function screenChanged() {
        changed = true;
        requestDraw();
    }

    function screenText() {
        const module = exports();
        if (!module) {
            return lastScreen;
        }
        const heap = module.HEAPU8;
        const start = module._crendox_web_screen_text();
        const end = heap.indexOf(0, start);
        lastScreen = new TextDecoder().decode(heap.subarray(start, end));
        return lastScreen;
    }

    function toggleFullScreen() {
        canvas.focus();
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else if (frameArea.requestFullscreen) {
            frameArea.requestFullscreen().catch(() => {});
        }
    }

    // AltGr is Ctrl+Alt on some systems; it types characters, so it is no shortcut.
    function modifiers(event) {
        const altGraph = event.getModifierState && event.getModifierState("AltGraph");
        return {
            shift: event.shiftKey,
            ctrl: event.ctrlKey && !altGraph,
            alt: event.altKey && !altGraph,
            meta: event.metaKey,
        };
    }

    function keyDown(event) {
        speaker.start(true);
        const held = modifiers(event);
        if (event.key === "Enter" && held.alt) {
            event.preventDefault();
            toggleFullScreen();
            return;
        }
        const module = exports();
        if (!module || ended || event.isComposing) {
            return;
        }
        const name = module._crendox_web_key_name();
        const room = module.HEAPU8.subarray(name, name + 63);
        const written = new TextEncoder().encodeInto(event.key, room).written;
        module.HEAPU8[name + written] = 0;
        if (module._crendox_web_key(held.shift, held.ctrl, held.alt, held.meta)) {
            event.preventDefault();
            if (keyWaiter) {
                const wake = keyWaiter;
                keyWaiter = null;
                wake();
            }
        }
    }

    // The speaker through Web Audio: the synthesiser runs in an audio worklet, a fixed latency
    // behind program time. Browsers let sound start only after a key or a click; until then,
    // and wherever audio cannot be had, the speaker is silent and the program keeps its time.
    const speaker = (() => {
        const kLatencyMs = 30;
        const kClockReadingMs = 250;
        const stateLine = document.getElementById("sound-state");
        let context = null;
        let node = null;
        let gain = null;
        let volume = 1;
        let state = "waiting";
        let originMs = 0;
        let gestured = false;
        let heardMs = 0;

        function say(newState, text) {
            state = newState;
            stateLine.textContent = text;
        }

        function clockReading() {
            return { performanceMs: performance.now(), contextTime: context.currentTime, originMs };
        }

        async function open() {
            context = new AudioContext({ latencyHint: "interactive" });
            const [wasm] = await Promise.all([
                fetch("speaker.wasm").then((response) => {
                    if (!response.ok) {
                        throw new Error("the synthesiser was not built");
                    }
                    return response.arrayBuffer();
                }),
                context.audioWorklet.addModule("speaker-worklet.js"),
            ]);
            node = new AudioWorkletNode(context, "crendox-speaker", {
                numberOfInputs: 0,
                outputChannelCount: [1],
                processorOptions: { wasm, latencyMs: kLatencyMs },
            });
            gain = context.createGain();
            gain.gain.value = volume;
            node.connect(gain);
            gain.connect(context.destination);
            node.port.onmessage = (message) => { heardMs = message.data.heardMs; };
            setInterval(() => node.port.postMessage({ clock: clockReading() }), kClockReadingMs);
        }

        // At load, and again at every key or click until the sound is on.
        async function start(byPlayer) {
            gestured = gestured || byPlayer;
            if (state === "starting" || state === "on" || state === "unavailable") {
                return;
            }
            say("starting", "Starting the sound...");
            try {
                if (!context) {
                    await open();
                }
                if (context.state !== "running" && gestured) {
                    await context.resume();
                }
            } catch (error) {
                node = null;
                say("unavailable", `No sound here (${error.message}).`);
                return;
            }
            if (context.state === "running") {
                say("on", "Sound on.");
            } else {
                say("blocked", "Sound starts with the first key or click.");
            }
        }

        function play(timeMs, hz, programOriginMs) {
            originMs = programOriginMs;
            if (state === "on") {
                node.port.postMessage({ clock: clockReading(), events: [[timeMs, hz]] });
            }
        }

        // A short glide, so that a change in the middle of a tone does not click.
        function setVolume(level) {
            volume = level;
            if (gain) {
                gain.gain.setTargetAtTime(level, context.currentTime, 0.005);
            }
        }

        return { start, play, setVolume, state: () => state, heardMs: () => heardMs };
    })();

    // The page's settings, kept by the browser between visits; what cannot be read there is unset.
    const settings = (() => {
        const kKey = "crendox.settings";
        const boxes = { integer: integerBox, crt: crtBox, mute: muteBox };

        function load() {
            let kept = null;
            try {
                kept = JSON.parse(localStorage.getItem(kKey));
            } catch {
                kept = null;
            }
            kept = kept !== null && typeof kept === "object" ? kept : {};
            for (const [name, box] of Object.entries(boxes)) {
                box.checked = typeof kept[name] === "boolean" ? kept[name] : box.checked;
            }
            if (Number.isInteger(kept.volume) && kept.volume >= 0 && kept.volume <= 100) {
                volumeSlider.value = kept.volume;
            }
        }

        function save() {
            const kept = { volume: Number(volumeSlider.value) };
            for (const [name, box] of Object.entries(boxes)) {
                kept[name] = box.checked;
            }
            try {
                localStorage.setItem(kKey, JSON.stringify(kept));
            } catch {
                // Storage refused (private browsing, a full quota): the settings last for this visit.
            }
        }

        return { load, save };
    })();

    function applySoundLevel() {
        speaker.setVolume(muteBox.checked ? 0 : Number(volumeSlider.value) / 100);
    }

    function programEnded(exitCode) {
        ended = true;
        document.getElementById("program").hidden = true;
        document.getElementById("ended").hidden = false;
        if (exitCode !== 0) {
            document.getElementById("ended-reason").textContent = `It stopped with exit code ${exitCode}.`;
        }
        document.getElementById("play-again").focus();
    }

    window.addEventListener("keydown", keyDown);
    window.addEventListener("resize", layout);
    document.addEventListener("fullscreenchange", layout);
    for (const box of [integerBox, crtBox]) {
        box.addEventListener("change", () => {
            canvas.focus();
            settings.save();
            layout();
        });
    }
    for (const control of [volumeSlider, muteBox]) {
        control.addEventListener("input", () => {
            applySoundLevel();
            settings.save();
        });
        control.addEventListener("change", () => canvas.focus());
    }
    document.getElementById("full-screen").addEventListener("click", toggleFullScreen);
    document.getElementById("play-again").addEventListener("click", () => location.reload());
    canvas.addEventListener("click", () => canvas.focus());
    window.addEventListener("pointerdown", () => speaker.start(true));
    settings.load();
    applySoundLevel();
    // Where the browser lets sound start by itself, it starts with the page.
    speaker.start(false);
    setInterval(requestDraw, kBlinkHalfPeriodMs);
    layout();

    // A read-only view of the program for scripts and tests.
    Object.defineProperty(window, "crendox", {
        value: Object.freeze({
            screenText,
            screenRows: () => screenText().split("\n").slice(0, 25),
            firstFrameMs: () => firstFrameMs,
            ended: () => ended,
            sound: () => speaker.state(),
            soundHeardMs: () => speaker.heardMs(),
        }),
    });

    return {
        screenChanged,
        nextKey: () => new Promise((wake) => { keyWaiter = wake; }),
        speaker: speaker.play,
        programEnded,
    };
})();

// A fault of the program ends it on the end page, which says so.
function crendoxStopped(what) {
    if (!window.crendox.ended()) {
        crendoxPage.programEnded(1);
        document.getElementById("ended-reason").textContent = `It stopped on an error: ${what}`;
    }
}

window.addEventListener("error", (event) => crendoxStopped(event.message));

var Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: crendoxStopped,
};

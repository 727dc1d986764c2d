// The page around the program: it draws the screen the program renders, hands it the keys,
// plays its speaker, and shows the end of the program. The program calls `crendoxPage`.
"use strict";

// The program's code is fetched and compiled from the first moment, while the page sets itself up.
const crendoxCode = (() => {
    const fetched = fetch("crendox.wasm", { credentials: "same-origin" });
    return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetched)
        : fetched.then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
})();

const crendoxPage = (() => {
    let canvas = document.getElementById("screen");
    const screenBox = document.getElementById("screen-box");
    const program = document.getElementById("program");
    const frameArea = document.getElementById("frame");
    const integerBox = document.getElementById("integer-scale");
    const crtBox = document.getElementById("crt");
    const volumeSlider = document.getElementById("volume");
    const muteBox = document.getElementById("mute");
    const languageChoice = document.getElementById("language");
    // The program's languages, the original first, as the choice lists them.
    const kLanguages = Array.from(languageChoice.options, (option) => option.value);

    let keyWaiter = null;
    let drawPending = false;
    let changed = true;
    let firstFrameMs = null;
    let ended = false;
    let lastScreen = "";
    // Rows of the picture each of the frame's rows takes with the CRT look, as the program's own
    // layout gives them for the canvas; 0 until the program runs and the canvas is laid out.
    let crtRows = 0;
    // The whole picture is drawn again after a new layout or a change of look.
    let drawWhole = true;

    function exports() {
        return typeof Module === "object" && Module.calledRun ? Module : null;
    }

    // What the page shares with the program (see crendox_web_constants), once it runs.
    let constants = null;
    function shared() {
        const module = exports();
        if (module && !constants) {
            const [frameWidth, frameHeight, glow, gapAbove, gapBelow, shareOf, blinkHalfPeriodMs, silenceMs] =
                new Int32Array(module.HEAPU8.buffer, module._crendox_web_constants(), 8);
            constants = { frameWidth, frameHeight, glow, gapAbove, gapBelow, shareOf, blinkHalfPeriodMs, silenceMs };
        }
        return constants;
    }

    // The screen's picture on the canvas, drawn from the program's frame: by script, the CRT look
    // in the program's own code, or on the GPU, given a WebGL context of the canvas, where a shader
    // draws the CRT look's scan lines and glow from the frame alone (null if it cannot be made).
    // Made once the program runs, from what it shares.
    function makePicture(gl = null) {
        const { frameWidth, frameHeight, glow, gapAbove, gapBelow, shareOf } = shared();
        const rowBytes = frameWidth * 4;
        const float = (value) => `${value}.0`;
        // The CRT look as the program's crt.cpp draws it, in whole numbers kept exact in floats (its
        // shares are of a power of two): lit dots glow by a share of their side neighbours, a scan
        // line's gap shows a share of its line and a share of the one below, each rounded down.
        const kFragmentShader = `
            #ifdef GL_FRAGMENT_PRECISION_HIGH
            precision highp float;
            #else
            precision mediump float;
            #endif
            uniform sampler2D frame;
            uniform vec2 canvas;
            uniform float rows;
            const vec2 size = vec2(${float(frameWidth)}, ${float(frameHeight)});
            vec3 dotAt(float x, float y) {
                return floor(texture2D(frame, (vec2(x, y) + 0.5) / size).rgb * 255.0 + 0.5);
            }
            vec3 glowAt(float x, float y) {
                vec3 sides = dotAt(max(x - 1.0, 0.0), y) + dotAt(min(x + 1.0, size.x - 1.0), y);
                return max(dotAt(x, y), floor(sides * ${float(glow)} / ${float(shareOf)}));
            }
            void main() {
                float fromTop = canvas.y - gl_FragCoord.y;
                float x = floor(gl_FragCoord.x * size.x / canvas.x);
                float perLine = max(rows, 1.0);
                float pictureRow = floor(fromTop * size.y * perLine / canvas.y);
                float line = floor((pictureRow + 0.5) / perLine);
                vec3 lit = glowAt(x, line);
                vec3 below = glowAt(x, min(line + 1.0, size.y - 1.0)) * step(line, size.y - 1.5);
                vec3 gap = floor(lit * ${float(gapAbove)} / ${float(shareOf)}) +
                    floor(below * ${float(gapBelow)} / ${float(shareOf)});
                float inGap = step(floor((perLine + 1.0) / 2.0), pictureRow - line * perLine);
                vec3 crt = mix(lit, gap, inGap);
                gl_FragColor = vec4(mix(dotAt(x, line), crt, step(1.0, rows)) / 255.0, 1.0);
            }`;
        const kVertexShader = `
            attribute vec2 corner;
            void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;

        function onTheGpu() {
            const shaders = [[gl.VERTEX_SHADER, kVertexShader], [gl.FRAGMENT_SHADER, kFragmentShader]];
            const shaderProgram = gl.createProgram();
            for (const [type, source] of shaders) {
                const shader = gl.createShader(type);
                gl.shaderSource(shader, source);
                gl.compileShader(shader);
                gl.attachShader(shaderProgram, shader);
            }
            gl.linkProgram(shaderProgram);
            if (!gl.getProgramParameter(shaderProgram, gl.LINK_STATUS)) {
                return null;
            }
            gl.useProgram(shaderProgram);
            gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
            gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
            const corner = gl.getAttribLocation(shaderProgram, "corner");
            gl.enableVertexAttribArray(corner);
            gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
            gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
            for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
                gl.texParameteri(gl.TEXTURE_2D, name, value);
            }
            const size = gl.getUniformLocation(shaderProgram, "canvas");
            const rows = gl.getUniformLocation(shaderProgram, "rows");
            let made = false;
            // Only the band of the frame's rows that changed goes to the GPU, and only the canvas's
            // band that shows it (with the CRT look, the gap above it too) is drawn again.
            return {
                kind: "webgl",
                draw(module, areas, crt) {
                    const first = Math.min(...areas.map(([, y]) => y));
                    const end = Math.max(...areas.map(([, y, , height]) => y + height));
                    const frame = module.HEAPU8.subarray(module._crendox_web_frame());
                    if (!made) {
                        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, frameWidth, frameHeight, 0, gl.RGBA,
                            gl.UNSIGNED_BYTE, frame.subarray(0, rowBytes * frameHeight));
                        made = true;
                    } else if (end > first) {
                        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, frameWidth, end - first, gl.RGBA, gl.UNSIGNED_BYTE,
                            frame.subarray(first * rowBytes, end * rowBytes));
                    }
                    const down = canvas.height / frameHeight;
                    const top = Math.max(first - 1, 0) * down;
                    gl.enable(gl.SCISSOR_TEST);
                    gl.scissor(0, canvas.height - end * down, canvas.width, end * down - top);
                    this.redraw(crt);
                    gl.disable(gl.SCISSOR_TEST);
                },
                redraw(crt) {
                    gl.viewport(0, 0, canvas.width, canvas.height);
                    gl.uniform2f(size, canvas.width, canvas.height);
                    gl.uniform1f(rows, crt ? crtRows : 0);
                    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
                },
                // The canvas's RGBA pixels from the top row down, drawn again to be read at once.
                pixels() {
                    this.redraw(crtBox.checked);
                    const data = new Uint8Array(canvas.width * canvas.height * 4);
                    gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, data);
                    const rowBytes = canvas.width * 4;
                    const fromTop = new Uint8Array(data.length);
                    for (let y = 0; y < canvas.height; ++y) {
                        fromTop.set(data.subarray((canvas.height - 1 - y) * rowBytes, (canvas.height - y) * rowBytes),
                            y * rowBytes);
                    }
                    return fromTop;
                },
            };
        }

        // The frame, or the CRT picture the program draws, through a canvas of its own size, then
        // copied in nearest dots to the screen's canvas: only the areas that changed, with the CRT
        // look as far as their change reaches.
        function byScript() {
            const context = canvas.getContext("2d");
            const frame = document.createElement("canvas");
            frame.width = frameWidth;
            const frameContext = frame.getContext("2d");
            return {
                kind: "2d",
                draw(module, areas, crt) {
                    const rows = crt ? crtRows : 1;
                    const height = frameHeight * rows;
                    const drawn = !crt ? areas : areas.map(([x, y, width, tall]) =>
                        [...new Int32Array(module.HEAPU8.buffer, module._crendox_web_crt_area(rows, x, y, width, tall), 4)]);
                    const address = crt ? module._crendox_web_crt_pixels() : module._crendox_web_frame();
                    if (frame.height !== height) {
                        frame.height = height;
                    }
                    const across = canvas.width / frameWidth;
                    const down = canvas.height / height;
                    context.imageSmoothingEnabled = false;
                    // Each area's rows alone, as the browser reads all of what it is given; all of them
                    // before any is copied, as each copy after a change takes the whole canvas anew.
                    for (const [x, y, width, tall] of drawn) {
                        const rowsOfArea = new Uint8ClampedArray(module.HEAPU8.buffer, address + y * rowBytes, tall * rowBytes);
                        frameContext.putImageData(new ImageData(rowsOfArea, frameWidth, tall), 0, y, x, 0, width, tall);
                    }
                    for (const [x, y, width, tall] of drawn) {
                        context.drawImage(frame, x, y, width, tall, x * across, y * down, width * across, tall * down);
                    }
                },
                pixels: () => context.getImageData(0, 0, canvas.width, canvas.height).data,
            };
        }

        return gl ? onTheGpu() : byScript();
    }
    let picture = null;
    // The canvas's size on the page, in CSS pixels.
    let shownSize = [0, 0];

    // The cursor over its cell: a small canvas of its own holding the picture around the cell with
    // the cursor lit, drawn by the program as the canvas would show it, and shown in the blink's
    // lit half by an animation the compositor runs, so that a blink changes no canvas and runs no
    // script. The blink's phase is the page's clock: lit in the first half of each period.
    const cursor = (() => {
        const element = document.getElementById("cursor");
        const context = element.getContext("2d");
        let place = [0, 0, 0, 0];
        // The CSS last set, as setting even the same value again costs a style update.
        const set = {};
        let blink = null;

        function style(name, value) {
            if (set[name] !== value) {
                set[name] = value;
                element.style[name] = value;
            }
        }

        function blinking() {
            const halfPeriod = shared().blinkHalfPeriodMs;
            blink = element.animate([{ opacity: 1, easing: "step-end" }, { opacity: 0, offset: 0.5 }, { opacity: 0 }],
                { duration: 2 * halfPeriod, iterations: Infinity });
            blink.startTime = 0;
        }

        // Drawn again only when its pixels change; moved by a transform, which needs no layout.
        function update(module, crt) {
            if (!blink) {
                blinking();
            }
            const { frameWidth, frameHeight } = shared();
            const rows = crt ? crtRows : 0;
            const across = canvas.width / frameWidth;
            const down = canvas.height / (frameHeight * Math.max(rows, 1));
            const [x, y, width, height, changed] =
                new Int32Array(module.HEAPU8.buffer, module._crendox_web_cursor(rows, across, down), 5);
            place = [x, y, width, height];
            const resized = width !== element.width || height !== element.height;
            if (resized) {
                [element.width, element.height] = [width, height];
            }
            if (changed || resized) {
                const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._crendox_web_cursor_pixels(),
                    width * height * 4);
                context.putImageData(new ImageData(pixels, width, height), 0, 0);
            }
            const [cssAcross, cssDown] = [shownSize[0] / canvas.width, shownSize[1] / canvas.height];
            style("width", `${width * cssAcross}px`);
            style("height", `${height * cssDown}px`);
            style("transform", `translate(${x * cssAcross}px, ${y * cssDown}px)`);
            if (element.hidden) {
                element.hidden = false;
            }
        }

        // Its place on the screen's canvas and its RGBA pixels, for the test.
        function pixelsOnCanvas() {
            const [x, y, width, height] = place;
            return { x, y, width, height, data: context.getImageData(0, 0, width, height).data };
        }

        return { update, pixelsOnCanvas };
    })();

    // The largest picture that fits, placed by the program's own layout in the area's device
    // pixels: 4:3, or whole multiples of the frame's pixels.
    function layout() {
        const module = exports();
        if (!module) {
            return;
        }
        // Whole pixels down: clientHeight rounds a fractional area up, and the screen would overhang it.
        const area = frameArea.getBoundingClientRect();
        const ratio = window.devicePixelRatio || 1;
        const fitted = module._crendox_web_fit(Math.floor(Math.floor(area.width) * ratio),
            Math.floor(Math.floor(area.height) * ratio), integerBox.checked ? 1 : 0);
        const [, , width, height, smoothed, sharpWidth, sharpHeight, rows] =
            new Int32Array(module.HEAPU8.buffer, fitted, 8);
        shownSize = [width / ratio, height / ratio];
        canvas.style.width = `${shownSize[0]}px`;
        canvas.style.height = `${shownSize[1]}px`;
        screenBox.classList.toggle("integer", !smoothed);
        // A sharp copy in whole multiples of the frame, which the browser then smooths to size.
        const across = smoothed ? sharpWidth : width;
        const down = smoothed ? sharpHeight : height;
        if (canvas.width !== across || canvas.height !== down) {
            canvas.width = across;
            canvas.height = down;
        }
        crtRows = rows;
        drawWhole = true;
        screenChanged();
    }

    // Drawn when the screen has changed: only the frame's cells that changed are drawn again, and
    // only the canvas's part that shows them (see the pictures' draw).
    function draw() {
        drawPending = false;
        const module = exports();
        if (!module || ended) {
            return;
        }
        if (crtRows === 0) {
            layout();
        }
        picture = picture || makePicture();
        if (!changed) {
            return;
        }
        changed = false;
        const painted = module._crendox_web_paint();
        const count = new Int32Array(module.HEAPU8.buffer, painted, 1)[0];
        const changes = new Int32Array(module.HEAPU8.buffer, painted + 4, 4 * count);
        let areas = [...Array(count).keys()].map((index) => [...changes.subarray(4 * index, 4 * index + 4)]);
        if (drawWhole) {
            areas = [[0, 0, shared().frameWidth, shared().frameHeight]];
            drawWhole = false;
        }
        if (areas.length > 0) {
            picture.draw(module, areas, crtBox.checked);
        }
        cursor.update(module, crtBox.checked);
        if (firstFrameMs === null) {
            firstFrameMs = performance.now();
            setTimeout(afterFirstFrame);
        }
    }

    // The first frame is drawn as soon as the program waits, not at the next animation frame.
    function requestDraw() {
        if (!drawPending) {
            drawPending = true;
            if (firstFrameMs === null) {
                queueMicrotask(draw);
            } else {
                requestAnimationFrame(draw);
            }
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

    // The keys, when shown, go full screen with the screen.
    function toggleFullScreen() {
        canvas.focus();
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else if (program.requestFullscreen) {
            program.requestFullscreen().catch(() => {});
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

    // A key, named as a browser's key event names it, through the PC keyboard's table; true
    // when the program takes it.
    function press(key, held) {
        const module = exports();
        if (!module || ended) {
            return false;
        }
        const name = module._crendox_web_key_name();
        const room = module.HEAPU8.subarray(name, name + 63);
        const written = new TextEncoder().encodeInto(key, room).written;
        module.HEAPU8[name + written] = 0;
        if (!module._crendox_web_key(held.shift, held.ctrl, held.alt, held.meta)) {
            return false;
        }
        if (keyWaiter) {
            const wake = keyWaiter;
            keyWaiter = null;
            wake();
        }
        return true;
    }

    function keyDown(event) {
        speaker.start(true);
        const held = modifiers(event);
        if (event.key === "Enter" && held.alt) {
            event.preventDefault();
            toggleFullScreen();
            return;
        }
        if (!event.isComposing && press(event.key, held)) {
            event.preventDefault();
        }
    }

    // The speaker through Web Audio: the synthesiser runs in an audio worklet, a fixed latency
    // behind program time. Browsers let sound start only after a key or a click; until then,
    // and wherever audio cannot be had, the speaker is silent and the program keeps its time.
    // After 1.5 s of silence the audio context sleeps, costing nothing, until the next sound.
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
        let clockTimer = null;
        let sleepTimer = null;
        let asleep = false;
        let waking = null;
        let waiting = [];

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
            tellTheClock();
        }

        function tellTheClock() {
            clockTimer = setInterval(() => node.port.postMessage({ clock: clockReading() }), kClockReadingMs);
        }

        function sleep() {
            asleep = true;
            clearInterval(clockTimer);
            context.suspend().catch(() => {});
        }

        // The events that came meanwhile go once the context runs, with a new reading of its clock,
        // and the worklet takes its map of program time afresh, so the first sound is not lost.
        function wake() {
            waking = waking || context.resume().then(() => {
                asleep = false;
                waking = null;
                node.port.postMessage({ restart: true, clock: clockReading(), events: waiting });
                waiting = [];
                tellTheClock();
            }, () => { waking = null; });
        }

        // At load, and again at every key or click until the sound is on. Only what the browser
        // counts as the player's gesture may resume it (a touch as it ends, no ESC): a resume
        // asked for before that would wait for ever.
        async function start(byPlayer) {
            const activated = !navigator.userActivation || navigator.userActivation.isActive;
            gestured = gestured || (byPlayer && activated);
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
            if (state !== "on") {
                return;
            }
            clearTimeout(sleepTimer);
            if (hz === 0) {
                sleepTimer = setTimeout(sleep, shared().silenceMs);
            }
            if (!asleep) {
                node.port.postMessage({ clock: clockReading(), events: [[timeMs, hz]] });
            } else if (hz !== 0 || waiting.length > 0) {
                waiting.push([timeMs, hz]);
                wake();
            }
        }

        // A short glide, so that a change in the middle of a tone does not click.
        function setVolume(level) {
            volume = level;
            if (gain) {
                gain.gain.setTargetAtTime(level, context.currentTime, 0.005);
            }
        }

        return { start, play, setVolume, state: () => state, heardMs: () => heardMs, asleep: () => asleep };
    })();

    // The page's settings, kept by the browser between visits. Storage may hold anything (an older
    // page's values, a hand edit): a kept value not of its setting's kind is passed over, silently.
    const settings = (() => {
        const kKey = "crendox.settings";
        const boxes = { integer: integerBox, crt: crtBox, mute: muteBox };
        const isBoolean = (value) => typeof value === "boolean";
        const kKinds = {
            integer: isBoolean,
            crt: isBoolean,
            mute: isBoolean,
            keys: isBoolean,
            volume: (value) => Number.isInteger(value) && value >= 0 && value <= 100,
            language: (value) => kLanguages.includes(value),
        };
        // The key bar shown or hidden as the player chose it; unchosen, its default follows the pointer.
        let keys = null;
        // The language the player chose; the address's ?lang= counts for its visit only.
        let language = null;

        // The kept settings that are of their kind, by name; nothing else.
        function readKept() {
            let kept = null;
            try {
                kept = JSON.parse(localStorage.getItem(kKey));
            } catch {
                kept = null;
            }
            if (kept === null || typeof kept !== "object") {
                return {};
            }
            return Object.fromEntries(Object.entries(kKinds)
                .filter(([name, isOfKind]) => isOfKind(kept[name]))
                .map(([name]) => [name, kept[name]]));
        }

        function load() {
            const kept = readKept();
            for (const [name, box] of Object.entries(boxes)) {
                box.checked = kept[name] ?? box.checked;
            }
            volumeSlider.value = kept.volume ?? volumeSlider.value;
            keys = kept.keys ?? null;
            language = kept.language ?? null;
            languageChoice.value = shownLanguage();
        }

        // The language the program speaks on this visit: the address's, else the one kept.
        function shownLanguage() {
            const asked = new URLSearchParams(location.search).get("lang");
            return kLanguages.includes(asked) ? asked : language ?? kLanguages[0];
        }

        function save() {
            const kept = { volume: Number(volumeSlider.value) };
            for (const [name, box] of Object.entries(boxes)) {
                kept[name] = box.checked;
            }
            if (keys !== null) {
                kept.keys = keys;
            }
            if (language !== null) {
                kept.language = language;
            }
            try {
                localStorage.setItem(kKey, JSON.stringify(kept));
            } catch {
                // Storage refused (private browsing, a full quota): the settings last for this visit.
            }
        }

        function keepKeys(shown) {
            keys = shown;
            save();
        }

        function keepLanguage(chosen) {
            language = chosen;
            save();
        }

        return { load, save, keys: () => keys, keepKeys, language: shownLanguage, keepLanguage };
    })();
    // Read before the key bar is made, which starts as it was kept.
    settings.load();

    function applySoundLevel() {
        speaker.setVolume(muteBox.checked ? 0 : Number(volumeSlider.value) / 100);
    }

    // The keys on the screen, for touch screens: a tap gives what the key of that name gives, a held
    // arrow repeats as on a PC, and a screen reader's activation (a click without a pointer) counts too.
    (() => {
        // A PC keyboard's repeat: half a second, then about eleven a second.
        const kRepeatDelayMs = 500;
        const kRepeatEveryMs = 92;
        const kNoModifiers = { shift: false, ctrl: false, alt: false, meta: false };
        const toggle = document.getElementById("keys-toggle");
        const pads = [...document.querySelectorAll(".keys")];
        let held = null;

        function tap(button) {
            speaker.start(true);
            press(button.dataset.key, kNoModifiers);
        }

        function release() {
            if (held) {
                clearTimeout(held.timer);
                held.button.classList.remove("held");
                held = null;
            }
        }

        function hold(event) {
            const button = event.target.closest("button");
            if (!button || event.button !== 0) {
                return;
            }
            // The focus stays on the screen and no text selection starts.
            event.preventDefault();
            release();
            button.classList.add("held");
            held = { button, timer: null, pointerId: event.pointerId };
            tap(button);
            if (button.hasAttribute("data-repeats")) {
                const again = () => {
                    tap(button);
                    held.timer = setTimeout(again, kRepeatEveryMs);
                };
                held.timer = setTimeout(again, kRepeatDelayMs);
            }
        }

        function show(shown) {
            pads.forEach((pad) => { pad.hidden = !shown; });
            toggle.setAttribute("aria-pressed", String(shown));
            program.classList.toggle("keys-shown", shown);
            layout();
        }

        for (const pad of pads) {
            pad.addEventListener("pointerdown", hold);
            pad.addEventListener("click", (event) => {
                const button = event.target.closest("button");
                if (button && event.detail === 0) {
                    tap(button);
                }
            });
            pad.addEventListener("contextmenu", (event) => event.preventDefault());
        }
        // A finger lifted from another key leaves this one held; leaving the page lets go of all.
        for (const end of ["pointerup", "pointercancel", "blur"]) {
            window.addEventListener(end, (event) => {
                if (held && (event.pointerId === undefined || event.pointerId === held.pointerId)) {
                    release();
                }
            });
        }
        toggle.addEventListener("click", () => {
            const shown = toggle.getAttribute("aria-pressed") !== "true";
            show(shown);
            settings.keepKeys(shown);
            canvas.focus();
        });
        show(settings.keys() ?? window.matchMedia("(pointer: coarse)").matches);
    })();

    // What a screen reader reads: the whole screen, and the rows changed since the last key wait,
    // less the lines and blocks of the drawings, which a reader would name one by one.
    const reader = (() => {
        const whole = document.getElementById("screen-text");
        const news = document.getElementById("screen-news");
        let shown = "";
        // What the copies cost the program's key waits, for the page's benchmark.
        const cost = { updates: 0, ms: 0 };

        function spoken(row) {
            return row.replace(/[\u2500-\u259F]+/g, " ").replace(/\s+/g, " ").trim();
        }

        function keyWait() {
            const started = performance.now();
            copy();
            cost.updates += 1;
            cost.ms += performance.now() - started;
        }

        function copy() {
            const text = screenText();
            if (text === shown) {
                return;
            }
            const before = shown.split("\n");
            shown = text;
            const rows = text.split("\n").slice(0, 25);
            whole.textContent = rows.join("\n");
            news.textContent = rows.filter((row, index) => row !== before[index]).map(spoken)
                .filter((row) => row !== "").join("\n");
        }

        return { keyWait, cost: () => ({ ...cost }) };
    })();

    // The answers' keys of the language shown, on the key bar's buttons.
    function showAnswerKeys(yes, no) {
        for (const [id, letter] of [["yes-key", yes], ["no-key", no]]) {
            const button = document.getElementById(id);
            button.textContent = letter;
            button.dataset.key = letter.toLowerCase();
        }
        document.getElementById("digit-keys").setAttribute("aria-label", `Digits, ${yes} and ${no}`);
    }

    // The program starts again in the language chosen, which is kept, at the address without
    // its own ?lang=, the demo still playing if it was.
    function chooseLanguage() {
        settings.keepLanguage(languageChoice.value);
        const address = new URL(location.href);
        address.searchParams.delete("lang");
        location.replace(address.href);
    }

    // The page afresh for a person, at the same address without the demo.
    function playAsPerson() {
        const address = new URL(location.href);
        address.searchParams.delete("demo");
        address.searchParams.delete("loop");
        location.replace(address.href);
    }

    function programEnded(exitCode) {
        ended = true;
        program.hidden = true;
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
    languageChoice.addEventListener("change", chooseLanguage);
    document.getElementById("full-screen").addEventListener("click", toggleFullScreen);
    document.getElementById("play-again").addEventListener("click", playAsPerson);
    // On the screen's box, which holds whichever canvas shows the screen.
    screenBox.addEventListener("click", () => canvas.focus());
    for (const gesture of ["pointerdown", "pointerup"]) {
        window.addEventListener(gesture, () => speaker.start(true));
    }
    applySoundLevel();
    layout();

    // The first frame is drawn by script. Then, where WebGL draws on a GPU, the screen moves to a
    // canvas of its own for it, the same picture. A GL that rasterises on the processor makes the
    // browser read every frame back for a compositor on the processor too, which costs more than
    // the script's drawing.
    function moveToTheGpu() {
        const screen = canvas.cloneNode(false);
        // The canvas keeps what was drawn, so that a change draws only its band again.
        const gl = screen.getContext("webgl", { alpha: false, antialias: false, depth: false,
            preserveDrawingBuffer: true });
        if (!gl) {
            return;
        }
        const about = gl.getExtension("WEBGL_debug_renderer_info");
        const renderer = about ? String(gl.getParameter(about.UNMASKED_RENDERER_WEBGL)) : "";
        const onGpu = !/swiftshader|llvmpipe|softpipe|swrast/i.test(renderer) && makePicture(gl);
        if (!onGpu) {
            const lose = gl.getExtension("WEBGL_lose_context");
            if (lose) {
                lose.loseContext();
            }
            return;
        }
        const focused = document.activeElement === canvas;
        canvas.replaceWith(screen);
        canvas = screen;
        if (focused) {
            canvas.focus();
        }
        picture = onGpu;
        drawWhole = true;
        screenChanged();
    }

    // What the first frame does not need waits for it: the GPU's canvas; where the browser lets
    // sound start by itself, the sound; and once the page has loaded, its files kept by the
    // browser, for play without a network.
    function afterFirstFrame() {
        moveToTheGpu();
        speaker.start(false);
        if (!("serviceWorker" in navigator)) {
            return;
        }
        const keep = () => navigator.serviceWorker.register("sw.js").catch(() => {});
        if (document.readyState === "complete") {
            keep();
        } else {
            window.addEventListener("load", keep);
        }
    }

    // A read-only view of the program for scripts and tests.
    Object.defineProperty(window, "crendox", {
        value: Object.freeze({
            screenText,
            screenRows: () => screenText().split("\n").slice(0, 25),
            firstFrameMs: () => firstFrameMs,
            ended: () => ended,
            sound: () => speaker.state(),
            soundHeardMs: () => speaker.heardMs(),
            soundAsleep: () => speaker.asleep(),
            readerCost: () => reader.cost(),
            drawnBy: () => picture && picture.kind,
            screenPixels: () => ({ width: canvas.width, height: canvas.height, crtRows, data: picture.pixels(),
                cursor: cursor.pixelsOnCanvas() }),
        }),
    });

    return {
        screenChanged,
        nextKey: () => {
            reader.keyWait();
            return new Promise((wake) => { keyWaiter = wake; });
        },
        speaker: speaker.play,
        programEnded,
        playAsPerson,
        language: settings.language,
        showAnswerKeys,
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
    // The page starts main itself: the runtime would end main's first run, when the program first
    // waits, by throwing its exit status, a throw that costs the first frame some 10 ms on a phone.
    noInitialRun: true,
    onRuntimeInitialized: () => Module._main(0, 0),
    // The runtime's imports given to the code compiled since the page began.
    instantiateWasm(imports, started) {
        crendoxCode.then((code) => WebAssembly.instantiate(code, imports).then((instance) => started(instance, code)))
            .catch((error) => crendoxStopped(error.message));
        return {};
    },
};

// The PC speaker in the audio thread: the synthesiser's own module renders every quantum,
// fed with the program's speaker events and the page's readings of the two clocks.
"use strict";

class SpeakerProcessor extends AudioWorkletProcessor {
    constructor(options) {
        super();
        const { wasm, latencyMs } = options.processorOptions;
        const module = new WebAssembly.Module(wasm);
        // The module calls out for nothing the speaker needs; whatever it imports is a no-op.
        const imports = {};
        for (const wanted of WebAssembly.Module.imports(module)) {
            imports[wanted.module] = imports[wanted.module] || {};
            imports[wanted.module][wanted.name] = () => 0;
        }
        this.synth = new WebAssembly.Instance(module, imports).exports;
        if (this.synth._initialize) {
            this.synth._initialize();
        }
        this.synth.crendox_speaker_open(sampleRate, Math.round(latencyMs * sampleRate / 1000));
        this.clock = null;
        // How much sound has been rendered, told to the page a few times a second.
        this.heardFrames = 0;
        this.toldFrames = 0;
        this.framesSinceTold = 0;
        this.port.onmessage = (message) => this.receive(message.data);
    }

    receive(data) {
        if (data.restart) {
            this.synth.crendox_speaker_restart();
        }
        if (data.clock) {
            this.clock = data.clock;
        }
        for (const [timeMs, hz] of data.events || []) {
            this.synth.crendox_speaker_push(timeMs, hz);
        }
    }

    // Program time now: the page's last reading of the audio clock against its own, less the
    // moment the program's time began.
    programMs() {
        const { performanceMs, contextTime, originMs } = this.clock;
        return performanceMs + (currentTime - contextTime) * 1000 - originMs;
    }

    process(inputs, outputs) {
        const channels = outputs[0];
        if (!this.clock || channels.length === 0) {
            return true;
        }
        const frames = channels[0].length;
        const address = this.synth.crendox_speaker_fill(frames, this.programMs());
        const samples = new Float32Array(this.synth.memory.buffer, address, frames);
        for (const channel of channels) {
            channel.set(samples);
        }
        this.account(samples);
        return true;
    }

    account(samples) {
        if (samples.some((sample) => sample !== 0)) {
            this.heardFrames += samples.length;
        }
        this.framesSinceTold += samples.length;
        if (this.framesSinceTold >= sampleRate / 4 && this.heardFrames !== this.toldFrames) {
            this.port.postMessage({ heardMs: this.heardFrames * 1000 / sampleRate });
            this.toldFrames = this.heardFrames;
            this.framesSinceTold = 0;
        }
    }
}

registerProcessor("crendox-speaker", SpeakerProcessor);

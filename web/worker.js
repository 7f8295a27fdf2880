// The page's worker: runs the tool on each chosen file, one at a time, in a
// fresh instance of its WebAssembly, as a shell runs a fresh process. The
// tool's platform layer (src/platform/platform_web.cpp) calls the host
// below for every byte it reads or writes. This script follows the
// tool's own module (createTolvane) in the worker's source.
'use strict';

// Nothing in the worker can make a request: the module then decodes its
// WebAssembly from its own script, where it would otherwise fetch the
// data: address that holds it.
self.fetch = undefined;
self.XMLHttpRequest = undefined;

const k_read_ahead = 16 * 1024 * 1024;  // bytes read from the chosen file at a time
const k_fold_size = 32 * 1024 * 1024;  // result bytes kept as parts before they become one Blob
const k_report_interval = 100;         // milliseconds between reports of console text and progress
// What the tool's listing_name finds, in the order of tolvane::Target
// (page_exports.cpp holds that order to this list).
const k_target_names = ['disk', 'console', 'error stream', 'printer', 'null device', 'serial port'];

const utf8 = new TextEncoder();
const text = new TextDecoder();

/// The name a user would type for a listing file: its name before its
/// last full stop, with ".x" for the extension, which the tool ignores.
function typedArgument(fileName) {
    const stop = fileName.lastIndexOf('.');
    return (stop < 0 ? fileName : fileName.slice(0, stop)) + '.x';
}

/// A file's bytes from any position, read ahead in large slices.
class SliceReader {
    constructor(file) {
        this.file = file;
        this.start = 0;
        this.bytes = new Uint8Array(0);
        this.reader = new FileReaderSync();
    }

    /// Fills `view` from `position`: the count read, 0 at the end, or -1
    /// when the browser can no longer read the file (it changed on disk).
    read(position, view) {
        if (position < this.start || position >= this.start + this.bytes.length) {
            if (position >= this.file.size) return 0;
            const end = Math.min(this.file.size, position + k_read_ahead);
            try {
                this.bytes = new Uint8Array(this.reader.readAsArrayBuffer(this.file.slice(position, end)));
            } catch (error) {
                return -1;
            }
            this.start = position;
            if (this.bytes.length === 0) return -1;
        }
        const offset = position - this.start;
        const count = Math.min(view.length, this.bytes.length - offset);
        view.set(this.bytes.subarray(offset, offset + count));
        return count;
    }
}

/// A file the tool creates: its bytes, kept outside the module's memory.
class CreatedFile {
    constructor(name) {
        this.name = name;
        this.blobs = [];   // what was folded already
        this.parts = [];   // what came since
        this.partSize = 0;
        this.size = 0;
    }

    /// Appends a copy of `view`: the count kept, 0 when the browser has no
    /// room for it.
    append(view) {
        try {
            this.parts.push(view.slice());
            this.partSize += view.length;
            if (this.partSize >= k_fold_size) this.fold();
        } catch (error) {
            return 0;
        }
        this.size += view.length;
        return view.length;
    }

    /// Hands the parts over to the browser's storage of Blobs, which can
    /// hold more than the worker's own memory.
    fold() {
        this.blobs.push(new Blob(this.parts));
        this.parts = [];
        this.partSize = 0;
    }

    blob() {
        this.fold();
        return new Blob(this.blobs, {type: 'application/octet-stream'});
    }
}

/// One run of the tool on `file`, reported to the page under `id`.
class Run {
    constructor(id, file) {
        this.id = id;
        this.file = file;
        this.listing = new SliceReader(file);
        this.input = null;      // standard input: the chosen file, when the tool reads the console
        this.inputPosition = 0;
        this.created = [];
        this.consoleChunks = [];
        this.lastReport = 0;
        this.readSoFar = 0;
        this.roomRanOut = false;
    }

    // The host that the tool's platform layer calls.
    readListing(position, view) {
        const count = this.listing.read(position, view);
        if (count > 0) this.progress(position + count);
        return count;
    }
    readInput(view) {
        if (this.input === null) return 0;
        const count = this.input.read(this.inputPosition, view);
        if (count > 0) {
            this.inputPosition += count;
            this.progress(this.inputPosition);
        }
        return count;
    }
    create(name) {
        this.created.push(new CreatedFile(name));
        return this.created.length - 1 + 3;
    }
    write(sink, view) {
        if (sink === 1 || sink === 2) {
            this.consoleChunks.push({stream: sink, bytes: view.slice()});
            this.reportNow();
            return view.length;
        }
        const kept = this.created[sink - 3].append(view);
        if (kept < view.length) this.roomRanOut = true;
        return kept;
    }

    progress(position) {
        this.readSoFar = position;
        this.reportNow();
    }

    /// Sends the console text and the progress so far, at most every
    /// k_report_interval milliseconds unless `always`.
    reportNow(always = false) {
        const now = performance.now();
        if (!always && now - this.lastReport < k_report_interval) return;
        this.lastReport = now;
        postMessage({id: this.id, kind: 'progress', done: this.readSoFar, total: this.file.size,
                     console: this.consoleChunks});
        this.consoleChunks = [];
    }

    async start() {
        const argument = typedArgument(this.file.name);
        const tool = await createTolvane({host: this, thisProgram: 'tolvane'});
        const found = listingName(tool, argument);
        let note = '';
        if (found.target < 0) {
            note = 'The tool takes this name for no argument at all.';
        } else if (k_target_names[found.target] === 'disk') {
            offerListing(tool, found.name);
            if (text.decode(found.name) !== this.file.name) {
                note = `Under this argument the tool reads ${text.decode(found.name)}: ` +
                       `the page hands it ${this.file.name} under that name.`;
            }
        } else if (k_target_names[found.target] === 'console') {
            this.input = this.listing;
            note = `${deviceWord(found.name)} is the console's device word: the tool reads its ` +
                   'listing from the console and writes the lines there, with no result file. ' +
                   'The page gives it this file as the console\'s input.';
        } else if (k_target_names[found.target] === 'null device') {
            note = `${deviceWord(found.name)} is the null device's word: the tool reads ` +
                   'nothing and writes nothing.';
        } else {
            note = `${deviceWord(found.name)} is the word of a device (the ` +
                   `${k_target_names[found.target]}), which the tool reads in place of the file.`;
        }
        postMessage({id: this.id, kind: 'start', argument, note});

        const status = tool.callMain([argument]);
        this.reportNow(true);
        postMessage({id: this.id, kind: 'end', status, ...this.outcome(status)});
    }

    /// The result to download, only after a run that ended well, and why
    /// there is none otherwise. A write that found no room may have been
    /// made again in smaller pieces that found some: the tool's status
    /// says whether the result is whole.
    outcome(status) {
        if (status !== 0 && this.roomRanOut) {
            return {result: null, reason: 'The browser has no room for more of the result: ' +
                                          'the conversion stopped, and there is nothing to download.'};
        }
        if (status !== 0 || this.created.length === 0) return {result: null};
        const file = this.created[this.created.length - 1];
        try {
            return {result: {name: text.decode(file.name), blob: file.blob(), size: file.size}};
        } catch (error) {
            return {result: null, reason: 'The browser has no room for the whole result: ' +
                                          'there is nothing to download.'};
        }
    }
}

/// The device word of a name the tool gave for a device.
function deviceWord(name) {
    return `"${text.decode(name)}"`;
}

/// What the tool reads under `argument`: {target, name}, in its own rules.
function listingName(tool, argument) {
    const bytes = utf8.encode(argument);
    const capacity = 256;
    const lengthAt = tool._malloc(4);
    const argumentAt = tool._malloc(bytes.length);
    const nameAt = tool._malloc(capacity);
    tool.HEAPU8.set(bytes, argumentAt);
    const target = tool._tolvane_listing_name(argumentAt, bytes.length, nameAt, capacity, lengthAt);
    const length = tool.HEAPU32[lengthAt >> 2];
    const found = {target, name: tool.HEAPU8.slice(nameAt, nameAt + length)};
    for (const memory of [lengthAt, argumentAt, nameAt]) tool._free(memory);
    return found;
}

/// Puts the chosen file in the page's folder under `name`.
function offerListing(tool, name) {
    const memory = tool._malloc(name.length);
    tool.HEAPU8.set(name, memory);
    tool._tolvane_offer_listing(memory, name.length);
    tool._free(memory);
}

// The page is ready once its worker runs: it asks for nothing more.
postMessage({kind: 'ready'});

let queue = Promise.resolve();
self.onmessage = (event) => {
    const {id, file} = event.data;
    queue = queue.then(() => new Run(id, file).start()).catch((error) => {
        postMessage({id, kind: 'end', status: null, result: null,
                     reason: `The conversion stopped: ${error}. There is nothing to download.`});
    });
};

// The page: hands each chosen or dropped file to the worker, which runs the
// tool on it, and shows each run as the tool's console would, with the
// result to download.
'use strict';

const workerSource = document.getElementById('worker-source').textContent;
const workerAddress = URL.createObjectURL(new Blob([workerSource], {type: 'text/javascript'}));
const runViews = new Map();
let nextRun = 0;

/// What the page shows of one run.
class RunView {
    constructor(file) {
        this.section = document.createElement('section');
        this.section.className = 'run';
        this.section.dataset.file = file.name;
        this.section.dataset.state = 'waiting';
        this.heading = this.add('h2', file.name);
        this.note = this.add('p', '');
        this.note.className = 'note';
        this.progress = this.add('progress', '');
        this.progress.max = 1;
        this.progress.value = 0;
        this.console = this.add('pre', '');
        this.console.className = 'console';
        // A stream's text may end within a character; its decoder keeps
        // the start for the next piece.
        this.decoders = {1: new TextDecoder(), 2: new TextDecoder()};
        this.lastStream = null;
        document.getElementById('runs').append(this.section);
    }

    add(tag, text) {
        const element = document.createElement(tag);
        element.textContent = text;
        this.section.append(element);
        return element;
    }

    start(message) {
        this.section.dataset.state = 'running';
        this.heading.textContent = `tolvane ${message.argument}`;
        this.note.textContent = message.note;
    }

    /// Appends the tool's console output, standard error set apart.
    show(chunks) {
        for (const {stream, bytes} of chunks) {
            const text = this.decoders[stream].decode(bytes, {stream: true});
            if (stream !== this.lastStream) {
                const span = document.createElement('span');
                span.className = stream === 1 ? 'stdout' : 'stderr';
                this.console.append(span);
                this.lastStream = stream;
            }
            this.console.lastChild.textContent += text;
        }
    }

    end(message) {
        this.section.dataset.state = 'done';
        this.section.dataset.status = message.status === null ? '' : String(message.status);
        this.progress.value = this.progress.max;
        if (message.result) {
            const link = this.add('a', `Download ${message.result.name} (${message.result.size} bytes)`);
            link.className = 'result';
            link.download = message.result.name;
            link.href = URL.createObjectURL(message.result.blob);
        }
        if (message.reason) this.add('p', message.reason).className = 'reason';
    }
}

function handle(event) {
    const message = event.data;
    if (message.kind === 'ready') {
        document.documentElement.dataset.ready = 'true';
        return;
    }
    const view = runViews.get(message.id);
    if (message.kind === 'start') view.start(message);
    if (message.console) view.show(message.console);
    if (message.kind === 'progress' && message.total > 0) view.progress.value = message.done / message.total;
    if (message.kind === 'end') view.end(message);
}

/// A worker that the browser stopped takes its runs with it: they end
/// without a result, and the next files go to a new worker.
function stopped(event) {
    for (const view of runViews.values()) {
        if (view.section.dataset.state !== 'done') {
            view.end({status: null, result: null,
                      reason: `The browser stopped the conversion (${event.message}): there is nothing to download.`});
        }
    }
    worker = startWorker();
}

function startWorker() {
    const started = new Worker(workerAddress);
    started.onmessage = handle;
    started.onerror = stopped;
    return started;
}
let worker = startWorker();

function convert(files) {
    for (const file of files) {
        const id = nextRun++;
        runViews.set(id, new RunView(file));
        worker.postMessage({id, file});
    }
}

const chooser = document.getElementById('choose');
chooser.addEventListener('change', () => {
    convert(chooser.files);
    chooser.value = '';
});

const dropZone = document.getElementById('drop');
document.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('over');
});
document.addEventListener('dragleave', () => dropZone.classList.remove('over'));
document.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('over');
    convert(event.dataTransfer.files);
});
